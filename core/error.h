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

} // namespace tarvand
