/*
 * Shows program memory twice, as rows of hex bytes and as a disassembly, through two table models
 * that read the same array by pointer and the same marks by reference. Marks and colours are
 * worked out each time a cell is asked for, so a setter first changes the shared marks and then
 * signals the cells concerned to each model. The disassembly stores only where its instructions
 * begin; text and bytes are made when drawn. New memory contents need a refresh, which resets both
 * models, decodes again and scrolls to the next instruction. Colours, column widths and the split
 * direction follow the palette, the font and the size of the widget.
 */
#include "ui/simulator/MemoryView.h"
#include "ui/app/HexString.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "machine/Disassembler.h"
#include "ui/display/Accessibility.h"
#include "ui/display/Palette.h"
#include "ui/display/RowsInView.h"
#include "ui/display/TextSize.h"

namespace ui {

namespace {

// 4096 / 16 = 256 with no remainder, so the last row is full and data() can read sixteen bytes for
// each row without a bounds check.
constexpr int kRows = machine::kMemorySize / MemoryModel::kBytesPerRow;

QString Hex(unsigned value, int digits) {
    return HexString(value, digits);
}

// The two hex digits of a byte, made once: a cell drawn again during a run then costs
// no new string.
const QString& ByteText(uint8_t b) {
    // The static is filled on the first call and lives as long as the program, so the returned
    // reference stays valid. A uint8_t index cannot leave the 256 entries.
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> made;
        for (unsigned v = 0; v < made.size(); ++v)
            made[v] = Hex(v, 2);
        return made;
    }();
    return texts[b];
}

// The length of the instruction whose opcode is b: LDX carries two value bytes.
int LengthOf(uint8_t b) {
    // Only the high four bits choose the operation, so sixteen opcodes share each length.
    // Decoding, the next instruction's mark and the bytes column all take their length from here
    // and so agree.
    return (b >> 4) == machine::opLDX ? 3 : 1;
}

// The background and text colour of a cell with the given marks; the next instruction
// wins over a breakpoint, so a run stopped on one still shows where it goes on.
QVariant MarkColour(const MemoryMarks& marks, int mark, int role) {
    // The two roles are independent: an erased cell with a breakpoint gets the breakpoint
    // background and the dimmed text. The next mark suppresses the dimming, so its text keeps the
    // normal colour.
    if (role == Qt::BackgroundRole) {
        if (mark & kMarkNext) return marks.nextColour;
        if (mark & kMarkBreakpoint) return marks.breakpointColour;
    } else if (role == Qt::ForegroundRole && (mark & kMarkErased) && !(mark & kMarkNext)) {
        return marks.erasedColour;
    }
    // An invalid value leaves the role to the view's defaults; other roles reach this point too,
    // as both models send here what they don't handle.
    return {};
}

// A spin box for an address: three upper-case hex digits.
class AddressBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    // Changes only how a value is written, padding 1F to 01F. Reading typed text as hex still
    // depends on the display base of 16 set on the box.
    QString textFromValue(int value) const override { return Hex(static_cast<unsigned>(value), 3); }
};

} // namespace

// ---- the bytes

MemoryModel::MemoryModel(const MemoryMarks& marks, QObject* parent)
    : QAbstractTableModel(parent), marks_(marks) {}

// A table has no child rows, hence 0 for a valid parent. Without memory there are no rows either,
// which keeps the views from asking for bytes.
int MemoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || memory_ == nullptr ? 0 : kRows;
}

// Doesn't depend on the memory: the constructor sets column widths before there is any, and
// ByteViewWidth adds up the same columns.
int MemoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kAsciiColumn + 1;
}

