// Two clerks on one register file at once, each a program of its own
// (clerk_worker): both record 1,000 cheques, edit and delete some of theirs,
// add customers, claim document numbers and install and delete templates.
// Afterwards the file passes its integrity check, every acknowledged
// operation is found, no cheque, customer id or document number is there
// twice, and a write that met the other's lock was told and tried again,
// never lost.

#include "data/database.h"
#include "data/document_counter.h"
#include "data/schema.h"
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;

namespace {

constexpr int kCheques = 1000;

// What one clerk's log says must be in the file.
struct Acknowledged {
  QHash<QString, QString> cheques; // number -> purpose, while not deleted
  QSet<QString> deleted;
  QHash<QString, QString> customers; // name -> id
  QList<qint64> numbers;
  QSet<QString> templates; // installed and not deleted
  int busy = 0;
  bool done = false;
};

Acknowledged readLog(const QByteArray &log) {
  Acknowledged a;
  for (const QByteArray &raw : log.split('\n')) {
    const QStringList w = QString::fromUtf8(raw).split(u' ');
    const QString kind = w.value(1);
    if (w.first() == QLatin1String("done")) a.done = true;
    if (w.first() == QLatin1String("busy")) ++a.busy;
    if (w.first() != QLatin1String("ack")) continue;
    if (kind == QLatin1String("record")) a.cheques.insert(w.value(2), QStringLiteral("P"));
    if (kind == QLatin1String("edit")) a.cheques.insert(w.value(2), w.value(3));
    if (kind == QLatin1String("delete")) {
      a.cheques.remove(w.value(2));
      a.deleted.insert(w.value(2));
    }
    if (kind == QLatin1String("customer")) a.customers.insert(w.value(2), w.value(3));
    if (kind == QLatin1String("number")) a.numbers << w.value(2).toLongLong();
    if (kind == QLatin1String("template")) a.templates.insert(QStringLiteral("قالب ") + w.value(2));
    if (kind == QLatin1String("untemplate")) a.templates.remove(QStringLiteral("قالب ") + w.value(2));
  }
  return a;
}

} // namespace

class TestTwoClerks : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void bothClerksKeepEverything() {
    test::TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(path);
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/clerk_worker");
    QVERIFY(QFile::exists(worker));

    QProcess clerks[2];
    const QString names[2] = {QStringLiteral("A"), QStringLiteral("B")};
    for (int i = 0; i < 2; ++i)
      clerks[i].start(worker, {QStringLiteral("run"), path, names[i], QString::number(kCheques)});
    Acknowledged acks[2];
    for (int i = 0; i < 2; ++i) {
      QVERIFY(clerks[i].waitForFinished(240000));
      const QByteArray errors = clerks[i].readAllStandardError();
      QVERIFY2(clerks[i].exitStatus() == QProcess::NormalExit && clerks[i].exitCode() == 0,
               errors.constData());
      acks[i] = readLog(clerks[i].readAllStandardOutput());
      QVERIFY(acks[i].done);
    }

    Database db;
    db.open(path);
    {
      QSqlQuery q = db.query(QStringLiteral("PRAGMA integrity_check"));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    }
    QHash<QString, QStringList> cheques; // number -> purposes
    {
      QSqlQuery q = db.query(QStringLiteral("SELECT Sh_Cheek, Babat FROM D_Pardakht"));
      while (q.next())
        cheques[q.value(0).toString()] << q.value(1).toString();
    }
    QHash<QString, QStringList> customers; // name -> ids
    QSet<QString> ids;
    {
      QSqlQuery q = db.query(QStringLiteral("SELECT skin, ID FROM Skin"));
      while (q.next()) {
        customers[q.value(0).toString()] << q.value(1).toString();
        ids.insert(q.value(1).toString());
      }
    }
    QSet<QString> templates;
    {
      QSqlQuery q = db.query(QStringLiteral("SELECT Name_Bank FROM XY"));
      while (q.next())
        templates.insert(q.value(0).toString());
    }

    int recorded = 0;
    QSet<qint64> numbers;
    int claims = 0;
    for (const Acknowledged &a : acks) {
      recorded += int(a.cheques.size() + a.deleted.size());
      for (auto it = a.cheques.cbegin(); it != a.cheques.cend(); ++it)
        QCOMPARE(cheques.value(it.key()), QStringList{it.value()});
      for (const QString &gone : a.deleted)
        QVERIFY2(!cheques.contains(gone), qPrintable(gone));
      for (auto it = a.customers.cbegin(); it != a.customers.cend(); ++it)
        QCOMPARE(customers.value(it.key()), QStringList{it.value()});
      for (const QString &t : a.templates)
        QVERIFY2(templates.contains(t), qPrintable(t));
      for (qint64 n : a.numbers)
        numbers.insert(n);
      claims += int(a.numbers.size());
    }
    QCOMPARE(recorded, 2 * kCheques);
    QCOMPARE(acks[0].customers.size() + acks[1].customers.size(), qsizetype(2 * kCheques / 10));
    QCOMPARE(ids.size(), qsizetype(customers.size()));
    // No number twice, none skipped, and the counter goes on after the last.
    QCOMPARE(numbers.size(), claims);
    QCOMPARE(*std::max_element(numbers.cbegin(), numbers.cend()), qint64(claims - 1));
    QCOMPARE(DocumentCounter(db, nullptr).next(), qint64(claims));
    qInfo("writes that met the other clerk's lock and were tried again: %d", acks[0].busy + acks[1].busy);
  }
};

QTEST_GUILESS_MAIN(TestTwoClerks)
#include "test_two_clerks.moc"
