// The screens the main window opens: each made once, after the register is
// connected, and reused; what they hand to one another (a register row to the
// cheque screen, a cheque to the payment order and the receipt); and the
// message screens, the vendor's pages and the about window it opens.
#include "app/main_window.h"

#include "app/about_window.h"
#include "app/session.h"
#include "app/shell_texts.h"
#include "data/backup_screen.h"
#include "data/install_settings.h"
#include "data/restore_screen.h"
#include "data/tdm_1.h"
#include "forms/cash_receipt_screen.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/settings_dialog.h"
#include "messages/send_sms_screen.h"
#include "messages/sent_sms_report_screen.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_settings_screen.h"
#include "printing/cheque_issue_screen.h"
#include "printing/cheque_issue_texts.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "templates/cheque_designer_window.h"
#include "templates/new_template_window.h"
#include "templates/package_install_screen.h"
#include "templates/template_chooser_window.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"
#include "updates/update_texts.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QUrl>

namespace tarvand {

void TFmenue::makeScreens() {
  mAccounts = new TDefOldBank(mDm, this);
  mBabat = new TBabat(mDm, this);
  mMoshtari = new Tmoshtari(mDm, this);
  mSett = new TSett(mDm, mSettings, this);
  connect(mSett, &TSett::repeatChoiceChanged, this, [this](int choice) { pop = choice; });
  mDesigner = new TCheekDesighn(mDm, this);
  mDesigner->mainWindow = this;
  mNewTemplate = new TSaveCheek(mDm, *mDesigner, this);
  mChooser = new TCheckEditor(mDm, *mDesigner, this);
  mInstaller = new TFChIn(mDm, this);
  mChooser->setInstaller(mInstaller);
  // The field shows a server's address without its password: the backup and
  // the restore take the settings' full one, as Connect does.
  mBackup = new TBackSave(
      [this] {
        return Database::isServerAddress(mPathField->text()) ? startupDatabasePath(mSettings)
                                                             : mPathField->text();
      },
      this);
  mRestore = new TUseback(mDm, this);
  mRestore->setDatabasePath = [this](const QString &p) { mPathField->setText(p); };
  mRestore->connectDatabase = [this] { connectPathDatabase(); };
  mRestore->serverAddress = [this] {
    return Database::isServerAddress(mPathField->text()) ? startupDatabasePath(mSettings) : QString();
  };
  mChap = new TChap(mDm, mSettings, mDesigner, mMoshtari, mBabat, this);
  mSearchCh = new TSearchCh(mDm.Connection(), mMoshtari, mBabat, this);
  mSearchIn = new TSearch_Ch_Out(mDm.Connection(), this);
  connect(mSearchCh, &QDialog::finished, this, &TFmenue::countUnregistered);
  connect(mChap, &QDialog::finished, this, &TFmenue::countUnregistered);
  // F3 of the register: the cheque screen shows the row without blocking,
  // filled after it has set up its template list.
  mSearchCh->setHandOvers(
      [this](const registers::RegisterRow &r) {
        mChap->show();
        mChap->dateField()->setText(r.date);
        mChap->payeeField()->setText(r.payee);
        mChap->amountField()->setText(r.amount);
        mChap->purposeField()->setPlainText(r.purpose);
        const int bank = mChap->templateList()->findText(r.bank);
        if (bank >= 0) mChap->templateList()->setCurrentIndex(bank);
        mChap->chequeNumberField()->setValue(r.number.toInt());
        mChap->sayadIdField()->setText(r.sayadId);
        mChap->nationalIdField()->setText(r.nationalId);
        mChap->showHandedOver();
      },
      // F4 and F5: the order's reference, branch and account stay empty;
      // the receipt is a payment receipt, dated today.
      [this](const registers::RegisterRow &r) {
        mDpOld->takeCheque({r.date, r.payee, r.purpose, r.amount, r.number});
        mDpOld->bankField()->setText(r.bank);
        for (QLineEdit *e : {mDpOld->referenceField(), mDpOld->branchField(), mDpOld->accountField()})
          e->clear();
        mDpOld->referenceField()->setFocus();
      },
      [this](const registers::RegisterRow &r) {
        mResid->takeCheque({r.date, r.payee, r.purpose, r.amount, r.number});
        mResid->bankField()->setText(r.bank);
        mResid->payerField()->setFocus();
      });
  // The forms number their documents with the counter of this window.
  mResidN = new TResidN(mDm, &shomaresanad, mBabat, this);
  mResid = new TResid(mDm, &shomaresanad, mAccounts, mBabat, mChap, this);
  mDpOld = new TDpOld(mDm, &shomaresanad, mAccounts, mBabat, mChap, this);
  mChap->setHandOvers([this](const IssueHandOver &c) { mDpOld->takeCheque(c); },
                      [this](const IssueHandOver &c) { mResid->takeCheque(c); });
  // The message screens share the account and settings this window keeps.
  const SmsMainFields sms{ok_login, mcheck, dcheck, darcheck, babatcheck, daycheck,
                          day,      hh,     mm,     tell,     Email,      Password};
  mSmsSetting = new Tsms_setting(sms, mSettings, this);
  mSmsLogin = new Tsms_login(sms, mSmsSetting, this);
  mSmsSetting->setLoginWindow(mSmsLogin);
  mSmsReport = new TRep_Send_Sms(mDm, this);
  mSendSms = new TSend_Sms(mDm, sms, mSmsSetting, this);
  connect(mChap, &TChap::sendSmsRequested, this, [this] {
    if (ok_login) {
      mChap->close();
      mSendSms->exec();
    } else {
      ui::inform(mChap, printing::issue_texts::kSmsNeedsSetup);
      mChap->close();
      mSmsLogin->show();
    }
  });
}

void TFmenue::openMessageScreen(QDialog *screen) {
  // Without a configured account the message screens cannot work: the
  // login comes first, beside this window.
  if (!ok_login) {
    mSmsLogin->show();
    mSmsLogin->raise();
    return;
  }
  screen->exec();
}

void TFmenue::openVendorPage(const QString &page) {
  ui::guarded(this, [&] {
    QString root = InstallSettings::load().serviceRoot;
    if (root.isEmpty()) {
      // The installation left the vendor's site out: say so, rather than a
      // button that does nothing.
      ui::inform(this, texts::kServiceNoHost);
      return;
    }
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    const QUrl url(root + page);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
      QDesktopServices::openUrl(url);
  });
}

void TFmenue::openAbout() {
  if (!mAbout) mAbout = new TAbout(this);
  static_cast<TAbout *>(mAbout)->exec();
}

} // namespace tarvand
