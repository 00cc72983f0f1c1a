#pragma once
// The main window's searches in the editor and the listing, with their one search
// position, through the Find and Replace dialogs.

#include <cstdint>

#include "ui/editor/FindReplaceDialog.h"

class QMainWindow;

namespace workbench {
class Model;
}

namespace ui {

class ListingPane;
class MemoAdapter;
class SourceEdit;

// The main window's Find, Replace, Find Next and Find Previous, with the one search
// position of both dialogs and both views (-1 after opening a dialog).
class Search {
  public:
    // The dialogs belong to window, whose status bar tells what was not found.
    Search(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo, ListingPane& listing,
           const workbench::Model& model);

    FindReplaceDialog* FindDialog() const { return find_; }
    FindReplaceDialog* ReplaceDialog() const { return replace_; }
    int32_t Position() const { return SearchPos; }

    void OpenFind();
    void OpenReplace();
    // The Find dialog searches the listing while it is shown, else the editor's text;
    // the Replace dialog always the editor's text.
    void FindFromFindDialog();
    void FindFromReplaceDialog();
    // Replace: the next hit replaced; Replace All: every hit from the search position on.
    void Replace(bool all);
    // F3 and Shift+F3: the Find dialog's text again, from the editor's selection.
    void FindAgain(bool backward);
    // The dialog's text in the editor from the search position, the hit selected.
    void SearchMemo(FindReplaceDialog* dialog);
    // The dialog's text in the listing from the line after the search position, the
    // line found selected.
    void SearchListing(FindReplaceDialog* dialog);

  private:
    void ReplaceAll();
    void ShowNotFound(const QString& find);
    void ShowMessage(const QString& message);

    QMainWindow& window_;
    SourceEdit& editor_;
    MemoAdapter& memo_;
    ListingPane& listing_;
    const workbench::Model& model_; // the mode: the editor or the listing is searched
    FindReplaceDialog* find_;
    FindReplaceDialog* replace_;
    int32_t SearchPos = -1;
};

} // namespace ui
