/*
 * Tests UpdateCheck by giving it a fetch that answers before it returns, so every signal has
 * already fired when fetchAnnouncement or manualCheck returns and the spies are read. Each case
 * sets up a temporary home, optionally writes ver.ini there, installs the fetch and sometimes a
 * fixed weekday, and then counts emissions of offerUpdate, stopTimer, openAddress and upToDate.
 * The data rows fix how the installed version is read, when the flag passed by reference changes,
 * how the weekday digits decide opening the address, and which address schemes may be opened.
 */
#include "tests/test_support.h"
#include "updates/version_check.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvand;

namespace {

// A fetch that answers at once with `values`, or fails when `fails`.
UpdateCheck::Fetch answering(const QStringList &values, bool fails = false) {
  // Calls done or failed synchronously, and the lambda holds its own copy of the list, so it stays
  // valid after the caller's temporary is gone.
  return [values, fails](std::function<void(const QStringList &)> done, std::function<void()> failed) {
    if (fails)
      failed();
    else
      done(values);
  };
}

} // namespace

class VersionCheckTest final : public QObject {
  Q_OBJECT
private slots:
  void newVer_data() {
    QTest::addColumn<QByteArray>("verIni"); // "-": no file
    QTest::addColumn<QString>("announced");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("installedSeen");
    QTest::addColumn<bool>("flagAfter");
    QTest::newRow("no ver.ini") << QByteArray("-") << "22" << false << QString() << true;
    QTest::newRow("equal") << QByteArray("[Version]\nVer=22\n") << "22" << false << QString() << false;
    QTest::newRow("different") << QByteArray("[Version]\nVer=21\n") << "22" << true << "21" << true;
    // The versions are compared as text, so "22" and "22.0" count as different and an update is
    // offered.
    QTest::newRow("compared as text") << QByteArray("[Version]\nVer=22\n") << "22.0" << true << "22" << true;
    QTest::newRow("missing key, default differs")
        << QByteArray("[Version]\nOther=1\n") << "22" << true << "1.1.3.7" << true;
    QTest::newRow("missing key, default equal")
        << QByteArray("[Other]\nVer=22\n") << "1.1.3.7" << false << QString() << false;
    QTest::newRow("key in other case")
        << QByteArray("[version]\nver=22\n") << "22" << false << QString() << false;
  }
  void newVer() {
    QFETCH(QByteArray, verIni);
    QFETCH(QString, announced);
    QFETCH(bool, offered);
    QFETCH(QString, installedSeen);
    QFETCH(bool, flagAfter);
    test::TempHome home;
    if (verIni != "-") home.write(QStringLiteral("ver.ini"), verIni);
    bool ifUpdateNeed = true;
    UpdateCheck check(ifUpdateNeed);
    // The announcement has three texts: the version, an address and a string of weekday digits.
    check.setFetch(answering({announced, QStringLiteral("https://example.ir/"), QStringLiteral("1")}));
    QSignalSpy offers(&check, &UpdateCheck::offerUpdate);
    QSignalSpy stops(&check, &UpdateCheck::stopTimer);
    check.fetchAnnouncement();
    QCOMPARE(offers.size(), offered ? 1 : 0);
    if (offered) {
      QCOMPARE(offers.at(0).at(0).toString(), announced);
      QCOMPARE(offers.at(0).at(1).toString(), installedSeen);
    }
    // The flag is cleared only when the versions match. It stays true when an update is offered or
    // when ver.ini is missing.
    QCOMPARE(ifUpdateNeed, flagAfter);
    // stopTimer fires exactly once in every row, whatever the outcome.
    QCOMPARE(stops.size(), 1);
  }

