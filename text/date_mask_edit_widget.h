#pragma once

#include <QLineEdit>

namespace tarvand {

// The masked date field of every screen: four digits, "/", two, "/", two,
// "_" shown where nothing is typed yet. Its text keeps the "/" and reads a
// blank for every empty position, so an untouched field reads "    /  /  "
// (the text checkDate and the date filters expect).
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
};

} // namespace tarvand
