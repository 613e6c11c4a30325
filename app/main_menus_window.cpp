// The main window's tool bar and tabs: a button (and a function key) for
// each thing the program does, and what each one opens or runs.
#include "app/main_window.h"

#include "app/database_texts.h"
#include "app/shell_texts.h"
#include "data/backup_screen.h"
#include "data/backup_texts.h"
#include "data/restore_screen.h"
#include "forms/cash_receipt_screen.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/settings_dialog.h"
#include "messages/send_sms_screen.h"
#include "messages/sent_sms_report_screen.h"
#include "messages/sms_settings_screen.h"
#include "printing/cheque_issue_screen.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "templates/package_install_screen.h"
#include "templates/template_chooser_window.h"
#include "updates/update_buttons_view.h"
#include "widgets/help_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

namespace tarvand {

// Builds the row above the tabs: one auto-raised icon button per tools entry, a stretch, then the
// read-only database path field and its browse button. The stretch pushes the path field and
// browse button to the far end of the row.
QWidget *TFmenue::buildToolbar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  // Icons are names of the shipped Breeze theme (widgets/icon_theme.h).
  struct Tool {
    const char *name;
    QString hint;
    const char *icon;
    bool enabled;
    std::function<void()> action;
  };
  // Each entry gives the object name, tool tip, theme icon name, enabled state and click action.
  // Table order is screen order, laid out right to left in this window.
  const Tool tools[] = {
      {"sSpeedButton1", texts::kHintTutorial, "documentation", true, [] { openHelp(); }},
      {"sSpeedButton3", texts::kHintMinimize, "window-minimize", true, [this] { showMinimized(); }},
      {"sSpeedButton5", texts::kHintUpdate, "cloud-download", true, [this] { mUpdates->manualCheck(); }},
      {"sSpeedButton6", texts::kHintRemote, "network-connect", true, [this] { mUpdates->remoteSupport(); }},
      {"sSpeedButton4", texts::kHintConnect, "server-database", true, [this] { connectPathDatabase(); }},
      {"sDatabaseSettings", dbtexts::kToolTip, "network-server", true, [this] { openDatabaseSettings(); }},
      {"sSpeedButton2", texts::kHintExit, "application-exit", true, [this] { exitDialog(); }},
  };
  for (const Tool &t : tools) {
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(t.name));
    b->setToolTip(t.hint);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(t.icon)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setEnabled(t.enabled);
    // An entry with an empty action still gets a button, but clicking it does nothing.
    if (t.action) connect(b, &QToolButton::clicked, this, t.action);
    row->addWidget(b);
  }
  row->addStretch(1);
  mPathField = new QLineEdit(bar);
  mPathField->setObjectName(QStringLiteral("sFilenameEdit1"));
  // Laid out left to right because file paths are Latin, as in the database dialog's fields.
  mPathField->setLayoutDirection(Qt::LeftToRight);
  mPathField->setReadOnly(true);
  mPathField->setMinimumWidth(320);
  row->addWidget(mPathField);
  // The path field is filled only through its file chooser.
  auto *browse = new QToolButton(bar);
  browse->setObjectName(QStringLiteral("sFilenameEdit1Browse"));
  browse->setText(QStringLiteral("..."));
  browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
  connect(browse, &QToolButton::clicked, this, [this] {
    // The chooser opens in the folder of the path shown now. The filter is the first '|'-separated
    // section of kDatabaseFilter; for example, a text "A|B" would give "A".
    QFileDialog dialog(this, backuptexts::kFileAddress, QFileInfo(mPathField->text()).absolutePath(),
                       backuptexts::kDatabaseFilter.section(QLatin1Char('|'), 0, 0));
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    // ExistingFile accepts only a file that already exists. setDefaultSuffix adds "mdb" to a typed
    // name that has no suffix.
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The chosen path is shown with the platform's native separators, backslashes on Windows.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      mPathField->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
  });
  row->addWidget(browse);
  return bar;
}

