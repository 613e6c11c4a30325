/*
 * Tests composeCheque, which reads a named template row from the XY table through the data module,
 * fills a ChequeCanvas with the amount in figures and words, payee, dates, perforation text and
 * custom text, and returns a PlacedPage. Each test builds a fresh Register holding the sample
 * template, changes template columns with set() before composing, then checks canvas items against
 * widths measured by layout96::textWidth in the item's own font. Failure rows take a snapshot of
 * every canvas item before composing and compare it after the thrown Error, so a refused
 * composition must leave the canvas unchanged. Options start from options(), and each test
 * overrides only the fields it exercises.
 */
#include "core/error.h"
#include "data/database.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_composition.h"
#include "printing/composition_texts.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/sample_template.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "tests/test_support.h"
#include "text/add2harf.h"
#include "text/date_text.h"

#include <QTest>

#include <memory>

using namespace tarvand;
using namespace tarvand::printing;
using templates::ChequeCanvas;
using templates::ItemId;

namespace {

// The same name is used when the register is created and in every update and fetch, so set() and
// column() always act on the sample's row.
const QString kSample = templates::texts::kSampleTemplateName;
const QString kSlash = QStringLiteral("/");

// A working folder with a new register holding the sample template, and the
// data module connected to it.
struct Register {
  // Declaration order is initialisation order: home must come before db because runDatabase takes
  // it, and dm comes after db so the constructor body can use both.
  test::TempHome home;
  std::unique_ptr<test::EngineDatabase> db = test::runDatabase(home);
  TDM_1 dm;
  // The sample template is written into the database before dm connects, so dm sees the sample row
  // from its first query.
  Register() {
    templates::createDatabaseWithSample(db->location());
    dm.connectTo(db->location());
  }
  // The value and the template name are bound parameters, while the column name is pasted into the
  // SQL text. An empty QString stores an empty column, which several tests use to switch a setting
  // off.
  void set(const QString &column, const QVariant &value) {
    dm.Connection().exec(QStringLiteral("update XY set %1 = ? where Name_Bank = ?").arg(column),
                         {value, kSample});
  }
  // Reads back through TemplateRow::fetch, so tests compare against what the template holds after
  // their own set() calls rather than against fixed numbers. The fetch result is dereferenced, so
  // the sample row must exist.
  QString column(const QString &name) { return templates::TemplateRow::fetch(*dm.xy(), kSample)->text(name); }
  // toInt yields 0 for empty or non-numeric text.
  int number(const QString &name) { return column(name).toInt(); }
};

// Payee and purpose carry blanks on both sides so the tests can check trimming. The default amount
// 1250000 appears as 1,250,000 with the comma separator.
ChequeInput cheque(const QString &amount = QStringLiteral("1250000")) {
  ChequeInput in;
  in.templateName = kSample;
  in.date = QStringLiteral("1394/02/05");
  in.payee = QStringLiteral("  علي رضايي  ");
  in.amount = amount;
  in.purpose = QStringLiteral(" خريد کالا ");
  in.customText = QStringLiteral("123-456");
  return in;
}

// Baseline options: six flags set true, End 0 and After_Darvajh 1 index the fillers after the
// words and the payee, EndDash 1 picks filler index 1 after the digits, and chmablagh 1 picks the
// comma separator, as the separator rows below show.
ChapOptions options() {
  ChapOptions o;
  o.P_mablagh = o.P_Date = o.P_posht = o.behavale = o.mtn_Ch = o.Prph = true;
  o.End = 0;
  o.EndDash = 1;
  o.chmablagh = 1;
  o.After_Darvajh = 1;
  return o;
}

// Uses the same measure and font as the composition, so tests can check that padded text just
// reaches a limit and that one filler fewer stays under it.
int width(const ChequeCanvas &canvas, ItemId id, const QString &text) {
  return layout96::textWidth(canvas.item(id).font(), text);
}

// What a failed composition must leave alone.
QStringList snapshot(const ChequeCanvas &canvas) {
  QStringList s;
  for (ItemId id : templates::kAllItems) {
    const templates::CanvasItem &i = canvas.item(id);
    // Each item becomes its text, face, point size and box geometry in one string, so any change
    // to any field shows as a difference.
    s << QStringLiteral("%1|%2|%3|%4,%5,%6,%7")
             .arg(i.text, i.face)
             .arg(i.pointSize)
             .arg(i.box.left())
             .arg(i.box.top())
             .arg(i.box.width())
             .arg(i.box.height());
  }
  // The picture width is appended so a change to the background picture is caught as well.
  s << QString::number(canvas.picture().width());
  return s;
}

} // namespace

