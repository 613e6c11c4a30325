// A Persian keyboard types PERSIAN YEH and KEHEH; stored names mostly carry
// ARABIC YEH and KAF. Every look-up of a typed text finds the stored text
// whichever of the two the clerk typed, and shows it as stored.

#include "data/database.h"
#include "data/dataset.h"
#include "masterdata/master_list.h"
#include "registers/register_query.h"
#include "templates/template_row.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"
#include "text/letter_fold.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// The template names a statement selects.
QStringList names(QSqlQuery q) {
  QStringList out;
  while (q.next())
    out << q.value(QStringLiteral("Name_Bank")).toString();
  return out;
}

QStringList shown(Dataset &d, const QString &field) {
  QStringList out;
  for (int r = 0; r < d.rowCount(); ++r) {
    d.moveTo(r);
    out << d.field(field);
  }
  return out;
}

// `name` as typed on the other keyboard: each yeh and kaf swapped.
QString otherKeyboard(QString name) {
  for (QChar &c : name) {
    if (c == u'\u064A' || c == u'\u0649')
      c = u'\u06CC';
    else if (c == u'\u06CC')
      c = u'\u064A';
    else if (c == u'\u0643')
      c = u'\u06A9';
    else if (c == u'\u06A9')
      c = u'\u0643';
  }
  return name;
}

using RowText = QString registers::RegisterRow::*;

QStringList registerTexts(Database &db, registers::Register reg, registers::TextField field,
                          const QString &typed, RowText text) {
  registers::RegisterSearch s;
  s.reg = reg;
  s.kind = registers::SearchKind::Text;
  s.field = field;
  s.text = typed;
  QStringList out;
  for (const registers::RegisterRow &r : registers::allRows(db, s))
    out << r.*text;
  return out;
}

} // namespace

class TestBothYehs : public QObject {
  Q_OBJECT

private slots:
  void foldsOnlyTheLettersAClerkCannotTellApart() {
    // ARABIC YEH, PERSIAN YEH, ALEF MAKSURA; ARABIC KAF, KEHEH; and letters
    // that look alike but are not the same (HEH and TEH MARBUTA, YEH WITH
    // HAMZA) stay apart.
    QCOMPARE(text::foldLetters(QStringLiteral("\u064A\u06CC\u0649 \u0643\u06A9 \u0647\u0629\u0626")),
             QStringLiteral("\u064A\u064A\u064A \u0643\u0643 \u0647\u0629\u0626"));
  }

  void everyLookUpFindsTheStoredText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");
    QTest::newRow("persian yeh typed, arabic stored")
        << QStringLiteral("آزمایشی") << QStringLiteral("آزمايشي") << true;
    QTest::newRow("arabic yeh typed, persian stored")
        << QStringLiteral("آزمايشي") << QStringLiteral("آزمایشی") << true;
    QTest::newRow("keheh typed, kaf stored") << QStringLiteral("بانک") << QStringLiteral("بانك ملت") << true;
    QTest::newRow("kaf typed, keheh stored") << QStringLiteral("كرج") << QStringLiteral("شعبه کرج") << true;
    QTest::newRow("alef maksura stored") << QStringLiteral("موسی") << QStringLiteral("موسى کاظمي") << true;
    QTest::newRow("part of a name, both letters mixed")
        << QStringLiteral("کاظمی") << QStringLiteral("موسى كاظمي") << true;
    QTest::newRow("another letter is another name")
        << QStringLiteral("علی") << QStringLiteral("علم") << false;
  }
  void everyLookUpFindsTheStoredText() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, found);
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    db.exec(QStringLiteral("DELETE FROM XY"));
    db.exec(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES (?)"), {stored});
    db.exec(QStringLiteral("INSERT INTO OldBank (Name_bank, Shobe, Sn_hessab) VALUES (?, '1', '2')"),
            {stored});
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"), {stored});
    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES (?)"), {stored});
    db.exec(QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Darvajh, Babat, Bank, Sh_Cheek, Mablagh) "
                           "VALUES ('1403/01/01', ?, ?, ?, '1', 1000)"),
            {stored, stored, stored});
    db.exec(QStringLiteral(
                "INSERT INTO CheekIn (tarikhsodor, TakeCh, mablagh_St) VALUES ('1403/01/01', ?, 1000)"),
            {stored});
    const QStringList expected = found ? QStringList{stored} : QStringList{};

    // The template chooser, and a template named as typed (the cheque
    // screen's list, a new template's name, a package already installed).
    QCOMPARE(names(db.query(templates::templateSearchStatement(db.engine(), typed))), expected);
    if (found)
      QCOMPARE(templates::storedTemplateName(db, otherKeyboard(stored)), stored);
    else
      QCOMPARE(templates::storedTemplateName(db, typed), QString());

    // The three master lists.
    for (const MasterListConfig &config :
         {masterlist::accounts(), masterlist::descriptions(), masterlist::customers()}) {
      Dataset list(QStringLiteral("list"), db);
      masterlist::search(list, config, typed);
      QCOMPARE(shown(list, config.searchField), expected);
    }

    // Both registers' text searches, the deliverer's among them.
    using registers::Register;
    using registers::TextField;
    QCOMPARE(registerTexts(db, Register::Outgoing, TextField::Payee, typed, &registers::RegisterRow::payee),
             expected);
    QCOMPARE(
        registerTexts(db, Register::Outgoing, TextField::Purpose, typed, &registers::RegisterRow::purpose),
        expected);
    QCOMPARE(registerTexts(db, Register::Outgoing, TextField::Bank, typed, &registers::RegisterRow::bank),
             expected);
    QCOMPARE(registerTexts(db, Register::Incoming, TextField::Deliverer, typed,
                           &registers::RegisterRow::deliverer),
             expected);
  }

  void exactNameWinsOverItsTwin() {
    // Both spellings stored (an old register can hold both): each typed form
    // finds its own, so neither template hides the other.
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    db.exec(QStringLiteral("DELETE FROM XY"));
    for (const QString &n : {QStringLiteral("آزمايشي"), QStringLiteral("آزمایشی")})
      db.exec(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES (?)"), {n});
    QCOMPARE(templates::storedTemplateName(db, QStringLiteral("آزمايشي")), QStringLiteral("آزمايشي"));
    QCOMPARE(templates::storedTemplateName(db, QStringLiteral("آزمایشی")), QStringLiteral("آزمایشی"));
    QCOMPARE(names(db.query(templates::templateSearchStatement(db.engine(), QStringLiteral("زمای")))).size(),
             2);
  }
};

QTEST_MAIN(TestBothYehs)
#include "test_both_yehs.moc"