QVariant MemoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || memory_ == nullptr) return {};
    const int row = index.row(), column = index.column();
    const int base = row * kBytesPerRow;
    // The address and character columns stand for a whole row, so they give the row's first
    // address and carry no marks or colours.
    if (column == 0 || column == kAsciiColumn) {
        if (role == AddressRole) return base;
        if (role == Qt::AccessibleTextRole)
            return column == 0 ? tr("Address %1").arg(Hex(static_cast<unsigned>(base), 3))
                               : tr("Characters %1").arg(data(index, Qt::DisplayRole).toString());
        if (role != Qt::DisplayRole) return {};
        if (column == 0) return Hex(static_cast<unsigned>(base), 3);
        QString text(kBytesPerRow, QLatin1Char('.'));
        for (int i = 0; i < kBytesPerRow; ++i) {
            const uint8_t b = (*memory_)[static_cast<size_t>(base + i)];
            // Printable ASCII runs from 0x20 to 0x7E; other bytes keep their dot, so the bytes 41
            // 42 0A begin the text as "AB.".
            if (b >= 0x20 && b < 0x7F) text[i] = QLatin1Char(static_cast<char>(b));
        }
        return text;
    }
    // Column 0 is the address, so byte columns count from 1: row 2, column 4 is 2 * 16 + 4 - 1 =
    // 35, address 023.
    const int address = base + column - 1;
    const uint8_t b = (*memory_)[static_cast<size_t>(address)];
    // The marks are bits because they can coincide, for example a breakpoint on the next
    // instruction. InNext covers the value bytes of an LDX as well as its opcode.
    const int mark = (marks_.InNext(address) ? kMarkNext : 0) |
                     (marks_.Breakpoint(address) ? kMarkBreakpoint : 0) |
                     (marks_.Erased(address, b) ? kMarkErased : 0);
    switch (role) {
    case Qt::DisplayRole: return ByteText(b);
    case Qt::AccessibleTextRole:
        return Spoken(tr("address %1: %2").arg(Hex(static_cast<unsigned>(address), 3), ByteText(b)),
                      mark & kMarkBreakpoint, mark & kMarkNext, mark & kMarkErased);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case MarkRole: return mark;
    case AddressRole: return address;
    default: return MarkColour(marks_, mark, role);
    }
}

QVariant MemoryModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return tr("Addr");
    if (section == kAsciiColumn) return tr("ASCII");
    // Byte columns 1 to 16 are headed 0 to F, the last hex digit of the addresses below them.
    return Hex(static_cast<unsigned>(section - 1), 1);
}

// Resets even when the pointer is the same, which is how Refresh makes the view read changed
// bytes. The pointer changes inside the reset because rowCount depends on it.
void MemoryModel::SetMemory(const Memory* memory) {
    beginResetModel();
    memory_ = memory;
    endResetModel();
}

// Expects an address of 0 or more, since % keeps a negative sign. Address 291 (123 hex) gives row
// 18, column 4.
QModelIndex MemoryModel::IndexOf(int address) const {
    address %= machine::kMemorySize;
    return index(address / kBytesPerRow, address % kBytesPerRow + 1);
}

void MemoryModel::MarksChanged(int address, int count) {
    // Lets SetNextAddress pass its old and new address unchecked: -1 with length 0 means no
    // instruction and signals nothing.
    if (memory_ == nullptr || address < 0 || count <= 0) return;
    // With at most one full round of memory, the range can pass the end only once and two pieces
    // are enough.
    count = std::min(count, machine::kMemorySize);
    address %= machine::kMemorySize;
    // An instruction at the end of the memory goes on at its start: two ranges then.
    const int last = address + count - 1;
    // For address 4094 and count 3, last is 4096: cells 4094 to 4095 are signalled here, then cell
    // 0 below.
    CellsChanged(address, std::min(last, machine::kMemorySize - 1));
    if (last >= machine::kMemorySize) CellsChanged(0, last - machine::kMemorySize);
}

