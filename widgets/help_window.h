#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace tarvand {

// The user's manual: HTML pages in Help/ of the working folder, one per
// topic, shown right to left. Opening a topic that is not there shows a
// notice in the window itself, as a help viewer does; the caller carries on.
class HelpWindow final : public QWidget {
  Q_OBJECT

public:
  explicit HelpWindow(QWidget *parent = nullptr);

  // Empty topic: the manual's first page.
  void showTopic(const QString &topic);
  QString currentSource() const;

  static constexpr auto kIndexPage = "index.htm";

private:
  QTextBrowser *mBrowser;
};

// Opens the help window at `topic` (empty: the first page).
void openHelp(const QString &topic = {});

// F1 on `screen` opens `topic`.
void installHelpKey(QWidget *screen, const QString &topic);

} // namespace tarvand
