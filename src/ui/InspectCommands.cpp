// TForm1's inspection side: the Symbols dock and where its names lead, and the names of
// addresses in the window's messages. The docks are made by CreateDocks, as the others.

#include <QListView>
#include <QStatusBar>

#include "asm/ProgramNames.h"
#include "ui/FileCommands.h"
#include "ui/MemoAdapter.h"
#include "ui/MemoryView.h"
#include "ui/SourceEditor.h"
#include "ui/SymbolsDock.h"
#include "ui/Unit1.h"

namespace ui {

void TForm1::CreateInspectDocks(const DockMaker& addDock) {
    // The memory view writes the program's names; they change with every good Compile.
    memoryView_->SetNames(&model_.CurrentProgram().Names());
    symbols_ = new SymbolsDock(this);
    ShowSymbols1 =
        addDock(symbols_, tr("Symbols"), "SymbolsDock", "ShowSymbols1", Qt::RightDockWidgetArea);
    connect(symbols_, &SymbolsDock::ShowSymbol, this, &TForm1::ShowSymbol);
    connect(&model_, &workbench::Model::ProgramLoaded, this,
            [this] { symbols_->SetSymbols(model_.CurrentProgram().Symbols()); });
}

QString TForm1::AddressText(uint32_t address) const {
    return QString::fromStdString(model_.CurrentProgram().Names().Text(address));
}

void TForm1::ShowSymbol(int index) {
    const std::vector<assembler::SymbolRecord>& symbols = model_.CurrentProgram().Symbols();
    if (index < 0 || static_cast<size_t>(index) >= symbols.size()) return;
    const assembler::SymbolRecord& s = symbols[static_cast<size_t>(index)];
    const QString name = QString::fromStdString(s.name);
    // The listing, where it is shown, holds every line, those of INCLUDE files too.
    if (!ListBox1->isHidden()) {
        SetListBox1ItemIndex(s.listingLine);
        ListBox1->setFocus();
        statusBar()->showMessage(
            tr("%1 is defined on listing line %2").arg(name).arg(s.listingLine + 1));
        return;
    }
    // The editor holds the main source only: a name of an INCLUDE file leads to the
    // INCLUDE line, and the status bar says where in that file it is.
    const bool included = s.file != SourceFile();
    const int32_t line = included ? s.topLine : s.line;
    if (line >= 0 && memo_->MemoLineIndex(line) >= 0)
        memo_->SetSel(memo_->MemoLineIndex(line), memo_->LineLength(line));
    Memo1->setFocus();
    statusBar()->showMessage(included ? tr("%1 is defined in %2, line %3")
                                            .arg(name, FileNamePart(FromFileSystem(s.file)))
                                            .arg(s.line + 1)
                                      : tr("%1 is defined on line %2").arg(name).arg(s.line + 1));
}

} // namespace ui