// dataChanged describes a rectangle, but a run of addresses across rows isn't one. Bytes 14 to 33
// become columns 15 to 16 of row 0, all sixteen of row 1 and columns 1 to 2 of row 2.
void MemoryModel::CellsChanged(int first, int last) {
    // The part of the first row, the whole rows between, the part of the last row.
    const int firstRow = first / kBytesPerRow, lastRow = last / kBytesPerRow;
    if (firstRow == lastRow) {
        emit dataChanged(IndexOf(first), IndexOf(last));
        return;
    }
    emit dataChanged(IndexOf(first), index(firstRow, kBytesPerRow));
    // Skipped when the two rows are neighbours, as there is then no whole row between them and the
    // top would lie below the bottom.
    if (lastRow > firstRow + 1)
        emit dataChanged(index(firstRow + 1, 1), index(lastRow - 1, kBytesPerRow));
    emit dataChanged(index(lastRow, 1), IndexOf(last));
}

// ---- the disassembly

DisassemblyModel::DisassemblyModel(const MemoryMarks& marks, QObject* parent)
    : QAbstractTableModel(parent), marks_(marks) {}

int DisassemblyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(offsets_.size());
}

int DisassemblyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

// Row must be below rowCount(); it isn't checked here. The modulo brings rows past the end of
// memory back to its start.
int DisassemblyModel::AddressOf(int row) const {
    return (start_ + offsets_[static_cast<size_t>(row)]) % machine::kMemorySize;
}

QVariant DisassemblyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || memory_ == nullptr || index.row() >= rowCount()) return {};
    const int address = AddressOf(index.row());
    const uint8_t b = (*memory_)[static_cast<size_t>(address)];
    // A row is marked by its opcode address alone. A breakpoint on a value byte of an LDX tints
    // that byte in the other table but no row here.
    const int mark = (address == marks_.next ? kMarkNext : 0) |
                     (marks_.Breakpoint(address) ? kMarkBreakpoint : 0) |
                     (marks_.Erased(address, b) ? kMarkErased : 0);
    switch (role) {
    case Qt::DisplayRole: break;
    case Qt::AccessibleTextRole: {
        // Every cell of a row reads as the whole instruction.
        const auto shown = [&](int column) {
            // Asks this same function for the display text, so speech and screen can't differ. The
            // this-> is needed because the parameter index hides the method.
            return data(this->index(index.row(), column), Qt::DisplayRole).toString();
        };
        const QString label = shown(kLabelColumn);
        const QString text =
            label.isEmpty() ? shown(kTextColumn) : tr("%1: %2").arg(label, shown(kTextColumn));
        return Spoken(
            tr("address %1, bytes %2: %3").arg(shown(kAddressColumn), shown(kBytesColumn), text),
            mark & kMarkBreakpoint, mark & kMarkNext, mark & kMarkErased);
    }
    case MarkRole: return mark;
    case AddressRole: return address;
    case Qt::ToolTipRole:
        // Inside a labelled stretch the address reads as the label and its distance.
        if (names_ == nullptr || index.column() != kAddressColumn) return {};
        if (std::string name = names_->Name(static_cast<uint32_t>(address)); !name.empty())
            return QString::fromStdString(name);
        return {};
    default: return MarkColour(marks_, mark, role);
    }
    // Only the display role gets this far; the other roles have returned above.
    switch (index.column()) {
    case kAddressColumn: return Hex(static_cast<unsigned>(address), 3);
    case kLabelColumn:
        return names_ == nullptr
                   ? QString()
                   : QString::fromStdString(names_->ExactName(static_cast<uint32_t>(address)));
    case kBytesColumn: {
        QString bytes;
        // The modulo keeps the read inside the array: an LDX at FFF shows the bytes at FFF, 000
        // and 001.
        for (int i = 0; i < LengthOf(b); ++i) {
            if (i) bytes += QLatin1Char(' ');
            bytes += Hex((*memory_)[static_cast<size_t>((address + i) % machine::kMemorySize)], 2);
        }
        return bytes;
    }
    default: {
        machine::ValueName nameOf;
        // Without names nameOf stays as constructed, with no lookup set. The text is made anew on
        // each request, so changed names need no new decoding.
        if (names_ != nullptr && !names_->Empty())
            nameOf = [this](uint32_t value) { return names_->ExactName(value); };
        return QString::fromStdString(
            machine::Disassemble(*memory_, static_cast<uint32_t>(address), nameOf).text);
    }
    }
}

