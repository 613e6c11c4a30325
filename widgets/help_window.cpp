#include "app/help_window.h"

#include "platform/app_paths.h"

#include <QFileInfo>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvand {

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), mBrowser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("HelpWindow"));
  setLayoutDirection(Qt::RightToLeft);
  setWindowTitle(QStringLiteral("راهنما"));
  resize(760, 560);
  mBrowser->setOpenExternalLinks(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mBrowser);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::showTopic(const QString &topic) {
  const QString folder = paths::inWorkingFolder(QStringLiteral("Help"));
  const QString page =
      folder + QLatin1Char('/') + (topic.isEmpty() ? QString::fromLatin1(kIndexPage) : topic);
  mBrowser->setSearchPaths({folder});
  if (QFileInfo(page).isFile()) {
    mBrowser->setSource(QUrl::fromLocalFile(page));
  } else {
    mBrowser->clear();
    mBrowser->setHtml(
        QStringLiteral("<div dir=\"rtl\"><p>صفحه راهنما پیدا نشد:</p><p dir=\"ltr\">%1</p></div>")
            .arg(page.toHtmlEscaped()));
  }
  show();
  raise();
  activateWindow();
}

QString HelpWindow::currentSource() const {
  return mBrowser->source().toLocalFile();
}

void openHelp(const QString &topic) {
  static QPointer<HelpWindow> window;
  if (!window) window = new HelpWindow;
  window->showTopic(topic);
}

void installHelpKey(QWidget *screen, const QString &topic) {
  auto *key = new QShortcut(QKeySequence(Qt::Key_F1), screen);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, screen, [topic] { openHelp(topic); });
}

} // namespace tarvand
