/*
 * Checks Add2Harf, which writes an amount from 0 to just below 10^18 in Persian words, and its
 * piece functions for one digit range each, whose result is mirrored by the flag harfNonEmpty
 * reads. Fixed rows pin down the exact text of documented and edge values and the empty result
 * outside that range. The bulk test turns a million consecutive values and random 12- and 18-digit
 * amounts into words and parses them back with readWords, built from the same word tables, so the
 * check compares numbers rather than restating the writing rule.
 */
#include "text/add2harf.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tarvand;

namespace {

// Builds a QStringList from UTF-16 literals, so the Persian tables below can be written as u""
// strings.
QStringList words(std::initializer_list<const char16_t *> list) {
  QStringList result;
  for (const char16_t *w : list)
    result.append(QString::fromUtf16(w));
  return result;
}

// In kOnes, kTens and kHundreds, index i holds the word for i + 1 ones, tens or hundreds; kTeens
// starts at ten, so its index i stands for i + 10. readWords depends on these offsets.
const QStringList kOnes = words({u"يك", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"});
const QStringList kTens =
    words({u"ده", u"بيست", u"سي", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"});
const QStringList kHundreds =
    words({u"يكصد", u"دويست", u"سيصد", u"چهارصد", u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"});
const QStringList kTeens = words(
    {u"ده", u"يازده", u"دوازده", u"سيزده", u"چهارده", u"پانزده", u"شانزده", u"هفده", u"هجده", u"نوزده"});
// Largest scale first, each with its leading space: readWords turns index i into 1000 to the power
// 5 − i, so this order fixes the exponents (index 0 is 10^15, index 4 is 1000).
const QStringList kScales = words({u" تريليارد", u" تريليون", u" ميليارد", u" ميليون", u" هزار"});
const QString kJoiner = QStringLiteral(u" و ");

// Reads the words back into a number, so that large samples can be checked
// against the value they came from rather than against a copy of the rule.
// Returns -1 for a text that is not well-formed words.
qint64 readWords(const QString &words) {
  qint64 total = 0;
  qint64 group = 0;
  // Each part between joiners is one number word, optionally followed by a scale word; "يك ميليون
  // و دويست و پنجاه هزار" splits into three parts.
  const QStringList parts = words.split(kJoiner);
  for (QString part : parts) {
    qint64 scale = 1;
    for (int i = 0; i < kScales.size(); ++i) {
      if (part.endsWith(kScales[i])) {
        part.chop(kScales[i].size());
        scale = 1;
        // Five minus i factors of 1000: for the word at index 2 that is three, giving 10^9.
        for (int k = i; k < 5; ++k)
          scale *= 1000;
        break;
      }
    }
    // Ten appears in both kTens and kTeens; the tens lookup comes first and gives the same 10. A
    // part left empty once its scale is chopped, or the word for zero, matches no table and makes
    // the whole text -1.
    qint64 value = -1;
    if (int i = kOnes.indexOf(part); i >= 0)
      value = i + 1;
    else if (int i = kTens.indexOf(part); i >= 0)
      value = (i + 1) * 10;
    else if (int i = kHundreds.indexOf(part); i >= 0)
      value = (i + 1) * 100;
    else if (int i = kTeens.indexOf(part); i >= 0)
      value = i + 10;
    if (value < 0) return -1;
    group += value;
    // A scale word closes the group: in the example above, 1 with the million word adds 1,000,000,
    // then 200 and 50 gather until the thousand word adds 250 × 1000, for 1,250,000.
    if (scale > 1) {
      total += group * scale;
      group = 0;
    }
  }
  // Words after the last scale, the lowest group's hundreds, tens and ones, are still in group.
  return total + group;
}

} // namespace

class Add2HarfTest : public QObject {
  Q_OBJECT

private slots:
  void words_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("words");
    // The documented examples.
    QTest::newRow("0") << Q_INT64_C(0) << QStringLiteral(u"صفر");
    QTest::newRow("5") << Q_INT64_C(5) << QStringLiteral(u"پنج");
    QTest::newRow("10") << Q_INT64_C(10) << QStringLiteral(u"ده");
    QTest::newRow("21") << Q_INT64_C(21) << QStringLiteral(u"بيست و يك");
    QTest::newRow("100") << Q_INT64_C(100) << QStringLiteral(u"يكصد");
    QTest::newRow("105") << Q_INT64_C(105) << QStringLiteral(u"يكصد و پنج");
    QTest::newRow("115") << Q_INT64_C(115) << QStringLiteral(u"يكصد و پانزده");
    QTest::newRow("120") << Q_INT64_C(120) << QStringLiteral(u"يكصد و بيست");
    QTest::newRow("1,000") << Q_INT64_C(1000) << QStringLiteral(u"يك هزار");
    QTest::newRow("1,001") << Q_INT64_C(1001) << QStringLiteral(u"يك هزار و يك");
    QTest::newRow("1,010") << Q_INT64_C(1010) << QStringLiteral(u"يك هزار و ده");
    QTest::newRow("1,000,000") << Q_INT64_C(1000000) << QStringLiteral(u"يك ميليون");
    QTest::newRow("1,000,001") << Q_INT64_C(1000001) << QStringLiteral(u"يك ميليون و يك");
    QTest::newRow("1,250,000") << Q_INT64_C(1250000) << QStringLiteral(u"يك ميليون و دويست و پنجاه هزار");
    QTest::newRow("2,000,500,000") << Q_INT64_C(2000500000) << QStringLiteral(u"دو ميليارد و پانصد هزار");
    QTest::newRow("10^15") << Q_INT64_C(1000000000000000) << QStringLiteral(u"يك تريليارد");
    // Edge cases.
    QTest::newRow("11") << Q_INT64_C(11) << kTeens[1];
    QTest::newRow("19") << Q_INT64_C(19) << kTeens[9];
    // Rows built from the tables check the joiner and spacing with the very words readWords uses.
    QTest::newRow("110") << Q_INT64_C(110) << kHundreds[0] + kJoiner + kTeens[0];
    QTest::newRow("1,000,000,000") << Q_INT64_C(1000000000) << kOnes[0] + kScales[2];
    QTest::newRow("10^12 + 10") << Q_INT64_C(1000000000010) << kOnes[0] + kScales[1] + kJoiner + kTens[0];
    // The largest value with words, and every value without them: negative,
    // or from 10^18 on, where the top group would need more than three digits.
    QTest::newRow("largest")
        << Q_INT64_C(999999999999999999)
        << QStringLiteral(u"نهصد و نود و نه تريليارد و نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و "
                          u"نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه");
    // From 10^18 on, and for any negative value, the result is an empty string.
    QTest::newRow("10^18") << Q_INT64_C(1000000000000000000) << QString();
    QTest::newRow("10^18 + 1") << Q_INT64_C(1000000000000000001) << QString();
    QTest::newRow("1,023 x 10^15") << Q_INT64_C(1023000000000000000) << QString();
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << QString();
    QTest::newRow("-1") << Q_INT64_C(-1) << QString();
    QTest::newRow("-1,250,000") << Q_INT64_C(-1250000) << QString();
    QTest::newRow("min") << std::numeric_limits<qint64>::min() << QString();
  }
  void words() {
    QFETCH(qint64, value);
    QFETCH(QString, words);
    QCOMPARE(Add2Harf(value), words);
  }

  void pieces_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<bool>("nonEmpty");
    QTest::addColumn<QString>("expected");
    // Each row calls the piece function and then harfNonEmpty in one << chain; C++17 evaluates the
    // operands of << left to right, so the flag read belongs to the piece just written.
    QTest::newRow("ones 0") << onesHarf(0) << harfNonEmpty() << QString();
    QTest::newRow("ones 9") << onesHarf(9) << harfNonEmpty() << kOnes[8];
    QTest::newRow("ones 10") << onesHarf(10) << harfNonEmpty() << QString();
    QTest::newRow("tens 1") << tensHarf(1) << harfNonEmpty() << kTens[0];
    QTest::newRow("tens 0") << tensHarf(0) << harfNonEmpty() << QString();
    QTest::newRow("hundreds 1") << hundredsHarf(1) << harfNonEmpty() << kHundreds[0];
    // 255 is past the nine hundreds words, so the piece is empty and the flag must be clear.
    QTest::newRow("hundreds 255") << hundredsHarf(255) << harfNonEmpty() << QString();
    QTest::newRow("teens 10") << teensHarf(10) << harfNonEmpty() << kTeens[0];
    QTest::newRow("teens 19") << teensHarf(19) << harfNonEmpty() << kTeens[9];
    QTest::newRow("teens 9") << teensHarf(9) << harfNonEmpty() << QString();
    QTest::newRow("teens 20") << teensHarf(20) << harfNonEmpty() << QString();
    QTest::newRow("group 0") << groupHarf(0) << harfNonEmpty() << QString();
    QTest::newRow("group 100") << groupHarf(100) << harfNonEmpty() << kHundreds[0];
    QTest::newRow("group 999") << groupHarf(999) << harfNonEmpty()
                               << kHundreds[8] + kJoiner + kTens[8] + kJoiner + kOnes[8];
    QTest::newRow("group 20") << groupHarf(20) << harfNonEmpty() << kTens[1];
    QTest::newRow("group -5") << groupHarf(-5) << harfNonEmpty() << QString();
    // Above 999 the hundreds digit has no word: only the last two digits speak.
    QTest::newRow("group 9223") << groupHarf(9223) << harfNonEmpty() << kTens[1] + kJoiner + kOnes[2];
  }
  void pieces() {
    QFETCH(QString, piece);
    QFETCH(bool, nonEmpty);
    QFETCH(QString, expected);
    QCOMPARE(piece, expected);
    // The flag must be set exactly when the piece text is non-empty.
    QCOMPARE(nonEmpty, !expected.isEmpty());
  }

  // An out-of-range value must clear the flag a previous valid call set, so a caller reading
  // harfNonEmpty afterwards sees no stale true.
  void wordsLeaveNoFlagBehindOutsideTheDomain() {
    Add2Harf(5);
    QVERIFY(harfNonEmpty());
    Add2Harf(Q_INT64_C(1000000000000000000));
    QVERIFY(!harfNonEmpty());
    QVERIFY(hasHarf(0) && hasHarf(Q_INT64_C(999999999999999999)));
    QVERIFY(!hasHarf(-1) && !hasHarf(Q_INT64_C(1000000000000000000)));
  }

  // Every value up to a million and a sample of 12-digit amounts: the words
  // read back to the value, with the code points and spacing the printed
  // cheques rely on.
  void wordsReadBackToTheValue() {
    // A fixed seed, so every run draws the same sample and a failure can be repeated.
    QRandomGenerator random(1403);
    QList<qint64> values;
    for (qint64 v = 1; v <= 1'000'000; ++v)
      values.append(v);
    // bounded(n) returns 0 to n − 1, so adding one gives 1 to n; zero stays out because readWords
    // has no word for it.
    for (int i = 0; i < 200'000; ++i)
      values.append(static_cast<qint64>(random.bounded(Q_UINT64_C(999'999'999'999)) + 1));
    for (int i = 0; i < 20'000; ++i)
      values.append(static_cast<qint64>(random.bounded(Q_UINT64_C(999'999'999'999'999'999)) + 1));
    for (qint64 v : values) {
      const QString words = Add2Harf(v);
      // Besides reading back, the words may have no leading, trailing or doubled space and contain
      // neither U+06CC nor U+06A9, keeping the letter forms the tables use. The first failing
      // value is reported with its words.
      if (readWords(words) != v || words.startsWith(u' ') || words.endsWith(u' ') ||
          words.contains(QStringLiteral("  ")) || words.contains(QChar(0x06CC)) ||
          words.contains(QChar(0x06A9)))
        QFAIL(qPrintable(QStringLiteral("%1 -> %2").arg(v).arg(words)));
    }
  }
};

QTEST_GUILESS_MAIN(Add2HarfTest)
#include "add2harf_test.moc"
