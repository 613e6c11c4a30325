#pragma once

#include <QLineEdit>

class QFocusEvent;
class QMouseEvent;

namespace tarvand {

// The masked date field of every screen: four digits, "/", two, "/", two,
// "_" shown where nothing is typed yet. Its text keeps the "/" and reads a
// blank for every empty position, so an untouched field reads "    /  /  "
// (the text checkDate and the date filters expect).
//
// The digits run left to right even on a right-to-left screen, and typing
// always fills them from the year on: entering the field (by Tab, by a click
// or from the program) puts the caret on the first digit, and a click never
// leaves the caret past a position that is still empty. Persian and
// Arabic-Indic digits, typed or pasted, are kept as Latin digits, since the
// date text is compared and stored as Latin digits everywhere.
class DateMaskEdit final : public QLineEdit {
  Q_OBJECT

public:
  explicit DateMaskEdit(QWidget *parent = nullptr);

  // The date text with blanks for empty positions. QLineEdit::text() drops
  // them, so this deliberately hides it for callers that hold a DateMaskEdit.
  QString text() const;
  void setText(const QString &text);
  // Empties every position.
  void clearDate();
  bool isBlank() const;

  // Screens whose date fields select their whole text when entered (so the
  // next date typed replaces the old one) turn this on; the others get the
  // caret on the first digit.
  void setSelectAllOnEntry(bool on) { mSelectAllOnEntry = on; }
  bool selectAllOnEntry() const { return mSelectAllOnEntry; }

protected:
  void focusInEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  void placeCaretOnEntry();
  // Index of the first empty digit, or the text's length when none is.
  int firstEmptyPosition() const;

  bool mSelectAllOnEntry = false;
  bool mEnteredByClick = false;
};

} // namespace tarvand
