/*
 * Runs the searches behind the Find and Replace dialogs and the find-again keys, over the editor's
 * text or the simulator's listing. The paths share SearchPos: in the text it is the last hit
 * counted from 1, with 0 for no hit, while in the listing it is a row counted from 0. Opening a
 * dialog sets it to -1, which makes the next search start at the top in either view. Text hits
 * become model positions by subtracting 1, and outcomes are reported in the status bar.
 */
#include "ui/editor/Search.h"

#include "ui/editor/FindInText.h"

#include "workbench/Model.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/display/Accessibility.h"
#include "ui/editor/EditorCommands.h"
#include "ui/editor/MemoAdapter.h"
#include "ui/editor/SourceEdit.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingPane.h"
#include "ui/simulator/ListingView.h"

namespace ui {

// The references are kept, not copied, so what is passed in must outlive this object.
Search::Search(QMainWindow& window, SourceEdit& editor, MemoAdapter& memo, ListingPane& listing,
               const workbench::Model& model)
    : window_(window), editor_(editor), memo_(memo), listing_(listing), model_(model),
      find_(new FindReplaceDialog(false, &window)), replace_(new FindReplaceDialog(true, &window)) {
}

void Search::OpenFind() {
    SearchPos = -1;
    find_->Open();
}

void Search::OpenReplace() {
    SearchPos = -1;
    replace_->Open();
}

void Search::FindFromFindDialog() {
    // The listing stands in the editor's place in simulation mode.
    if (model_.CurrentMode() == workbench::Mode::Simulation)
        SearchListing(find_);
    else
        SearchMemo(find_);
}

void Search::FindFromReplaceDialog() {
    SearchMemo(replace_);
}

void Search::SearchMemo(FindReplaceDialog* dialog) {
    // Starts one past the last hit's first character, not past its end, so overlapping hits are
    // found: after a hit at 5 the search begins at 6.
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    const QString find = dialog->FindText();
    const std::optional<std::string> needle = SearchBytes(find);
    // A character beyond the single-byte range is in no source text.
    const int32_t hit = needle ? FindInText(*needle, memo_.SearchText(), begin) : 0;
    SearchPos = hit;
    if (hit > 0) {
        // A hit above 0 implies that needle holds a value. Its byte count serves as the selection
        // length because SearchText has one byte per model position.
        memo_.SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    } else {
        dialog->hide();
        ShowNotFound(find);
    }
}

void Search::SearchListing(FindReplaceDialog* dialog) {
    // After opening, -1 becomes row 0; after a hit in row 7 the search begins at row 8.
    SearchPos = SearchPos + 1;
    const QString find = dialog->FindText();
    const int32_t line =
        FindInLines(SearchBytes(find), listing_.Lines(), SearchPos,
                    [this](size_t row) { return listing_.Model().Marked(static_cast<int>(row)); });
    if (line < 0) {
        dialog->hide();
        ShowNotFound(find);
        return;
    }
    SearchPos = line;
    listing_.SelectLine(SearchPos);
}

void Search::ShowNotFound(const QString& find) {
    const QString message = QObject::tr("\"%1\" not found").arg(find);
    ShowMessage(message);
    Announce(&window_, message);
}

void Search::ShowMessage(const QString& message) {
    window_.statusBar()->showMessage(message);
}

void Search::Replace(bool all) {
    const QString replacement = replace_->ReplaceText();
    // Checked before any search, so a refused replacement leaves the text, the selection and
    // SearchPos as they were.
    if (!editor_.Storable(replacement)) {
        ShowRefusedCharacters(&window_, replacement);
        return;
    }
    if (all) {
        ReplaceAll();
        return;
    }
    FindFromReplaceDialog();
    // SearchMemo has just selected the hit, so the selection is what gets replaced; a miss leaves
    // SearchPos at 0 and the text untouched.
    if (SearchPos > 0) memo_.ReplaceSel(replacement);
}

void Search::ReplaceAll() {
    const QString find = replace_->FindText();
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    // The ranges are all taken from the text before the first replacement, so a replacement that
    // contains the search text is not matched again.
    const auto hits = ReplaceAllRanges(SearchBytes(find), memo_.SearchText(), begin);
    memo_.ReplaceRanges(hits, replace_->ReplaceText());
    SearchPos = 0;
    replace_->hide();
    if (hits.empty())
        ShowNotFound(find);
    else
        ShowMessage(
            QObject::tr("%n occurrence(s) replaced", nullptr, static_cast<int>(hits.size())));
}

void Search::FindAgain(bool backward) {
    // F3 and Shift+F3 go on with the Find dialog's text from the editor's selection,
    // without the dialog; past either end the search wraps around once. Forward from a
    // selection (the last match) the search starts one past its start; from a bare
    // caret at the caret, so that a match right there is found.
    if (model_.CurrentMode() != workbench::Mode::Edit) return;
    const QString find = find_->FindText();
    if (find.isEmpty()) {
        OpenFind();
        return;
    }
    const std::optional<std::string> needle = SearchBytes(find);
    const std::string text = memo_.SearchText();
    const int32_t selStart = memo_.SelStart();
    const auto length = static_cast<int32_t>(text.size());
    int32_t hit = 0;
    bool wrapped = false;
    if (needle) {
        if (backward) {
            hit = selStart > 0 ? FindInTextBackward(*needle, text, selStart) : 0;
            if (hit == 0 && (hit = FindInTextBackward(*needle, text, length)) > 0) wrapped = true;
        } else {
            // Model positions count from 0 and search positions from 1: with a match selected at 4
            // the search starts at 6, with a bare caret at 4 it starts at 5.
            const int32_t from = memo_.SelLength() > 0 ? selStart + 2 : selStart + 1;
            hit = from <= length ? FindInText(*needle, text, from) : 0;
            // The second pass covers the whole text, so a sole match that is already selected is
            // found again and reported as wrapped.
            if (hit == 0 && (hit = FindInText(*needle, text, 1)) > 0) wrapped = true;
        }
    }
    if (hit == 0) {
        ShowNotFound(find);
        return;
    }
    SearchPos = hit;
    memo_.SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    // An empty message clears what an earlier search left in the status bar.
    ShowMessage(!wrapped ? QString()
                : backward
                    ? QObject::tr("\"%1\": search went on from the end of the text").arg(find)
                    : QObject::tr("\"%1\": search went on from the start of the text").arg(find));
}

} // namespace ui
