#pragma once

#include "forms/form_fill.h"
#include "forms/form_templates.h"
#include "widgets/key_first_dialog.h"

#include <QList>
#include <initializer_list>

class QDoubleSpinBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tarvand {
class DateMaskEdit;
class RIYALIEDIT;
class TDM_1;
class TMasterList;
} // namespace tarvand

namespace tarvand::forms {

class Report;

// What the receipt, payment order and cash order screens share: a form that
// prints through its report template, the document number the three forms
// share, the preview (F2) with its checks and recovery, the designer ("+"),
// date fields checked when left, Enter to the next field, Esc back and F1
// help. The screen sees keys before its controls.
class FormInputScreen : public KeyFirstDialog {
  Q_OBJECT

public:
  // `counter` is the main window's document counter (may be null in tests
  // that do not need it).
  FormInputScreen(TDM_1 &dm, qint64 *counter, FormKind kind, QString helpTopic, QWidget *parent = nullptr);
  ~FormInputScreen() override;

  FormKind kind() const { return mKind; }
  const FormTemplates &templates() const { return mTemplates; }

  // The inputs by the memo each fills, as the form prints them.
  virtual FormFields fields() const = 0;

  // F2: the template rule, the checks, the fill and the preview.
  void preview();
  // "+": the designer on the working copy.
  void design();
  // Esc and the back button.
  virtual void back();

  QDoubleSpinBox *documentNumber() const { return mNumber; }
  QSpinBox *copies() const { return mCopies; }
  QPushButton *previewButton() const { return mPreviewButton; }
  QPushButton *designButton() const { return mDesignButton; }
  QPushButton *backButton() const { return mBackButton; }

  // Sized and placed inside the available area of its screen before it shows.
  void setVisible(bool visible) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool handleKey(QKeyEvent *event) override;

  // F3 where the form hands over to the cheque issue screen.
  virtual void handOver() {}
  // After the checks passed and the form is filled, before the preview (the
  // receiving receipt asks to record its cheque here).
  virtual void beforePreview(const FormFields &fields) {}

  // Building blocks of the screens' layouts.
  DateMaskEdit *addDate(QFormLayout *form, const QString &label, const char *name);
  // With `target` 0 or more, a "…" button beside the field opens `list` with
  // that target (disabled when there is no list).
  QLineEdit *addText(QFormLayout *form, const QString &label, const char *name, bool persian,
                     TMasterList *list = nullptr, int target = -1);
  RIYALIEDIT *addAmount(QFormLayout *form, const QString &label, const char *name);
  // A row picked from the accounts list under `target` fills the bank, branch
  // and account number; one picked from the descriptions list the purpose.
  // Nothing without a list.
  void takeAccounts(TMasterList *accounts, int target, QLineEdit *bank, QLineEdit *branch,
                    QLineEdit *account);
  void takeDescriptions(TMasterList *descriptions, int target, QLineEdit *purpose);
  void addDocumentNumber(QFormLayout *form, bool typed);
  void addCopies(QFormLayout *form);
  // The button row: preview and "+" at the right, F3's button when given,
  // back at the left.
  QHBoxLayout *buttonRow(const QString &previewCaption, const QString &toChequeCaption,
                         const QString &backCaption);
  // The screen takes the keys of `w` first.
  void watch(QWidget *w);
  // The order Tab and Enter go through the inputs.
  void chainTabOrder(std::initializer_list<QWidget *> inputs);

  TDM_1 &mDm;

private:
  bool checkDateField(DateMaskEdit *field);
  Company company() const;

  qint64 *mCounter;
  FormKind mKind;
  QString mHelpTopic;
  FormTemplates mTemplates;
  QList<DateMaskEdit *> mDates;
  QDoubleSpinBox *mNumber = nullptr;
  QSpinBox *mCopies = nullptr;
  QPushButton *mPreviewButton = nullptr;
  QPushButton *mDesignButton = nullptr;
  QPushButton *mToChequeButton = nullptr;
  QPushButton *mBackButton = nullptr;
  bool mInDateCheck = false;
};

} // namespace tarvand::forms
