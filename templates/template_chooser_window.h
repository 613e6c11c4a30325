#pragma once

#include "widgets/key_first_dialog.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace tarvand {

class TCheekDesighn;
class TDM_1;
class TFChIn;

// The template chooser: finds templates by part of their name, deletes them,
// and opens the designer on the one chosen. The list is the shared
// template-list dataset, so a search here is what the next screen reading
// that dataset sees until it sets its own query. Created once, shown
// modally; the screen sees keys before its controls.
class TCheckEditor final : public KeyFirstDialog {
  Q_OBJECT
public:
  TCheckEditor(TDM_1 &dm, TCheekDesighn &designer, QWidget *parent = nullptr);
  ~TCheckEditor() override;
  TCheckEditor(const TCheckEditor &) = delete;
  TCheckEditor &operator=(const TCheckEditor &) = delete;

  // Modal showing; when it ends the designer forgets any template the cheque
  // screen had chosen for printing (ChooseBK), whatever happened here.
  int exec() override;

  void search();
  // "انتخاب قالب   F2": the designer on the selected name, then closes.
  void choose();
  void deleteSelected();
  // "اضافه کردن قالب جديد": closes the chooser and shows the installer.
  void addTemplate();
  // "ارسال قالب به فايل": writes the selected template as a package file.
  // Returns true when the file was written.
  bool exportSelected();

  // The installer that "اضافه کردن قالب جديد" opens; the button waits for it.
  void setInstaller(TFChIn *installer);

  // The selected row's template name; empty when nothing is selected.
  QString selectedName() const;
  // Makes `row` (0-based) the grid's current row, on the name cell.
  void selectRow(int row);

  // How the designer is shown; the program shows it modally, tests may look
  // at it and close it themselves.
  std::function<void(TCheekDesighn &)> showDesigner;
  // Where a template is exported to, given the name suggested; the program
  // asks with the file dialog, tests give a path (empty: cancelled).
  std::function<QString(const QString &suggested)> askExportPath;

  QLineEdit *searchEdit() const { return mSearch; }
  QTableView *grid() const { return mGrid; }
  QPushButton *chooseButton() const { return mChoose; }
  QPushButton *deleteButton() const { return mDelete; }
  QPushButton *addButton() const { return mAdd; }
  QPushButton *exportButton() const { return mExport; }
  QPushButton *backButton() const { return mBack; }

protected:
  void showEvent(QShowEvent *e) override;

private:
  bool handleKey(QKeyEvent *e) override;
  void showOnlyNames();
  int nameColumn() const;

  TDM_1 &mDm;
  TCheekDesighn &mDesigner;
  TFChIn *mInstaller = nullptr;
  QLineEdit *mSearch = nullptr;
  QPushButton *mSearchButton = nullptr;
  QTableView *mGrid = nullptr;
  QPushButton *mDelete = nullptr;
  QPushButton *mChoose = nullptr;
  QPushButton *mAdd = nullptr;
  QPushButton *mExport = nullptr;
  QPushButton *mBack = nullptr;
};

} // namespace tarvand
