/*
 * Builds the main window's menu bar and keeps the items' enabled and checked states in step with
 * the model. Make creates the actions and binds most of them by slot name to the window, which
 * does the work; only the language items are handled here, by storing the choice and telling the
 * user. Apply and EditorShortcuts use the pointers that Make fills, so Make has to run before
 * either of them. The menus and actions belong to Qt parents, and the struct merely points at
 * them.
 */
#include "ui/app/MainMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <tuple>

#include "ui/app/Language.h"
#include "ui/app/MessageBoxes.h"

#include "workbench/CommandStates.h"

namespace ui {

void MainMenus::Make(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    // An item bound to the window's handler, named by SLOT() (the window's public slots).
    const auto item = [window](QMenu* menu, const QString& caption, const char* name,
                               const QKeySequence& key, const char* handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        // The handler is looked up by its name when the program runs, so renaming a slot of the
        // window still compiles but leaves the item dead, with no more than a warning from Qt.
        QObject::connect(a, SIGNAL(triggered()), window, handler);
        return a;
    };
    const auto menu = [bar](const QString& caption, const char* name) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        return m;
    };

    File1 = menu(tr("&File"), "File1");
    New1 = item(File1, tr("New"), "New1", {}, SLOT(New1Click()));
    Open1 =
        item(File1, tr("Open"), "Open1", QKeySequence(Qt::CTRL | Qt::Key_O), SLOT(Open1Click()));
    Save1 =
        item(File1, tr("Save"), "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), SLOT(Save1Click()));
    OpenRecent1 = File1->addMenu(tr("Open Recent"));
    OpenRecent1->setObjectName("OpenRecent1");
    SaveAs1 = item(File1, tr("Save As"), "SaveAs1", {}, SLOT(SaveAs1Click()));
    File1->addSeparator()->setObjectName("N1");
    Exit1 = item(File1, tr("Exit"), "Exit1", {}, SLOT(Exit1Click()));
    // aboutToShow comes just before the menu opens, which gives the window a chance to bring its
    // items up to date.
    QObject::connect(File1, SIGNAL(aboutToShow()), window, SLOT(File1Click()));

    Edit1 = menu(tr("&Edit"), "Edit1");
    EditMode1 = item(Edit1, tr("Edit Mode"), "EditMode1", QKeySequence(Qt::CTRL | Qt::Key_E),
                     SLOT(EditMode1Click()));
    EditMode1->setCheckable(true);
    Find1 =
        item(Edit1, tr("Find"), "Find1", QKeySequence(Qt::CTRL | Qt::Key_F), SLOT(Find1Click()));
    Replace1 = item(Edit1, tr("Replace"), "Replace1", QKeySequence(Qt::CTRL | Qt::Key_G),
                    SLOT(Replace1Click()));
    DeleteLine1 = item(Edit1, tr("Delete Line"), "DeleteLine1", QKeySequence(Qt::CTRL | Qt::Key_Y),
                       SLOT(DeleteLine1Click()));
    Edit1->addSeparator();
    FindNext1 =
        item(Edit1, tr("Find Next"), "FindNext1", QKeySequence(Qt::Key_F3), SLOT(FindNext1Click()));
    FindPrevious1 = item(Edit1, tr("Find Previous"), "FindPrevious1",
                         QKeySequence(Qt::SHIFT | Qt::Key_F3), SLOT(FindPrevious1Click()));
    ToggleComment1 = item(Edit1, tr("Comment Lines"), "ToggleComment1",
                          QKeySequence(Qt::CTRL | Qt::Key_Slash), SLOT(ToggleComment1Click()));

    View1 = menu(tr("&View"), "View1");
    // One text size for every pane, dock and dialog, and the high-contrast palette.
    TextSize1 = View1->addMenu(tr("Text Size"));
    TextSize1->setObjectName("TextSize1");
    ZoomIn1 = item(TextSize1, tr("Larger"), "ZoomIn1", QKeySequence(Qt::CTRL | Qt::Key_Plus),
                   SLOT(ZoomIn1Click()));
    // Replaces the single shortcut set above with two, so that the key works without Shift on
    // keyboards where plus is the shifted equals sign. The first in the list is the one the menu
    // displays.
    ZoomIn1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = item(TextSize1, tr("Smaller"), "ZoomOut1", QKeySequence(Qt::CTRL | Qt::Key_Minus),
                    SLOT(ZoomOut1Click()));
    ZoomReset1 = item(TextSize1, tr("Normal"), "ZoomReset1", QKeySequence(Qt::CTRL | Qt::Key_0),
                      SLOT(ZoomReset1Click()));
    HighContrast1 =
        item(View1, tr("High Contrast"), "HighContrast1", {}, SLOT(HighContrast1Click()));
    HighContrast1->setCheckable(true);
    QObject::connect(Edit1, SIGNAL(aboutToShow()), window, SLOT(Edit1Click()));

    // The Project menu: Compile here, the run panel's and the tests' items after it.
    Project1 = menu(tr("&Project"), "Project1");
    Compile1 = item(Project1, tr("Compile"), "Compile1", QKeySequence(Qt::CTRL | Qt::Key_F9),
                    SLOT(Compile1Click()));
    Project1->addSeparator();
    // Passing the menu as parent only settles ownership. The item appears, and F9 acts, once the
    // action is also added to a menu or another widget.
    ToggleBreakpoint2 = new QAction(tr("Toggle Breakpoint"), Project1);
    ToggleBreakpoint2->setObjectName("ToggleBreakpoint2");
    ToggleBreakpoint2->setShortcut(QKeySequence(Qt::Key_F9));
    QObject::connect(ToggleBreakpoint2, SIGNAL(triggered()), window, SLOT(ListBox1DblClick()));

    // An action placed directly on the bar: a click runs the handler at once instead of opening a
    // menu.
    Connect1 = bar->addAction(tr("&Connect"));
    Connect1->setObjectName("Connect1");
    QObject::connect(Connect1, SIGNAL(triggered()), window, SLOT(Connect1Click()));

    Help1 = menu(tr("&Help"), "Help1");
    AssemblerHelpF11 = item(Help1, tr("Help"), "AssemblerHelpF11", QKeySequence(Qt::Key_F1),
                            SLOT(AssemblerHelpF11Click()));
    About1 = item(Help1, tr("About"), "About1", {}, SLOT(About1Click()));
    // The language of the windows, named in its own language; it applies from the next
    // start, when every window is made in it.
    Help1->addSeparator();
    QMenu* language = Help1->addMenu(tr("Language"));
    language->setObjectName("Language1");
    // A group is exclusive by default, so checking one language unchecks the other.
    auto* languages = new QActionGroup(window);
    for (const auto& [code, name, objectName] :
         {std::tuple{kEnglish, QStringLiteral("English"), "LanguageEnglish1"},
          std::tuple{kGerman, QStringLiteral("Deutsch"), "LanguageGerman1"}}) {
        QAction* a = language->addAction(name);
        a->setObjectName(objectName);
        a->setCheckable(true);
        a->setChecked(code == ChosenLanguage());
        languages->addAction(a);
        // The code is copied into the lambda, because the loop's variables are gone by the time
        // the item is clicked.
        QObject::connect(a, &QAction::triggered, window, [window, code = code] {
            // Choosing the item that is already checked still triggers it; this test keeps the
            // message from appearing when nothing changes. The comparison is with the stored
            // choice, not with the language the windows are showing now.
            if (code == ChosenLanguage()) return;
            SetChosenLanguage(code);
            ShowMessage(window, QMessageBox::Information,
                        tr("The language changes when Brimsel is started again."),
                        "LanguageChangedBox");
        });
    }
}

QList<QKeySequence> MainMenus::EditorShortcuts() const {
    QList<QKeySequence> keys;
    // Takes shortcuts() rather than shortcut(), so that both keys of ZoomIn1 are included: the
    // fourteen items give fifteen keys. An item added here must have been created by Make, since
    // the pointers are followed unchecked.
    for (QAction* a :
         {Open1, Save1, EditMode1, Find1, Replace1, DeleteLine1, Compile1, AssemblerHelpF11,
          FindNext1, FindPrevious1, ToggleComment1, ZoomIn1, ZoomOut1, ZoomReset1})
        keys += a->shortcuts();
    return keys;
}

// Items not named here, such as the zoom items and FindNext1, keep whatever state they have.
void MainMenus::Apply(const workbench::CommandStates& c) const {
    Compile1->setEnabled(c.compile);
    New1->setEnabled(c.newFile);
    Open1->setEnabled(c.open);
    Save1->setEnabled(c.save);
    SaveAs1->setEnabled(c.saveAs);
    Exit1->setEnabled(true);
    // setChecked() does not emit triggered(), so showing the model's state here does not run
    // EditMode1Click again.
    EditMode1->setChecked(c.editing);
    Replace1->setEnabled(c.replace);
    Find1->setEnabled(c.find);
    EditMode1->setEnabled(c.editMode);
    DeleteLine1->setEnabled(c.deleteLine);
    ToggleBreakpoint2->setEnabled(c.toggleBreakpoint);
}

} // namespace ui
