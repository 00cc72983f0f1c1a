/*
 * Draws a push button with a caption that differs from its text, by taking over its paint event.
 * ShowCaption stores the caption in a helper object parented to the button and asks for a repaint;
 * the helper's event filter then does the painting, and ShownCaption reads the caption back. The
 * text itself is never set here.
 */
#include "ui/display/ButtonCaption.h"

#include <QEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

namespace {

// Paints a push button with a caption of its own in place of its text.
class ShownCaptionPainter : public QObject {
  public:
    explicit ShownCaptionPainter(QPushButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }
    QString caption;

    bool eventFilter(QObject*, QEvent* e) override {
        // With caption and text alike the event goes on to the button, which paints itself.
        if (e->type() != QEvent::Paint || caption == button_->text()) return false;
        QStylePainter painter(button_);
        QStyleOptionButton option;
        // initFrom fills in only what any widget has, such as enabled, focus and palette; the
        // features and the sunken, raised and on states of a button have to be added by hand.
        option.initFrom(button_);
        option.features = QStyleOptionButton::None;
        if (button_->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (button_->menu() != nullptr) option.features |= QStyleOptionButton::HasMenu;
        if (button_->autoDefault() || button_->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button_->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (button_->isDown() || button_->isChecked())
            option.state |= QStyle::State_Sunken;
        else if (!button_->isFlat())
            option.state |= QStyle::State_Raised;
        if (button_->isChecked()) option.state |= QStyle::State_On;
        option.text = caption;
        option.icon = button_->icon();
        option.iconSize = button_->iconSize();
        painter.drawControl(QStyle::CE_PushButton, option);
        // The event ends here; passed on, the button would paint its text over the caption.
        return true;
    }

  private:
    QPushButton* button_;
};

} // namespace

void ShowCaption(QPushButton* button, const QString& caption) {
    auto* painter = button->findChild<ShownCaptionPainter*>(QString(), Qt::FindDirectChildrenOnly);
    if (painter == nullptr) painter = new ShownCaptionPainter(button);
    // An unchanged caption costs no repaint.
    if (painter->caption == caption) return;
    painter->caption = caption;
    button->update();
}

QString ShownCaption(const QPushButton* button) {
    const auto* painter =
        button->findChild<ShownCaptionPainter*>(QString(), Qt::FindDirectChildrenOnly);
    return painter != nullptr ? painter->caption : button->text();
}

} // namespace ui
