// The Connection window, driven as a user drives it: clicks, keys, dialogs answered.
// Its port list leads to the emulated board, to a recording port, or nowhere; no serial
// device of the machine running the tests is ever opened.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/PosixSerial.h"
#endif

#include "link/EmulatedBoard.h"
#include "link/LineRecorder.h"
#include "link/SerialDevices.h"
#include "machine/FileIo.h"
#include "machine/IntelHex.h"
#include "ui/Unit3.h"
#include "ui/connection/TUpDown.h"
#include "ui/display/ButtonCaption.h"

using namespace hwlink;
using hwlink::TUpLoad;
using ui::TForm3;
using ui::TUpDown;

namespace {

// The offscreen platform cannot raise or activate a window; that is no finding here.
QtMessageHandler testHandler = nullptr;
void QuietAboutRaising(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    testHandler(type, context, text);
}

// Counts what reaches the board; set before the board is first used.
struct BoardWatch {
    std::atomic<int> writes{0}, erases{0};
    void Attach(EmulatedBoard& board) {
        board.SetByteObserver([this](uint8_t b) {
            if (b == cmdWriteFlash) ++writes;
            if (b == cmdEraseFlash) ++erases;
        });
    }
};

} // namespace

class ConnectionWindowTest : public QObject {
    Q_OBJECT

    QString source_;
    int boardOpens_ = 0;
    std::unique_ptr<TForm3> form_;
    BoardWatch watch_;
    QTemporaryDir dir_;
    int ptyMaster_ = -1;

