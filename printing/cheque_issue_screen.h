// The cheque issue screen (TChap): the window the clerk writes, prints and
// records a cheque in. Its member functions are spread over the files named
// cheque_issue*_screen.cpp beside this one, one part of the screen each.
#pragma once

#include "data/settings.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

namespace tarvand {

class DateMaskEdit;
class RIYALIEDIT;
class SolarDatePickerWidget;
class SolarMonthCalendarWidget;
class TBabat;
class TCheekDesighn;
class TDM_1;
class TMasterList;
class Tmoshtari;

namespace printing {
struct PlacedPage;
}

// What the issue screen hands to the payment order (F4) and the receipt (F5):
// the cheque's date, payee, purpose, amount as shown and number.
struct IssueHandOver {
  QString date;
  QString payee;
  QString purpose;
  QString amount;
  QString chequeNumber;
};

// The cheque issue screen: the user writes a cheque, previews and prints it,
// records it in the register and finds the cheques of a day again. Made once;
// closing hides it and the inputs stay.
class TChap final : public QDialog {
  Q_OBJECT

public:
  // `designer`, `customers` and `descriptions` may be null (their buttons are
  // then disabled). Reads the print options of [Chap] from `settings`.
  TChap(TDM_1 &dm, Settings &settings, TCheekDesighn *designer, Tmoshtari *customers, TBabat *descriptions,
        QWidget *parent = nullptr);
  ~TChap() override;

  // Marks that steer printing.
  bool editingTemplate = false; // composing only to open the designer
  bool takenFromList = false;   // the cheque came from the day list

  // The print options as the controls hold them; written back into the
  // settings before the program saves them.
  ChapOptions options() const;
  void storeOptions();

  void Chap_ST();      // F2: print directly
  void pre_show();     // F3: preview and print
  void editTemplate(); // F6
  void newCheque();    // F8
  void showDay(const QString &day);
  void takeRow(int row);
  void deleteSelected();
  void printSelected();

  // The screens F4 and F5 hand the cheque to; their buttons stay disabled
  // until they are set. Each receiver fills its screen and shows it after
  // this screen has closed.
  using HandOver = std::function<void(const IssueHandOver &)>;
  void setHandOvers(HandOver paymentOrder, HandOver receipt);
  IssueHandOver handOverValues() const;
  // Shows the screen after another screen (a form's F3, a register's row)
  // has filled its inputs, whether it was open or not: the amount and the
  // date are shown in words as if the clerk had typed them, so no words of
  // the cheque before stay beside the new one. Fill after show() where the
  // template list matters: showing rebuilds it.
  void showHandedOver();

Q_SIGNALS:
  // "ارسال پيامک" of the day list: the cheque-message screens are the main
  // window's, which knows whether the message account is set up.
  void sendSmsRequested();

public:
  // Controls, for the screens that fill this one and for tests.
  DateMaskEdit *dateField() const { return mDate; }
  QComboBox *templateList() const { return mTemplate; }
  QLineEdit *payeeField() const { return mPayee; }
  RIYALIEDIT *amountField() const { return mAmount; }
  QPlainTextEdit *purposeField() const { return mPurpose; }
  QSpinBox *chequeNumberField() const { return mChequeNumber; }
  QLineEdit *sayadIdField() const { return mSayadId; }
  QLineEdit *nationalIdField() const { return mNationalId; }
  QLabel *amountWords() const { return mAmountWords; }
  QLabel *dateWords() const { return mDateWords; }
  QTableView *dayList() const { return mDayList; }
  QCheckBox *option(const QString &key) const;
  QLabel *pictureBox() const { return mPicture; }
  QWidget *inputGroup() const { return mInputs; }
  SolarDatePickerWidget *dayPicker() const { return mDayPicker; }
  DateMaskEdit *dayField() const { return mDayField; }

  // Sized and placed inside the available area of its screen before it shows.
  void setVisible(bool visible) override;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The parts of the screen, each built by its own file.
  void buildInputs(QWidget *page);
  void buildOptions(QWidget *general, QWidget *print);
  void buildDayList(QGroupBox *box);
  QHBoxLayout *pickerRow(QWidget *page, QWidget *field, TMasterList *list, int target,
                         std::function<QString()> typed);
  // The payee and purpose take what is picked in the customer and
  // description lists.
  void connectPickLists();
  // The designer reads this screen's amount and opens its test sheet with
  // this screen's position and offsets.
  void connectDesigner();
  // F4 and F5: closes this screen and hands the cheque to `receiver`, if set.
  void handOverTo(const HandOver &receiver);
  void applyOptions(const ChapOptions &o);
  void refreshAmountPreview();
  bool checkDateField(DateMaskEdit *field, QLabel *words);
  void templateChanged();
  void leaveTemplateList();
  void loadPicture(const QString &name);
  void hidePicture();
  void toggleDayList();
  void fitToScreen();
  void keepOnScreen();
  void equivalenceToggled(QCheckBox *box, bool on);
  bool compose(printing::PlacedPage &page);
  void print(bool preview);
  void focusNextInChain(QWidget *from);
  // Checks a Sayad or national ID field that is not empty, with the check's
  // message; on failure the focus goes back to it.
  bool checkIdField(QLineEdit *field);
  // After a cheque was recorded: offers a national ID that differs from the
  // picked customer's stored one to that customer.
  void offerCodeToCustomer();

  TDM_1 &mDm;
  Settings &mSettings;
  TCheekDesighn *mDesigner;
  Tmoshtari *mCustomers;
  TBabat *mDescriptions;
  HandOver mToPaymentOrder;
  HandOver mToReceipt;
  QPushButton *mPaymentOrderButton = nullptr;
  QPushButton *mReceiptButton = nullptr;

  DateMaskEdit *mDate = nullptr;
  SolarMonthCalendarWidget *mCalendar = nullptr;
  QComboBox *mTemplate = nullptr;
  QWidget *mInputs = nullptr;
  QLabel *mPicture = nullptr;
  QLineEdit *mPayee = nullptr;
  RIYALIEDIT *mAmount = nullptr;
  QLabel *mUnit = nullptr;
  QPlainTextEdit *mPurpose = nullptr;
  QSpinBox *mChequeNumber = nullptr;
  QLineEdit *mSayadId = nullptr;
  QLineEdit *mNationalId = nullptr;
  // The customer last picked from the list (key, name and stored national
  // ID); the national ID is offered to it only while the payee is its name.
  QString mCustomerKey;
  QString mCustomerName;
  QString mCustomerCode;
  QLineEdit *mCustomText = nullptr;
  QLabel *mAmountWords = nullptr;
  QLabel *mDateWords = nullptr;
  QComboBox *mAfterPayee = nullptr;
  QComboBox *mEnd = nullptr;
  QComboBox *mBefore = nullptr;
  QComboBox *mEndDash = nullptr;
  QComboBox *mSeparator = nullptr;
  QComboBox *mPosition = nullptr;
  QSpinBox *mUp = nullptr;
  QSpinBox *mLeft = nullptr;
  QHash<QString, QCheckBox *> mChecks;
  SolarDatePickerWidget *mDayPicker = nullptr;
  DateMaskEdit *mDayField = nullptr;
  QTableView *mDayList = nullptr;
  QGroupBox *mDayBox = nullptr;
  QPushButton *mPreviewButton = nullptr;
  bool mInDateCheck = false;
  QSize mFrame;       // the window frame around the client area when last shown
  int mWideWidth = 0; // the width before the day list was put away
};

} // namespace tarvand
