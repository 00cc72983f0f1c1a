#pragma once
// The memory view: the 4096 bytes of program memory as rows of sixteen hex bytes with
// their characters, beside the disassembly from any address. The next instruction and
// the breakpoint addresses are tinted, erased bytes beyond the program dimmed. Both are
// models over the memory that the window owns; nothing is copied, so a change of the
// memory shows after Refresh.

#include <QAbstractTableModel>
#include <QColor>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "asm/ProgramNames.h"
#include "machine/Machine.h"

class QCheckBox;
class QSpinBox;
class QSplitter;
class QTableView;

namespace ui {

using Memory = std::array<uint8_t, machine::kMemorySize>;

// What a cell stands for, as bits of the value of MarkRole.
enum MemoryMark {
    kMarkNone = 0,
    kMarkNext = 1,       // a byte of the next instruction (its opcode in the disassembly)
    kMarkBreakpoint = 2, // an address with a breakpoint
    kMarkErased = 4,     // the erased value 0xFF beyond the program
};
inline constexpr int MarkRole = Qt::UserRole + 1;
// The address of a byte cell or a disassembly row, as an int.
inline constexpr int AddressRole = Qt::UserRole + 2;

// The marks both models share: the next instruction, the breakpoints and the end of the
// program, and the colours they are shown in (from the view's palette).
struct MemoryMarks {
    QColor nextColour, breakpointColour, erasedColour;
    int next = -1;                 // address of the next opcode, or -1
    int nextLength = 0;            // its bytes: 3 for an LDX, else 1
    std::vector<bool> breakpoints; // by address; none beyond its size
    // The bytes the last assembly placed run from 0 to programSize - 1; an 0xFF among
    // them is a value of the program (a DB 0FFH, a halt), not erased memory.
    int programSize = 0;

    bool Erased(int address, uint8_t b) const {
        return b == machine::kErased && address >= programSize;
    }

    bool Breakpoint(int address) const {
        return address >= 0 && static_cast<size_t>(address) < breakpoints.size() &&
               breakpoints[static_cast<size_t>(address)];
    }
    // Whether address is one of the next instruction's bytes (they may wrap to 0).
    bool InNext(int address) const {
        return next >= 0 &&
               (address - next + machine::kMemorySize) % machine::kMemorySize < nextLength;
    }
};

// 256 rows: the address, sixteen bytes in hex, and the sixteen bytes as characters.
class MemoryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kBytesPerRow = 16;
    static constexpr int kAsciiColumn = kBytesPerRow + 1;

    MemoryModel(const MemoryMarks& marks, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void SetMemory(const Memory* memory);
    // The cell of the byte at address.
    QModelIndex IndexOf(int address) const;
    // The count bytes from address on (wrapping to 0) have changed marks; only their
    // cells are drawn again.
    void MarksChanged(int address, int count);

  private:
    // The bytes first to last, both in the memory and first <= last, have changed.
    void CellsChanged(int first, int last);

    const Memory* memory_ = nullptr;
    const MemoryMarks& marks_;
};

// The instructions from a start address on, once round the memory: the address, the
// bytes, the label defined there and the text of each, an LDX value that is a label's
// address written as that label. Starting inside an LDX shows what a jump there executes.
class DisassemblyModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { kAddressColumn, kBytesColumn, kLabelColumn, kTextColumn, kColumns };

    DisassemblyModel(const MemoryMarks& marks, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void SetMemory(const Memory* memory);
    // The program's names, or null for none; the caller keeps them while they are shown.
    void SetNames(const assembler::AddressNames* names);
    void SetStart(int address);
    int Start() const { return start_; }
    // The row of the instruction that begins at address, or -1 when none does.
    int RowOf(int address) const;
    int AddressOf(int row) const;
    void RowChanged(int row);
    // The marks of the addresses first to last (no wrap) have changed.
    void AddressesChanged(int first, int last);

  private:
    void Decode();

    const Memory* memory_ = nullptr;
    const assembler::AddressNames* names_ = nullptr;
    const MemoryMarks& marks_;
    int start_ = 0;
    // Offset from the start of each row's instruction, ascending.
    std::vector<uint16_t> offsets_;
};

class MemoryView : public QWidget {
    Q_OBJECT
  public:
    explicit MemoryView(QWidget* parent = nullptr);

    // The memory to show, or null for none. Call Refresh when its bytes change.
    void SetMemory(const Memory* memory);
    // The names the disassembly writes (null for none), kept by the caller.
    void SetNames(const assembler::AddressNames* names) { disassembly_->SetNames(names); }
    void Refresh();
    // The address of the next opcode fetch (R0 + 1, taken modulo 4096), or -1 for
    // none. Only the rows involved are redrawn; with "Follow" on, the disassembly and
    // the bytes scroll to it, and the disassembly starts there when no row does.
    void SetNextAddress(int address);
    // Breakpoint by address; addresses beyond the vector have none.
    void SetBreakpoints(std::vector<bool> byAddress);
    // The length of the program the last assembly placed from address 0 (CodeSize):
    // an 0xFF is dimmed as erased memory only from there on. Until it is told, the view
    // dims every 0xFF.
    void SetProgramSize(int size);
    int ProgramSize() const { return marks_.programSize; }

    MemoryModel& Bytes() { return *bytes_; }
    DisassemblyModel& Disassembly() { return *disassembly_; }
    QTableView* ByteView() const { return byteView_; }
    QTableView* DisassemblyView() const { return disassemblyView_; }
    QSpinBox* StartBox() const { return startBox_; }
    QCheckBox* FollowBox() const { return followBox_; }

  protected:
    void changeEvent(QEvent* e) override;
    // Bytes and disassembly side by side where the width allows, else one above the other.
    void resizeEvent(QResizeEvent* e) override;

  private:
    void SetStart(int address);
    void Follow();
    void SizeColumns();
    // The width that shows a row of bytes whole.
    int ByteViewWidth() const;
    // The least width of the disassembly: its columns and the longest statement whole.
    int DisassemblyWidth() const;

    MemoryMarks marks_;
    MemoryModel* bytes_;
    DisassemblyModel* disassembly_;
    QTableView* byteView_;
    QTableView* disassemblyView_;
    QSpinBox* startBox_;
    QCheckBox* followBox_;
    QSplitter* splitter_;
    const Memory* memory_ = nullptr;
};

} // namespace ui