    template <class T> T* W(const char* name) {
        T* w = form_->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    EmulatedBoard::State Board() { return form_->Board().Snapshot(); }

    // COM1 does not exist here; "Board simulator" is the form's own board.
    void NewForm(bool realTimer = false) {
        form_.reset();
        boardOpens_ = 0;
        form_ = std::make_unique<TForm3>([this] { return source_; });
        watch_.writes = watch_.erases = 0;
        watch_.Attach(form_->Board());
        form_->SetPortOpener([this](const std::string& name) -> std::unique_ptr<SerialLines> {
            if (name == kBoardSimulatorName) {
                ++boardOpens_;
                return OpenBoardPort(form_->Board());
            }
            if (name == "COM2") return std::make_unique<LineRecorder>();
#ifndef _WIN32
            if (name == "COM3") return PosixSerialLines::Open(PseudoTerminal().toStdString());
#endif
            return nullptr;
        });
        // Ticks come from the test unless it wants the window's own timer.
        if (!realTimer) W<QTimer>("Timer1")->stop();
        form_->ShowConnection();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    void Choose(const char* combo, const QString& entry) {
        auto* c = W<QComboBox>(combo);
        const int index = c->findText(entry);
        QVERIFY(index >= 0);
        c->setFocus();
        // Home, then Down as often as needed: the keys a user would press.
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        QCOMPARE(c->currentIndex(), index);
    }
    // Picking the entry that is already chosen, from the opened list.
    void ChooseAgain(const char* combo) {
        auto* c = W<QComboBox>(combo);
        emit c->activated(c->currentIndex());
    }

    void OpenBoard() {
        Choose("ComList1", QLatin1String(kBoardSimulatorName));
        QTest::mouseClick(W<QPushButton>("Button1"), Qt::LeftButton);
        QVERIFY(form_->PortHandleValid());
    }
    void ShowActions() {
        if (!W<QGroupBox>("GroupBox1")->isVisible())
            QTest::mouseClick(W<QPushButton>("ActionsButton1"), Qt::LeftButton);
        QVERIFY(W<QGroupBox>("GroupBox1")->isVisible());
    }
    void Type(const char* edit, const QString& text) {
        auto* e = W<QLineEdit>(edit);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    void Click(const char* button) {
        QTest::mouseClick(W<QAbstractButton>(button), Qt::LeftButton);
    }
    QString Text(const char* edit) {
        return W<QLineEdit>(edit)->text();
    }
    int BottomOf(const char* control) {
        auto* w = W<QWidget>(control);
        return w->y() + w->height();
    }

    // An image of n bytes whose bytes tell their addresses apart, written as ".HEX".
    QString WriteImage(const QString& name, int32_t n, machine::Machine& m) {
        for (int32_t i = 0; i < n; ++i)
            m.CodeMemory[size_t(i)] = uint8_t(i * 5 + 1);
        m.CodeSize = n;
        const QString path = dir_.filePath(name);
        machine::WriteWholeFile(path.toStdString(), machine::HexImageText(m));
        return path;
    }
    // Opens the board and starts the upload of a 3000-byte image; returns once the
    // first writes bytes have arrived.
    void StartLongUpload(int writes) {
        NewForm();
        OpenBoard();
        machine::Machine m;
        Type("ProgName1", WriteImage(QStringLiteral("closing.hex"), 3000, m));
        Click("StartButton1");
        QTRY_VERIFY_WITH_TIMEOUT(watch_.writes >= writes, 10000);
    }
    // Runs what, answering every message box it shows with OK; their texts, in order.
    QStringList AnsweringBoxes(const std::function<void()>& what) {
        QStringList texts;
        QTimer answerer;
        answerer.setInterval(5);
        connect(&answerer, &QTimer::timeout, this, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        answerer.start();
        what();
        QTest::qWait(30); // a box shown late is caught too
        return texts;
    }
#ifndef _WIN32
    // The device path of a pseudo-terminal: a terminal with no modem lines, whose line
    // calls fail with ENOTTY. Kept open by its master for the whole test.
    QString PseudoTerminal() {
        if (ptyMaster_ < 0) {
            ptyMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (ptyMaster_ < 0 || ::grantpt(ptyMaster_) != 0 || ::unlockpt(ptyMaster_) != 0)
                qFatal("no pseudo-terminal");
        }
        return QString::fromLocal8Bit(::ptsname(ptyMaster_));
    }
#endif
    // Ticks the window's timer until the upload has completed.
    void TickUntilCompleted() {
        for (int i = 0; i < 1000 && form_->UploadRunning(); ++i) {
            form_->Timer1Timer();
            QTest::qWait(20);
        }
        QVERIFY(!form_->UploadRunning());
    }
    void Shot(const char* name) {
        QDir().mkpath(SCREENSHOT_DIR);
        form_->grab().save(QStringLiteral(SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

  private slots:
    void initTestCase() {
        testHandler = qInstallMessageHandler(QuietAboutRaising);
    }
    void init() {
        source_.clear();
    }
    void cleanup() {
        form_.reset();
    }
    void cleanupTestCase() {
#ifndef _WIN32
        if (ptyMaster_ >= 0) ::close(ptyMaster_);
#endif
    }

    void comPortsOfWindowsFollowComFourInTheOrderOfTheirNumbers() {
        // What Windows lists, in its own order and letter case, with names of other kinds.
        const QStringList listed = {"COM12", "com5", "COM3",  "COM10", "COM9", "COM5",
                                    "COM",   "COMx", "COM05", "LPT1",  "COM0", "COM256"};
        QCOMPARE(hwlink::ComPortsBeyondCom4(listed),
                 QStringList({"COM5", "COM9", "COM10", "COM12", "COM256"}));
        QVERIFY(hwlink::ComPortsBeyondCom4({}).isEmpty());
    }

    void startsClosedAndCollapsed() {
        NewForm();
        auto* com = W<QComboBox>("ComList1");
        QCOMPARE(com->currentText(), QStringLiteral("COM1"));
        QCOMPARE(com->itemText(3), QStringLiteral("COM4"));
        QCOMPARE(com->itemText(com->count() - 1), QLatin1String(kBoardSimulatorName));
        QCOMPARE(W<QComboBox>("PortList1")->count(), 16);
        QCOMPARE(W<QComboBox>("PortList1")->itemText(15), QStringLiteral("PF"));
        // Before: a screen reader named the two boxes by their choice, "COM1" and "P0"
        // (the window's accessible combo boxes say their name, their choice as value).
        QCOMPARE(W<QComboBox>("ComList1")->accessibleName(), QString("Serial port"));
        QCOMPARE(W<QComboBox>("PortList1")->accessibleName(), QString("Board port"));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Connection"));
        QVERIFY(form_->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!W<QGroupBox>("GroupBox2")->isEnabled());
        QVERIFY(W<QGroupBox>("GroupBox2")->isVisible());
        QVERIFY(!W<QPushButton>("ActionsButton1")->isVisible());
        QVERIFY(!W<QGroupBox>("GroupBox1")->isVisible());
        QCOMPARE(form_->height(), BottomOf("ActionsButton1") + 20);
        QCOMPARE(Text("PortEdit1"), QStringLiteral("0"));
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("0"));
        QCOMPARE(Text("FlashDataEdit1"), QString());
        QCOMPARE(W<QLineEdit>("PortEdit1")->maxLength(), 6);
        QCOMPARE(W<QLineEdit>("FlashAdrEdit1")->maxLength(), 3);
        QCOMPARE(W<QLineEdit>("FlashDataEdit1")->maxLength(), 2);
        QVERIFY(W<QCheckBox>("Verify1")->isChecked()); // read back unless turned off
        // Untitled in the main window: the proposed name is ".hex".
        QCOMPARE(Text("ProgName1"), QStringLiteral(".hex"));
        Shot("connection-collapsed");
    }

    void showingProposesTheSourceNameWithHexAndKeepsCase() {
        source_ = QStringLiteral("/home/st/Work.v2/Demo.S");
        NewForm();
        QCOMPARE(Text("ProgName1"), QStringLiteral("/home/st/Work.v2/Demo.hex"));
        QCOMPARE(W<QLineEdit>("ProgName1")->cursorPosition(), Text("ProgName1").size());
        OpenBoard(); // the upload group is usable only with a port open
        Type("ProgName1", QStringLiteral("/Tmp/MyProg.HEX"));
        QCOMPARE(Text("ProgName1"), QStringLiteral("/Tmp/MyProg.HEX")); // no lower-casing
        source_ = QStringLiteral("/home/st/noext");
        form_->close();
        form_->ShowConnection();
        QCOMPARE(Text("ProgName1"), QStringLiteral("/home/st/noext.hex"));
    }

    void aPortThatDoesNotOpenSaysSoAndTheButtonGoesOnBlinking() {
        NewForm();
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        Click("Button1"); // COM1, chosen at start, does not exist here
        QCOMPARE(text, QStringLiteral("COM1-portti ei toimi"));
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(!form_->PortHandleValid());
        QVERIFY(!W<QGroupBox>("GroupBox2")->isEnabled());
        QVERIFY(!W<QPushButton>("ActionsButton1")->isVisible());
        // Each tick while closed shows the other word. Before: the button's name for a
        // screen reader changed with it every second.
        auto* open = W<QPushButton>("Button1");
        QStringList captions;
        for (int i = 0; i < 4; ++i) {
            form_->Timer1Timer();
            captions << ui::ShownCaption(open);
            QCOMPARE(open->text(), QStringLiteral("Open"));
            QCOMPARE(QAccessible::queryAccessibleInterface(open)->text(QAccessible::Name),
                     QStringLiteral("Open"));
        }
        QCOMPARE(captions, (QStringList{"Port", "Open", "Port", "Open"}));
    }

    void theWindowsOwnTimerBlinksOnceASecond() {
        NewForm(true);
        auto* open = W<QPushButton>("Button1");
        const QString before = ui::ShownCaption(open);
        QTRY_VERIFY_WITH_TIMEOUT(ui::ShownCaption(open) != before, 1500);
        const QString after = ui::ShownCaption(open);
        QTRY_VERIFY_WITH_TIMEOUT(ui::ShownCaption(open) != after, 1500);
    }

    void openingShowsActionsButtonAndEnablesUploadButOpenWhileOpenDoesNothing() {
        NewForm();
        const int height = form_->height();
        OpenBoard();
        QCOMPARE(boardOpens_, 1);
        auto* actions = W<QPushButton>("ActionsButton1");
        QVERIFY(actions->isVisible());
        QCOMPARE(actions->text(), QStringLiteral("Actions"));
        QVERIFY(W<QGroupBox>("GroupBox2")->isEnabled());
        QVERIFY(!W<QGroupBox>("GroupBox1")->isVisible());
        QCOMPARE(form_->height(), height);
        Click("Button1");
        QCOMPARE(boardOpens_, 1); // nothing happens
        // The caption stays at whichever word it showed.
        const QString caption = ui::ShownCaption(W<QPushButton>("Button1"));
        form_->Timer1Timer();
        form_->Timer1Timer();
        form_->Timer1Timer();
        QCOMPARE(ui::ShownCaption(W<QPushButton>("Button1")), caption);
    }

    void theActionsButtonTogglesTheGroupAndTheHeight() {
        NewForm();
        OpenBoard();
        Click("ActionsButton1");
        QVERIFY(W<QGroupBox>("GroupBox1")->isVisible());
        QCOMPARE(W<QPushButton>("ActionsButton1")->text(), QStringLiteral("Hide"));
        QCOMPARE(form_->height(), BottomOf("GroupBox1") + 20);
        Shot("connection-actions");
        Click("ActionsButton1");
        QVERIFY(!W<QGroupBox>("GroupBox1")->isVisible());
        QCOMPARE(W<QPushButton>("ActionsButton1")->text(), QStringLiteral("Actions"));
        QCOMPARE(form_->height(), BottomOf("ActionsButton1") + 20);
    }

    void choosingAnotherPortClosesAndCollapsesButTheSameOneDoesNot() {
        NewForm();
        OpenBoard();
        ShowActions();
        ChooseAgain("ComList1");
        QVERIFY(form_->PortHandleValid());
        QVERIFY(W<QGroupBox>("GroupBox1")->isVisible());
        Choose("ComList1", QStringLiteral("COM2"));
        QVERIFY(!form_->PortHandleValid());
        QVERIFY(!W<QGroupBox>("GroupBox1")->isVisible());
        QVERIFY(!W<QPushButton>("ActionsButton1")->isVisible());
        QVERIFY(!W<QGroupBox>("GroupBox2")->isEnabled());
        QCOMPARE(form_->height(), BottomOf("ActionsButton1") + 20);
        // The caption is left as it was; the next open sets it.
        QCOMPARE(W<QPushButton>("ActionsButton1")->text(), QStringLiteral("Hide"));
        Click("Button1");
        QVERIFY(form_->PortHandleValid()); // COM2: a recording port
        QCOMPARE(W<QPushButton>("ActionsButton1")->text(), QStringLiteral("Actions"));
    }

    void closingTheWindowClosesThePortAndShowingAgainStartsClosed() {
        NewForm();
        OpenBoard();
        ShowActions();
        Type("ProgName1", QStringLiteral("typed.hex"));
        form_->ShowConnection(); // already shown: only brought to the front
        QCOMPARE(Text("ProgName1"), QStringLiteral("typed.hex"));
        QVERIFY(form_->PortHandleValid());
        form_->move(123, 77);
        Click("Button2");
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->PortHandleValid());
        form_->ShowConnection();
        QCOMPARE(form_->pos(), QPoint(123, 77)); // where the user left it
        QVERIFY(!W<QGroupBox>("GroupBox1")->isVisible());
        QVERIFY(!W<QGroupBox>("GroupBox2")->isEnabled());
        QCOMPARE(Text("ProgName1"), QStringLiteral(".hex"));
        QCOMPARE(W<QComboBox>("ComList1")->currentText(), QLatin1String(kBoardSimulatorName));
    }

    void portValuesAreReadAsNumbersOrZero() {
        NewForm();
        OpenBoard();
        ShowActions();
        Choose("PortList1", QStringLiteral("P5"));
        const struct {
            const char* text;
            uint16_t sent;
        } cases[] = {{"-1", 0xFFFF},    {"12", 12}, {"$FFFF", 0xFFFF}, {"abc", 0},
                     {"65535", 0xFFFF}, {"", 0},    {"$ff", 0xFF}}; // each differs from the last
        for (const auto& c : cases) {
            Type("PortEdit1", QLatin1String(c.text));
            Click("WritePort1");
            QCOMPARE(Board().cpu.Ports[5], c.sent);
        }
    }

    void signedShowsPortValuesAsSixteenBitNumbers() {
        NewForm();
        OpenBoard();
        ShowActions();
        Type("PortEdit1", QStringLiteral("32768"));
        Click("WritePort1");
        Click("ReadPort1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("32768"));
        Click("SignP1"); // ticked: the box turns signed
        QCOMPARE(Text("PortEdit1"), QStringLiteral("-32768"));
        Type("PortEdit1", QStringLiteral("123"));
        Click("ReadPort1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("-32768"));
        Type("PortEdit1", QStringLiteral("65535"));
        Click("SignP1"); // unticked
        QCOMPARE(Text("PortEdit1"), QStringLiteral("65535"));
        Click("SignP1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("-1"));
        Click("SignP1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("65535"));
        Type("PortEdit1", QStringLiteral("xyz"));
        Click("SignP1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("0"));
    }

    void choosingAnotherPortEntryEmptiesTheValue() {
        NewForm();
        OpenBoard();
        ShowActions();
        Type("PortEdit1", QStringLiteral("77"));
        ChooseAgain("PortList1");
        QCOMPARE(Text("PortEdit1"), QStringLiteral("77"));
        Choose("PortList1", QStringLiteral("P2"));
        QCOMPARE(Text("PortEdit1"), QString());
    }

    void registerReadsAndCpuButtonsDriveTheBoard() {
        NewForm();
        OpenBoard();
        ShowActions();
        // Ten INX A from address 1 on.
        for (int a = 1; a <= 10; ++a) {
            Type("FlashAdrEdit1", QString::number(a, 16));
            Type("FlashDataEdit1", QStringLiteral("81"));
            Click("WriteFlash1");
        }
        Click("ResetPC1");
        for (int i = 0; i < 10; ++i)
            Click("StepCPU1");
        Click("ReadPC1");
        QCOMPARE(Text("PcEdit1"), QStringLiteral("A"));
        Click("ReadA1");
        QCOMPARE(Text("AccuEdit1"), QStringLiteral("10"));
        // A of 65535 reads unsigned whatever Signed says.
        Type("FlashAdrEdit1", QStringLiteral("1"));
        Type("FlashDataEdit1", QStringLiteral("91")); // DEX A
        Click("WriteFlash1");
        Click("ResetAll1");
        Click("ResetPC1");
        Click("StepCPU1");
        Click("SignP1");
        Click("ReadA1");
        QCOMPARE(Text("AccuEdit1"), QStringLiteral("65535"));
        // Start runs on (into the halt at 2); Stop stops.
        Click("StartCPU1");
        QVERIFY(form_->Board().CpuRunning());
        Click("StopCPU1");
        QVERIFY(!form_->Board().CpuRunning());
        // Enable Write: the CPU stopped and PD, PE, PF written.
        Click("StartCPU1");
        Click("Button3");
        QVERIFY(!form_->Board().CpuRunning());
        QCOMPARE(Board().cpu.Ports[14], uint16_t(0x31));
    }

    void flashBoxesAreHexadecimal() {
        NewForm();
        OpenBoard();
        ShowActions();
        Type("FlashAdrEdit1", QStringLiteral("5"));
        Type("FlashDataEdit1", QStringLiteral("5"));
        Click("WriteFlash1");
        QCOMPARE(Board().cpu.CodeMemory[5], uint8_t(5));
        Type("FlashAdrEdit1", QStringLiteral("5"));
        Click("ReadFlash1");
        QCOMPARE(Text("FlashDataEdit1"), QStringLiteral("05"));
        // Typing an address moves the arrows and empties the data box.
        Type("FlashDataEdit1", QStringLiteral("AB"));
        Type("FlashAdrEdit1", QStringLiteral("1F"));
        QCOMPARE(W<TUpDown>("UpDown1")->Position(), 31);
        QCOMPARE(Text("FlashDataEdit1"), QString());
        // An address that is no hexadecimal number is address 0.
        Type("FlashAdrEdit1", QStringLiteral("G"));
        Type("FlashDataEdit1", QStringLiteral("C3"));
        Click("WriteFlash1");
        QCOMPARE(Board().cpu.CodeMemory[0], uint8_t(0xC3));
        QCOMPARE(W<TUpDown>("UpDown1")->Position(), 0);
        // Erase Flash: everything FF again.
        Click("EraseFlash1");
        QCOMPARE(Board().cpu.CodeMemory[0], uint8_t(0xFF));
        QCOMPARE(Board().cpu.CodeMemory[5], uint8_t(0xFF));
    }

    void nextButtonsWrapFromFffToZero() {
        NewForm();
        OpenBoard();
        ShowActions();
        form_->Board().PokeFlash(0, 0x42);
        Type("FlashAdrEdit1", QStringLiteral("FFF"));
        Click("ReadFlash2"); // RdNext
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("0"));
        QCOMPARE(Text("FlashDataEdit1"), QStringLiteral("42"));
        Type("FlashAdrEdit1", QStringLiteral("FFF"));
        Type("FlashDataEdit1", QStringLiteral("3C"));
        Click("WriteFlash2"); // WrNext: the data is taken before the address moves
        QCOMPARE(Board().cpu.CodeMemory[0], uint8_t(0x3C));
        QCOMPARE(Board().cpu.CodeMemory[0xFFF], uint8_t(0xFF));
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("0"));
        QCOMPARE(Text("FlashDataEdit1"), QString());
        Type("FlashDataEdit1", QStringLiteral("11"));
        Click("WriteFlash2");
        QCOMPARE(Board().cpu.CodeMemory[1], uint8_t(0x11));
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("1"));
    }

    void theArrowsStopAtTheEndsAndWriteHex() {
        NewForm();
        OpenBoard();
        ShowActions();
        Type("FlashAdrEdit1", QStringLiteral("FFE"));
        Click("UpDown1Up");
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("FFF"));
        Click("UpDown1Up");
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("FFF"));
        Type("FlashAdrEdit1", QStringLiteral("1"));
        Click("UpDown1Down");
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("0"));
        Click("UpDown1Down");
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("0"));
        Click("UpDown1Up");
        Click("UpDown1Up");
        QCOMPARE(Text("FlashAdrEdit1"), QStringLiteral("2"));
    }

    void theBrowseButtonPutsTheChosenFileIntoTheName() {
        NewForm();
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("Chosen.HEX"), 4, m);
        Type("ProgName1", dir_.filePath(QStringLiteral("x.hex")));
        QString proposed;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = form_->findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
            if (!dialog || !dialog->isVisible()) return;
            proposed = dialog->directory().absolutePath();
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Click("OpenButton1");
        QCOMPARE(proposed, QDir(dir_.path()).absolutePath());
        QCOMPARE(Text("ProgName1"), path);
        QCOMPARE(W<QLineEdit>("ProgName1")->cursorPosition(), path.size());
    }

    void anUploadWritesTheImageShowsProgressAndRestartsTheBoard() {
        NewForm(true); // the window's own timer shows the progress
        OpenBoard();
        machine::Machine m;
        const QString written = WriteImage(QStringLiteral("Prog.HEX"), 1500, m);
        Type("ProgName1", dir_.filePath(QStringLiteral("Prog.hex"))); // as proposed: ".hex"
        Click("StartButton1");
        QVERIFY(form_->UploadRunning());
        // The status names the file that is read, not the name typed.
        QCOMPARE(W<QLabel>("UploadStatus1")->text(), QStringLiteral("Uploading ") + written);
        auto* bar = W<QProgressBar>("ProgressBar1");
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 5000);
        Shot("connection-uploading");
        QTRY_VERIFY_WITH_TIMEOUT(!form_->UploadRunning(), 15000);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(W<QLabel>("UploadStatus1")->text(),
                 QStringLiteral("1500 bytes written, verified"));
        const auto flash = Board().cpu.CodeMemory;
        for (int i = 0; i < 1500; ++i)
            QCOMPARE(flash[size_t(i)], m.CodeMemory[size_t(i)]);
        QCOMPARE(flash[1500], uint8_t(0xFF));
        QVERIFY(form_->Board().CpuRunning());
    }

    void theProgressShowsBytesAndTimeLeftWithoutWaitingForTheSecondTick() {
        // Before, the bar moved only with the one-second tick and showed a bare percent.
        NewForm(); // no tick at all until the test gives one
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("long.hex"), 3000, m);
        Type("ProgName1", path);
        Click("StartButton1");
        auto* display = W<QTimer>("ProgressTimer1");
        QVERIFY(display->isActive());
        QVERIFY(display->interval() <= 100);             // ten updates a second or more
        QCOMPARE(W<QTimer>("Timer1")->interval(), 1000); // the hand-shake keeps its second
        auto* bar = W<QProgressBar>("ProgressBar1");
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && bar->text().contains(QLatin1String(" left")),
                                 10000);
        const QString text = bar->text();
        QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("^\\d+ of 3000 bytes written, \\d+ %, \\d+:\\d\\d left$"))),
                 qPrintable(text));
        const int bytes = text.section(QLatin1Char(' '), 0, 0).toInt();
        QTRY_VERIFY_WITH_TIMEOUT(bar->text().section(QLatin1Char(' '), 0, 0).toInt() > bytes, 5000);
        Shot("connection-progress");
        // Without the tick the worker waits at the end, as the hand-shake says.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() == 100, 15000);
        QTest::qWait(250);
        QVERIFY(form_->UploadRunning());
        TickUntilCompleted();
        QVERIFY(!display->isActive());
        // Back at 0 without a figure (before, "0%" beside "3000 bytes written, verified").
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->text(), QString());
    }

    void verifyIsOnUnlessTurnedOff() {
        NewForm();
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("v.hex"), 60, m);
        Type("ProgName1", path);
        Click("StartButton1");
        TickUntilCompleted();
        QCOMPARE(W<QLabel>("UploadStatus1")->text(), QStringLiteral("60 bytes written, verified"));
        Click("Verify1");
        Click("StartButton1");
        TickUntilCompleted();
        QCOMPARE(W<QLabel>("UploadStatus1")->text(), QStringLiteral("60 bytes written"));
    }

    void aPortWithNoBoardBehindItEndsInABoardThatDoesNotAnswer() {
        // Before, an upload into a port that nothing answered on said "written", and then
        // a failed verify, as if the board's flash were at fault.
        NewForm();
        Choose("ComList1", QStringLiteral("COM2")); // opens, but no board answers
        Click("Button1");
        QVERIFY(form_->PortHandleValid());
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("nowhere.hex"), 20, m);
        Type("ProgName1", path);
        Click("StartButton1");
        // A failed upload never shows a full bar on its way to the report.
        auto* bar = W<QProgressBar>("ProgressBar1");
        int highest = 0;
        for (int i = 0; i < 1000 && form_->UploadRunning(); ++i) {
            form_->Timer1Timer();
            highest = std::max(highest, bar->value());
            QTest::qWait(20);
            highest = std::max(highest, bar->value());
        }
        QVERIFY(!form_->UploadRunning());
        QVERIFY2(highest < 100, qPrintable(QString::number(highest)));
        QCOMPARE(W<QLabel>("UploadStatus1")->text(),
                 QStringLiteral("the board does not answer: no reply on DSR"));
    }