  void dayAd_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("opens");
    QTest::newRow("15 on day 1") << "15" << 1 << 1;
    QTest::newRow("15 on day 5") << "15" << 5 << 1;
    QTest::newRow("15 on day 3") << "15" << 3 << 0;
    QTest::newRow("1,5 on day 1") << "1,5" << 1 << 1;
    // The scan stops at the first character that is not a digit, so the 5 after the comma is never
    // reached.
    QTest::newRow("1,5 on day 5: the comma ends it") << "1,5" << 5 << 0;
    QTest::newRow("blanks trimmed, day 7") << " 7 " << 7 << 1;
    QTest::newRow("blanks trimmed, day 6") << " 7 " << 6 << 0;
    QTest::newRow("empty") << "" << 1 << 0;
    QTest::newRow("x3 ends at once") << "x3" << 3 << 0;
    // Each digit equal to today counts once, so "11" on day 1 gives 2.
    QTest::newRow("a digit twice opens twice") << "11" << 1 << 2;
    QTest::newRow("Persian digit is no digit here") << QStringLiteral("\u06F1") << 1 << 0;
  }
  void dayAd() {
    QFETCH(QString, digits);
    QFETCH(int, today);
    QFETCH(int, opens);
    // Checks the free function first, then checks that fetchAnnouncement opens the address the
    // same number of times.
    QCOMPARE(day_ad_count(digits, today), opens);
    // The same through the announcement, with today's weekday given.
    test::TempHome home;
    bool flag = true;
    UpdateCheck check(flag);
    check.setToday([today] { return today; });
    check.setFetch(answering({QStringLiteral("22"), QStringLiteral("https://example.ir/news"), digits}));
    QSignalSpy opened(&check, &UpdateCheck::openAddress);
    check.fetchAnnouncement();
    QCOMPARE(opened.size(), opens);
    if (opens > 0) QCOMPARE(opened.at(0).at(0).toUrl(), QUrl(QStringLiteral("https://example.ir/news")));
  }

  void addressMustBeWeb_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://example.ir/" << true;
    QTest::newRow("http") << "http://example.ir/a?b=1" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("program") << "C:\\Windows\\notepad.exe" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
  }
  void addressMustBeWeb() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    test::TempHome home;
    bool flag = true;
    UpdateCheck check(flag);
    // Day 4 together with the digits "4" means any address that is allowed opens exactly once.
    // Only http and https addresses do.
    check.setToday([] { return 4; });
    check.setFetch(answering({QStringLiteral("22"), address, QStringLiteral("4")}));
    QSignalSpy spy(&check, &UpdateCheck::openAddress);
    check.fetchAnnouncement();
    QCOMPARE(spy.size(), opened ? 1 : 0);
  }

  void manualCheck_data() {
    QTest::addColumn<QByteArray>("verIni");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<bool>("offered");
    const QStringList a22 = {QStringLiteral("22"), QStringLiteral("https://example.ir/"), QStringLiteral("")};
    // A match emits upToDate. A mismatch offers an update without that message.
    QTest::newRow("equal: up to date") << QByteArray("[Version]\nVer=22\n") << a22 << false << true << false;
    QTest::newRow("different: offer, no message")
        << QByteArray("[Version]\nVer=21\n") << a22 << false << false << true;
    QTest::newRow("no ver.ini: nothing") << QByteArray("-") << a22 << false << false << false;
    QTest::newRow("fetch fails: nothing")
        << QByteArray("[Version]\nVer=22\n") << a22 << true << false << false;
    // An answer with only two texts is not acted on at all.
    QTest::newRow("two texts: nothing")
        << QByteArray("[Version]\nVer=22\n") << QStringList{QStringLiteral("22"), QStringLiteral("x")}
        << false << false << false;
  }
  void manualCheck() {
    QFETCH(QByteArray, verIni);
    QFETCH(QStringList, answer);
    QFETCH(bool, fails);
    QFETCH(bool, upToDate);
    QFETCH(bool, offered);
    test::TempHome home;
    if (verIni != "-") home.write(QStringLiteral("ver.ini"), verIni);
    // Starting false shows that manualCheck itself sets the flag, whatever the fetch returns.
    bool ifUpdateNeed = false; // the check sets it before it asks
    UpdateCheck check(ifUpdateNeed);
    check.setFetch(answering(answer, fails));
    QSignalSpy told(&check, &UpdateCheck::upToDate);
    QSignalSpy offers(&check, &UpdateCheck::offerUpdate);
    check.manualCheck();
    QCOMPARE(told.size(), upToDate ? 1 : 0);
    QCOMPARE(offers.size(), offered ? 1 : 0);
    QVERIFY(ifUpdateNeed); // always true again afterwards
  }
};

QTEST_GUILESS_MAIN(VersionCheckTest)
#include "version_check_test.moc"