class TestChequeComposition : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Pairs a separator choice (chmablagh) with a filler choice (EndDash); -1 means none was chosen.
  // From the expected strings: separator 0 is a slash, 1 a comma, 2 nothing, and -1 falls back to
  // commas; filler 1 is kAfterDigits[1], 0 two blanks, 2 dashes, 3 equals signs, and -1 one blank.
  // Every row puts a slash after the digits and three fillers after it.
  void separatorsAndFillers_data() {
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("afterDigits");
    QTest::addColumn<QString>("expected");
    const QString u = texts::kAfterDigits.at(1);
    QTest::newRow("slash") << 0 << 1 << QStringLiteral("1/250/000/") + u + u + u;
    QTest::newRow("comma, as the field shows it") << 1 << 1 << QStringLiteral("1,250,000/") + u + u + u;
    QTest::newRow("blank: plain digits") << 2 << 1 << QStringLiteral("1250000/") + u + u + u;
    QTest::newRow("two blanks filler") << 1 << 0 << QStringLiteral("1,250,000/      ");
    QTest::newRow("equals filler") << 1 << 3 << QStringLiteral("1,250,000/===");
    QTest::newRow("no filler chosen: one blank") << 1 << -1 << QStringLiteral("1,250,000/   ");
    QTest::newRow("no separator chosen: commas") << -1 << 2 << QStringLiteral("1,250,000/---");
  }
  void separatorsAndFillers() {
    QFETCH(int, separator);
    QFETCH(int, afterDigits);
    QFETCH(QString, expected);
    Register r;
    // An empty M_A_Size means no fixed width, so the digits keep exactly three fillers after the
    // slash.
    r.set(QStringLiteral("M_A_Size"), QString());
    ChapOptions o = options();
    o.chmablagh = separator;
    o.EndDash = afterDigits;
    ChequeCanvas canvas;
    composeCheque(r.dm, cheque(), o, canvas);
    QCOMPARE(canvas.item(ItemId::AmountDigits).text, expected);
    // Whatever the text, the box keeps the template's M_A_x left edge.
    QCOMPARE(canvas.item(ItemId::AmountDigits).box.left(), r.number(QStringLiteral("M_A_x")));
  }

  // A width of 20 is narrower than the digits, so that row checks that nothing is added; the last
  // two rows use directions other than RTL and LTR.
  void amountDigitsWidthAndAlignment_data() {
    QTest::addColumn<QString>("align");
    QTest::addColumn<int>("fixedWidth");
    QTest::newRow("RTL: fillers in front") << texts::kRTL << 260;
    QTest::newRow("LTR: fillers behind") << texts::kLTR << 260;
    QTest::newRow("RTL already wider") << texts::kRTL << 20;
    QTest::newRow("no direction: the sample stays") << QString() << 200;
    QTest::newRow("Center: the sample stays") << QStringLiteral("Center") << 200;
  }
  void amountDigitsWidthAndAlignment() {
    QFETCH(QString, align);
    QFETCH(int, fixedWidth);
    Register r;
    r.set(QStringLiteral("M_A_Size"), QString::number(fixedWidth));
    r.set(QStringLiteral("M_A_Align"), align);
    const QString sample = r.column(QStringLiteral("M_A_tah_txt"));
    ChequeCanvas canvas;
    composeCheque(r.dm, cheque(), options(), canvas);
    const templates::CanvasItem &item = canvas.item(ItemId::AmountDigits);
    const QString f = texts::kAfterDigits.at(1);
    const QString digits = QStringLiteral("1,250,000");
    // The box width comes from M_A_Size in every row, including rows where the text stays the
    // sample.
    QCOMPARE(item.box.width(), fixedWidth);
    QCOMPARE(item.box.left(), r.number(QStringLiteral("M_A_x")));
    // RTL puts fillers before "/1,250,000", adding them until the text passes the width; dropping
    // the first filler brings it back to or under. When "/1,250,000" already reaches the width, as
    // with 20, the text is exactly that with no fillers.
    if (align == texts::kRTL) {
      QVERIFY(item.text.endsWith(kSlash + digits));
      // Chopping the digits and the slash (size + 1 characters) leaves only the leading fillers,
      // which must all be the same filler character.
      const QString fillers = item.text.chopped(digits.size() + 1);
      QCOMPARE(fillers, f.repeated(fillers.size()));
      if (width(canvas, ItemId::AmountDigits, kSlash + digits) < fixedWidth) {
        QVERIFY(width(canvas, ItemId::AmountDigits, item.text) > fixedWidth);
        QVERIFY(width(canvas, ItemId::AmountDigits, item.text.mid(1)) <= fixedWidth);
      } else {
        QCOMPARE(item.text, kSlash + digits);
      }
    } else if (align == texts::kLTR) {
      QVERIFY(item.text.startsWith(digits + kSlash + f + f + f));
      QVERIFY(width(canvas, ItemId::AmountDigits, item.text) > fixedWidth);
      QVERIFY(width(canvas, ItemId::AmountDigits, item.text.chopped(1)) <= fixedWidth);
    } else {
      QCOMPARE(item.text, sample);
    }
  }

  // Expected words are parts joined by single blanks. No option gives rials; Ryl reads the figure
  // as tomans; Moadel adds the toman equivalent (amount / 10) and any rial remainder; Moadel_R
  // drops the remainder.
  void amountInWords_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("parts"); // joined by single blanks
    const QString rial = texts::kRial;
    const QString toman = texts::kToman;
    const QString eq = texts::kEquivalent;
    QTest::newRow("rials") << qint64(1250000) << QString() << QStringList{Add2Harf(1250000), rial};
    QTest::newRow("tomans") << qint64(125000) << QStringLiteral("Ryl")
                            << QStringList{Add2Harf(125000), toman};
    // 1250005 rials is 125000 tomans and 5 rials. The toman word is followed by kAnd without its
    // last character, then the remainder in words and the rial word.
    QTest::newRow("exact equivalent with remainder")
        << qint64(1250005) << QStringLiteral("Moadel")
        << QStringList{Add2Harf(1250005), rial, eq, Add2Harf(125000), toman + texts::kAnd.chopped(1),
                       Add2Harf(5),       rial};
    QTest::newRow("exact equivalent, no remainder")
        << qint64(1250000) << QStringLiteral("Moadel")
        << QStringList{Add2Harf(1250000), rial, eq, Add2Harf(125000), toman};
    QTest::newRow("rounded equivalent drops the remainder")
        << qint64(1250005) << QStringLiteral("Moadel_R")
        << QStringList{Add2Harf(1250005), rial, eq, Add2Harf(125000), toman};
  }
  void amountInWords() {
    QFETCH(qint64, amount);
    QFETCH(QString, option);
    QFETCH(QStringList, parts);
    ChapOptions o = options();
    // set takes an option name and value as text and returns whether the name was accepted, so a
    // misspelt option fails here instead of silently doing nothing.
    if (!option.isEmpty()) QVERIFY(o.set(option, QStringLiteral("1")));
    const QString expected = parts.join(QLatin1Char(' '));
    QCOMPARE(amountWords(amount, o), expected);
    // The composed item starts with one blank before the words.
    Register r;
    // A width of 2000 keeps the words on one line, so the item text starts with the plain word
    // string.
    r.set(QStringLiteral("M_H_W"), 2000);
    ChequeCanvas canvas;
    composeCheque(r.dm, cheque(QString::number(amount)), o, canvas);
    QVERIFY(canvas.item(ItemId::AmountWords).text.startsWith(QLatin1Char(' ') + expected));
  }

  // Each fit mode runs with filler 0 and filler 4, indexes into kAfterWords.
  void wordsFitShrinkOrBreak_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("filler");
    for (const char *how : {"fits", "fits after the shrink", "two lines"})
      for (int filler : {0, 4})
        QTest::addRow("%s, filler %d", how, filler) << QString::fromLatin1(how) << filler;
  }
  void wordsFitShrinkOrBreak() {
    QFETCH(QString, how);
    QFETCH(int, filler);
    Register r;
    ChapOptions o = options();
    o.End = filler;
    const QString pad = texts::kAfterWords.at(filler);
    // A twelve-digit amount gives words long enough for the limits below to fall between the two
    // font sizes.
    const qint64 amount = 987654321987;
    const QString words = QLatin1Char(' ') + amountWords(amount, o);
    const int size = r.number(QStringLiteral("M_H_Size"));
    const QString face = r.column(QStringLiteral("M_H_F"));
    // Widths at the template's size and at four points smaller; the composition only ever shrinks
    // by four points, as the size checks below show.
    const int full = layout96::textWidth(fonts::font(face, size, true), words);
    const int shrunk = layout96::textWidth(fonts::font(face, size - 4, true), words);
    QVERIFY(shrunk < full);
    // The limit picks the case. "fits": full + 40, so the template size fits. "fits after the
    // shrink": halfway between the two widths, so only the smaller face fits; with full 600 and
    // shrunk 500 that is 550. "two lines": two thirds of shrunk, 333 in that example, so even the
    // smaller face must break.
    const int limit = how == QLatin1String("fits")            ? full + 40
                      : how.startsWith(QLatin1String("fits")) ? (full + shrunk) / 2
                                                              : shrunk * 2 / 3;
    r.set(QStringLiteral("M_H_W"), limit);

    ChequeCanvas canvas;
    const PlacedPage page = composeCheque(r.dm, cheque(QString::number(amount)), o, canvas);
    const templates::CanvasItem &item = canvas.item(ItemId::AmountWords);
    QCOMPARE(item.box.left(), r.number(QStringLiteral("M_H_x")));
    if (how != QLatin1String("two lines")) {
      // On one line the words are padded with whole copies of the filler until the width reaches
      // the limit; one copy fewer stays under it.
      QCOMPARE(item.pointSize, how == QLatin1String("fits") ? size : size - 4);
      QVERIFY(item.text.startsWith(words));
      const QString padding = item.text.mid(words.size());
      QVERIFY(!padding.isEmpty());
      QCOMPARE(padding, pad.repeated(padding.size() / pad.size()));
      QVERIFY(width(canvas, ItemId::AmountWords, item.text) >= limit);
      QVERIFY(width(canvas, ItemId::AmountWords, item.text.chopped(pad.size())) < limit);
      return;
    }
    // Breaking happens only after shrinking, and the two lines are joined by '\r' in the item
    // text.
    QCOMPARE(item.pointSize, size - 4);
    const QStringList lines = item.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 2);
    // The first line ends at a word's end; the cut word opens the second.
    QVERIFY(words.startsWith(lines.at(0) + QLatin1Char(' ')));
    const QString rest = words.mid(lines.at(0).size() + 1);
    QVERIFY(lines.at(1).startsWith(rest));
    QVERIFY(width(canvas, ItemId::AmountWords, rest) < limit);
    QCOMPARE(lines.at(1).mid(rest.size()), pad.repeated((lines.at(1).size() - rest.size()) / pad.size()));
    QVERIFY(!rest.startsWith(QLatin1Char(' ')));
    // Adding the next word to the first line would reach the limit, so the first line holds as
    // many words as fit.
    QVERIFY(width(canvas, ItemId::AmountWords,
                  lines.at(0) + QLatin1Char(' ') + rest.section(QLatin1Char(' '), 0, 0)) >= limit);
    // The second line is padded like a single line: it reaches the limit, and one filler fewer
    // stays under.
    QVERIFY(width(canvas, ItemId::AmountWords, lines.at(1)) >= limit);
    QVERIFY(width(canvas, ItemId::AmountWords, lines.at(1).chopped(pad.size())) < limit);
    // Two lines on the page: the object is two lines high.
    QCOMPARE(page.object(QStringLiteral("Memo2"))->rect.height(), 2.0 * layout96::lineHeight(item.font()));
  }

  // A limit of 0 keeps the template's Hamel_W. The last row uses 50 copies of one letter with no
  // blank and a width of 150, so the name must be cut mid-text.
  void payeeLine_data() {
    QTest::addColumn<QString>("payee");
    QTest::addColumn<bool>("withPurpose");
    QTest::addColumn<int>("filler");
    QTest::addColumn<int>("limit"); // 0: the template's
    QTest::newRow("payee and filler") << QStringLiteral(" علي رضايي ") << false << 1 << 0;
    QTest::newRow("with the purpose") << QStringLiteral(" علي رضايي ") << true << 6 << 0;
    QTest::newRow("empty filler") << QStringLiteral("علي رضايي") << false << 12 << 0;
    // As long as the two lines hold; a longer one ends in an ellipsis
    // (test_compose_command).
    QTest::newRow("no blank, two lines") << QString(50, QChar(0x0628)) << false << 12 << 150;
  }
  void payeeLine() {
    QFETCH(QString, payee);
    QFETCH(bool, withPurpose);
    QFETCH(int, filler);
    QFETCH(int, limit);
    Register r;
    if (limit > 0) r.set(QStringLiteral("Hamel_W"), limit);
    const int hamelW = r.number(QStringLiteral("Hamel_W"));
    ChapOptions o = options();
    o.Chvaj = withPurpose;
    o.After_Darvajh = filler;
    ChequeInput in = cheque();
    in.payee = payee;
    ChequeCanvas canvas;
    composeCheque(r.dm, in, o, canvas);
    const templates::CanvasItem &item = canvas.item(ItemId::Payee);
    // Left, top and width come from Hamel_x, Hamel_y and Hamel_W; the height is checked only in
    // the two-line case.
    QCOMPARE(item.box, QRect(r.number(QStringLiteral("Hamel_x")), r.number(QStringLiteral("Hamel_y")), hamelW,
                             item.box.height()));
    const QString f = texts::kAfterPayee.at(filler);
    // Expected text is the trimmed payee, then kBabat and the trimmed purpose when Chvaj is on,
    // then three copies of kAfterPayee[filler]. Anything after that is only whitespace, and the
    // whole text reaches hamelW.
    QString expected = payee.trimmed();
    if (withPurpose) expected += texts::kBabat + in.purpose.trimmed();
    expected += f + f + f;
    if (limit == 0) {
      QVERIFY(item.text.startsWith(expected));
      QCOMPARE(item.text.mid(expected.size()).trimmed(), QString());
      QVERIFY(width(canvas, ItemId::Payee, item.text) >= hamelW);
      return;
    }
    // A name without blanks is cut where the line is full; nothing moves.
    const QStringList lines = item.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0) + lines.at(1).trimmed(), expected);
    QVERIFY(width(canvas, ItemId::Payee, lines.at(0)) >= hamelW);
    QVERIFY(width(canvas, ItemId::Payee, lines.at(0).chopped(1)) < hamelW);
    QCOMPARE(item.box.height(), 2 * layout96::lineHeight(item.font()));
  }

  // A payee too long for its line gets a face two points smaller, but never
  // one under 7 points; a template's face already smaller keeps its size.
  void payeeShrinksToALegibleSize_data() {
    // Rows cover a size shrunk by two (12 to 10), one clamped at 7 (8 to 7), and sizes already at
    // or below 7, which stay as they are.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("printed");
    QTest::newRow("12 points") << 12 << 10;
    QTest::newRow("8 points") << 8 << 7;
    QTest::newRow("7 points") << 7 << 7;
    QTest::newRow("6 points") << 6 << 6;
  }
  void payeeShrinksToALegibleSize() {
    QFETCH(int, size);
    QFETCH(int, printed);
    Register r;
    // The payee size lives in the Hame_Size column, while the position and width columns are named
    // Hamel_.
    r.set(QStringLiteral("Hame_Size"), size);
    // A width of 60 is narrow enough that this payee never fits at the template's size, so the
    // shrink rule always applies.
    r.set(QStringLiteral("Hamel_W"), 60);
    ChequeInput in = cheque();
    in.payee = QStringLiteral("شرکت بازرگاني پارس نوين");
    ChequeCanvas canvas;
    composeCheque(r.dm, in, options(), canvas);
    QCOMPARE(canvas.item(ItemId::Payee).pointSize, printed);
  }

  void dates_data() {
    QTest::addColumn<bool>("dateChar");
    QTest::addColumn<QString>("digits");
    // With DateChar off the slashes are dropped: 1394/02/05 becomes 13940205.
    QTest::newRow("packed") << false << QStringLiteral("13940205");
    QTest::newRow("as typed") << true << QStringLiteral("1394/02/05");
  }
  void dates() {
    QFETCH(bool, dateChar);
    QFETCH(QString, digits);
    Register r;
    ChapOptions o = options();
    o.DateChar = dateChar;
    ChequeCanvas canvas;
    composeCheque(r.dm, cheque(), o, canvas);
    QCOMPARE(canvas.item(ItemId::DateDigits).text, digits);
    QCOMPARE(canvas.item(ItemId::DateDigits).box.topLeft(),
             QPoint(r.number(QStringLiteral("Date_Adad_x")), r.number(QStringLiteral("Date_Adad_y"))));
    // The date in words ends where the template's sample date ended.
    const templates::CanvasItem &words = canvas.item(ItemId::DateWords);
    QCOMPARE(words.text, dateHarf(QStringLiteral("1394/02/05")));
    // The words are right-aligned: their right edge is On_Date_x plus the width of the template's
    // sample date Tarikh in the same font, so longer words grow leftward.
    QCOMPARE(words.box.left() + words.box.width(),
             r.number(QStringLiteral("On_Date_x")) +
                 width(canvas, ItemId::DateWords, r.column(QStringLiteral("Tarikh"))));
  }

  // With the columns untouched the stored R_M_x, R_M_y place is used. Setting either one to its
  // guard value from texts, or to 0, makes the composition fall back to (150, 120).
  void perforationGuard_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored place") << QString() << QString() << true;
    QTest::newRow("R_M_x 994") << QStringLiteral("R_M_x") << texts::kRMxGuard << false;
    QTest::newRow("R_M_x 0") << QStringLiteral("R_M_x") << QStringLiteral("0") << false;
    QTest::newRow("R_M_y 483") << QStringLiteral("R_M_y") << templates::texts::kGuardRBy << false;
    QTest::newRow("R_M_y 0") << QStringLiteral("R_M_y") << QStringLiteral("0") << false;
  }
  void perforationGuard() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, stored);
    Register r;
    if (!column.isEmpty()) r.set(column, value);
    ChequeCanvas canvas;
    composeCheque(r.dm, cheque(), options(), canvas);
    const QPoint expected = stored
                                ? QPoint(r.number(QStringLiteral("R_M_x")), r.number(QStringLiteral("R_M_y")))
                                : QPoint(150, 120);
    QCOMPARE(canvas.item(ItemId::Perforation).box.topLeft(), expected);
    // The perforation text is "#", the amount with commas, a blank and kRls, whatever the place.
    QCOMPARE(canvas.item(ItemId::Perforation).text, QStringLiteral("#1,250,000 ") + texts::kRls);
  }

  // Untouched columns give the stored layout. Setting Date_x, R_B_x or Date_y to a guard value
  // from texts, Date_x to 0, or emptying the face column Hamel_F_tah makes the composition fall
  // back to a fixed layout.
  void customTextGuard_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored layout") << QString() << QString() << true;
    QTest::newRow("Date_x 916") << QStringLiteral("Date_x") << templates::texts::kGuardDatex << false;
    QTest::newRow("Date_x 0") << QStringLiteral("Date_x") << QStringLiteral("0") << false;
    QTest::newRow("R_B_x 1028") << QStringLiteral("R_B_x") << templates::texts::kGuardRBx << false;
    QTest::newRow("Date_y 328") << QStringLiteral("Date_y") << templates::texts::kGuardDatey << false;
    QTest::newRow("no face") << QStringLiteral("Hamel_F_tah") << QString() << false;
  }
  void customTextGuard() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(bool, stored);
    Register r;
    if (!column.isEmpty()) r.set(column, value);
    ChequeCanvas canvas;
    // Read from a fresh canvas before composing, so it is the canvas's own default size.
    const int defaultSize = canvas.item(ItemId::CustomText).pointSize;
    composeCheque(r.dm, cheque(), options(), canvas);
    const templates::CanvasItem &item = canvas.item(ItemId::CustomText);
    QCOMPARE(item.text, cheque().customText);
    const int right = item.box.left() + item.box.width();
    if (stored) {
      // In the stored layout the point size comes from Date_y, the top from R_B_y, and the right
      // edge is R_B_x plus Date_x.
      QCOMPARE(item.pointSize, r.number(QStringLiteral("Date_y")));
      QCOMPARE(item.box.top(), r.number(QStringLiteral("R_B_y")));
      QCOMPARE(right, r.number(QStringLiteral("R_B_x")) + r.number(QStringLiteral("Date_x")));
    } else {
      QCOMPARE(item.pointSize, defaultSize);
      // The fallback layout uses top 328 and a right edge 498 plus the width of kCustomTextSample.
      QCOMPARE(item.box.top(), 328);
      QCOMPARE(right, 498 + width(canvas, ItemId::CustomText, texts::kCustomTextSample));
    }
  }

  // With Ryl on, the amount is read as tomans and the perforation shows rials, ten times as much:
  // 125,000 becomes #1,250,000. The largest 32-bit value is still accepted and one more is
  // refused. Commas in the input are accepted.
  void tomansAndTheirLimit_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("perforation"); // empty: refused
    QTest::newRow("125,000 tomans") << QStringLiteral("125,000") << QStringLiteral("#1,250,000 ");
    QTest::newRow("largest 32-bit") << QStringLiteral("2147483647") << QStringLiteral("#21,474,836,470 ");
    QTest::newRow("one beyond") << QStringLiteral("2147483648") << QString();
  }
  void tomansAndTheirLimit() {
    QFETCH(QString, amount);
    QFETCH(QString, perforation);
    Register r;
    ChapOptions o = options();
    o.Ryl = true;
    ChequeCanvas canvas;
    if (perforation.isEmpty()) {
      const QStringList before = snapshot(canvas);
      // A refused amount throws Error, and the snapshot proves the canvas was left untouched.
      QVERIFY_THROWS_EXCEPTION(Error, composeCheque(r.dm, cheque(amount), o, canvas));
      QCOMPARE(snapshot(canvas), before);
      return;
    }
    composeCheque(r.dm, cheque(amount), o, canvas);
    QCOMPARE(canvas.item(ItemId::Perforation).text, perforation + texts::kRls);
    // A long amount breaks in two lines, and the blank where it breaks goes.
    const QString words =
        QString(canvas.item(ItemId::AmountWords).text).replace(QLatin1Char('\r'), QLatin1Char(' '));
    QVERIFY(words.contains(QLatin1Char(' ') + texts::kToman));
    QVERIFY(!words.contains(texts::kRial));
  }

  // Each row changes one input, option or template column; message is a substring the error must
  // contain. Amounts from 0 to 999,999,999,999,999,999 pass the range check. Zero, a blank payee
  // and blank or mask dates give kCheckInput. The last row turns on two equivalence options
  // together.
  void failuresStopWithTheCanvasUntouched_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // a part of it
    QTest::newRow("no such template") << QStringLiteral("template") << QStringLiteral("نيست")
                                      << QStringLiteral("قالب چکي با نام «نيست» وجود ندارد.");
    QTest::newRow("empty column") << QStringLiteral("M_H_W") << QString() << QStringLiteral("M_H_W");
    QTest::newRow("non-numeric column") << QStringLiteral("Hamel_W") << QStringLiteral("abc")
                                        << QStringLiteral("مقدار «abc» عدد صحيح نيست.\nستون Hamel_W از قالب");
    QTest::newRow("empty M_A_Size is allowed, M_A_x is not")
        << QStringLiteral("M_A_x") << QString() << QStringLiteral("M_A_x");
    QTest::newRow("decimal amount") << QStringLiteral("amount") << QStringLiteral("1250.5")
                                    << QStringLiteral("1250.5");
    // Amounts without words: figures and words would differ on the cheque.
    const QString noWords = QStringLiteral(
        u"اين مبلغ به حروف نوشته نمي شود: مبلغ بايد عددي از صفر تا 999,999,999,999,999,999 باشد");
    QTest::newRow("10^18") << QStringLiteral("amount") << QStringLiteral("1000000000000000000") << noWords;
    QTest::newRow("beyond 64 bits") << QStringLiteral("amount")
                                    << QStringLiteral("1,234,000,000,000,000,000,000") << noWords;
    QTest::newRow("largest 64-bit value")
        << QStringLiteral("amount") << QStringLiteral("9223372036854775807") << noWords;
    QTest::newRow("negative") << QStringLiteral("amount") << QStringLiteral("-1250000") << noWords;
    QTest::newRow("smallest 64-bit value")
        << QStringLiteral("amount") << QStringLiteral("-9223372036854775808") << noWords;
    QTest::newRow("sign alone") << QStringLiteral("amount") << QStringLiteral("-") << QStringLiteral("«-»");
    // Dates: a day beyond its month, and texts that are not yyyy/mm/dd.
    QTest::newRow("30 Esfand of a common year") << QStringLiteral("date") << QStringLiteral("1404/12/30")
                                                << QStringLiteral(u"روز تاريخ صحيح نمي باشد");
    QTest::newRow("sign in the month")
        << QStringLiteral("date") << QStringLiteral("1404/+1/05") << QStringLiteral(u"تاريخ صحيح نمي باشد");
    QTest::newRow("trailing text") << QStringLiteral("date") << QStringLiteral("1404/01/05 x")
                                   << QStringLiteral(u"تاريخ صحيح نمي باشد");
    QTest::newRow("letters") << QStringLiteral("date") << QStringLiteral("1404/ab/05")
                             << QStringLiteral(u"تاريخ صحيح نمي باشد");
    QTest::newRow("zero amount") << QStringLiteral("amount") << QStringLiteral("0") << texts::kCheckInput;
    QTest::newRow("blank payee") << QStringLiteral("payee") << QStringLiteral("   ") << texts::kCheckInput;
    QTest::newRow("blank date") << QStringLiteral("date") << texts::kBlankDateSpaces << texts::kCheckInput;
    QTest::newRow("mask date") << QStringLiteral("date") << texts::kBlankDateMask << texts::kCheckInput;
    QTest::newRow("two equivalence options")
        << QStringLiteral("Moadel") << QStringLiteral("1")
        << QStringLiteral(
               "از «عدم معادل گيري»، «معادل غير رند» و «معادل رند» فقط يکي را مي توان انتخاب کرد.");
  }
  void failuresStopWithTheCanvasUntouched() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Register r;
    ChequeInput in = cheque();
    ChapOptions o = options();
    // The names template, amount, payee and date go to the input, Moadel sets two options at once,
    // and any other name is written as a template column.
    if (field == QLatin1String("template"))
      in.templateName = value;
    else if (field == QLatin1String("amount"))
      in.amount = value;
    else if (field == QLatin1String("payee"))
      in.payee = value;
    else if (field == QLatin1String("date"))
      in.date = value;
    else if (field == QLatin1String("Moadel"))
      o.Ryl = o.Moadel = true;
    else
      r.set(field, value);
    ChequeCanvas canvas;
    // Taken before composing, so the comparison after the Error shows that nothing on the canvas
    // changed.
    const QStringList before = snapshot(canvas);
    try {
      composeCheque(r.dm, in, o, canvas);
      // Reached only if composeCheque returns instead of throwing.
      QFAIL("the composition went on");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(canvas), before);
  }

  // Words broken over two lines lose the blank at the break.
  void largestAmountWithWords() {
    Register r;
    ChequeCanvas canvas;
    // The top of the accepted range; 10^18 is refused in the failure rows above.
    composeCheque(r.dm, cheque(QStringLiteral("999,999,999,999,999,999")), options(), canvas);
    QVERIFY(QString(canvas.item(ItemId::AmountWords).text)
                .replace(QLatin1Char('\r'), QLatin1Char(' '))
                .contains(QStringLiteral(
                    u"نهصد و نود و نه تريليارد و نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و "
                    u"نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه ريال")));
  }

  // Offsets that put the leaf wholly off the sheet would print a blank page.
  void leafOffTheSheetIsRefused_data() {
    // Position 1 turns on the offsets; Position_UD moves the leaf vertically, Position_LF
    // horizontally, and TLChap prints it sideways. A partial overlap with the sheet is still
    // accepted.
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("sideways");
    QTest::addColumn<bool>("refused");
    QTest::newRow("on the sheet") << 0 << 0 << false << false;
    QTest::newRow("partly off to the right") << 0 << 150 << false << false;
    QTest::newRow("below the sheet") << 300 << 0 << false << true;
    QTest::newRow("right of the sheet") << 0 << 220 << false << true;
    QTest::newRow("left of the sheet") << 0 << -400 << false << true;
    QTest::newRow("above the sheet") << -300 << 0 << false << true;
    QTest::newRow("sideways, below the sheet") << 220 << 0 << true << true;
  }
  void leafOffTheSheetIsRefused() {
    QFETCH(int, up);
    QFETCH(int, left);
    QFETCH(bool, sideways);
    QFETCH(bool, refused);
    Register r;
    ChapOptions o = options();
    o.Position = 1;
    o.Position_UD = up;
    o.Position_LF = left;
    o.TLChap = sideways;
    if (!refused) {
      // This overload composes without a canvas and returns only the page, which reachesSheet
      // checks.
      QVERIFY(reachesSheet(composeCheque(r.dm, cheque(), o)));
      return;
    }
    try {
      composeCheque(r.dm, cheque(), o);
      QFAIL("a page off the sheet was composed");
    } catch (const Error &e) {
      // Every refused row gives this same message, whichever side the leaf leaves the sheet on.
      QCOMPARE(e.message(), QStringLiteral(u"چک با اين فاصله ها بيرون از کاغذ چاپ مي شود: «فاصله از بالا و "
                                           u"پايين» و «فاصله از چپ و راست» را اصلاح کنيد"));
    }
  }

  void strikeThroughNeverShortens() {
    Register r;
    ChequeCanvas canvas;
    ChapOptions o = options();
    const PlacedPage first = composeCheque(r.dm, cheque(), o, canvas);
    const QString line = canvas.item(ItemId::StrikeThrough).text;
    const int limit = r.number(QStringLiteral("XXX_W"));
    // The strike-through text reaches XXX_W, and its box takes left, top and width from XXX_x,
    // XXX_y and XXX_W.
    QVERIFY(width(canvas, ItemId::StrikeThrough, line) >= limit);
    QCOMPARE(canvas.item(ItemId::StrikeThrough).box,
             QRect(r.number(QStringLiteral("XXX_x")), r.number(QStringLiteral("XXX_y")), limit,
                   canvas.item(ItemId::StrikeThrough).box.height()));
    // Again: the same page.
    const PlacedPage second = composeCheque(r.dm, cheque(), o, canvas);
    // Composing twice on the same canvas gives the same objects in the same order, with the same
    // texts and rects.
    QCOMPARE(second.objects.size(), first.objects.size());
    for (qsizetype i = 0; i < first.objects.size(); ++i) {
      QCOMPARE(second.objects.at(i).text, first.objects.at(i).text);
      QCOMPARE(second.objects.at(i).rect, first.objects.at(i).rect);
    }
    // A narrower strike width later keeps the longer line.
    r.set(QStringLiteral("XXX_W"), 20);
    composeCheque(r.dm, cheque(), o, canvas);
    QCOMPARE(canvas.item(ItemId::StrikeThrough).text, line);
  }

  void pageOfTheComposition() {
    Register r;
    ChapOptions o = options();
    o.P_Date = false;
    // Composed without a canvas, and with P_Date off.
    const PlacedPage page = composeCheque(r.dm, cheque(), o);
    QVERIFY(!page.picturePixels.isEmpty());
    const PageObject *payee = page.object(QStringLiteral("Memo4"));
    QVERIFY(payee);
    // The payee object is placed 80 units above and to the left of its template position.
    QCOMPARE(payee->rect.left(), r.number(QStringLiteral("Hamel_x")) - 80.0);
    QCOMPARE(payee->rect.top(), r.number(QStringLiteral("Hamel_y")) - 80.0);
    // With P_Date off, Memo1 and Memo5 are hidden while Memo6 stays visible and holds
    // kNoEndorsement.
    QVERIFY(!page.object(QStringLiteral("Memo1"))->visible);
    QVERIFY(!page.object(QStringLiteral("Memo5"))->visible);
    QVERIFY(page.object(QStringLiteral("Memo6"))->visible);
    QCOMPARE(page.object(QStringLiteral("Memo6"))->text, texts::kNoEndorsement);
  }
};

// QTEST_MAIN generates main, which runs every private slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestChequeComposition)
#include "test_cheque_composition.moc"