QVariant DisassemblyModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case kAddressColumn: return tr("Addr");
    case kBytesColumn: return tr("Bytes");
    case kLabelColumn: return tr("Label");
    default: return tr("Instruction");
    }
}

// Rebuilds the row table and must run inside a model reset, since the number of rows can change.
// Offsets count from start_, not from address 0, so they ascend even where addresses wrap, and the
// binary searches below rely on that order.
void DisassemblyModel::Decode() {
    offsets_.clear();
    if (memory_ == nullptr) return;
    // Once round the memory; the last instruction may run past the start again.
    for (int offset = 0; offset < machine::kMemorySize;) {
        offsets_.push_back(static_cast<uint16_t>(offset));
        // Steps over value bytes, so they get no row: an LDX at the start followed by one-byte
        // instructions gives offsets 0, 3, 4. Another start inside that LDX can give quite
        // different rows.
        offset +=
            LengthOf((*memory_)[static_cast<size_t>((start_ + offset) % machine::kMemorySize)]);
    }
}

void DisassemblyModel::SetMemory(const Memory* memory) {
    beginResetModel();
    memory_ = memory;
    Decode();
    endResetModel();
}

void DisassemblyModel::SetNames(const assembler::AddressNames* names) {
    names_ = names;
    // Names change texts but never instruction lengths, so the rows stand and a data change is
    // enough. An empty table has no last row to name, hence the test.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}

void DisassemblyModel::SetStart(int address) {
    beginResetModel();
    // The second step is for negative values: -1 % 4096 is -1, and adding 4096 gives 4095. An
    // address of 4096 becomes 0.
    start_ = ((address % machine::kMemorySize) + machine::kMemorySize) % machine::kMemorySize;
    Decode();
    endResetModel();
}

int DisassemblyModel::RowOf(int address) const {
    if (address < 0) return -1;
    // Turns the address into a distance from start_, the form the table holds: with start 16,
    // address 0 is 4080 bytes on.
    const auto offset =
        static_cast<uint16_t>((address - start_ + machine::kMemorySize) % machine::kMemorySize);
    const auto at = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    // The search finds the first offset not below the wanted one; only an exact match begins an
    // instruction. With offsets 0, 3, 4, looking for 1 finds 3 and gives -1.
    return at != offsets_.end() && *at == offset ? static_cast<int>(at - offsets_.begin()) : -1;
}

void DisassemblyModel::AddressesChanged(int first, int last) {
    if (offsets_.empty()) return;
    const auto offsetOf = [this](int address) {
        return static_cast<uint16_t>((address - start_ + machine::kMemorySize) %
                                     machine::kMemorySize);
    };
    // With start 256, the range 254 to 257 becomes from 4094, to 1: its rows lie at both ends of
    // the table, which one rectangle can't describe without the rest.
    const uint16_t from = offsetOf(first), to = offsetOf(last);
    if (to < from) { // the range runs across the start: every row
        emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
        return;
    }
    // The row of an instruction is the one whose offset is the last at or before it.
    const auto rowAt = [this](uint16_t offset) {
        // Unlike RowOf, this accepts a value byte: with offsets 0, 3, 4, offset 2 belongs to row
        // 0. The first offset is 0, so the result is never negative.
        return static_cast<int>(std::upper_bound(offsets_.begin(), offsets_.end(), offset) -
                                offsets_.begin()) -
               1;
    };
    emit dataChanged(index(rowAt(from), 0), index(rowAt(to), kColumns - 1));
}

void DisassemblyModel::RowChanged(int row) {
    // Takes the -1 of RowOf as "nothing to draw", so callers pass its result straight on.
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

// ---- the view

MemoryView::MemoryView(QWidget* parent) : QWidget(parent) {
    setObjectName("MemoryView");
    // Both models keep a reference to marks_, not a copy. Whoever writes to it must then signal
    // both, as the models can't notice the change themselves.
    bytes_ = new MemoryModel(marks_, this);
    disassembly_ = new DisassemblyModel(marks_, this);

    const QFont fixed = Monospace();
    const auto makeView = [this, &fixed](QAbstractItemModel* model, const char* name) {
        // A screen reader sees the rows in view, not all 4096 of the disassembly.
        auto* view = new RowsInViewTable(this);
        view->setObjectName(name);
        view->setModel(model);
        // Arrows move through the cells; Tab goes on to the next control.
        view->setTabKeyNavigation(false);
        view->setFont(fixed);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setShowGrid(false);
        view->setWordWrap(false);
        view->verticalHeader()->hide();
        // Fixed sections take their size from SizeColumns alone; neither the user nor the contents
        // resize them.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setHighlightSections(false);
        return view;
    };
    byteView_ = makeView(bytes_, "MemoryBytes");
    disassemblyView_ = makeView(disassembly_, "MemoryDisassembly");
    disassemblyView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    byteView_->setAccessibleName(tr("Memory bytes"));
    disassemblyView_->setAccessibleName(tr("Disassembly"));
    // The instruction text is the last column and takes the width left over, which is why
    // SizeColumns gives it none.
    disassemblyView_->horizontalHeader()->setStretchLastSection(true);

    startBox_ = new AddressBox(this);
    startBox_->setObjectName("DisassemblyStart");
    startBox_->setRange(0, machine::kMemorySize - 1);
    // Needed for typed input to be read as hex; AddressBox itself only formats the value.
    startBox_->setDisplayIntegerBase(16);
    startBox_->setToolTip(tr("Disassemble from this address (hex)"));
    startBox_->setAccessibleName(tr("Disassembly start address"));
    followBox_ = new QCheckBox(tr("Follow"), this);
    followBox_->setObjectName("DisassemblyFollow");
    followBox_->setChecked(true);
    followBox_->setToolTip(tr("Keep the next instruction in sight"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("From"), this));
    controls->addWidget(startBox_);
    controls->addWidget(followBox_);
    controls->addStretch(1);
    // Wraps the controls and the disassembly in one widget, so the splitter has exactly two panes,
    // bytes first, as the sizes set in resizeEvent assume.
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(controls);
    rightLayout->addWidget(disassemblyView_);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(byteView_);
    splitter_->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    connect(startBox_, &QSpinBox::valueChanged, this, [this](int value) {
        // A value equal to the present start would only reset the table for nothing.
        if (value != disassembly_->Start()) disassembly_->SetStart(value);
    });
    // A double-click on a byte disassembles from there.
    connect(byteView_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The address and character columns also answer AddressRole, so the column test is what
        // keeps a double-click there from moving the start.
        if (index.column() >= 1 && index.column() <= MemoryModel::kBytesPerRow)
            SetStart(index.data(AddressRole).toInt());
    });
    connect(followBox_, &QCheckBox::toggled, this, [this](bool on) {
        // Catches up at once with an instruction reached while following was off.
        if (on) Follow();
    });

    // Fills in the first colours and widths. It comes last because it uses both models and both
    // views; null stands for "no event" and skips the base class.
    changeEvent(nullptr);
}

void MemoryView::changeEvent(QEvent* e) {
    if (e != nullptr) QWidget::changeEvent(e);
    // Colours depend on the palette and sizes on the font; other changes need nothing beyond the
    // base class.
    if (e != nullptr && e->type() != QEvent::PaletteChange && e->type() != QEvent::FontChange)
        return;
    const QPalette& p = palette();
    marks_.nextColour = Colour(p, Role::NextLine);
    marks_.breakpointColour = Colour(p, Role::BreakpointLine);
    marks_.erasedColour = Colour(p, Role::Erased);
    SizeColumns();
    // The colours are handed out by the models as data, so the views are told that all cells
    // changed, though no byte has.
    for (QAbstractItemModel* model :
         {static_cast<QAbstractItemModel*>(bytes_), static_cast<QAbstractItemModel*>(disassembly_)})
        if (model->rowCount() > 0)
            emit model->dataChanged(model->index(0, 0),
                                    model->index(model->rowCount() - 1, model->columnCount() - 1));
}

void MemoryView::SizeColumns() {
    const QFontMetrics fm(byteView_->font());
    const int digit = fm.horizontalAdvance(QLatin1Char('0'));
    const int rowHeight = fm.height() + 4;
    for (QTableView* view : {byteView_, disassemblyView_})
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
    byteView_->setColumnWidth(0, digit * 5);
    // As wide as a header section may be at the least in the window's font (the widest
    // letter and the header's margins), and never too narrow for two digits within the
    // cell's margins.
    const int headerLeast = QFontMetrics(font()).maxWidth() +
                            2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int margin =
        byteView_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, byteView_) + 1;
    // The larger of two minimums, as the cells use the fixed font while the header limit comes
    // from the window's font.
    const int byteWidth =
        std::max(headerLeast, fm.horizontalAdvance(QStringLiteral("FF")) + 2 * margin);
    for (int c = 1; c <= MemoryModel::kBytesPerRow; ++c)
        byteView_->setColumnWidth(c, byteWidth);
    byteView_->setColumnWidth(MemoryModel::kAsciiColumn, digit * (MemoryModel::kBytesPerRow + 2));
    disassemblyView_->setColumnWidth(DisassemblyModel::kAddressColumn, digit * 5);
    // Three bytes print as eight characters with their spaces, leaving two digits' width for
    // margins.
    disassemblyView_->setColumnWidth(DisassemblyModel::kBytesColumn, digit * 10);
    disassemblyView_->setColumnWidth(DisassemblyModel::kLabelColumn, digit * 10);
    // Never narrower than its columns and the longest statement (LDX R5,0003H), beside
    // the bytes or below them.
    disassemblyView_->setMinimumWidth(DisassemblyWidth());
}

