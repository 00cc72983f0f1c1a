#pragma once
// The Find and the Replace dialog.

#include <QDialog>
#include <QPoint>

class QLineEdit;

namespace ui {

// A modeless find dialog; with replace set it also has the replace text and the
// Replace and Replace All buttons. Searches always run forward and never by whole
// words, so the dialog offers no such choices.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    FindReplaceDialog(bool replace, QWidget* parent);

    QString FindText() const;
    QString ReplaceText() const;
    // Opens the dialog, or brings it to the front when it is open already. The first
    // time it opens beside the main window, never over its menu bar; afterwards where
    // it was when it was last closed.
    void Open();

  signals:
    void FindNext();
    void Replace(bool all);

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_ = nullptr;
    void PlaceBesideWindow();

    bool placed_ = false;
    QPoint lastPos_;
};

} // namespace ui
