#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

namespace tarvand {

// The user's manual: HTML pages in Help/ of the working folder, one per
// topic, shown right to left. Opening a topic that is not there shows a
// notice in the window itself, as a help viewer does; the caller carries on.
//
// The window belongs to the screen it was opened from (a window of its own,
// not modal): a modal screen blocks every window but its own, so a help
// window that belonged to nobody would be blocked by the very screen it
// explains. Esc closes the help alone; the screen beneath stays as it was.
class HelpWindow final : public QWidget {
  Q_OBJECT

public:
  explicit HelpWindow(QWidget *parent = nullptr);

  // Empty topic: the manual's first page.
  void showTopic(const QString &topic);
  QString currentSource() const;
  QTextBrowser *browser() const { return mBrowser; }

  static constexpr auto kIndexPage = "index.htm";

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  QTextBrowser *mBrowser;
};

// Opens the help window at `topic` (empty: the first page) over `from`'s
// window; without `from`, over the active modal screen, or else the active
// window. Returns the window, which lives as long as the one it is over.
HelpWindow *openHelp(const QString &topic = {}, QWidget *from = nullptr);

// F1 on `screen` opens `topic`.
void installHelpKey(QWidget *screen, const QString &topic);

} // namespace tarvand
