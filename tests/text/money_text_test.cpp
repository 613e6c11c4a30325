/*
 * Tests money::reformat, which takes an amount text and a caret position and returns the grouped
 * text, the moved caret and ok and withoutWords flags. It also tests acceptsTypedCharacter, the
 * filter for single typed keys. Each data row traces one input through reformat. A refused input
 * comes back with its text unchanged.
 */
#include "text/money_text.h"

#include <QTest>

using namespace tarvand;

class MoneyTextTest : public QObject {
  Q_OBJECT

private slots:
  void reformat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("newCaret");
    // An empty text becomes "0", with the caret placed after that digit.
    QTest::newRow("empty becomes zero") << "" << 0 << "0" << 1;
    QTest::newRow("zero stays") << "0" << 1 << "0" << 1;
    QTest::newRow("leading zero goes") << "05" << 2 << "5" << 1;
    QTest::newRow("zeros only") << "000" << 3 << "0" << 1;
    // The comma is inserted before the caret, so the caret moves from 4 to 5 and stays behind the
    // typed digit.
    QTest::newRow("fourth digit groups") << "1234" << 4 << "1,234" << 5;
    QTest::newRow("seven digits") << "1250000" << 7 << "1,250,000" << 9;
    // Five digits lie before the caret both before and after regrouping, and one comma moves from
    // after the 1 to after the 2, so the caret stays at 6.
    QTest::newRow("regrouped") << "1,2345" << 6 << "12,345" << 6;
    QTest::newRow("twelve digits") << "999999999999" << 12 << "999,999,999,999" << 15;
    QTest::newRow("thirteen digits") << "1250000000000" << 13 << "1,250,000,000,000" << 17;
    QTest::newRow("largest with words") << "999999999999999999" << 18 << "999,999,999,999,999,999" << 23;
    QTest::newRow("leading zero before eighteen digits")
        << "0999999999999999999" << 19 << "999,999,999,999,999,999" << 23;
    // Caret 2 sits behind "12" in the input and in the result alike, because the comma moves to
    // after the third digit.
    QTest::newRow("caret inside") << "12,3456" << 2 << "123,456" << 2;
    // A trailing point gets a zero tenth, and the caret stays right behind the point.
    QTest::newRow("point adds a tenth") << "1,234." << 6 << "1,234.0" << 6;
    QTest::newRow("tenth typed after the point") << "1,234.50" << 7 << "1,234.5" << 7;
    // Only one decimal is kept. The caret was at the end of an 8-character text, and it moves to
    // the end of the 7-character result.
    QTest::newRow("second decimal rounded down") << "1,234.54" << 8 << "1,234.5" << 7;
    QTest::newRow("second decimal rounded up") << "1,234.56" << 8 << "1,234.6" << 7;
    // Rounding 999.96 up gives 1000.0, and the result is then regrouped to "1,000.0" with the
    // caret at its end, 7.
    QTest::newRow("rounding carries") << "999.96" << 6 << "1,000.0" << 7;
    // The zero before the point is dropped, leaving ".5" and moving the caret from 3 to 2. Texts
    // that already start with a point or comma come back untouched but still ok.
    QTest::newRow("no integer digit before the point") << "0.5" << 3 << ".5" << 2;
    QTest::newRow("starts with a point: left as is") << ".5" << 2 << ".5" << 2;
    QTest::newRow("starts with a comma: left as is") << ",5" << 2 << ",5" << 2;
  }
  void reformat() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    QFETCH(int, newCaret);
    const money::Reformat result = money::reformat(text, caret);
    QVERIFY(result.ok);
    // Every row here is within the words limit, so withoutWords must stay false.
    QVERIFY(!result.withoutWords);
    QCOMPARE(result.text, shown);
    QCOMPARE(result.caret, newCaret);
  }

  void twoPointsAreNoNumber() {
    // Two points make the text no number, so ok is false and the text comes back unchanged. An
    // inner blank fails the same way.
    const money::Reformat result = money::reformat(QStringLiteral("1.2.3"), 5);
    QVERIFY(!result.ok);
    QCOMPARE(result.text, QStringLiteral("1.2.3"));
    QVERIFY(!money::reformat(QStringLiteral("12 5"), 4).ok);
  }

  void amountsWithoutWordsAreRefused_data() {
    QTest::addColumn<QString>("text");
    // Row 137 shows 999,999,999,999,999,999 is the last accepted amount. Anything from 10^18 up,
    // including a value that only reaches 10^18 by rounding, and any negative amount, is refused
    // with withoutWords set and the text left as given.
    QTest::newRow("10^18") << "1000000000000000000";
    QTest::newRow("10^18 grouped") << "1,000,000,000,000,000,000";
    QTest::newRow("beyond 64 bits") << "1234000000000000000000";
    QTest::newRow("largest 64-bit value") << "9223372036854775807";
    QTest::newRow("with a tenth") << "1000000000000000000.5";
    QTest::newRow("rounded up to 10^18") << "999999999999999999.96";
    QTest::newRow("negative") << "-5";
    QTest::newRow("negative grouped") << "-1,250,000";
  }
  void amountsWithoutWordsAreRefused() {
    QFETCH(QString, text);
    const money::Reformat result = money::reformat(text, int(text.size()));
    QVERIFY(!result.ok);
    QVERIFY(result.withoutWords);
    QCOMPARE(result.text, text);
  }

  void typedCharacters_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << QChar(u'0') << true;
    QTest::newRow("9") << QChar(u'9') << true;
    QTest::newRow(".") << QChar(u'.') << true;
    // A comma is refused as a typed key even though reformat accepts commas already in the text.
    // Non-ASCII digits such as the Persian five are refused too.
    QTest::newRow(",") << QChar(u',') << false;
    QTest::newRow("-") << QChar(u'-') << false;
    QTest::newRow("a") << QChar(u'a') << false;
    QTest::newRow("blank") << QChar(u' ') << false;
    QTest::newRow("Persian digit five") << QChar(0x06F5) << false;
  }
  void typedCharacters() {
    QFETCH(QChar, character);
    QFETCH(bool, accepted);
    QCOMPARE(money::acceptsTypedCharacter(character), accepted);
  }
};

QTEST_GUILESS_MAIN(MoneyTextTest)
#include "money_text_test.moc"
