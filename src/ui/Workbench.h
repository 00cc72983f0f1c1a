#pragma once
// The program's two windows as the start-up makes them, over the model it hands them:
// the main window, and the Connection window, created hidden, which the main window's
// "Connect" shows. The model's device inputs go to the Connection window's emulated
// board while its CPU runs.

#include "ui/Unit1.h"
#include "ui/Unit3.h"

namespace ui {

// What the command line asks of the start: "brimsel FILE [--tests TESTFILE] [--case NAME]".
struct StartOptions {
    QStringList files;
    QString tests;    // the test file for the Tests dock, as Open Tests... takes one
    QString caseName; // the case whose run is opened once the tests have run
};

// What stands in the way of options, checked without a window: a test file named that
// cannot be read or has faults, a case it does not hold, a case or tests without a
// source. One message a line, empty when nothing does.
QString StartProblem(const StartOptions& options);

struct Workbench {
    Workbench();
    ~Workbench();
    // What the program does once the windows exist: the main window comes back as the
    // last session left it, is shown, and opens the first of files (from the command
    // line) as Open does; then the test file given is loaded, and with a case, the tests
    // run and the case's run is opened as a double-click in the Tests dock opens it.
    // A start whose settings cannot be saved says so once, in the status bar.
    void Start(const QStringList& files);
    void StartWith(const StartOptions& options);

    // The state below both windows; it goes last.
    workbench::Model model;
    TForm1 form1;
    // Declared after the main window so that it goes first, stopping and joining a
    // running upload before the main window goes.
    TForm3 form3;
};

} // namespace ui