#ifndef _WIN32
    void actionsOnAPortWhoseLinesFailSayWhyOnceEach() {
        // Before, every action on a port without modem lines (a pseudo-terminal, an
        // adapter pulled out) acted on nothing without a word, reads showed values from
        // no board, and an upload said "20 bytes written".
        NewForm();
        Choose("ComList1", QStringLiteral("COM3")); // a pseudo-terminal
        Click("Button1");
        QVERIFY(form_->PortHandleValid());
        ShowActions();
        const QString fault = QStringLiteral(
            "the port's control lines cannot be set: Inappropriate ioctl for device");
        for (const char* action :
             {"WritePort1", "ReadPort1", "ReadA1", "ReadPC1", "ResetPC1", "StopCPU1", "StartCPU1",
              "StepCPU1", "ResetAll1", "WriteFlash1", "ReadFlash2", "Button3", "EraseFlash1"}) {
            Type("FlashDataEdit1", QStringLiteral("5A"));
            const QStringList boxes = AnsweringBoxes([&] { Click(action); });
            QCOMPARE(boxes, QStringList{fault});
            // Nothing read from the lines is shown.
            QCOMPARE(Text("PortEdit1"), QStringLiteral("0"));
            QCOMPARE(Text("AccuEdit1"), QStringLiteral("0"));
            QCOMPARE(Text("PcEdit1"), QStringLiteral("0"));
            if (QByteArray(action) != "ReadFlash2")
                QCOMPARE(Text("FlashDataEdit1"), QStringLiteral("5A"));
        }
        // The upload says the same in its status line, without a box.
        machine::Machine m;
        Type("ProgName1", WriteImage(QStringLiteral("p.hex"), 20, m));
        const QStringList boxes = AnsweringBoxes([&] {
            Click("StartButton1");
            TickUntilCompleted();
        });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(W<QLabel>("UploadStatus1")->text(), fault + QStringLiteral("; nothing written"));
    }
