#pragma once
// The listing as ListBox1 shows it: a string model over the program's listing lines, so
// that a listing of tens of thousands of lines stays quick to show and to scroll. The ">"
// of a marked line is drawn from the program's breakpoints, never written into the text.

#include <QAbstractListModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workbench {
class Program;
}

namespace ui {

// A line as shown, tabs expanded to the next stop. A line that is valid UTF-8 with bytes
// beyond ASCII (from a source the editor shows as UTF-8) shows its UTF-8 characters;
// any other shows each byte as its Latin-1 character, as the editor does.
QString ExpandTabs(std::string_view line, int tabWidth = 8);
// The number of columns a line takes as shown.
int ShownColumns(std::string_view line, int tabWidth = 8);
// A line as a search reads it, one byte a character shown, as the editor's text is
// searched: a line shown as UTF-8 gives each of its characters up to 0xFF as that byte
// and any other as 0x1A, which no search text holds, written into buffer; any other
// line is itself.
std::string_view SearchForm(std::string_view line, std::string& buffer);

// True on the line of the next instruction (the program-counter marker).
inline constexpr int kNextLineRole = Qt::UserRole + 1;
// What the breakpoint of a line carries (LineMark bits, 0 for none or a plain one).
inline constexpr int kLineMarkRole = Qt::UserRole + 2;
// How often a line ran, 1 to 255 against the line that ran most; 0 for none or when no
// profile is shown.
inline constexpr int kHeatRole = Qt::UserRole + 3;

enum LineMark : int {
    kMarkConditional = 1, // a condition or a hit count
    kMarkDisabled = 2,
};

class ListingModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The program whose listing this shows; it outlives the model.
    void SetProgram(const workbench::Program* program);
    // The program has a new listing: every line anew.
    void ProgramLoaded();
    // A line's breakpoint was toggled: its marker is drawn again.
    void MarkerChanged(int row);
    // The listing's own text, without markers.
    const std::vector<std::string>& Lines() const;
    // Whether a line carries a breakpoint marker.
    bool Marked(int row) const;
    // The line of the next instruction, marked in the view's gutter; -1 for none.
    void SetNextLine(int row);
    // The LineMark bits of each line (none beyond the vector), and the heat of each line
    // (an empty vector for no heat bar).
    void SetLineMarks(std::vector<uint8_t> marks);
    void SetHeat(std::vector<uint8_t> heat);
    int NextLine() const { return nextLine_; }
    // Every item is as wide as the longest line, so the view scrolls sideways rather
    // than cutting lines short, and as high as a line of the view's font.
    void SetCharMetrics(int charWidth, int lineHeight);

  private:
    const workbench::Program* program_ = nullptr;
    int rows_ = 0; // the lines as the views were told of them
    int maxColumns_ = 0;
    int nextLine_ = -1;
    std::vector<uint8_t> marks_;
    std::vector<uint8_t> heat_;
    int charWidth_ = 8;
    int lineHeight_ = 16;
};

} // namespace ui
