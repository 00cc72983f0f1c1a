#pragma once
// Form1, the workbench's main window: the source editor and the listing, the two
// modes (editing and simulation), the file commands, Compile, find and replace, the
// register and port grids and the help. The window owns the machine state and the
// assembler's tables as values; everything here runs on the UI thread.

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "machine/Machine.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QListView;
class QMenu;
class QTableWidget;
class QToolButton;

namespace ui {

class FindReplaceDialog;
class HelpWindow;
class ListingModel;
class MemoAdapter;
class SourceEdit;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // --- State owned by the window -------------------------------------------------
    machine::Machine Mach;    // CodeMemory, CodeSize, Regs, Ports
    assembler::Assembler Asm; // SymbolTable, LineMap and the passes' state
    // The current source file, as the file system names it; empty while untitled.
    std::string SourceFileName;
    // The one search position of both dialogs and both views (-1 after opening a dialog).
    int32_t SearchPos = -1;

    // SourceFileName as text, for the other windows.
    QString SourceFileNameText() const;
    // The window that "Connect" shows (the Connection window).
    void SetConnectionWindow(QWidget* w);

    // --- Operations ------------------------------------------------------------------
    bool QuerySaveChanges();
    int32_t MemoLineIndex(int32_t line) const;
    int32_t MemoLineFromChar(int32_t position) const;
    // The source Save As: true when the text was written.
    bool SaveSourceAs();
    void InitStateGrids();
    void ShowMachineState();
    void ShowCurrentLine();
    void SearchMemo(FindReplaceDialog* dialog);
    void SearchListing(FindReplaceDialog* dialog);

    // The listing's lines and ListBox1's selected line (-1 for none).
    const std::vector<std::string>& ListingLines() const;
    int32_t ListBox1ItemIndex() const;
    void SetListBox1ItemIndex(int32_t index);

    MemoAdapter& Memo() { return *memo_; }

    // --- Controls (named as the tools and tests find them) ----------------------------
    SourceEdit* Memo1;
    QListView* ListBox1;
    QGroupBox* GroupBox1;
    QToolButton* CompileButton1;
    QToolButton* EditButton1;
    QToolButton* RunButton1;
    QToolButton* StepButton1;
    QToolButton* StopButton1;
    QLabel* Label2;
    QLabel* Label3;
    QTableWidget* RegGrid1;
    QTableWidget* PortGrid1;
    QMenu* File1;
    QAction* New1;
    QAction* Open1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* Exit1;
    QMenu* Edit1;
    QAction* EditMode1;
    QAction* Find1;
    QAction* Replace1;
    QAction* DeleteLine1;
    QMenu* Project1;
    QAction* Compile1;
    QAction* Connect1;
    QMenu* Help1;
    QAction* AssemblerHelpF11;
    QAction* About1;
    QMenu* PopupMenu2;
    QAction* ToggleBrekpoint1;
    FindReplaceDialog* FindDialog1;
    FindReplaceDialog* ReplaceDialog1;

  public slots:
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void File1Click();
    void Edit1Click();
    void EditButton1Click();
    void DeleteLine1Click();
    void Compile1Click();
    void Connect1Click();
    void AssemblerHelpF11Click();
    void About1Click();
    void Find1Click();
    void Replace1Click();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace(bool all);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void FormCreate();
    void CreateControls();
    void CreateMenus();
    QTableWidget* CreateStateGrid(const char* name);
    // Writes the editor's text to path; false (after telling the user) when it failed.
    bool WriteSource(const std::string& path);
    // Save: true when the text was written.
    bool SaveSource();
    void SaveListingAs();
    void ReplaceAll();
    void ShowFileError(const QString& message);
    void RefuseCharacters(const QString& text);
    void SetCaptionFrom(const QString& path);

    std::unique_ptr<MemoAdapter> memo_;
    ListingModel* listing_;
    QButtonGroup* modeGroup_;
    HelpWindow* help_ = nullptr;
    QPointer<QWidget> connection_;
};

} // namespace ui