#endif

    void aFileWithoutItsEndRecordIsNotUploaded() {
        // Before, a file cut short at a line end uploaded as a whole program.
        NewForm();
        OpenBoard();
        const QString path = dir_.filePath(QStringLiteral("cut.hex"));
        machine::WriteWholeFile(path.toStdString(), ":0300100012345651\r\n");
        Type("ProgName1", path);
        Click("StartButton1");
        TickUntilCompleted();
        QCOMPARE(W<QLabel>("UploadStatus1")->text(),
                 QStringLiteral("no end record: the file may be cut short; nothing written"));
        QCOMPARE(int(watch_.erases), 0);
        QCOMPARE(int(watch_.writes), 0);
    }

    void cancelLeavesTheBytesWrittenSoFar() {
        NewForm();
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("long.hex"), 3000, m);
        Type("ProgName1", path);
        Click("StartButton1");
        QTRY_VERIFY_WITH_TIMEOUT(watch_.writes >= 50, 10000);
        Click("CancelButton1");
        TickUntilCompleted();
        const QString status = W<QLabel>("UploadStatus1")->text();
        QVERIFY2(status.startsWith(QStringLiteral("Cancelled after ")), qPrintable(status));
        const int k = status.section(QLatin1Char(' '), 2, 2).toInt();
        QVERIFY(k >= 50 && k < 3000);
        QCOMPARE(int(watch_.writes), k);
        const auto flash = Board().cpu.CodeMemory;
        for (int i = 0; i < 3000; ++i)
            QCOMPARE(flash[size_t(i)], i < k ? m.CodeMemory[size_t(i)] : uint8_t(0xFF));
        QVERIFY(form_->Board().CpuRunning());
    }

    void startDuringAnUploadDoesNothing() {
        NewForm();
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("twice.hex"), 200, m);
        Type("ProgName1", path);
        Click("StartButton1");
        Click("StartButton1");
        TickUntilCompleted();
        QCOMPARE(int(watch_.erases), 1);
        QCOMPARE(int(watch_.writes), 200);
        Click("StartButton1"); // once the first has ended, Start starts again
        TickUntilCompleted();
        QCOMPARE(int(watch_.erases), 2);
    }

    void aMissingOrBadFileIsReportedInTheStatusLine() {
        // The messages name the file read (found whatever the case of the name typed)
        // and show a name holding "%1" or "%2" exactly.
        NewForm();
        OpenBoard();
        const QString missing = dir_.filePath(QStringLiteral("none%1.hex"));
        const QString bad = dir_.filePath(QStringLiteral("Bad%2.HEX"));
        const QString ext = dir_.filePath(QStringLiteral("ext%1.hex"));
        machine::WriteWholeFile(bad.toStdString(), ":00000001FF\r\n:0100000001FF\r\n");
        machine::WriteWholeFile(ext.toStdString(), ":020000040001F9\r\n:00000001FF\r\n");
        const struct {
            QString typed, read, status;
        } cases[] = {
            {missing, missing,
             QStringLiteral("No such file: ") + missing + QStringLiteral("; nothing written")},
            {dir_.filePath(QStringLiteral("bad%2.hex")), bad,
             QStringLiteral("Bad checksum in line 2 of ") + bad +
                 QStringLiteral("; nothing written")},
            {ext, ext,
             QStringLiteral("Extended address record (type 04) in line 1 of ") + ext +
                 QStringLiteral(": addresses from 10000 on lie beyond the 4096-byte flash; "
                                "nothing written")},
        };
        for (const auto& c : cases) {
            Type("ProgName1", c.typed);
            Click("StartButton1");
            QCOMPARE(W<QLabel>("UploadStatus1")->text(), QStringLiteral("Uploading ") + c.read);
            TickUntilCompleted();
            QCOMPARE(W<QLabel>("UploadStatus1")->text(), c.status);
            QCOMPARE(W<QProgressBar>("ProgressBar1")->value(), 0);
            QCOMPARE(int(watch_.erases), 0);
            QVERIFY(form_->Board().CpuRunning()); // restarted all the same
        }
    }

    void recordsBeyondTheFlashAreSkippedAndSaidSo() {
        NewForm();
        OpenBoard();
        const QString path = dir_.filePath(QStringLiteral("beyond.hex"));
        machine::WriteWholeFile(path.toStdString(), ":0300100012345651\r\n:02FFF00001020C\r\n"
                                                    ":040FFE0011223344E3\r\n:00000001FF\r\n");
        Type("ProgName1", path);
        Click("StartButton1");
        TickUntilCompleted();
        QCOMPARE(W<QLabel>("UploadStatus1")->text(),
                 QStringLiteral("19 bytes written (2 records beyond the 4096-byte flash "
                                "skipped), verified"));
        QCOMPARE(Board().cpu.CodeMemory[0x12], uint8_t(0x56));
    }

    void closingThePortCancelsTheUploadAndALaterPortGetsNothing() {
        // Before, the upload went on and wrote into whatever port was opened next.
        const struct {
            const char* how;
            std::function<void()> close;
        } cases[] = {
            {"Close", [this] { Click("Button2"); }},
            {"another port", [this] { Choose("ComList1", QStringLiteral("COM3")); }},
            {"window closed", [this] { form_->close(); }},
        };
        for (const auto& c : cases) {
            StartLongUpload(20);
            c.close();
            QVERIFY2(!form_->PortHandleValid(), c.how);
            // Without a tick: the closed port alone ends it.
            QTRY_VERIFY_WITH_TIMEOUT(!form_->UploadRunning(), 2000);
            const int k = watch_.writes;
            QCOMPARE(W<QLabel>("UploadStatus1")->text(),
                     QStringLiteral("Cancelled: port closed after %1 bytes").arg(k));
            QVERIFY2(k < 3000, c.how);
            QCOMPARE(W<QProgressBar>("ProgressBar1")->value(), 0);
            // The same board on a port opened afterwards: nothing more arrives.
            const int frames = int(watch_.erases);
            form_->ShowConnection();
            OpenBoard();
            QTest::qWait(200);
            QCOMPARE(int(watch_.writes), k);
            QCOMPARE(int(watch_.erases), frames);
        }
    }

    void theWorkerHandsItsReportOverByValueAndDoesNotWaitForIt() {
        // Before, the worker waited for the completion, which read its report from the
        // worker's own stack.
        Link link([](const std::string&) { return std::make_unique<LineRecorder>(); });
        link.OpenPort("COM1");
        UploadFlags flags;
        std::optional<UploadReport> got;
        const QString missing = dir_.filePath(QStringLiteral("gone%1.hex"));
        auto worker =
            std::make_unique<TUpLoad>(PortSession(link), flags, missing.toStdString(), true,
                                      [&got](const UploadReport& report) { got = report; });
        worker->start();
        QVERIFY(worker->wait(5000)); // ended with no event handled
        QVERIFY(!got);
        QTRY_VERIFY(got.has_value()); // delivered afterwards through the event loop
        QCOMPARE(got->outcome, UploadReport::Outcome::NoFile);
        QCOMPARE(QString::fromStdString(got->fileName), missing);
        // A worker destroyed before its completion was delivered takes the call with it.
        got.reset();
        worker = std::make_unique<TUpLoad>(PortSession(link), flags, missing.toStdString(), true,
                                           [&got](const UploadReport& report) { got = report; });
        worker->start();
        QVERIFY(worker->wait(5000));
        worker.reset();
        QTest::qWait(50);
        QVERIFY(!got);
    }

    void closingTheProgramDuringAnUploadStopsAndJoinsTheWorker() {
        StartLongUpload(10);
        form_.reset(); // returns: the worker was stopped and joined
        QVERIFY(watch_.writes < 3000);
    }

    void closingWhileTheWorkerWaitsForItsCompletionDoesNotHang() {
        NewForm();
        OpenBoard();
        Type("ProgName1", dir_.filePath(QStringLiteral("absent.hex")));
        Click("StartButton1");
        // No events are handled: the worker finishes and blocks in its synchronised call.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        form_.reset();
    }

    void closingDuringTheFileReadStillEnds() {
        // Terminate wins even before the writing has begun, when Cancel would not.
        NewForm();
        OpenBoard();
        machine::Machine m;
        const QString path = WriteImage(QStringLiteral("early.hex"), 3000, m);
        Type("ProgName1", path);
        Click("StartButton1");
        form_.reset();
        QVERIFY(watch_.writes < 3000);
    }
};

// Under ThreadSanitizer: Qt Test's own watchdog thread lives in an uninstrumented
// library, like the rest of Qt (see tests/tsan.supp); its start and end are no race of ours.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Test.so.6\n";
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ConnectionWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConnectionWindowTest.moc"
