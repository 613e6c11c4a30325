// Two programs on one register file, as two clerks sharing a folder have it:
// with the main window, the cheque screen, both registers (scrolled half-way),
// the template chooser and the master lists open and idle in this process,
// another connection to the file takes every lock at once and records, edits
// and deletes, and the screens show what it wrote after a re-read.

#include "app/main_window.h"
#include "core/password_hash.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "masterdata/master_list_dialog.h"
#include "platform/app_paths.h"
#include "printing/cheque_issue_screen.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"
#include "templates/sample_template.h"
#include "templates/template_chooser_window.h"
#include "tests/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tarvand;

namespace {

// These are the row counts fill writes into D_Pardakht and CheekIn. The registers are compared
// against them, and kIssued / 2 is the row the scroll lands on.
constexpr int kIssued = 3000;
constexpr int kReceived = 1200;

// A connection of another program: it never waits for a lock, so a lock the
// screens still hold fails its statement at once.
class OtherProgram final {
public:
  // A busy timeout of zero makes a lock held by the screens fail the statement at once rather than
  // wait. qFatal ends the whole test run if the file cannot be opened.
  explicit OtherProgram(const QString &path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) qFatal("cannot open %s", qPrintable(path));
  }
  // The connection is fetched with open=false so it is not reopened just to close it. Removing the
  // name lets a later OtherProgram register the same name: first fill's instance, then the test's.
  ~OtherProgram() {
    QSqlDatabase::database(kName, false).close();
    QSqlDatabase::removeDatabase(kName);
  }
  OtherProgram(const OtherProgram &) = delete;
  OtherProgram &operator=(const OtherProgram &) = delete;

  // The engine's text of a failure, empty when `sql` ran.
  QString run(const QString &sql, const QVariantList &binds = {}) {
    // A failure to prepare and a failure to execute both come back as lastError text, so callers
    // assert success by comparing with an empty QString.
    QSqlQuery q(QSqlDatabase::database(kName, false));
    if (!q.prepare(sql)) return q.lastError().text();
    for (const QVariant &v : binds)
      q.addBindValue(v);
    if (!q.exec()) return q.lastError().text();
    return QString();
  }
  // Returns the first column of the first row. Both a failed statement and an empty result give
  // -1.
  qint64 number(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(kName, false));
    if (!q.exec(sql) || !q.next()) return -1;
    return q.value(0).toLongLong();
  }

private:
  // Every instance shares this name, so only one OtherProgram should exist at a time.
  static inline const QString kName = QStringLiteral("other-program");
};

// The thousands of inserts run in one explicit transaction and commit once. For i = 13 the date is
// "1402/02/14": month 13 % 12 + 1 = 2 and day 13 % 28 + 1 = 14, each padded to two digits. Amounts
// of 1000 * i are stored as text.
void fill(const QString &path) {
  OtherProgram fill(path);
  auto must = [&](const QString &sql, const QVariantList &binds = {}) {
    const QString failure = fill.run(sql, binds);
    if (!failure.isEmpty()) qFatal("fixture: %s", qPrintable(failure));
  };
  must(QStringLiteral("BEGIN"));
  for (int i = 1; i <= kIssued; ++i)
    must(QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, Bank, "
                        "Mablagh, Mablagh_S) VALUES (?, ?, ?, ?, 'مشخص نشده', 'چک نمونه', ?, ?)"),
         {QStringLiteral("1402/%1/%2")
              .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
              .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
          QString::number(100000 + i), QStringLiteral("بابت %1").arg(i), QStringLiteral("گيرنده %1").arg(i),
          QString::number(1000 * i), QString::number(1000 * i)});
  for (int i = 1; i <= kReceived; ++i)
    must(QStringLiteral(
             "INSERT INTO CheekIn (tarikhsodor, Datacheek, GiveCh, TakeCh, mablagh, mablagh_St, "
             "Sh_Ch, bank, babate, Vajh, Shobe, IP) VALUES ('1402/05/01', '1402/04/01', 'ما', ?, ?, "
             "?, ?, 'تجارت', 'فروش', 'شرکت', 'مرکزي', '2')"),
         {QStringLiteral("پرداخت کننده %1").arg(i), QString::number(500 * i), QString::number(500 * i),
          QString::number(900000 + i)});
  // The same three names go into Skin, babat and OldBank, so each table gets three rows. The
  // second name is the OldBank row the other program deletes later.
  for (const char *name : {"علي", "رضا", "مريم"}) {
    must(QStringLiteral("INSERT INTO Skin (skin) VALUES (?)"), {QString::fromUtf8(name)});
    must(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"), {QString::fromUtf8(name)});
    must(QStringLiteral("INSERT INTO OldBank (Name_bank, Shobe, Sn_hessab) VALUES (?, 'مرکزي', '12')"),
         {QString::fromUtf8(name)});
  }
  must(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES ('ملت'), ('تجارت')"));
  must(QStringLiteral("COMMIT"));
}

// Closes every message box that opens (none should) and keeps its text.
QStringList gMessages;
// The timer is parented to qApp and ticks every 10 ms for the rest of the run. It records any
// modal box's text and clicks its first button, so a box cannot stall the test; the final check
// expects the list to be empty.
void answerBoxes() {
  auto *timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      gMessages << box->text();
      box->buttons().first()->click();
    }
  });
  timer->start(10);
}

