#pragma once
// The register and port grids: "Registers" and "Ports", sixteen rows each, a label
// column and a value column the user may type into at any time. The grids show the
// machine's registers and ports and are read back into them when a run starts; what a
// cell holds between those moments is the user's.

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QTableWidget;

namespace ui {

class StateGrids : public QWidget {
    Q_OBJECT
  public:
    explicit StateGrids(QWidget* parent = nullptr);

    // The row labels: "R0  P", "R1  A", ... and "P0" to "PF".
    void WriteLabels();
    // The values as unsigned decimal text.
    void Show(const std::array<uint16_t, 16>& regs, const std::array<uint16_t, 16>& ports);
    // Every value cell read by the grids' rule (the low 16 bits of the number it holds,
    // 0 for a text that is no number); a cell still being edited counts with its text.
    void Read(std::array<uint16_t, 16>& regs, std::array<uint16_t, 16>& ports);
    // Commits and closes an open cell editor, so that it cannot write its text back
    // over what the grids show next.
    void CloseEditors();

    QLabel* Label2;
    QLabel* Label3;
    QTableWidget* RegGrid1;
    QTableWidget* PortGrid1;

  private:
    QTableWidget* CreateGrid(const char* name);
};

// The value a cell's text reads as at the next start, and whether the text is a number.
struct CellReading {
    uint16_t value;
    bool number;
};
CellReading ReadCell(const QString& text);

} // namespace ui
