// The workbench program: the main window and the hidden Connection window, then the
// message loop until the main window closes.

#include <QApplication>
#include <QIcon>

#include "ui/Workbench.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brimsel");
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));

    ui::Workbench workbench;
    workbench.form1.show();
    return app.exec();
}
