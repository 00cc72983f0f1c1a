/*
 * Plain functions do the matching on single-byte text with positions counted from 1, where 0 means
 * no hit, and Search applies them to the editor or the listing. The dialogs hold the entered texts
 * and emit signals; they do no searching themselves. Search turns a dialog's text into bytes with
 * SearchBytes, looks for it from SearchPos, then selects the hit or hides the dialog and reports
 * the miss. SearchPos is shared by both dialogs and both views: a character position from 1 after
 * an editor search, a row from 0 after a listing search. Opening a dialog sets it to -1, so that
 * the next search begins at the top.
 */
#include "ui/FindReplace.h"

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

#include "ui/Accessibility.h"
#include "ui/EditorCommands.h"
#include "ui/ListingModel.h"
#include "ui/ListingPane.h"
#include "ui/ListingView.h"
#include "ui/MemoAdapter.h"
#include "ui/SourceEditor.h"

namespace ui {

// Tries each position in turn and compares folded characters. An empty search text, an empty text
// or a start outside 1 to the text's length gives 0, which callers rely on as "no hit".
int32_t FindInText(std::string_view search, std::string_view text, int32_t start) {
    const int64_t n = static_cast<int64_t>(text.size());
    const int64_t m = static_cast<int64_t>(search.size());
    if (m == 0 || n == 0 || start < 1 || start > n) return 0;
    // Letters only: A-Z and the Latin-1 letters match their other case; every other
    // character (CR and "-", TAB and ")", digits and control codes) only itself.
    const auto fold = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // 0xF7 is the division sign; 32 below it lies the multiplication sign, which is not its
        // capital. 0xFF stays out of the range because 32 below it lies 0xDF, a different letter.
        const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        return lower ? static_cast<unsigned char>(c - 32) : c;
    };
    // The last start that leaves room for the whole search text: with n = 5 and m = 2 it is 4,
    // which reads indices 3 and 4. When the search text is the longer one the signed bound is
    // below 1 and the loop does not run.
    for (int64_t p = start; p <= n - m + 1; ++p) {
        int64_t k = 0;
        while (k < m &&
               fold(text[static_cast<size_t>(p - 1 + k)]) == fold(search[static_cast<size_t>(k)]))
            ++k;
        if (k == m) return static_cast<int32_t>(p);
    }
    return 0;
}

int32_t FindInTextBackward(std::string_view search, std::string_view text, int32_t start) {
    // The text is cut so that it ends where a match at p would end, which leaves the forward
    // search p as its one possible start. For "ab" in "abab" from 4, p = 4 has no room and p = 3
    // matches.
    for (int32_t p = start; p >= 1; --p)
        if (FindInText(search, text.substr(0, static_cast<size_t>(p - 1) + search.size()), p) == p)
            return p;
    return 0;
}

std::optional<std::string> SearchBytes(const QString& find) {
    QString text = find;
    // CR LF goes first; were the single CR replaced before it, one line break would turn into two.
    // Once every form is LF, the last step can widen them to CR LF without doubling a CR.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // Checked after the separators U+2028 and U+2029 have become line breaks, as they lie beyond
    // 0xFF themselves, and before toLatin1, which cannot represent such characters.
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return {};
    return text.toLatin1().toStdString();
}

int32_t FindInLines(const std::optional<std::string>& search, const std::vector<std::string>& lines,
                    int32_t first, const std::function<bool(size_t)>& marked) {
    if (!search || first < 0) return -1;
    std::string buffer, line;
    for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i) {
        std::string_view text = lines[i];
        // The mark replaces the first character in a copy, so the listing's own lines stay as they
        // are. An empty line has no column 1 to overwrite and is left alone.
        if (marked && !text.empty() && marked(i)) {
            line = text;
            line[0] = '>';
            text = line;
        }
        if (FindInText(*search, SearchForm(text, buffer), 1) > 0) return static_cast<int32_t>(i);
    }
    return -1;
}

