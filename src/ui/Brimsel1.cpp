// The workbench program: the main window and the hidden Connection window, then the
// message loop until the main window closes. "brimsel FILE" opens FILE at start;
// "--tests TESTFILE" loads a test file for it, and "--case NAME" runs the tests and opens
// the run of one case, as a teacher looks into a student's failing case.

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "ui/Workbench.h"
#include "ui/app/AppName.h"
#include "ui/app/Language.h"

namespace {
void NameApplication() {
    QCoreApplication::setApplicationName(ui::kAppName);
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
}

// --version and --help print their text and end before the window's application is
// made, which needs a display: on a machine without one (a terminal, a package's
// test) a QCoreApplication serves them. The other arguments are read later, once the
// window's application has taken its own options out of them; until then a word
// such as -reverse is one unknown option, not -r -e -v (the short -v of --version).
// True when every argument was understood (none of the window's own options came), so
// that the file and the options are known before the window's application is made.
bool AnswerVersionOrHelp(QCommandLineParser& parser, int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const bool understood = parser.parse(arguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    if (!parser.isSet("version") && !parser.isSet("help")) return understood;
    QCoreApplication app(argc, argv);
    NameApplication();
    if (parser.isSet("version")) parser.showVersion();
    parser.showHelp(0);
}

ui::StartOptions StartOptionsOf(const QCommandLineParser& parser) {
    return {parser.positionalArguments(), parser.value("tests"), parser.value("case")};
}

// The window's application takes its own options out of the arguments only once it is
// made (-platform, -style, -reverse, X11's -display, ...): they alone may stay unknown
// until then. Any other unknown option, or an option without its value, ends the
// program now with a message and the exit code 2, without a display.
void RefuseUnknownOptions(const QCommandLineParser& parser) {
    static const QStringList qtOwn = {"platform",      "platformpluginpath",
                                      "platformtheme", "plugin",
                                      "qmljsdebugger", "qwindowgeometry",
                                      "qwindowicon",   "qwindowtitle",
                                      "reverse",       "session",
                                      "style",         "stylesheet",
                                      "widgetcount",   "display",
                                      "geometry",      "title",
                                      "name",          "visual",
                                      "ncols",         "cmap",
                                      "nograb",        "dograb",
                                      "sync",          "fn",
                                      "font",          "bg",
                                      "background",    "fg",
                                      "foreground",    "btn",
                                      "button",        "im",
                                      "inputstyle",    "testability"};
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames())
        if (!qtOwn.contains(name)) unknown << (name.size() == 1 ? "-" : "--") + name;
    QString problem;
    if (!unknown.isEmpty())
        problem =
            (unknown.size() == 1 ? "unknown option " : "unknown options ") + unknown.join(", ");
    else if (parser.unknownOptionNames().isEmpty())
        problem = parser.errorText(); // "Missing value after '--tests'."
    if (problem.endsWith('.')) problem.chop(1);
    if (problem.isEmpty()) return;
    std::fprintf(stderr, "brimsel: %s; see brimsel --help\n", qPrintable(problem));
    std::exit(2);
}

// Ends the program with the message when the options cannot be followed.
void RefuseBadStart(const ui::StartOptions& options) {
    const QString problem = ui::StartProblem(options);
    if (problem.isEmpty()) return;
    for (const QString& line : problem.split('\n'))
        std::fprintf(stderr, "brimsel: %s\n", qPrintable(line));
    std::exit(2);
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
    parser.addOption({"tests",
                      "Loads TESTFILE into the Tests dock, as Project > Open Tests... does.",
                      "TESTFILE"});
    parser.addOption({"case",
                      "Runs the tests and opens the run of the case NAME, as a double-click "
                      "in the Tests dock does (without --tests, the test file beside FILE). "
                      "A case or test file that cannot be used ends with a message, exit 2.",
                      "NAME"});
    // A bad file or case is told without a display where the arguments are understood.
    const bool understood = AnswerVersionOrHelp(parser, argc, argv);
    if (understood)
        RefuseBadStart(StartOptionsOf(parser));
    else
        RefuseUnknownOptions(parser);

    QApplication app(argc, argv);
    NameApplication();
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));
    parser.process(app);
    if (!understood) RefuseBadStart(StartOptionsOf(parser));

    // The windows are made in the language chosen, or the system's.
    ui::InstallTranslators(app, ui::ChosenLanguage());
    ui::Workbench workbench;
    workbench.StartWith(StartOptionsOf(parser));
    return app.exec();
}
