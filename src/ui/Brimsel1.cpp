// The workbench program: the main window and the hidden Connection window, then the
// message loop until the main window closes. "brimsel FILE" opens FILE at start.

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "ui/Language.h"
#include "ui/Workbench.h"

namespace {
void NameApplication() {
    QCoreApplication::setApplicationName("Brimsel");
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
}

// --version and --help print their text and end before the window's application is
// made, which needs a display: on a machine without one (a terminal, a package's
// test) a QCoreApplication serves them. The other arguments are read later, once the
// window's application has taken its own options out of them; until then a word
// such as -reverse is one unknown option, not -r -e -v (the short -v of --version).
void AnswerVersionOrHelp(QCommandLineParser& parser, int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.parse(arguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    if (!parser.isSet("version") && !parser.isSet("help")) return;
    QCoreApplication app(argc, argv);
    NameApplication();
    if (parser.isSet("version")) parser.showVersion();
    parser.showHelp(0);
}
} // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Brimsel: write, assemble and simulate programs for the 16-bit teaching processor, "
        "and load them into its board.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "An assembly source file to open.", "[FILE]");
    AnswerVersionOrHelp(parser, argc, argv);

    QApplication app(argc, argv);
    NameApplication();
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));
    parser.process(app);

    // The windows are made in the language chosen, or the system's.
    ui::InstallTranslators(app, ui::ChosenLanguage());
    ui::Workbench workbench;
    workbench.Start(parser.positionalArguments());
    return app.exec();
}