// Picks half the row count, row 1500 for 3000 rows, in column 1. It also makes that cell current,
// then processes events so the view acts on the scroll before the test continues.
void scrollHalfWay(QTableView *grid) {
  const int middle = grid->model()->rowCount() / 2;
  const QModelIndex at = grid->model()->index(middle, 1);
  grid->scrollTo(at, QAbstractItemView::PositionAtCenter);
  grid->setCurrentIndex(at);
  QApplication::processEvents();
}

// A column matches by its UserRole + 2 header data or by its display header. If none matches, c
// ends at columnCount, the indexes are invalid, and every value reads as an empty string.
QStringList column(const QAbstractItemModel *model, const QString &field) {
  int c = 0;
  while (c < model->columnCount() &&
         model->headerData(c, Qt::Horizontal, Qt::UserRole + 2).toString() != field &&
         model->headerData(c, Qt::Horizontal).toString() != field)
    ++c;
  QStringList out;
  for (int r = 0; r < model->rowCount(); ++r)
    out << model->index(r, c).data().toString();
  return out;
}

} // namespace

class TestTwoPrograms : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("TARVAND_TODAY", "2024-03-20");
  }

  // Every screen stays open and idle while another connection locks, writes and deletes. The
  // screens must then show the new data after a re-read, without raising any message box.
  void idleScreensLeaveTheFileToAnotherProgram() {
    test::TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(path);
    home.write(QStringLiteral("Install.ini"),
               "[Login]\nInitialPassword=" + hashPassword(QStringLiteral("12345")).toUtf8() + "\n");
    fill(path);
    answerBoxes();

    // A non-empty startupError would mean the menu could not start on this file.
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    QVERIFY(menu.startupError().isEmpty());
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    menu.chequeScreen()->show();
    TSearchCh *outgoing = menu.outgoingRegister();
    outgoing->show();
    // The counts match the fixture, so both registers have loaded every row before they are
    // scrolled.
    QCOMPARE(outgoing->model()->rowCount(), kIssued);
    scrollHalfWay(outgoing->grid());
    TSearch_Ch_Out *incoming = menu.incomingRegister();
    incoming->show();
    QCOMPARE(incoming->model()->rowCount(), kReceived);
    scrollHalfWay(incoming->grid());
    menu.templateChooser()->show();
    for (TMasterList *list :
         {static_cast<TMasterList *>(menu.accounts()), static_cast<TMasterList *>(menu.descriptions()),
          static_cast<TMasterList *>(menu.customers())})
      list->show();
    QApplication::processEvents();
    // Records the rowid of the row at index 1500 before the other program edits it by that rowid.
    const qint64 shown = outgoing->model()->rowAt(kIssued / 2).rowId;
    QVERIFY(shown > 0);

    OtherProgram other(path);
    // Not even a shared lock is held: the other program gets the file alone.
    QCOMPARE(other.run(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    // ROLLBACK releases the exclusive lock without writing anything.
    QCOMPARE(other.run(QStringLiteral("ROLLBACK")), QString());

    // Records, edits and deletes at once, in one transaction and one by one.
    QCOMPARE(other.run(QStringLiteral("BEGIN IMMEDIATE")), QString());
    QCOMPARE(
        other.run(QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Darvajh, Mablagh, "
                                 "Mablagh_S, Bank) VALUES ('1403/01/01', '777', 'گيرنده تازه', '5', '5', "
                                 "'ملت')")),
        QString());
    QCOMPARE(
        other.run(QStringLiteral("UPDATE D_Pardakht SET Darvajh = 'ويرايش شده' WHERE rowid = ?"), {shown}),
        QString());
    QCOMPARE(other.run(QStringLiteral("DELETE FROM D_Pardakht WHERE rowid = 1")), QString());
    QCOMPARE(other.run(QStringLiteral("COMMIT")), QString());
    // Outside the transaction, each remaining statement commits on its own.
    QCOMPARE(other.run(QStringLiteral("INSERT INTO CheekIn (tarikhsodor, TakeCh, mablagh_St) VALUES "
                                      "('1403/01/02', 'پرداخت کننده تازه', '9')")),
             QString());
    QCOMPARE(other.run(QStringLiteral("INSERT INTO Skin (skin) VALUES ('مشتري تازه')")), QString());
    QCOMPARE(other.run(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES ('قالب تازه')")), QString());
    QCOMPARE(other.run(QStringLiteral("DELETE FROM OldBank WHERE Name_bank = 'رضا'")), QString());

    // A re-read shows what the other program wrote.
    outgoing->findChild<QPushButton *>(QStringLiteral("refreshButton"))->click();
    // The count is unchanged: one row added, one removed. The new row is last at index 2999, and
    // deleting rowid 1 makes rowid 2 the first row. Every later row moves up one place, so the
    // edited row is now at kIssued / 2 - 1.
    QCOMPARE(outgoing->model()->rowCount(), kIssued);
    QCOMPARE(outgoing->model()->rowAt(kIssued - 1).payee, QStringLiteral("گيرنده تازه"));
    QCOMPARE(outgoing->model()->rowAt(0).rowId, qint64(2));
    QCOMPARE(outgoing->model()->rowAt(kIssued / 2 - 1).payee, QStringLiteral("ويرايش شده"));
    // The incoming register has one more row, and the new one is last at index kReceived.
    incoming->refresh();
    QCOMPARE(incoming->model()->rowCount(), kReceived + 1);
    QCOMPARE(incoming->model()->rowAt(kReceived).deliverer, QStringLiteral("پرداخت کننده تازه"));
    menu.customers()->findChild<QPushButton *>(QStringLiteral("RefreshButton"))->click();
    QVERIFY(column(dm.ADOmosh()->model(), QStringLiteral("skin")).contains(QStringLiteral("مشتري تازه")));
    // Hiding and showing the accounts list, then the template chooser, precedes each check. The
    // checks expect the OldBank row to be gone and the new XY row to be present.
    menu.accounts()->hide();
    menu.accounts()->show();
    QVERIFY(!column(dm.ADOOldBank()->model(), QStringLiteral("Name_bank")).contains(QStringLiteral("رضا")));
    menu.templateChooser()->hide();
    menu.templateChooser()->show();
    QVERIFY(
        column(dm.DBLookbank2()->model(), QStringLiteral("Name_Bank")).contains(QStringLiteral("قالب تازه")));

    // Scrolled again after the re-read, the screens still hold nothing.
    scrollHalfWay(outgoing->grid());
    scrollHalfWay(incoming->grid());
    QCOMPARE(other.run(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    QCOMPARE(other.run(QStringLiteral("ROLLBACK")), QString());
    // The other program counts D_Pardakht itself and confirms the net change of zero rows.
    QCOMPARE(other.number(QStringLiteral("SELECT count(*) FROM D_Pardakht")), qint64(kIssued));
    QVERIFY2(gMessages.isEmpty(), qPrintable(gMessages.join(u'\n')));
  }
};

// QTEST_MAIN creates the QApplication that the widgets and the box-answering timer need.
QTEST_MAIN(TestTwoPrograms)
#include "test_two_programs.moc"
