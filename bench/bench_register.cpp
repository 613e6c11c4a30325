/*
 * Builds the benchmark register: an empty schema, two banks in XY, then kCheques rows generated by
 * one recursive query inside one transaction. registerPath builds it on its first call only. Its
 * temporary folder is declared before the path, so it exists first and is removed at process exit.
 */
#include "bench/bench_register.h"

#include "data/database.h"
#include "data/schema.h"
#include "data/tdm_1.h"

#include <QTemporaryDir>

namespace tarvand::bench {

void makeRegister(const QString &p) {
  schema::createEmptyDatabase(p);
  {
    TDM_1 dm;
    dm.connectTo(p);
    Database &db = dm.Connection();
    Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO XY (Name_Bank, Date_x, Date_y) VALUES ('Melli', 1, 2), ('Saderat', 3, 4)"));
    // For i = 7, the row has bank Saderat (7 % 2 = 1), number 100007, amount 7000, and both dates
    // 1400/08/08. The second date's day stops at 28, the first at 29.
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, "
                "Sh_Elampardakht, Taeed, "
                "Chapshod, Condition, DateSodorCheek, Sharh_Cheek, Date_S_Cheek) "
                "SELECT CASE i % 2 WHEN 0 THEN 'Melli' ELSE 'Saderat' END, 100000 + i, i * 1000, "
                "printf('%,d', i * 1000), 'payee ' || (i % 997), 'purpose ' || (i % 31), 1, 'x', 'y', 'z', "
                "printf('%04d/%02d/%02d', 1398 + i % 5, 1 + i % 12, 1 + i % 29), '', "
                "printf('%04d/%02d/%02d', 1398 + i % 5, 1 + i % 12, 1 + i % 28) FROM n"),
            {kCheques});
    t.commit();
  }
}

const QString &registerPath() {
  static QTemporaryDir dir;
  // A function-local static, so concurrent first calls still build the register once.
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("Date/Cheek.mdb"));
    makeRegister(p);
    return p;
  }();
  return path;
}

} // namespace tarvand::bench
