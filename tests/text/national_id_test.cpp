/*
 * Tests nationalid::classify and the per-kind checks checkPerson, checkCompany and checkSayad.
 * Text is trimmed, its Persian and Arabic-Indic digits are mapped to ASCII, and it is sorted by
 * digit count: 10 for a person, 11 for a company and 16 for a Sayad ID. Each result carries the
 * kind, a valid flag, the normalised digits and a message that is empty on success. One data table
 * feeds both classify() and ownCheck(), so a kind's own check must agree with classify() on texts
 * of that kind's length. kindNames pins the display name of each kind.
 */
#include "text/national_id.h"

#include <QTest>

using namespace tarvand;
using nationalid::Kind;

// Registers Kind with Qt's meta-type system so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(tarvand::nationalid::Kind)

class NationalIdTest : public QObject {
  Q_OBJECT

private slots:
  // classify() picks the kind by the number of digits and checks it as that
  // kind; the same table goes through the kind's own check below.
  void classify_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("message");

    const QString personCheck = QStringLiteral(u"کد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
    const QString companyCheck = QStringLiteral(u"شناسه ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
    const QString notDigits =
        QStringLiteral(u"شماره فقط از رقم تشکيل مي شود؛ حرف و نشانه در آن پذيرفته نيست");
    const QString sameDigits = QStringLiteral(u"کد ملي با ارقام يکسان پذيرفته نيست");

    // People: remainders 0 and 1 keep the remainder as check digit, others 11 - r.
    QTest::newRow("person") << "0499370899" << Kind::Person << true << "0499370899" << QString();
    // Worked check for the first row, 0499370899: the nine leading digits weighted 10 down to 2
    // sum to 266, and 266 mod 11 is 2, so the check digit is 11 - 2 = 9.
    QTest::newRow("person 2") << "0790419904" << Kind::Person << true << "0790419904" << QString();
    QTest::newRow("person, remainder 0") << "9876543210" << Kind::Person << true << "9876543210" << QString();
    // Here the weighted sum is 210, and 210 mod 11 is 1, so the check digit stays 1. Row 253 shows
    // that writing 10 - 1 = 9 instead is rejected.
    QTest::newRow("person, remainder 1") << "1234567891" << Kind::Person << true << "1234567891" << QString();
    QTest::newRow("person, remainder 2 gives 9")
        << "0000000019" << Kind::Person << true << "0000000019" << QString();
    QTest::newRow("person in Persian digits")
        << QStringLiteral(u"۰۴۹۹۳۷۰۸۹۹") << Kind::Person << true << "0499370899" << QString();
    QTest::newRow("person in Arabic-Indic digits")
        << QStringLiteral(u"٠٧٩٠٤١٩٩٠٤") << Kind::Person << true << "0790419904" << QString();
    // Blanks and tabs around the number are trimmed, and digits from different scripts may be
    // mixed within one number.
    QTest::newRow("person, digits mixed and blanks around")
        << QStringLiteral(u" \t04۹۹٣70899 ") << Kind::Person << true << "0499370899" << QString();
    QTest::newRow("person, last digit wrong")
        << "0499370898" << Kind::Person << false << "0499370898" << personCheck;
    QTest::newRow("person, remainder 1 written 10 - r")
        << "1234567899" << Kind::Person << false << "1234567899" << personCheck;
    // Swapping the first two digits changes the weighted sum to 270, giving remainder 6 and check
    // digit 5, not 9. So a swap is caught even though the same digits are present.
    QTest::newRow("person, two digits swapped")
        << "4099370899" << Kind::Person << false << "4099370899" << personCheck;
    // These pass the weighted sum, yet no person has them.
    QTest::newRow("all ones") << "1111111111" << Kind::Person << false << "1111111111" << sameDigits;
    QTest::newRow("all zeros in Persian")
        << QStringLiteral(u"۰۰۰۰۰۰۰۰۰۰") << Kind::Person << false << "0000000000" << sameDigits;

    // Companies: the tenth digit plus two shifts every digit; remainder 10 gives 0.
    QTest::newRow("company") << "10380284790" << Kind::Company << true << "10380284790" << QString();
    QTest::newRow("company 2") << "14007650912" << Kind::Company << true << "14007650912" << QString();
    QTest::newRow("company, remainder 10 gives 0")
        << "10041144260" << Kind::Company << true << "10041144260" << QString();
    QTest::newRow("company, check digit 9")
        << "10415868349" << Kind::Company << true << "10415868349" << QString();
    QTest::newRow("company in Persian digits")
        << QStringLiteral(u"۱۰۳۸۰۲۸۴۷۹۰") << Kind::Company << true << "10380284790" << QString();
    QTest::newRow("company, last digit wrong")
        << "10380284791" << Kind::Company << false << "10380284791" << companyCheck;
    QTest::newRow("company, remainder 10 written 1")
        << "10041144261" << Kind::Company << false << "10041144261" << companyCheck;
    // Only the tenth digit changes here, but that digit's shift applies to every digit, so the
    // expected check digit no longer matches.
    QTest::newRow("company, tenth digit changed")
        << "10380284780" << Kind::Company << false << "10380284780" << companyCheck;

    // Sayad IDs: sixteen digits, nothing more is known of them.
    QTest::newRow("sayad") << "1234567890123456" << Kind::Sayad << true << "1234567890123456" << QString();
    QTest::newRow("sayad in Persian digits")
        << QStringLiteral(u"۷۸۹۰۱۲۳۴۵۶۷۸۹۰۱۲") << Kind::Sayad << true << "7890123456789012" << QString();
    // Sayad IDs have no same-digit rule, so sixteen zeros are accepted even though ten zeros are
    // refused for a person.
    QTest::newRow("sayad all zeros") << "0000000000000000" << Kind::Sayad << true << "0000000000000000"
                                     << QString();

    // Neither of the three.
    QTest::newRow("nine digits")
        << "049937089" << Kind::Unknown << false << "049937089"
        << QStringLiteral(
               u"شماره بايد 10 رقم (کد ملي)، 11 رقم (شناسه ملي) يا 16 رقم (شناسه صياد) باشد؛ 9 رقم "
               u"وارد شده است");
    QTest::newRow("fifteen digits")
        << "123456789012345" << Kind::Unknown << false << "123456789012345"
        << QStringLiteral(
               u"شماره بايد 10 رقم (کد ملي)، 11 رقم (شناسه ملي) يا 16 رقم (شناسه صياد) باشد؛ 15 رقم "
               u"وارد شده است");
    // Any letter, inner blank, dash or sign makes the text not a number at all, so the digits come
    // back empty and the kind stays Unknown.
    QTest::newRow("letter among digits") << "04993708a9" << Kind::Unknown << false << QString() << notDigits;
    QTest::newRow("Persian letter") << QStringLiteral(u"۰۴۹۹۳۷۰۸ب۹") << Kind::Unknown << false << QString()
                                    << notDigits;
    QTest::newRow("blank inside") << "0499 370899" << Kind::Unknown << false << QString() << notDigits;
    QTest::newRow("dashes") << "049-937089-9" << Kind::Unknown << false << QString() << notDigits;
    QTest::newRow("sign") << "+0499370899" << Kind::Unknown << false << QString() << notDigits;
    // An empty or blank-only text gets its own message rather than the not-digits one.
    QTest::newRow("empty") << "" << Kind::Unknown << false << QString()
                           << QStringLiteral(u"شماره اي وارد نشده است");
    QTest::newRow("blanks only") << "   " << Kind::Unknown << false << QString()
                                 << QStringLiteral(u"شماره اي وارد نشده است");
  }
  void classify() {
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(bool, valid);
    QFETCH(QString, digits);
    QFETCH(QString, message);
    const nationalid::Check c = nationalid::classify(text);
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.valid, valid);
    QCOMPARE(c.digits, digits);
    QCOMPARE(c.message, message);
  }

