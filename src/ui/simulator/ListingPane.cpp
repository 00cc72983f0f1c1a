/*
 * Builds the listing's model, view and popup menu and connects them, then translates between row
 * numbers and the view's selection. The view's callbacks lead back here: a font change to FitFont,
 * the keyboard's menu request to KeyboardMenu. Mouse and keyboard open the same popup, and the
 * line it concerns is the selected one.
 */
#include "ui/simulator/ListingPane.h"

#include <QMenu>

#include "ui/display/TextSize.h"
#include "ui/simulator/ListingModel.h"
#include "ui/simulator/ListingView.h"

namespace ui {

ListingPane::ListingPane(QWidget* window, QWidget* parent)
    : model_(new ListingModel(window)), view_(new ListingView(parent)) {
    view_->setItemDelegate(new ListingDelegate(view_));
    view_->setObjectName("ListBox1");
    view_->setModel(model_);
    // Lets the view measure one row for all, which holds because the model gives every row the
    // same size hint.
    view_->setUniformItemSizes(true);
    view_->setFont(Monospace());
    view_->setTextElideMode(Qt::ElideNone);
    // Comes after setModel, which gives the view the selection model that FitFont reads. The
    // callback is set only below, so this call makes the first measurement.
    FitFont();
    view_->FontChanged = [this] { FitFont(); };
    view_->KeyboardMenu = [this] { KeyboardMenu(); };
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->hide();

    popup_ = new QMenu(window);
    popup_->setObjectName("PopupMenu2");
    toggle_ = popup_->addAction(QObject::tr("Toggle Brekpoint"));
    toggle_->setObjectName("ToggleBrekpoint1");
}

const std::vector<std::string>& ListingPane::Lines() const {
    return model_->Lines();
}

// In single selection mode the first index is the only one.
int32_t ListingPane::SelectedLine() const {
    const QModelIndexList selected = view_->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void ListingPane::SelectLine(int32_t index) {
    if (index < 0 || index >= model_->rowCount()) {
        // clear() drops the current index as well as the selection.
        view_->selectionModel()->clear();
        return;
    }
    const QModelIndex at = model_->index(index);
    view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(at);
}

void ListingPane::MouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton) return;
    // The line under the pointer is selected first, so that "Toggle Brekpoint" acts on
    // the line the user pointed at; the popup opens where the pointer is.
    if (const QModelIndex at = view_->indexAt(QPoint(x, y)); at.isValid()) SelectLine(at.row());
    // x and y are viewport coordinates, for indexAt as for this mapping. Over empty space the
    // selection stays as it was and the popup still opens.
    popup_->popup(view_->viewport()->mapToGlobal(QPoint(x, y)));
}

void ListingPane::KeyboardMenu() {
    QPoint at(0, 0);
    if (const int line = SelectedLine(); line >= 0) {
        const QModelIndex index = model_->index(line);
        // Scrolling comes first, since visualRect depends on the scroll position and would
        // otherwise place the popup where the line was before.
        view_->scrollTo(index);
        at = view_->visualRect(index).center();
    }
    popup_->popup(view_->viewport()->mapToGlobal(at));
}

void ListingPane::FitFont() {
    const QFontMetrics fm = view_->fontMetrics();
    // The metrics must reach the model before the reset below, so that the new layout reads the
    // new size hints.
    model_->SetCharMetrics(fm.horizontalAdvance(QLatin1Char('0')), fm.lineSpacing() + 2);
    // The view lays its rows out anew; its reset would also drop the selected line.
    const int selected = SelectedLine();
    view_->reset();
    if (selected >= 0) {
        SelectLine(selected);
        view_->scrollTo(view_->currentIndex());
    }
}

} // namespace ui
