// The workbench program: the main window, then the message loop until it closes.

#include <QApplication>
#include <QIcon>

#include "ui/Unit1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brimsel");
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));

    ui::TForm1 form1;
    form1.show();
    return app.exec();
}
