/*
 * Shows help pages from the Help folder of the working folder in one window shared by the whole
 * program. openHelp keeps that window in a QPointer and parents it to the window the request came
 * from. If that owner is destroyed, the help window goes with it and the next call makes a new
 * one. installHelpKey binds F1 on each screen to openHelp with that screen's topic.
 */
#include "widgets/help_window.h"

#include "platform/app_paths.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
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
  setFocusProxy(mBrowser);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mBrowser);
}

void HelpWindow::keyPressEvent(QKeyEvent *event) {
  // Esc reaches this window only from its own controls: key events stop at
  // their window, so the screen beneath never sees it.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::showTopic(const QString &topic) {
  const QString folder = paths::inWorkingFolder(QStringLiteral("Help"));
  // An empty topic opens kIndexPage.
  const QString page =
      folder + QLatin1Char('/') + (topic.isEmpty() ? QString::fromLatin1(kIndexPage) : topic);
  // Relative names in pages are also looked up in the Help folder.
  mBrowser->setSearchPaths({folder});
  // A missing page shows its path in a left-to-right paragraph, HTML-escaped.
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
  mBrowser->setFocus();
}

QString HelpWindow::currentSource() const {
  return mBrowser->source().toLocalFile();
}

HelpWindow *openHelp(const QString &topic, QWidget *from) {
  static QPointer<HelpWindow> window;
  // The owner is the caller's window, otherwise the active modal widget, otherwise the active
  // window.
  QWidget *owner = from ? from->window() : QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  // F1 pressed inside the help window keeps its present owner instead of making it its own parent.
  if (window && owner == window) owner = window->parentWidget();
  if (!window) {
    window = new HelpWindow(owner);
  } else if (window->parentWidget() != owner) {
    // Over another screen now: handed to it, where the reader left it.
    const QRect frame = window->geometry();
    window->setParent(owner, window->windowFlags());
    window->setGeometry(frame);
  }
  window->showTopic(topic);
  return window;
}

void installHelpKey(QWidget *screen, const QString &topic) {
  auto *key = new QShortcut(QKeySequence(Qt::Key_F1), screen);
  // F1 fires only while focus is inside that screen's window.
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, screen, [screen, topic] { openHelp(topic, screen); });
}

} // namespace tarvand
