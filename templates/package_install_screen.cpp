#include "templates/package_install_screen.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "data/tdm_1.h"
#include "templates/package_texts.h"
#include "templates/template_package.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace tarvand {

namespace tx = templates::packagescreen;
namespace pt = templates::packagetexts;

namespace {

// The maker's page of templates, fixed at installation like the package
// password: [Packages] Page of Install.ini (an http or https address).
QString templatePage() {
  try {
    return InstallSettings::load().templatesPage;
  } catch (const Error &) {
    return QString();
  }
}

// The wait cursor for as long as the installation runs, whichever way it ends.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
};

QPushButton *button(const QString &caption, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  // Enter belongs to the screen (it moves on), never to a default button.
  b->setAutoDefault(false);
  return b;
}

} // namespace

TFChIn::TFChIn(TDM_1 &dm, QWidget *parent) : KeyFirstDialog(parent), mDm(dm), mPage(templatePage()) {
  setObjectName(QStringLiteral("TFChIn"));
  setWindowTitle(tx::kInstallerCaption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  mFile = new QLineEdit(this);
  mFile->setObjectName(QStringLiteral("sFilenameEdit1"));
  mFile->setReadOnly(true);
  // A path reads left to right inside the right-to-left screen.
  mFile->setLayoutDirection(Qt::LeftToRight);
  mFile->setMinimumWidth(320);
  mBrowse = new QToolButton(this);
  mBrowse->setText(QStringLiteral("..."));
  auto *fileRow = new QHBoxLayout;
  fileRow->addWidget(mFile, 1);
  fileRow->addWidget(mBrowse);

  mName = new QLabel(tx::kUnset, this);
  mStatus = new QLabel(tx::kUnset, this);
  mStatus->setWordWrap(true);
  // Room for the status and the entries it names, without the screen growing.
  mStatus->setMinimumHeight(mStatus->fontMetrics().lineSpacing() * 3);
  // "***********" alone reads left to right; it still stands where the name will.
  mName->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  mStatus->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
  mStatus->setMinimumWidth(320);
  auto *form = new QFormLayout;
  form->addRow(tx::kFileAddress, fileRow);
  form->addRow(tx::kNameCaption, mName);
  // The status runs over several lines: its caption stands beside the first.
  auto *statusCaption = new QLabel(tx::kStatusCaption, this);
  statusCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
  statusCaption->setMinimumHeight(mStatus->minimumHeight());
  form->addRow(statusCaption, mStatus);

  mProgress = new QProgressBar(this);
  mProgress->setRange(0, 100);
  mProgress->hide();

  mInstall = button(tx::kInstall, this);
  mDownload = button(tx::kDownloadPage, this);
  if (mPage.isEmpty()) {
    mDownload->setEnabled(false);
    mDownload->setToolTip(QStringLiteral("نشاني صفحه قالب ها در تنظيمات نصب برنامه نيامده است"));
  }
  mBack = button(tx::kInstallerBack, this);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mInstall);
  buttons->addWidget(mDownload);
  buttons->addStretch();
  buttons->addWidget(mBack);

  auto *root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addWidget(mProgress);
  root->addStretch();
  root->addLayout(buttons);

  connect(mBrowse, &QToolButton::clicked, this, &TFChIn::browse);
  connect(mInstall, &QPushButton::clicked, this, &TFChIn::install);
  connect(mDownload, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(mPage)); });
  connect(mBack, &QPushButton::clicked, this, &TFChIn::back);
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TFChIn::~TFChIn() = default;

void TFChIn::browse() {
  QString path;
  if (askPackage) {
    path = askPackage();
  } else {
    // The filter's pattern part is for the file dialog of another system;
    // its caption part is a filter Qt reads as it is.
    path = QFileDialog::getOpenFileName(this, tx::kInstallerCaption, QFileInfo(mFile->text()).absolutePath(),
                                        tx::kPackageFilter.section(QLatin1Char('|'), 0, 0));
  }
  if (!path.isEmpty()) mFile->setText(QDir::toNativeSeparators(path));
}

void TFChIn::reset() {
  mProgress->hide();
  mName->setText(tx::kUnset);
  mStatus->setText(tx::kUnset);
  mFile->clear();
}

void TFChIn::step(int percent, const QString &status) {
  mStatus->setText(status);
  mProgress->setValue(percent);
  // The window paints each step as it comes; the user's keys and clicks wait
  // for the end, so nothing starts a second installation meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TFChIn::install() {
  const QString package = QDir::fromNativeSeparators(mFile->text());
  if (package.isEmpty()) return false;
  // A name shown by an earlier installation is not this package's.
  mName->setText(tx::kUnset);
  mProgress->show();
  templates::InstallObserver observer;
  observer.progress = [this](int percent, const QString &status) { step(percent, status); };
  observer.name = [this](const QString &name) { mName->setText(name); };
  std::optional<templates::PackageInstall> result;
  const bool ran = ui::guarded(this, [&] {
    const BusyCursor busy;
    result = templates::installPackage(*mDm.xy(), package, InstallSettings::load().packagePassword, observer);
    if (!result->installed) return;
    for (Dataset *list : {mDm.DBLookbank1(), mDm.DBLookbank2()}) {
      list->close();
      list->open();
    }
  });
  if (!ran || !result) return false;
  if (!result->installed) {
    ui::inform(this, pt::kAlreadyInstalled);
    reset();
    return false;
  }
  alertWindow().showMessage(pt::kSavedAlert);
  // Skipped entries stay named after the last step, not only in passing.
  if (!result->skipped.isEmpty())
    mStatus->setText(pt::kSavedStatus + QLatin1Char('\n') + templates::skippedStatus(result->skipped));
  return true;
}

void TFChIn::back() {
  reset();
  reject();
}

bool TFChIn::handleKey(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Escape:
    mBack->click();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