// Adds one feature to a tab page built by buildTabs(), whose layout must be a QGridLayout because
// it is cast to one below. A non-empty key appears under the label and also becomes a window-wide
// shortcut that clicks the button.
void TFmenue::addFeature(QWidget *page, int row, const QString &name, const char *icon, const QString &label,
                         const QString &key, bool enabled, const std::function<void()> &action) {
  auto *grid = static_cast<QGridLayout *>(page->layout());
  auto *button = new QPushButton(page);
  button->setObjectName(name);
  button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
  button->setIconSize(QSize(32, 32));
  button->setFixedSize(56, 48);
  button->setEnabled(enabled);
  auto *caption =
      new QLabel(key.isEmpty() ? label : label + QStringLiteral("\n(") + key + QLatin1Char(')'), page);
  caption->setObjectName(name + QStringLiteral("Label"));
  // The caption is disabled along with the button, so a disabled feature is greyed out in both.
  caption->setEnabled(enabled);
  caption->setBuddy(button);
  // Room on both sides: a first letter such as "چ" reaches past its advance
  // and was cut off by the label's edge.
  caption->setContentsMargins(4, 0, 4, 0);
  // Two features share each grid row: even indices go in columns 0 and 1, odd ones in 2 and 3.
  // Example: index 5 gives grid row 2, button column 2, caption column 3.
  const int column = (row % 2) * 2;
  grid->addWidget(button, row / 2, column);
  grid->addWidget(caption, row / 2, column + 1);
  if (action) connect(button, &QPushButton::clicked, this, action);
  if (!key.isEmpty()) {
    auto *shortcut = new QShortcut(QKeySequence::fromString(key), this);
    // The shortcut clicks the button instead of calling the action, and click() does nothing on a
    // disabled button, so the shortcut follows the button's state.
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
}

QWidget *TFmenue::buildTabs() {
  mTabs = new QTabWidget(this);
  mTabs->setObjectName(QStringLiteral("sPageControl1"));
  // Each page gets a grid whose caption columns 1 and 3 take the spare width and whose row 10
  // takes the spare height. This keeps the at most four rows of buttons packed at the top.
  auto page = [this](const QString &caption) {
    auto *w = new QWidget(mTabs);
    auto *grid = new QGridLayout(w);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(10, 1);
    mTabs->addTab(w, caption);
    return w;
  };
  // Tabs are added in this order, so in the right-to-left window help is the rightmost tab and
  // printing the leftmost.
  QWidget *help = page(texts::kTabHelp);
  QWidget *reports = page(texts::kTabReports);
  QWidget *facilities = page(texts::kTabFacilities);
  QWidget *messages = page(texts::kTabMessages);
  QWidget *printing = page(texts::kTabPrinting);

  // Screens that are not built yet keep their buttons disabled.
  addFeature(printing, 0, QStringLiteral("sBitBtn5"), "document-edit", texts::kLblDesigner,
             QStringLiteral("F2"), true, [this] { mChooser->exec(); });
  // Indices 0 to 7 fill four grid rows of two features each on the printing page.
  addFeature(printing, 1, QStringLiteral("sBitBtn8"), "document-print", texts::kLblChap, QStringLiteral("F3"),
             true, [this] { mChap->exec(); });
  addFeature(printing, 2, QStringLiteral("sBitBtn6"), "view-financial-transfer-reconcile",
             texts::kLblPaymentOrder, QStringLiteral("F4"), true, [this] { mDpOld->openFromMenu(); });
  // Both receipt buttons open the same mResid screen; openFromMenu() gets 1 for one button and 2
  // for the other.
  addFeature(printing, 3, QStringLiteral("sBitBtn10"), "wallet-open", texts::kLblReceiptPay,
             QStringLiteral("F5"), true, [this] { mResid->openFromMenu(1); });
  addFeature(printing, 4, QStringLiteral("sBitBtn4"), "mail-receive", texts::kLblReceiptGet,
             QStringLiteral("F6"), true, [this] { mResid->openFromMenu(2); });
  addFeature(printing, 5, QStringLiteral("sBitBtn2"), "view-bank", texts::kLblAccounts, QStringLiteral("F7"),
             true, [this] {
               // setIR(2) runs only after exec() returns, once the list dialog has been closed.
               mAccounts->exec();
               mAccounts->setIR(2);
             });
  addFeature(printing, 6, QStringLiteral("sBitBtn12"), "view-list-text", texts::kLblDescriptions,
             QStringLiteral("F8"), true, [this] {
               mBabat->exec();
               mBabat->setIR(2);
             });
  addFeature(printing, 7, QStringLiteral("sBitBtn11"), "view-financial-account-cash", texts::kLblCashReceipt,
             QStringLiteral("F9"), true, [this] { mResidN->exec(); });

  // The two registers share their caption; the second line tells them apart.
  addFeature(reports, 0, QStringLiteral("sBitBtn7"), "document-export",
             texts::kLblSearchCheques + QStringLiteral("\nصادره"), {}, true, [this] { mSearchCh->exec(); });
  addFeature(reports, 1, QStringLiteral("sBitBtn13"), "document-import",
             texts::kLblSearchCheques + QStringLiteral("\nدريافتي"), {}, true, [this] { mSearchIn->exec(); });

  addFeature(facilities, 0, QStringLiteral("sBitBtn14"), "configure", texts::kLblSettings, {}, true,
             [this] { mSett->exec(); });
  addFeature(facilities, 1, QStringLiteral("sBitBtn1"), "backup", texts::kLblBackup, {}, true,
             [this] { mBackup->exec(); });
  addFeature(facilities, 2, QStringLiteral("sBitBtn3"), "document-revert", texts::kLblRestore, {}, true,
             [this] { mRestore->exec(); });
  addFeature(facilities, 3, QStringLiteral("sBitBtn17"), "archive-extract", texts::kLblInstallTemplate, {},
             true, [this] { mInstaller->exec(); });

  // A telephone: the messages go to mobile phones.
  addFeature(messages, 0, QStringLiteral("sBitBtn20"), "kdeconnect", texts::kLblSmsSettings, {}, true,
             [this] { openMessageScreen(mSmsSetting); });
  addFeature(messages, 1, QStringLiteral("sBitBtn18"), "mail-send", texts::kLblSmsSend, {}, true,
             [this] { openMessageScreen(mSendSms); });
  addFeature(messages, 2, QStringLiteral("sBitBtn19"), "office-report", texts::kLblSmsReport, {}, true,
             [this] { mSmsReport->exec(); });
  addFeature(messages, 3, QStringLiteral("sBitBtn21"), "help-whatsthis", texts::kLblSmsHelp, {}, true,
             [this] { openVendorPage(QStringLiteral("HelpSms.aspx")); });

  // F1 opens the same help as the tool bar's first button.
  addFeature(help, 0, QStringLiteral("sBitBtn9"), "help-contents", texts::kLblHelp, QStringLiteral("F1"),
             true, [] { openHelp(); });
  addFeature(help, 1, QStringLiteral("sBitBtn15"), "help-about", texts::kLblAbout, {}, true,
             [this] { openAbout(); });

  // Whatever the tab order, the window starts on the printing page.
  mTabs->setCurrentWidget(printing);
  return mTabs;
}

} // namespace tarvand
