// At start, beside the due reminder: how many recorded cheques are not yet
// registered with Sayad, and the button that lists exactly those.

#include "app/main_window.h"
#include "core/password_hash.h"
#include "data/database.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace tarvand;

// Each test function builds its own database and main window through start; cleanup drops them
// after each one.
class TestSayadReminder : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  // Rebuilt by each start; cleanup resets the menu first, then this, then the home, the reverse of
  // building.
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<TFmenue> mMenu;

  // A main window over a database holding cheques with these statuses (an
  // invalid QVariant is NULL), shown as at start.
  void start(const QVariantList &statuses) {
    // A fresh home per call, so each data row starts from an empty database.
    mHome = std::make_unique<test::TempHome>();
    schema::createEmptyDatabase(mHome->file(QStringLiteral("Date/Cheek.mdb")));
    mHome->write(QStringLiteral("Install.ini"),
                 "[Login]\nInitialPassword=" + hashPassword(QStringLiteral("12345")).toUtf8() + "\n");
    mDm = std::make_unique<TDM_1>();
    mSettings = Settings::load(configPath());
    mMenu = std::make_unique<TFmenue>(*mDm, mSettings);
    // The nth cheque gets the date 1403/02/0n, zero-padded to two digits, and the cheque number n,
    // so the third status lands on 1403/02/03.
    int n = 0;
    for (const QVariant &status : statuses)
      mDm->Connection().exec(
          QStringLiteral("insert into D_Pardakht (DateSodorCheek, Sh_Cheek, Mablagh, Mablagh_S, Condition, "
                         "Sayad_Sabt) values (?, ?, '10', '10', ?, ?)"),
          {QStringLiteral("1403/02/%1").arg(++n, 2, 10, QLatin1Char('0')), QString::number(n),
           QStringLiteral("مشخص نشده"), status});
    // Shown only after the rows are in, so the count the window shows at start covers them.
    mMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(mMenu.get()));
  }

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Fixes the program's today.
    qputenv("TARVAND_TODAY", "2024-03-20"); // 1403/01/01
  }
  void cleanup() {
    mMenu.reset();
    mDm.reset();
    mHome.reset();
  }

  void countsExactlyTheUnregistered_data() {
    QTest::addColumn<QVariantList>("statuses");
    QTest::addColumn<int>("count");
    const QVariant null;
    const QString none = QStringLiteral("ثبت نشده");
    const QString done = QStringLiteral("ثبت شده");
    QTest::newRow("no cheques") << QVariantList{} << 0;
    QTest::newRow("all registered") << QVariantList{done, done} << 0;
    // The unregistered status, NULL and an empty string all count; only "ثبت شده" does not: two
    // unregistered, one NULL and one empty make 4.
    QTest::newRow("mixed") << QVariantList{none, done, null, QString(), done, none} << 4;
    QTest::newRow("one") << QVariantList{done, none} << 1;
  }
  void countsExactlyTheUnregistered() {
    QFETCH(QVariantList, statuses);
    QFETCH(int, count);
    start(statuses);
    QWidget *strip = mMenu->sayadReminder();
    // The strip is hidden when nothing is unregistered, so the count label is read only otherwise.
    QCOMPARE(strip->isVisible(), count > 0);
    if (count > 0)
      QCOMPARE(mMenu->sayadCount()->text(),
               QStringLiteral("%1 چک صادر شده هنوز در سامانه صياد ثبت نشده است").arg(count));
  }

  // The button opens the register on the unregistered cheques; marking one
  // there lowers the count when the register closes.
  void buttonOpensTheFilteredRegister() {
    // Cheques 1, 3 and 4 are unregistered (NULL counts), cheque 2 is registered.
    start({QStringLiteral("ثبت نشده"), QStringLiteral("ثبت شده"), QVariant(), QStringLiteral("ثبت نشده")});
    auto *button = mMenu->sayadReminder()->findChild<QPushButton *>(QStringLiteral("SayadShow"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("نمايش چک هاي ثبت نشده"));
    QString filter;
    QStringList dates;
    // The callback runs once the register opens modally, reads its filter and rows, marks the
    // first row, and closes it so the click below returns.
    test::onNextModal<TSearchCh>([&](TSearchCh *reg) {
      filter = reg->registrationList()->currentText();
      for (int r = 0; r < reg->model()->rowCount(); ++r)
        dates << reg->model()->rowAt(r).date;
      reg->grid()->selectionModel()->select(reg->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      reg->markSelected(true);
      reg->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(filter, QStringLiteral("ثبت نشده"));
    dates.sort();
    // Sorted, as the grid's order is not checked; exactly the three unregistered dates.
    QCOMPARE(dates, (QStringList{"1403/02/01", "1403/02/03", "1403/02/04"}));
    // Read after the register closed: three unregistered minus the one marked leaves 2.
    QCOMPARE(mMenu->sayadCount()->text(), QStringLiteral("2 چک صادر شده هنوز در سامانه صياد ثبت نشده است"));
  }
};

int main(int argc, char **argv) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  TestSayadReminder test;
  // Sets the source path that QFINDTESTDATA searches, as QTEST_MAIN would.
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_sayad_reminder.moc"