std::vector<std::pair<int32_t, int32_t>> ReplaceAllRanges(const std::optional<std::string>& search,
                                                          std::string_view text, int32_t begin) {
    std::vector<std::pair<int32_t, int32_t>> hits;
    if (!search) return hits;
    const auto length = static_cast<int32_t>(search->size());
    // The ranges refer to the text as it is before any replacement, in ascending order and without
    // overlap. "aa" in "aaaaa" from 1 hits at 1 and 3 and gives (0, 2) and (2, 2); the search from
    // 5 finds nothing. An empty search text ends the loop at once, since FindInText returns 0 for
    // it.
    for (int32_t from = begin, hit; (hit = FindInText(*search, text, from)) > 0;) {
        hits.emplace_back(hit - 1, length);
        from = hit + length;
    }
    return hits;
}

FindReplaceDialog::FindReplaceDialog(bool replace, QWidget* parent) : QDialog(parent) {
    setObjectName(replace ? "ReplaceDialog1" : "FindDialog1");
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    setModal(false);
    setSizeGripEnabled(false);

    auto* fields = new QFormLayout;
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName("FindText1");
    findEdit_->setMaxLength(255);
    findEdit_->setMinimumWidth(220);
    fields->addRow(tr("Fi&nd what:"), findEdit_);
    if (replace) {
        replaceEdit_ = new QLineEdit;
        replaceEdit_->setObjectName("ReplaceText1");
        replaceEdit_->setMaxLength(255);
        fields->addRow(tr("Re&place with:"), replaceEdit_);
    }

    auto* buttons = new QVBoxLayout;
    auto* findNext = new QPushButton(tr("&Find Next"));
    findNext->setObjectName("FindNextButton1");
    findNext->setDefault(true);
    buttons->addWidget(findNext);
    connect(findNext, &QPushButton::clicked, this, &FindReplaceDialog::FindNext);
    if (replace) {
        auto* one = new QPushButton(tr("&Replace"));
        one->setObjectName("ReplaceButton1");
        auto* all = new QPushButton(tr("Replace &All"));
        all->setObjectName("ReplaceAllButton1");
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] { emit Replace(false); });
        connect(all, &QPushButton::clicked, this, [this] { emit Replace(true); });
    }
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("CancelButton1");
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // The layout dictates the dialog's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString FindReplaceDialog::FindText() const {
    return findEdit_->text();
}

QString FindReplaceDialog::ReplaceText() const {
    // The Find dialog has no replace field, and its pointer stays null.
    return replaceEdit_ != nullptr ? replaceEdit_->text() : QString();
}

// An open dialog keeps its place and is only raised. The find text is selected each time, so that
// typing replaces it.
void FindReplaceDialog::Open() {
    if (!isVisible()) {
        if (!placed_) PlaceBesideWindow();
        show();
        // lastPos_ comes from pos() and goes back through move(); both count the window frame, so
        // the dialog does not creep with each opening.
        if (placed_) move(lastPos_);
    }
    raise();
    activateWindow();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

void FindReplaceDialog::PlaceBesideWindow() {
    // Beside the main window, to its right where the screen has room, otherwise inside
    // its right edge below its menu bar: never over the menus.
    QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The dialog has not been shown yet, so it is given its layout's size before that size is used
    // for placing it.
    adjustSize();
    const QSize size = frameGeometry().size();
    if (window == nullptr) {
        move(area.left() + 400, area.top());
        return;
    }
    const QRect frame = window->frameGeometry();
    QPoint at(frame.right() + 8, frame.top());
    // With the window's right edge at 1000, the screen's at 1919 and a dialog 400 wide, 1008 + 400
    // fits. With the window's edge at 1900 it does not, and the dialog goes to 1900 - 400 - 16 =
    // 1484.
    if (at.x() + size.width() > area.right()) {
        int menuBottom = window->mapToGlobal(QPoint(0, 0)).y();
        if (const auto* main = qobject_cast<QMainWindow*>(window); main && main->menuBar())
            menuBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
        at = QPoint(frame.right() - size.width() - 16, menuBottom + 8);
    }
    // The inner max keeps the upper bound from falling below the lower one when the dialog is
    // larger than the screen area; std::clamp requires that order.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    move(at);
}

// Runs for Cancel as well as for the hide() after a miss or Replace All, so each way of closing
// records the position for Open.
void FindReplaceDialog::hideEvent(QHideEvent* e) {
    placed_ = true;
    lastPos_ = pos();
    QDialog::hideEvent(e);
}

// Both dialogs are children of the window, which deletes them; Search keeps plain pointers and
// references and owns none of these objects.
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
    // Both -1 (just opened) and 0 (after a miss or Replace All) start from the first character.
    // Otherwise the search starts one past the last hit's start, not its end, so hits may overlap:
    // "aa" in "aaa" is found at 1, then at 2.
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    const QString find = dialog->FindText();
    const std::optional<std::string> needle = SearchBytes(find);
    // A character beyond the single-byte range is in no source text.
    const int32_t hit = needle ? FindInText(*needle, memo_.SearchText(), begin) : 0;
    SearchPos = hit;
    if (hit > 0) {
        // Positions count from 1, the memo's selection from 0. A hit above 0 implies that needle
        // holds a value.
        memo_.SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    } else {
        dialog->hide();
        ShowNotFound(find);
    }
}

