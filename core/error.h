#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace tarvand {

// The one exception type of the program. It carries the text the user will
// see: the database layer's own message or one of our fixed Persian messages.
// Screens catch it at their edge (a slot, a key handler) and show it.
class Error final : public std::exception {
public:
  explicit Error(QString message);

  const QString &message() const { return mMessage; }
  const char *what() const noexcept override { return mUtf8.constData(); }

private:
  QString mMessage;
  QByteArray mUtf8;
};

// Typed or read input as a message may quote it: at most `limit` characters
// of it (an ellipsis marks the cut), with control characters, line breaks and
// direction marks written as escapes (\n, \x1b, \u202e), so that a message
// stays one line and a terminal or a message box shows what was there.
QString quotedInput(const QString &text, qsizetype limit = 80);
// Only the escapes of quotedInput, for a whole message.
QString escapeControls(const QString &text);
// A message of ours for a terminal: its lines stay lines (the Persian
// sentence, then the detail) and the plain direction marks that hold a path
// in place stay characters; every other control or format character is
// escaped as quotedInput does.
QString messageLines(const QString &message);

} // namespace tarvand
