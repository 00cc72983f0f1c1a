// The workbench program: the main window and the hidden Connection window, then the
// message loop until the main window closes. "brimsel FILE" opens FILE at start.

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "ui/Language.h"
#include "ui/Workbench.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brimsel");
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Brimsel: write, assemble and simulate programs for the 16-bit teaching processor, "
        "and load them into its board.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "An assembly source file to open.", "[FILE]");
    parser.process(app);

    // The windows are made in the language chosen, or the system's.
    ui::InstallTranslators(app, ui::ChosenLanguage());
    ui::Workbench workbench;
    workbench.Start(parser.positionalArguments());
    return app.exec();
}
