#pragma once
// Helpers for the window tests: answering modal dialogs the way a user would, files
// in a temporary folder, and a test main with the offscreen platform and Fusion.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace uitest {

// Answers the modal dialogs that appear while a command runs, in order. A dialog for
// which no answer is queued is recorded in Unexpected and rejected, so a failing test
// never hangs on it.
class DialogAnswers : public QObject {
  public:
    using Answer = std::function<void(QWidget*)>;

    DialogAnswers() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &DialogAnswers::Poll);
        timer_.start();
    }
    DialogAnswers& Then(Answer a) {
        queue_.push_back(std::move(a));
        return *this;
    }
    int Pending() const { return static_cast<int>(queue_.size()); }
    // One entry per dialog answered: its object name, or its text for a message box.
    QStringList Seen;
    QStringList Unexpected;

  private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible() || w == last_) return;
        last_ = w;
        auto* box = qobject_cast<QMessageBox*>(w);
        const QString what = box != nullptr ? box->text() : w->objectName();
        if (queue_.empty()) {
            Unexpected << what;
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            return;
        }
        Seen << what;
        Answer a = std::move(queue_.front());
        queue_.pop_front();
        a(w);
    }

    QTimer timer_;
    std::deque<Answer> queue_;
    QPointer<QWidget> last_;
};

// Clicks a button of a message box.
inline DialogAnswers::Answer Click(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box != nullptr, qPrintable("not a message box: " + w->objectName()));
        box->button(button)->click();
    };
}

// Types a file name into a file dialog and presses Enter. proposed, when given,
// receives the name the dialog proposed before typing.
inline DialogAnswers::Answer TypeFileName(const QString& name, QString* proposed = nullptr) {
    return [name, proposed](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog != nullptr, qPrintable("not a file dialog: " + w->objectName()));
        if (proposed != nullptr) *proposed = dialog->selectedFiles().value(0);
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit != nullptr);
        // Typed into the focused field, as a user types: the dialog then drops the file
        // it proposed from its selection in favour of the typed name.
        edit->setFocus();
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            if (view->selectionModel() != nullptr) view->selectionModel()->clearSelection();
        edit->setText(name);
        // The completer's list, open for a name that exists, would take the Return.
        if (QCompleter* c = edit->completer(); c != nullptr && c->popup() != nullptr)
            c->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// Cancels a dialog; proposed as above.
inline DialogAnswers::Answer Cancel(QString* proposed = nullptr) {
    return [proposed](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && proposed)
            *proposed = dialog->selectedFiles().value(0);
        QTest::keyClick(w, Qt::Key_Escape);
    };
}

// Cancels a file dialog; folder receives the folder the dialog showed.
inline DialogAnswers::Answer CancelNotingFolder(QString* folder) {
    return [folder](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY2(dialog != nullptr, qPrintable("not a file dialog: " + w->objectName()));
        *folder = dialog->directory().absolutePath();
        QTest::keyClick(w, Qt::Key_Escape);
    };
}

// Drags a file from a file manager over the widget and drops it there, as the window
// system delivers it; false when the widget refused the drag or the drop.
inline bool DropFile(QWidget* target, const QString& path) {
    if (!target->acceptDrops()) return false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// Presses a key where the user's keyboard goes: the focused widget of the active window.
// A closed modal dialog hands the activation back to its window, as a desktop's window
// manager does.
inline void PressKey(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QApplication::activeWindow() == nullptr) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : window, static_cast<Qt::Key>(key), mods);
}

// Opens a file through File > Open (Ctrl+O), typing its name into the dialog.
inline void OpenThroughMenu(QWidget* window, const QString& path) {
    DialogAnswers answers;
    answers.Then(TypeFileName(path));
    PressKey(window, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answers.Pending(), 0);
}

// A main window shown and active, and a fresh temporary folder, for one test.
template <class Form>
void OpenWindow(std::unique_ptr<Form>& form, std::unique_ptr<QTemporaryDir>& dir) {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    form = std::make_unique<Form>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

// Closes what OpenWindow made, without the "Save Changes?" question.
template <class Form>
void CloseWindow(std::unique_ptr<Form>& form, std::unique_ptr<QTemporaryDir>& dir) {
    if (form) form->Memo().SetModified(false);
    form.reset();
    dir.reset();
}

// Writes a picture of the widget as it is now drawn.
// A dark desktop theme, for the pictures that show every colour comes from the palette.
inline QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    dark.setColor(QPalette::Button, QColor(55, 55, 58));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

inline void SaveScreenshot(QWidget* w, const QDir& folder, const QString& name) {
    const QImage picture = w->grab().toImage();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(folder.filePath(name)));
}

#ifdef SCREENSHOT_DIR
// The folder of a window test's pictures: screenshots/ in its build folder, made when it
// is missing.
inline QDir ScreenshotFolder() {
    const QDir out(SCREENSHOT_DIR);
    out.mkpath(".");
    return out;
}

// A window's picture in that folder.
inline void SaveScreenshot(QWidget* w, const QString& name) {
    SaveScreenshot(w, ScreenshotFolder(), name);
}
#endif

} // namespace uitest

// The settings of a test run live in a folder of their own, so that the windows start
// as they do with nothing stored and a user's own settings are never touched.
#define BRIMSEL_UI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QTemporaryDir settingsHome;                                                                \
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());                             \
        QApplication app(argc, argv);                                                              \
        QApplication::setStyle("Fusion");                                                          \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