  // The kind's own check agrees with classify() on texts of its length.
  void ownCheck_data() { classify_data(); }
  // The digits column is not compared here, and Unknown rows are skipped because no per-kind check
  // exists for them.
  void ownCheck() {
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    if (kind == Kind::Unknown) QSKIP("no kind of its own");
    const nationalid::Check c = kind == Kind::Person    ? nationalid::checkPerson(text)
                                : kind == Kind::Company ? nationalid::checkCompany(text)
                                                        : nationalid::checkSayad(text);
    QCOMPARE(c.kind, kind);
    QCOMPARE(c.valid, valid);
    QCOMPARE(c.message, message);
  }

  // Asked for one kind, a text of another length says what that kind needs.
  void wrongLengthForTheKind_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A per-kind check keeps the kind it was asked for even when the length is wrong, and names
    // that kind and the digit count in its message.
    QTest::newRow("company's number as a person's")
        << Kind::Person << "10380284790" << QStringLiteral(u"کد ملي بايد 10 رقم باشد؛ 11 رقم وارد شده است");
    QTest::newRow("person's number as a company's")
        << Kind::Company << QStringLiteral(u"۰۴۹۹۳۷۰۸۹۹")
        << QStringLiteral(u"شناسه ملي بايد 11 رقم باشد؛ 10 رقم وارد شده است");
    QTest::newRow("fifteen digits as Sayad ID")
        << Kind::Sayad << "123456789012345"
        << QStringLiteral(u"شناسه صياد بايد 16 رقم باشد؛ 15 رقم وارد شده است");
    QTest::newRow("seventeen digits as Sayad ID")
        << Kind::Sayad << "12345678901234567"
        << QStringLiteral(u"شناسه صياد بايد 16 رقم باشد؛ 17 رقم وارد شده است");
    // These 16 characters have the right length, but the letters still fail with the shared
    // not-digits message.
    QTest::newRow("letters as Sayad ID")
        << Kind::Sayad << "12345678901234AB"
        << QStringLiteral(u"شماره فقط از رقم تشکيل مي شود؛ حرف و نشانه در آن پذيرفته نيست");
  }
  void wrongLengthForTheKind() {
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const nationalid::Check c = kind == Kind::Person    ? nationalid::checkPerson(text)
                                : kind == Kind::Company ? nationalid::checkCompany(text)
                                                        : nationalid::checkSayad(text);
    QCOMPARE(c.kind, kind);
    QVERIFY(!c.valid);
    QCOMPARE(c.message, message);
  }

  void kindNames() {
    QCOMPARE(nationalid::kindName(Kind::Person), QStringLiteral(u"کد ملي"));
    QCOMPARE(nationalid::kindName(Kind::Company), QStringLiteral(u"شناسه ملي"));
    QCOMPARE(nationalid::kindName(Kind::Sayad), QStringLiteral(u"شناسه صياد"));
    // Unknown has a display name of its own as well.
    QCOMPARE(nationalid::kindName(Kind::Unknown), QStringLiteral(u"نامعلوم"));
  }
};

// Only plain functions are tested here, so no application object is created.
QTEST_APPLESS_MAIN(NationalIdTest)
#include "national_id_test.moc"