int MemoryView::DisassemblyWidth() const {
    // 41 digits are 5 + 10 + 10 for the columns sized in SizeColumns and 16 for the text, whose
    // longest statement has 12 characters. Change those widths and this number together.
    return 2 * disassemblyView_->frameWidth() +
           disassemblyView_->verticalScrollBar()->sizeHint().width() +
           41 * QFontMetrics(disassemblyView_->font()).horizontalAdvance('0');
}

// Uses the current column widths, so SizeColumns must have run. The scroll bar counts by its size
// hint, whether or not it is showing.
int MemoryView::ByteViewWidth() const {
    // A digit's width of room besides, for the style's margins around the scroll bar.
    int width = 2 * byteView_->frameWidth() + byteView_->verticalScrollBar()->sizeHint().width() +
                QFontMetrics(byteView_->font()).horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < bytes_->columnCount(); ++c)
        width += byteView_->columnWidth(c);
    return width;
}

void MemoryView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int bytesWidth = ByteViewWidth();
    const int disassemblyWidth = DisassemblyWidth();
    const Qt::Orientation wanted =
        width() >= bytesWidth + disassemblyWidth ? Qt::Horizontal : Qt::Vertical;
    // Only a change of orientation sets the sizes, so a divider the user moved stays.
    if (wanted == splitter_->orientation()) return;
    splitter_->setOrientation(wanted);
    // Side by side, the bytes get just the width they need and the disassembly the rest. Stacked,
    // each gets half, an odd pixel going to the lower pane: 401 splits into 200 and 201.
    if (wanted == Qt::Horizontal)
        splitter_->setSizes({bytesWidth, width() - bytesWidth});
    else
        splitter_->setSizes({height() / 2, height() - height() / 2});
}

