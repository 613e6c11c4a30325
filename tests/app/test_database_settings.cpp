// The shared-database dialog of the main window's database bar.

#include "app/database_settings_dialog.h"
#include "platform/secret_box.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

using namespace tarvand;

class TestDatabaseSettings : public QObject {
  Q_OBJECT

private slots:
  void init() { qputenv("TARVAND_KEY_FILE", QFile::encodeName(mHome.file(QStringLiteral("key")))); }
  void cleanup() { qunsetenv("TARVAND_KEY_FILE"); }

  void showsAndReturnsTheChoice() {
    DatabaseOptions current;
    current.Engine = QStringLiteral("postgresql");
    current.Host = QStringLiteral("db.office");
    current.Port = 5544;
    current.Database = QStringLiteral("cheques");
    current.User = QStringLiteral("clerk");
    current.setPassword(QStringLiteral("s3cret"));
    DatabaseSettingsDialog dialog(current);
    auto *engine = dialog.findChild<QComboBox *>(QStringLiteral("Engine"));
    QCOMPARE(engine->currentText(), QStringLiteral("سرور مشترک دفتر (PostgreSQL)"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Password"))->text(), QStringLiteral("s3cret"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("Test"))->text(), QStringLiteral("آزمايش اتصال"));
    dialog.findChild<QLineEdit *>(QStringLiteral("Host"))->setText(QStringLiteral(" other.office "));
    const DatabaseOptions chosen = dialog.options();
    QCOMPARE(chosen.Host, QStringLiteral("other.office"));
    QCOMPARE(chosen.Port, 5544);
    QVERIFY(secrets::isProtected(chosen.storedPassword));
    QCOMPARE(chosen.address(), QStringLiteral("postgresql://clerk:s3cret@other.office:5544/cheques"));

    // The file of this computer: the server's fields are off.
    engine->setCurrentIndex(0);
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("Host"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Test"))->isEnabled());
    QCOMPARE(dialog.options().Engine, QStringLiteral("sqlite"));
  }

  void testsTheConnection() {
    if (test::testServer().isEmpty()) {
      if (test::serverRequired()) QFAIL("TARVAND_TEST_PG is not set");
      QSKIP("no PostgreSQL server: TARVAND_TEST_PG is not set (scripts/test.sh starts one)");
    }
    const QUrl server(test::testServer());
    DatabaseOptions options;
    options.Engine = QStringLiteral("postgresql");
    options.Host = server.host();
    options.Port = server.port(5432);
    options.Database = server.path().mid(1);
    options.User = server.userName();
    // No password in the dialog: libpq takes PGPASSWORD.
    DatabaseSettingsDialog dialog(options);
    QCOMPARE(dialog.testConnection(), QString());
    dialog.findChild<QLineEdit *>(QStringLiteral("Database"))->setText(QStringLiteral("no_such_register"));
    QVERIFY(dialog.testConnection().contains(QLatin1String("no_such_register")));
  }

private:
  test::TempHome mHome;
};

QTEST_MAIN(TestDatabaseSettings)
#include "test_database_settings.moc"
