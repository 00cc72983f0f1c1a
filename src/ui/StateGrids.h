#pragma once
// The register and port grids: "Registers" and "Ports", sixteen rows each, a label
// column and a value column the user may type into at any time. The grids show the
// machine's registers and ports (live while a run goes on) and are read back into them
// when a run starts; a cell the user has changed keeps the user's text until then.
// Each grid shows its values in a number format of its own (decimal, "$" hexadecimal,
// signed or binary), chosen from its context menu and remembered between sessions.

#include <QWidget>

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QTableWidget;

namespace ui {

enum class NumberFormat : uint8_t { Decimal, Hex, Signed, Binary };

// A value as a grid shows it: "65535", "$FFFF", "-1" or "1111 1111 1111 1111".
QString FormatValue(uint16_t value, NumberFormat format);

class StateGrids : public QWidget {
    Q_OBJECT
  public:
    explicit StateGrids(QWidget* parent = nullptr);

    // The row labels: "R0  P", "R1  A", ... and "P0" to "PF".
    void WriteLabels();
    // Writes every value cell in its grid's format.
    void Show(const std::array<uint16_t, 16>& regs, const std::array<uint16_t, 16>& ports);
    // Writes the value cells the user has not changed since they were last written and
    // is not typing in: the live display of a run, and its end.
    void ShowKeepingEdits(const std::array<uint16_t, 16>& regs,
                          const std::array<uint16_t, 16>& ports);
    // Writes one value cell (0 registers, 1 ports).
    void ShowValue(int grid, int row, uint16_t value);
    // Every value cell read by the grids' rule (the low 16 bits of the number it holds,
    // 0 for a text that is no number); a cell still being edited counts with its text,
    // and a cell that shows what was written there reads as that value.
    void Read(std::array<uint16_t, 16>& regs, std::array<uint16_t, 16>& ports);
    // A run or a step starts from the values shown now: marks of changed values go.
    void BeginRun();
    // The cells whose value differs from the start of the run stand out (bold, tinted)
    // until the next start.
    void MarkChanged();
    // Whether the value cell of row i stands out as changed (0 registers, 1 ports).
    bool IsMarkedChanged(int grid, int row) const { return changed_[grid][row]; }

    NumberFormat Format(int grid) const { return format_[grid]; }
    void SetFormat(int grid, NumberFormat format);
    // The formats as the last session left them; decimal when none is stored.
    void RestoreFormats();
    // Commits and closes an open cell editor, so that it cannot write its text back
    // over what the grids show next.
    void CloseEditors();

    QLabel* Label2;
    QLabel* Label3;
    QTableWidget* RegGrid1;
    QTableWidget* PortGrid1;

  private:
    QTableWidget* CreateGrid(const char* name, int index);
    QTableWidget* Grid(int grid) const { return grid == 0 ? RegGrid1 : PortGrid1; }
    void ShowGrid(int grid, const std::array<uint16_t, 16>& values, bool keepEdits);
    void FitWidth(int grid);
    void ShowFormatMenu(int grid, const QPoint& at);
    // The text a cell editor opens with: the cell's own, except that a binary value is
    // offered in "$" hexadecimal, which the reading rule accepts.
    QString EditText(int grid, int row) const;
    bool ShowsWritten(int grid, int row) const;

    NumberFormat format_[2] = {NumberFormat::Decimal, NumberFormat::Decimal};
    std::array<uint16_t, 16> written_[2]{}; // the values last written into the cells
    std::array<uint16_t, 16> start_[2]{};   // the values at the start of the run
    bool changed_[2][16]{};
};

// The value a cell's text reads as at the next start, and whether the text is a number.
struct CellReading {
    uint16_t value;
    bool number;
};
CellReading ReadCell(const QString& text);

} // namespace ui