void MemoryView::SetMemory(const Memory* memory) {
    memory_ = memory;
    Refresh();
}

void MemoryView::Refresh() {
    // Passing the same pointer again is deliberate: the resets make the views read the bytes anew,
    // and the disassembly decodes its rows again.
    bytes_->SetMemory(memory_);
    disassembly_->SetMemory(memory_);
    // The opcode at the next address may have changed between LDX and a one-byte instruction.
    // SetNextAddress wouldn't notice, as it returns early for an unchanged address.
    if (memory_ != nullptr && marks_.next >= 0)
        marks_.nextLength = LengthOf((*memory_)[static_cast<size_t>(marks_.next)]);
    // Must follow the decoding above, since the next address may no longer begin a row.
    Follow();
}

void MemoryView::SetStart(int address) {
    disassembly_->SetStart(address);
    // The box takes the start after its modulo. Its signals are blocked so that setting it isn't
    // reported as input from the user.
    const QSignalBlocker quiet(startBox_);
    startBox_->setValue(disassembly_->Start());
}

void MemoryView::SetNextAddress(int address) {
    // 4096 becomes 0, while a negative address stays negative and means none. Other code indexes
    // the memory with marks_.next after testing only its sign.
    if (address >= 0) address %= machine::kMemorySize;
    if (address == marks_.next) return;
    // The old place is kept before the marks are overwritten, because its cells must be drawn
    // again without the tint.
    const int oldAddress = marks_.next, oldLength = marks_.nextLength;
    const int oldRow = disassembly_->RowOf(oldAddress);
    marks_.next = address;
    marks_.nextLength =
        address >= 0 && memory_ != nullptr ? LengthOf((*memory_)[static_cast<size_t>(address)]) : 0;
    bytes_->MarksChanged(oldAddress, oldLength);
    bytes_->MarksChanged(address, marks_.nextLength);
    // Both rows are signalled before Follow, which may start the disassembly elsewhere and give
    // the row numbers another meaning.
    disassembly_->RowChanged(oldRow);
    disassembly_->RowChanged(disassembly_->RowOf(address));
    Follow();
}

