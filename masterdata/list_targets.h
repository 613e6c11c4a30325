#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <map>

namespace tarvand {

// A row picked from one of the lists: its columns by name (without case), as
// the receiving screen writes them into its inputs.
class PickedRow final {
public:
  void set(const QString &column, const QString &value) { mValues.insert(column.toLower(), value); }
  QString value(const QString &column) const { return mValues.value(column.toLower()); }

private:
  QHash<QString, QString> mValues;
};

// Which screen receives a row picked from a list: the list's target number
// `IR`. A screen that takes rows from a list registers its number once, with
// what it does with the row; before it opens the list it sets IR to that
// number, so a pick always reaches the screen that opened the list. Screens
// that come later plug in the same way, e.g. the cheque issue screen:
//   babat.targets().add(4, [this](const PickedRow &r) { mPurpose->setText(r.value("Sharh")); });
class ListTargets final {
public:
  using Receiver = std::function<void(const PickedRow &)>;

  // Registers (or replaces) the receiver of target `number`.
  void add(int number, Receiver receiver);
  void remove(int number);
  bool contains(int number) const { return mReceivers.count(number) > 0; }

  int IR() const { return mIR; }
  void setIR(int number) { mIR = number; }

  // Hands `row` to the receiver IR names. Returns false, handing nothing
  // over, when IR names none (the list then stays open). After a hand-over
  // to a target other than 0, IR goes back to 0: 0 is the screen that opens
  // the list most and sets no number of its own.
  bool handOver(const PickedRow &row);

private:
  std::map<int, Receiver> mReceivers;
  int mIR = 0;
};

} // namespace tarvand
