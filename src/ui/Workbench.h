#pragma once
// The program's two windows as the start-up makes them, over the model it hands them:
// the main window, and the Connection window, created hidden, which the main window's
// "Connect" shows. The model's device inputs go to the Connection window's emulated
// board while its CPU runs.

#include "ui/Unit1.h"
#include "ui/Unit3.h"

namespace ui {

struct Workbench {
    Workbench();
    ~Workbench();
    // What the program does once the windows exist: the main window comes back as the
    // last session left it, is shown, and opens the first of files (from the command
    // line) as Open does.
    void Start(const QStringList& files);

    // The state below both windows; it goes last.
    workbench::Model model;
    TForm1 form1;
    // Declared after the main window so that it goes first, stopping and joining a
    // running upload before the main window goes.
    TForm3 form3;
};

} // namespace ui
