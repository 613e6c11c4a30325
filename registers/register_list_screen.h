// What the issued and the received cheque registers have in common as
// screens: a grid over one register's search that is read again when another
// program writes, the row the user is on, the question before a deletion and
// what the user is told after it, the printout of the rows shown, the export,
// and the keys both take. Each register states what sets it apart where they
// work alike (caption, help page, size, column widths, its own keys) as data,
// and builds its own searches and sums.
#pragma once

#include "forms/report.h"
#include "registers/register_query.h"
#include "widgets/key_first_dialog.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QTableView;

namespace tarvand {
class Database;
namespace forms {
class RowSource;
}
} // namespace tarvand

namespace tarvand::registers {

class RegisterModel;

// What tells one register's screen from the other's where the two work alike.
struct RegisterScreenTraits {
  Register reg = Register::Outgoing;
  QString objectName; // the form's name, as the old program had it
  QString caption;
  QString helpTopic;
  QSize size;
  QList<int> columnWidths; // one a column of the grid, the first at the right
};

class RegisterListScreen : public KeyFirstDialog {
  Q_OBJECT

public:
  ~RegisterListScreen() override;

  // Reads the shown search again, keeping the current row's place.
  virtual void refresh() = 0;

  // The printout of the rows shown, in their order.
  forms::Report listReport() const;
  std::unique_ptr<forms::RowSource> listRows() const;
  void printList();
  // How the printout is shown (the preview, unless a test looks instead).
  std::function<void(const forms::Report &, const forms::RowSource &)> previewer;

  RegisterModel *model() const { return mModel; }
  QTableView *grid() const { return mGrid; }

protected:
  // F1 (help), F2 (printout), Ctrl+R (read again), Enter (next field) and
  // Esc (back) are taken here; a register adds its own keys with onKey.
  RegisterListScreen(Database &db, RegisterScreenTraits traits, QWidget *parent);

  // The grid over the model, named "grid", its columns as wide as the traits say.
  QTableView *makeRegisterGrid(QWidget *parent);
  // A button named `name` at the end of `row`; a click runs `action`.
  QPushButton *addButton(QBoxLayout *row, const QString &text, const QString &name,
                         std::function<void()> action);
  // The export button's work: the rows shown, to a file the user names.
  void exportShown();
  void showHelp();
  // `key` (with any modifiers) runs `action`.
  void onKey(int key, std::function<void()> action);
  // Lists whose drop-down, while open, keeps Enter to itself.
  void letListsTakeEnter(QList<QComboBox *> lists) { mListsTakingEnter = std::move(lists); }
  // The screen sees its own controls' keys first; a window it opens (the
  // edit screen) has keys of its own. Called once the controls are made.
  void takeKeysFirst();

  // The row the user is on: the first selected one, else the current one,
  // else the first; false when the grid is empty or the row is not read.
  bool currentRow(RegisterRow &row, int &index) const;
  // The row the user is on, once the user has said yes to deleting it.
  bool rowToDelete(RegisterRow &row, int &index);
  // Tells the user when a deletion found the row changed or already gone.
  void tellDeletion(WriteOutcome outcome);
  // Selects the row at `index`, or the last one when fewer rows are left.
  void selectNear(int index);
  // The total printed under the list (only the issued register prints one).
  virtual qint64 printedTotal() const;

  bool handleKey(QKeyEvent *event) override;

  Database &mDb;
  RegisterModel *mModel = nullptr;
  QTableView *mGrid = nullptr;

private:
  RegisterScreenTraits mTraits;
  QHash<int, std::function<void()>> mKeys;
  QList<QComboBox *> mListsTakingEnter;
};

} // namespace tarvand::registers