void MemoryView::Follow() {
    if (!followBox_->isChecked() || marks_.next < 0 || memory_ == nullptr) return;
    // A jump may land inside an instruction as this disassembly reads it: it then
    // starts again where the machine goes on.
    if (disassembly_->RowOf(marks_.next) < 0) SetStart(marks_.next);
    // RowOf can't be -1 here: if no row began at the address, the disassembly has just been
    // restarted there and it is row 0. Rows already in sight don't scroll.
    disassemblyView_->scrollTo(disassembly_->index(disassembly_->RowOf(marks_.next), 0));
    byteView_->scrollTo(bytes_->IndexOf(marks_.next));
}

void MemoryView::SetProgramSize(int size) {
    // Keeps the range computed below inside the memory, as AddressesChanged expects.
    size = std::clamp(size, 0, machine::kMemorySize);
    if (size == marks_.programSize) return;
    // The bytes between the old end and the new one change between program and erased.
    const int first = std::min(size, marks_.programSize);
    // Shrinking from 100 to 40 gives 40 to 99, so 60 bytes. Equal sizes would make an empty range,
    // which the return above rules out.
    const int last = std::max(size, marks_.programSize) - 1;
    marks_.programSize = size;
    bytes_->MarksChanged(first, last - first + 1);
    disassembly_->AddressesChanged(first, last);
}

void MemoryView::SetBreakpoints(std::vector<bool> byAddress) {
    // Only the rows whose marks differ are drawn again.
    const size_t count = std::max(byAddress.size(), marks_.breakpoints.size());
    // The differences are gathered into one span: changes at 3 and 40 signal everything from 3 to
    // 40, including unchanged addresses between.
    int first = -1, last = -1;
    for (size_t a = 0; a < count && a < machine::kMemorySize; ++a) {
        // The vectors may differ in length; an address beyond the end of one counts as having no
        // breakpoint there.
        const bool before = a < marks_.breakpoints.size() && marks_.breakpoints[a];
        const bool after = a < byAddress.size() && byAddress[a];
        if (before == after) continue;
        if (first < 0) first = static_cast<int>(a);
        last = static_cast<int>(a);
    }
    // Stored after the comparison, which needs the old marks, and before the signals, after which
    // the views read the new ones.
    marks_.breakpoints = std::move(byAddress);
    if (first < 0) return;
    bytes_->MarksChanged(first, last - first + 1);
    disassembly_->AddressesChanged(first, last);
}

} // namespace ui