void Search::SearchListing(FindReplaceDialog* dialog) {
    // Here the position is a row from 0: -1 after opening becomes row 0, and after a hit the
    // search goes on with the row below.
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
    // Tested before any search, so a refused replacement changes neither the text nor the search
    // position.
    if (!editor_.Storable(replacement)) {
        ShowRefusedCharacters(&window_, replacement);
        return;
    }
    if (all) {
        ReplaceAll();
        return;
    }
    // The search leaves the hit selected, and ReplaceSel then replaces that selection. After a
    // miss SearchPos is 0 and the text stays untouched.
    FindFromReplaceDialog();
    if (SearchPos > 0) memo_.ReplaceSel(replacement);
}

void Search::ReplaceAll() {
    const QString find = replace_->FindText();
    const int32_t begin = (SearchPos == -1 || SearchPos == 0) ? 1 : SearchPos + 1;
    // All hits are collected before the first change, from the search position on; text before
    // that position is not replaced.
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
    // Without a needle, for a text with characters beyond the single-byte range, hit stays 0 and
    // the miss is reported.
    const std::optional<std::string> needle = SearchBytes(find);
    const std::string text = memo_.SearchText();
    const int32_t selStart = memo_.SelStart();
    const auto length = static_cast<int32_t>(text.size());
    int32_t hit = 0;
    bool wrapped = false;
    if (needle) {
        if (backward) {
            // SelStart counts from 0, so the same number taken as a position from 1 is the
            // character just before the selection. At 0 nothing lies before it and the search
            // wraps.
            hit = selStart > 0 ? FindInTextBackward(*needle, text, selStart) : 0;
            if (hit == 0 && (hit = FindInTextBackward(*needle, text, length)) > 0) wrapped = true;
        } else {
            // With a match selected at position 5, SelStart is 4: forward goes on from 6, backward
            // from 4. A bare caret there searches from 5.
            const int32_t from = memo_.SelLength() > 0 ? selStart + 2 : selStart + 1;
            hit = from <= length ? FindInText(*needle, text, from) : 0;
            // The second search covers the whole text, so a sole match that is already selected is
            // found again and reported as wrapped.
            if (hit == 0 && (hit = FindInText(*needle, text, 1)) > 0) wrapped = true;
        }
    }
    if (hit == 0) {
        ShowNotFound(find);
        return;
    }
    // The dialogs' next search goes on from this hit. A miss above returns earlier and leaves the
    // position as it was.
    SearchPos = hit;
    memo_.SetSel(hit - 1, static_cast<int32_t>(needle->size()));
    // An empty message clears what an earlier search left in the status bar.
    ShowMessage(!wrapped ? QString()
                : backward
                    ? QObject::tr("\"%1\": search went on from the end of the text").arg(find)
                    : QObject::tr("\"%1\": search went on from the start of the text").arg(find));
}

} // namespace ui
