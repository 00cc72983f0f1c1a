#pragma once
// The listing as ListBox1 shows it: a string model over the listing lines, so that a
// listing of tens of thousands of lines stays quick to show and to scroll.

#include <QAbstractListModel>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// A line as shown: each byte its Latin-1 character, tabs expanded to the next stop.
QString ExpandTabs(std::string_view line, int tabWidth = 8);

class ListingModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The listing's own text, with its breakpoint markers.
    const std::vector<std::string>& Lines() const { return lines_; }
    void SetLines(std::vector<std::string> lines);
    void SetLine(int row, std::string text);

  private:
    std::vector<std::string> lines_;
};

} // namespace ui
