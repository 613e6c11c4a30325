#pragma once

#include <QString>

namespace tarvand {

// The main window's message state that the message screens read and set
// (the main window owns it and writes it to Config.ini at exit). Password
// is kept as Config.ini keeps it, protected: it is decoded only where a call
// needs it, so it never sits in memory in clear longer than that call.
struct SmsMainFields {
  bool &ok_login;
  bool &mcheck;
  bool &dcheck;
  bool &darcheck;
  bool &babatcheck;
  bool &daycheck;
  QString &day;
  QString &hh;
  QString &mm;
  QString &tell;
  QString &Email;
  QString &Password;
};

} // namespace tarvand
