/*
 * Builds the register that reconciliation tests read statements against, on a fresh database from
 * freshDatabase. Eight issued cheques go into D_Pardakht one insert at a time. A follow-up update
 * then gives the first of them its Sayad fields, and one multi-row insert adds two received
 * cheques to CheekIn. The file also resolves statement files under the source tree and supplies a
 * column mapping that places the sample bank's headings by position.
 */
#include "tests/reconcile/reconcile_fixture.h"

#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QFileInfo>

namespace tarvand::test {

QString reconcileRegister(const TempHome &home) {
  const QString path = freshDatabase(home);
  struct Issued {
    const char *date, *number, *status;
    qint64 amount;
  };
  // Row n of D_Pardakht is entry n - 1.
  const Issued issued[] = {
      {"1403/02/05", "۱۰۰۲۳۱", "مشخص نشده", 15000000}, // the number in Persian digits
      {"1403/02/10", "100232", "مشخص نشده", 8500000},  {"1403/02/15", "100233", "مشخص نشده", 3000000},
      {"1403/02/18", "100234", "مشخص نشده", 3000000},  {"1403/02/20", "100235", "مشخص نشده", 12000000},
      {"1403/02/22", "100236", "مشخص نشده", 2200000},  {"1403/02/06", "100237", "باطل شده", 777000},
      {"1403/01/20", "100229", "پاس شده", 15000000},
  };
  for (const Issued &c : issued) {
    QString grouped = QString::number(c.amount);
    // Inserts a comma every three digits from the right, and i > 0 keeps a comma off the front:
    // 15000000 gets commas at 5 and 2 ("15,000,000"), while 777000 gets one at 3 and stops at i =
    // 0 ("777,000").
    for (qsizetype i = grouped.size() - 3; i > 0; i -= 3)
      grouped.insert(i, u',');
    // Babat, Darvajh and Bank are the same literals for every row; Mablagh holds the plain digits
    // and Mablagh_S the grouped text.
    rawExec(
        path,
        {QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, Bank, "
                        "Mablagh, Mablagh_S) VALUES (?, ?, 'اجاره', 'شرکت البرز', ?, 'ملت', ?, ?)")},
        {QString::fromUtf8(c.date), QString::fromUtf8(c.number), QString::fromUtf8(c.status),
         QString::number(c.amount), grouped});
  }
  // The match on Sh_Cheek uses the Persian-digit text exactly as inserted, so only the first entry
  // gains the Sayad columns.
  rawExec(path,
          {QStringLiteral("UPDATE D_Pardakht SET Sayad_ID = '1234567890123456', CodeMelli = '0499370899', "
                          "Sayad_Sabt = 'ثبت شده', Sayad_Date = '1403/02/01' WHERE Sh_Cheek = ?")},
          {QStringLiteral("۱۰۰۲۳۱")});
  // The received amounts are literal text here, grouped by hand rather than by the loop above.
  rawExec(path,
          {QStringLiteral(
              "INSERT INTO CheekIn (tarikhsodor, Datacheek, Sh_Ch, mablagh, mablagh_St, TakeCh, GiveCh) "
              "VALUES ('1403/02/08', '1403/01/15', '5550012', '6400000', '6,400,000', 'احمد', "
              "'دفتر'), ('1403/03/10', '1403/01/15', '5550013', '2000000', '2,000,000', 'زهرا', "
              "'دفتر')")});
  return path;
}

QString statementFile(const QString &name) {
  // When TARVAND_SOURCE_DIR is unset the result begins with "/tests/reconcile/".
  return qEnvironmentVariable("TARVAND_SOURCE_DIR") + QStringLiteral("/tests/reconcile/") + name;
}

reconcile::ColumnMapping sampleBankMapping() {
  using reconcile::Role;
  reconcile::ColumnMapping m;
  m.name = QStringLiteral("بانک نمونه سه");
  m.headings = QStringList{QStringLiteral("روز"),  QStringLiteral("سريال"), QStringLiteral("عنوان عمليات"),
                           QStringLiteral("خروج"), QStringLiteral("ورود"),  QStringLiteral("باقيمانده")};
  // The column indices follow the order of the headings list above, 0 through 5.
  m.setColumn(Role::Date, 0);
  m.setColumn(Role::Number, 1);
  m.setColumn(Role::Description, 2);
  m.setColumn(Role::Withdrawal, 3);
  m.setColumn(Role::Deposit, 4);
  m.setColumn(Role::Balance, 5);
  return m;
}

} // namespace tarvand::test
