/*
 * Supplies a second fixture register: six issued cheques and three received ones, kept as static
 * tables and inserted into a fresh database. Amounts are stored both as plain digits and as
 * comma-grouped text. The rows carry awkward texts such as a status with a trailing blank, a
 * percent sign, an apostrophe, underscores, a number with a leading zero and the number 300 used
 * twice.
 */
#include "tests/registers/register_fixture.h"

#include "tests/data/data_fixtures.h"

#include <QVariantList>

namespace tarvand::test {

const QList<FixtureCheque> &fixtureCheques() {
  // A function-local static, built on first call and returned by reference on each call after.
  static const QList<FixtureCheque> rows{
      {"1399/12/30", "300", "اجاره دفتر", "علي رضايي", "پاس شده ", "ملت", 1500000},
      {"1400/01/01", "120", "خريد کالا", "حسن", "پاس شده", "ملي", 2000000},
      {"1399/12/01", "250", "اجاره انبار", "علي 50%", "برگشتي", "ملت", 300000},
      {"1399/11/15", "110", "حقوق", "O'Brien", "باطل شده", "صادرات", 700000},
      {"1400/02/10", "300", "قسط_وام", "مريم", "مشخص نشده", "ملي", 1250000},
      {"1399/12/31", "099", "اجاره", "علي_کريمي", "پاس شده ", "ملت شعبه", 50000},
  };
  return rows;
}

const QList<FixtureReceived> &fixtureReceived() {
  static const QList<FixtureReceived> rows{
      {"1399/05/10", "1399/04/20", "احمد", "دفتر", 4000000},
      {"1399/04/02", "1399/05/01", "احمد کريمي", "دفتر", 250000},
      {"1399/05/31", "1399/05/31", "زهرا", "انبار", 1000},
  };
  return rows;
}

QString grouped(qint64 amount) {
  QString digits = QString::number(amount);
  // Same grouping as the reconcile fixture: 1250000 gets commas at 4 and 1 ("1,250,000"), and 1000
  // gets one at 1 ("1,000").
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
    digits.insert(i, u',');
  return digits;
}

QString fixtureRegister(const TempHome &home) {
  const QString path = freshDatabase(home);
  // Every value is bound as a parameter, so the apostrophe in a payee needs no escaping.
  for (const FixtureCheque &c : fixtureCheques())
    rawExec(
        path,
        {QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, Bank, "
                        "Mablagh, Mablagh_S) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")},
        {c.date, c.number, c.purpose, c.payee, c.status, c.bank, QString::number(c.amount),
         grouped(c.amount)});
  // dueDate goes to tarikhsodor, receiptDate to Datacheek, receiver to GiveCh and deliverer to
  // TakeCh; Sh_Ch, bank, babate, Vajh, Shobe and IP are the same literals for every row.
  for (const FixtureReceived &c : fixtureReceived())
    rawExec(
        path,
        {QStringLiteral("INSERT INTO CheekIn (tarikhsodor, Datacheek, GiveCh, TakeCh, mablagh, mablagh_St, "
                        "Sh_Ch, bank, babate, Vajh, Shobe, IP) VALUES (?, ?, ?, ?, ?, ?, '77', 'تجارت', "
                        "'فروش', 'شرکت', 'مرکزي', '2')")},
        {c.dueDate, c.receiptDate, c.receiver, c.deliverer, QString::number(c.amount), grouped(c.amount)});
  return path;
}

} // namespace tarvand::test
