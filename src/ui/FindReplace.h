#pragma once
// Finding text in the editor and the listing: the search function and the find and
// replace dialogs.

#include <QDialog>

#include <cstdint>
#include <string_view>

class QLineEdit;
class QPushButton;

namespace ui {

// The first position (from 1) at or after start where search occurs in text, or 0.
// Letters match regardless of case (A-Z and the Latin-1 letters); every other
// character matches only itself.
int32_t FindInText(std::string_view search, std::string_view text, int32_t start);

// A modeless find dialog; with replace set it also has the replace text and the
// Replace and Replace All buttons. Searches always run forward and never by whole
// words, so the dialog offers no such choices.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    FindReplaceDialog(bool replace, QWidget* parent);

    QString FindText() const;
    QString ReplaceText() const;
    // Opens the dialog, or brings it to the front when it is open already. It opens
    // at 400 pixels from the screen's left edge and at the height it was last closed
    // (the top of the screen the first time).
    void Open();

  signals:
    void FindNext();
    void Replace(bool all);

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    QLineEdit* findEdit_;
    QLineEdit* replaceEdit_ = nullptr;
    bool placed_ = false;
    int lastTop_ = 0;
};

} // namespace ui
