/*
 * Feeds the listing to a list view, one row per line. The lines stay stored with their tabs, which
 * are expanded each time a row's text is asked for.
 */
#include "ui/ListingModel.h"

namespace ui {

QString ExpandTabs(std::string_view line, int tabWidth) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(line.size()) + 8);
    for (const char c : line) {
        if (c == '\t') {
            // Fills up to the next stop: at width 8, a tab after 2 characters adds 6 spaces, one
            // after 8 adds 8. A tabWidth of 0 would divide by zero.
            shown += QString(tabWidth - shown.size() % tabWidth, QLatin1Char(' '));
        } else {
            shown += QLatin1Char(c);
        }
    }
    return shown;
}

int ListingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return ExpandTabs(lines_[static_cast<size_t>(index.row())]);
    return {};
}

void ListingModel::SetLines(std::vector<std::string> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void ListingModel::SetLine(int row, std::string text) {
    if (row < 0 || row >= rowCount()) return;
    lines_[static_cast<size_t>(row)] = std::move(text);
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

} // namespace ui
