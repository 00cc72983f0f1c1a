#pragma once
// Finding text in the editor and the listing: the search function, the find and
// replace dialogs, and the main window's searches with their one search position.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLineEdit;
class QMainWindow;
class QPushButton;

namespace workbench {
class Model;
}

namespace ui {

class ListingPane;
class MemoAdapter;
class SourceEdit;

// The first position (from 1) at or after start where search occurs in text, or 0.
// Letters match regardless of case (A-Z and the Latin-1 letters); every other
// character matches only itself.
int32_t FindInText(std::string_view search, std::string_view text, int32_t start);

// The last position (from 1) at or before start where search begins in text, or 0.
int32_t FindInTextBackward(std::string_view search, std::string_view text, int32_t start);

// A search text as the editor's text model holds it: a line break in it, whether typed,
// pasted from the editor (LF) or from elsewhere (CR, CR LF), becomes CR LF. Nothing for
// a text with a character beyond the single-byte range, which no source text holds.
std::optional<std::string> SearchBytes(const QString& find);

// The first of lines, from index first on, that holds search, each line read as shown
// (SearchForm) with ">" in column 1 where marked says it carries a breakpoint; -1 for
// none.
int32_t FindInLines(const std::optional<std::string>& search, const std::vector<std::string>& lines,
                    int32_t first, const std::function<bool(size_t)>& marked = {});

// The hits that Replace All replaces, as (start from 0, length) ranges of text: find and
// replace repeated until a search finds nothing, each search beginning just after the
// text the previous one replaced. A replacement that holds the find text is never
// searched again, so the repetition always ends.
std::vector<std::pair<int32_t, int32_t>> ReplaceAllRanges(const std::optional<std::string>& search,
                                                          std::string_view text, int32_t begin);

// A modeless find dialog; with replace set it also has the replace text and the
// Replace and Replace All buttons. Searches always run forward and never by whole
// words, so the dialog offers no such choices.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    FindReplaceDialog(bool replace, QWidget* parent);

    QString FindText() const;
    QString ReplaceText() const;
    // Opens the dialog, or brings it to the front when it is open already. The first
    // time it opens beside the main window, never over its menu bar; afterwards where
    // it was when it was last closed.
    void Open();

  signals:
    void FindNext();
    void Replace(bool all);

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_ = nullptr;
    void PlaceBesideWindow();

    bool placed_ = false;
    QPoint lastPos_;
};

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
