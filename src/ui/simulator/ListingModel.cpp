/*
 * Presents a program's listing to a list view as read-only rows and holds the per-line extras
 * shown beside them: next line, breakpoint bits and heat. ProgramLoaded resets all of these
 * together with the row count, so they have to be set again after a new listing. The setters
 * signal only when a value changes, and data answers from the stored state and the program. The
 * free functions turn raw line bytes into shown text, a column count or a searchable form.
 */
#include "ui/simulator/ListingModel.h"

#include <QSize>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

#include "ui/display/Accessibility.h"
#include "workbench/Program.h"

namespace ui {

namespace {

bool IsAscii(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The characters of a line with bytes beyond ASCII.
QString DecodeLine(std::string_view line) {
    // The decoder's call is lazy: decoding happens when the QString is built, so hasError has an
    // answer only after that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    if (utf8.hasError())
        return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return text;
}

} // namespace

// A tab fills up to the next multiple of tabWidth: at 3 columns with width 8 it adds 8 - 3 % 8 = 5
// spaces, at 8 columns a full 8. tabWidth must not be 0.
QString ExpandTabs(std::string_view line, int tabWidth) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(line.size()) + 8);
    const auto add = [&](QChar c) {
        if (c == QLatin1Char('\t'))
            shown += QString(tabWidth - shown.size() % tabWidth, QLatin1Char(' '));
        else
            shown += c;
    };
    if (IsAscii(line)) {
        for (const char c : line)
            add(QLatin1Char(c));
    } else {
        for (const QChar c : DecodeLine(line))
            add(c);
    }
    return shown;
}

// The result views either line or buffer, so it lasts only while that one stays alive and
// unchanged. In a UTF-8 line "é" becomes the byte 0xE9 and "€" becomes 0x1A.
std::string_view SearchForm(std::string_view line, std::string& buffer) {
    if (IsAscii(line)) return line;
    buffer.clear();
    for (const QChar c : DecodeLine(line))
        buffer += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '\x1A';
    return buffer;
}

// Gives the length ExpandTabs would produce, without building the string for plain ASCII. For "a",
// tab, "b" with width 8 the column goes 1, 8, 9.
int ShownColumns(std::string_view line, int tabWidth) {
    if (!IsAscii(line)) return static_cast<int>(ExpandTabs(line, tabWidth).size());
    int column = 0;
    for (const char c : line)
        column = c == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
    return column;
}

// The list is flat, so a valid parent has no children. The count is the one from the last reset,
// not the program's current one, because views must hear of a change of rows first.
int ListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

// The static empty vector lets a reference be returned while no program is set.
const std::vector<std::string>& ListingModel::Lines() const {
    static const std::vector<std::string> none;
    return program_ ? program_->Listing() : none;
}

bool ListingModel::Marked(int row) const {
    return program_ != nullptr && program_->Marked(row);
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    // Both bounds are needed: the program's listing may already be shorter than rows_ before
    // ProgramLoaded runs. Without a program Lines() is empty, so program_ is not dereferenced
    // below.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount() ||
        static_cast<size_t>(index.row()) >= Lines().size())
        return {};
    if (role == Qt::DisplayRole) return ExpandTabs(program_->LineWithMarker(index.row()));
    // Two columns of slack and the gutter of the program-counter marker, a line high.
    if (role == Qt::SizeHintRole)
        return QSize((maxColumns_ + 2) * charWidth_ + lineHeight_, lineHeight_);
    if (role == kNextLineRole) return index.row() == nextLine_;
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::AccessibleTextRole) {
        // The gutter's marks in words, then the line without its marker column.
        const std::string& line = Lines()[static_cast<size_t>(index.row())];
        // An empty line has no marker column: nothing is cut from it and it is not spoken as
        // marked.
        const bool marked = !line.empty() && Marked(index.row());
        const QString text = ExpandTabs(line).mid(line.empty() ? 0 : 1).simplified();
        return Spoken(text.isEmpty() ? tr("blank") : text, marked, index.row() == nextLine_);
    }
    if (role == kLineMarkRole) return row < marks_.size() ? marks_[row] : 0;
    if (role == kHeatRole) return row < heat_.size() ? heat_[row] : 0;
    return {};
}

void ListingModel::SetLineMarks(std::vector<uint8_t> marks) {
    // Only the lines whose marks differ are drawn again.
    const size_t n = std::max(marks.size(), marks_.size());
    // The new marks are in place before the first signal, so a view that asks back at once reads
    // them. Rows beyond either vector count as 0: going from {0, 1} to {0} signals row 1.
    std::vector<uint8_t> old = std::exchange(marks_, std::move(marks));
    for (size_t row = 0; row < n && row < static_cast<size_t>(rows_); ++row) {
        const uint8_t was = row < old.size() ? old[row] : 0;
        const uint8_t is = row < marks_.size() ? marks_[row] : 0;
        if (was != is)
            emit dataChanged(index(static_cast<int>(row)), index(static_cast<int>(row)),
                             {kLineMarkRole});
    }
}

void ListingModel::SetHeat(std::vector<uint8_t> heat) {
    if (heat == heat_) return;
    heat_ = std::move(heat);
    if (rows_ > 0) emit dataChanged(index(0), index(rowCount() - 1), {kHeatRole});
}

// A null program is accepted and gives an empty list.
void ListingModel::SetProgram(const workbench::Program* program) {
    program_ = program;
    ProgramLoaded();
}

void ListingModel::ProgramLoaded() {
    beginResetModel();
    // Everything up to endResetModel belongs to the old listing and is replaced inside the reset,
    // so no view sees the new rows with old marks.
    rows_ = static_cast<int>(Lines().size());
    nextLine_ = -1;
    marks_.clear();
    heat_.clear();
    maxColumns_ = 0;
    for (const std::string& line : Lines())
        maxColumns_ = std::max(maxColumns_, ShownColumns(line));
    endResetModel();
}

void ListingModel::MarkerChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::AccessibleTextRole});
}

// A row outside the listing becomes -1, which removes the marker. Moving from 4 to 9 signals rows
// 4 and 9; from -1 to 9 only row 9.
void ListingModel::SetNextLine(int row) {
    if (row < 0 || row >= rowCount()) row = -1;
    if (row == nextLine_) return;
    const int old = nextLine_;
    nextLine_ = row;
    for (const int r : {old, row})
        if (r >= 0) emit dataChanged(index(r), index(r), {kNextLineRole, Qt::AccessibleTextRole});
}

// Emits no signal, although the size hints change: the caller has to make the view lay out again,
// as ListingPane::FitFont does with reset.
void ListingModel::SetCharMetrics(int charWidth, int lineHeight) {
    charWidth_ = charWidth;
    lineHeight_ = lineHeight;
}

} // namespace ui
