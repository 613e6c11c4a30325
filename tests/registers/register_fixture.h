#pragma once

#include <QList>
#include <QString>

namespace tarvand::test {

class TempHome;

// One issued cheque of the fixture register.
struct FixtureCheque {
  QString date;
  QString number;
  QString purpose;
  QString payee;
  QString status;
  QString bank;
  qint64 amount;
};

// Issued cheques across months and years, with the cashed status stored
// with and without its trailing blank and payees and purposes holding the
// characters LIKE treats specially. Row n of D_Pardakht is entry n-1.
const QList<FixtureCheque> &fixtureCheques();

// Received cheques: due date, deliverer (TakeCh), receiver (GiveCh), amount.
struct FixtureReceived {
  QString dueDate;
  QString receiptDate;
  QString deliverer;
  QString receiver;
  qint64 amount;
};
const QList<FixtureReceived> &fixtureReceived();

// A new database at Date/Cheek.mdb of `home` holding both fixtures.
QString fixtureRegister(const TempHome &home);

// "1,500,000" for 1500000.
QString grouped(qint64 amount);

} // namespace tarvand::test
