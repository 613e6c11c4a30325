/*
 * Builds the three built-in form designs, a receipt, a cash order and a payment order, as Reports
 * in millimetres on an A5 page. Small helpers make memos, underlines and frames. line() lays out a
 * row of fixed labels and named values from the right edge leftwards. It measures each label with
 * the real font so that a value starts just after it, and it shares the remaining room among
 * values that have no width. Each named memo carries a sample text, and builtinForm picks the
 * design by FormKind.
 */
#include "forms/builtin_forms.h"

#include "forms/form_kind.h"
#include "forms/form_texts.h"
#include "forms/report.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "text/add2harf.h"

#include <QFont>

namespace tarvand::forms {
namespace {

const QString kFace = QStringLiteral("B Nazanin");
constexpr double kTextSize = 12;
constexpr double kLabelGap = 1.5; // between a label and its value
constexpr double kPieceGap = 3;   // between a value and the next label

// Every memo uses the one face; by default it is 12, regular, aligned right and right to left.
ReportObject memo(const QString &name, const QRectF &rect, const QString &text, double size = kTextSize,
                  bool bold = false, HAlign align = HAlign::Right, bool rightToLeft = true) {
  ReportObject o;
  o.kind = ObjectKind::Memo;
  o.name = name;
  o.rect = rect;
  o.text = text;
  o.fontFamily = kFace;
  o.fontSize = size;
  o.bold = bold;
  o.align = align;
  o.rightToLeft = rightToLeft;
  return o;
}

// A line or frame that has only a rectangle and a pen width; a Line is given a rectangle of height
// 0.
ReportObject stroke(ObjectKind kind, const QRectF &rect, double pen) {
  ReportObject o;
  o.kind = kind;
  o.rect = rect;
  o.lineWidth = pen;
  return o;
}

// Width of a fixed text as it prints, in millimetres.
double labelWidth(const QString &text, double size = kTextSize) {
  // The size is cut to a whole number, so 12 measures as 12 but 10.5 would measure as 10.
  const QFont font = fonts::font(kFace, static_cast<int>(size), false);
  // The text is measured in the layout device's pixels, then divided by layout96::kPixelsPerMm.
  return layout96::textSize(font, text, Qt::RightToLeft).width() / layout96::kPixelsPerMm;
}

// One piece of a line: a fixed text, or a named value of `width` mm (0: an
// equal share of what the fixed pieces leave).
struct Piece {
  QString label;
  QString name;
  double width = 0;
  QString sample;
  bool leftToRight = false;
  bool wrap = false;
};

Piece label(const QString &text) {
  return Piece{text, {}, 0, {}, false, false};
}
Piece value(const QString &name, const QString &sample, double width = 0, bool leftToRight = false) {
  return Piece{{}, name, width, sample, leftToRight, false};
}

// A line of the form from `right` leftwards to `left`, each value right after
// its label and underlined where it is written.
void line(Report &r, double y, double height, double left, double right, QList<Piece> pieces) {
  double fixed = 0;
  int shares = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    Piece &p = pieces[i];
    // A label's width is always measured, whatever width the Piece held.
    if (!p.label.isEmpty()) p.width = labelWidth(p.label);
    if (p.name.isEmpty() || p.width > 0)
      fixed += p.width;
    else
      ++shares;
    // A gap comes before every piece but the first: 1.5 mm after a label and 3 mm after a value.
    if (i > 0) fixed += pieces.at(i - 1).label.isEmpty() ? kPieceGap : kLabelGap;
  }
  // Values without a width split what is left equally, never below 10 mm each, so a crowded row
  // can run past `left`. Example: right − left = 128, one 20 mm label and one open value give
  // fixed 21.5 and a share of 106.5.
  const double share = shares ? std::max(10.0, (right - left - fixed) / shares) : 0;
  double x = right;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    const Piece &p = pieces.at(i);
    // A label, or a value with a width, keeps its width; only an open value takes the share.
    const double w = p.label.isEmpty() && p.width <= 0 ? share : p.width;
    // A value that wraps (the amount in words) takes two lines' room.
    const QRectF box = p.wrap ? QRectF(x - w, y - 1.5, w, height + 3) : QRectF(x - w, y, w, height);
    if (!p.label.isEmpty()) {
      r.objects.append(memo(QString(), box, p.label));
    } else {
      // Values print bold and centred with their sample text, right to left unless marked
      // leftToRight, and get a thin underline 0.5 mm above the box's bottom.
      ReportObject m = memo(p.name, box, p.sample, kTextSize, true, HAlign::Centre, !p.leftToRight);
      m.wordWrap = p.wrap;
      r.objects.append(m);
      r.objects.append(
          stroke(ObjectKind::Line, QRectF(box.left(), box.bottom() - 0.5, box.width(), 0), 0.15));
    }
    // Continuing the example with right = 133: the label fills 113–133, x drops to 111.5, and the
    // value fills 5–111.5.
    x -= w + (p.label.isEmpty() ? kPieceGap : kLabelGap);
  }
}

ReportObject picture(const QRectF &rect) {
  ReportObject o;
  o.kind = ObjectKind::Picture;
  o.name = logoPicture();
  o.rect = rect;
  // Empty: without a company row nothing prints there, rather than a mark
  // that is nobody's logo.
  return o;
}

// "تاريخ" and "شماره" with their values, one under the other, at the top
// left; labels in a column, values in the next.
void dateAndNumber(Report &r, double left, double labelRight) {
  // The label column is as wide as the wider of the two labels, so both values start at the same
  // x.
  const double labels = std::max(labelWidth(texts::kDate), labelWidth(texts::kNumber));
  const double valueRight = labelRight - labels - kLabelGap;
  for (int i = 0; i < 2; ++i) {
    // Rows at y 6 and 15, each 7 mm high, with the underline 6.5 mm down.
    const double y = 6 + i * 9;
    r.objects.append(
        memo(QString(), QRectF(labelRight - labels, y, labels, 7), i == 0 ? texts::kDate : texts::kNumber));
    r.objects.append(memo(i == 0 ? QStringLiteral("Date") : QStringLiteral("shsanad"),
                          QRectF(left, y, valueRight - left, 7),
                          i == 0 ? QStringLiteral("1394/02/05") : QStringLiteral("125"), kTextSize, true,
                          HAlign::Centre, false));
    r.objects.append(stroke(ObjectKind::Line, QRectF(left, y + 6.5, valueRight - left, 0), 0.15));
  }
}

ReportObject frameRound(const PageSetup &page) {
  const QSizeF s = page.printableSize();
  // The frame spans the whole printable size from 0,0, so object positions here count from the
  // printable area's corner.
  return stroke(ObjectKind::Frame, QRectF(0, 0, s.width(), s.height()), 0.6);
}

// Three signature places across the foot of the page, right to left.
void signatures(Report &r, double y, double width, const QStringList &who) {
  // Leaves 4 mm at each side and splits the rest; with W 138 and three names, each column is about
  // 43.3 mm and the first ends 4 mm from the right.
  const double column = (width - 8) / who.size();
  for (qsizetype i = 0; i < who.size(); ++i) {
    const double right = width - 4 - i * column;
    r.objects.append(
        memo(QString(), QRectF(right - column, y, column, 8), who.at(i), kTextSize, true, HAlign::Centre));
  }
}

Report receipt() {
  Report r;
  r.page.paper = QSizeF(148, 210);
  r.page.landscape = true;
  r.page.copies = 2;
  const double W = r.page.printableSize().width(); // 190
  r.objects.append(frameRound(r.page));
  r.objects.append(picture(QRectF(W - 32, 3, 28, 16)));
  r.objects.append(memo(companyMemo(FormKind::RSP), QRectF(W - 52, 20, 48, 7), QStringLiteral(" نام شرکت"),
                        11, true, HAlign::Centre));
  r.objects.append(
      memo(QString(), QRectF(W / 2 - 30, 6, 60, 12), texts::kReceiptTitle, 20, true, HAlign::Centre));
  dateAndNumber(r, 5, 52);
  const double left = 6;
  const double right = W - 6;
  const double pitch = 13;
  double y = 32;
  // The amount in words takes the open share of the first row and wraps within it, while the
  // figure keeps 34 mm.
  Piece words = value(QStringLiteral("M_S"), Add2Harf(1250000));
  words.wrap = true;
  line(r, y, 10, left, right,
       {label(texts::kOneChequeOf), words, label(texts::kRial),
        value(QStringLiteral("M_A"), QStringLiteral("1,250,000"), 34, true), label(texts::kRial)});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kOnDate), value(QStringLiteral("DateCheek"), QStringLiteral("1394/03/01"), 28, true),
        label(texts::kChequeNumber), value(QStringLiteral("Sh_Cheek"), QStringLiteral("245871"), 30, true),
        label(texts::kFromBank), value(QStringLiteral("Bank"), QStringLiteral("ملت"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kBranch), value(QStringLiteral("Shobe"), QStringLiteral("مرکزي"), 40),
        label(texts::kPayeeMrMrsCompany), value(QStringLiteral("Darvajh"), QStringLiteral("علي رضايي"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kFor), value(QStringLiteral("Babat"), QStringLiteral("خريد کالا"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kByMrMrsCompany), value(QStringLiteral("Dahande"), QStringLiteral("حسن احمدي")),
        label(texts::kToMe), value(QStringLiteral("Girande"), QStringLiteral("مريم کريمي"))});
  // Rows sit at y 32, 45, 58, 71 and 84; the closing line goes 12 mm lower, at 96, and the footer
  // at 106.
  y += pitch - 1;
  r.objects.append(memo(QString(), QRectF(left, y, 50, 9), texts::kDelivered, kTextSize, true, HAlign::Left));
  // The page footer: who hands over at the right, who takes at the left,
  // with room to sign under each.
  const double foot = y + 10;
  r.objects.append(
      memo(QString(), QRectF(W - 64, foot, 60, 8), texts::kDeliverer, kTextSize, true, HAlign::Centre));
  r.objects.append(
      memo(QString(), QRectF(4, foot, 60, 8), texts::kReceiver, kTextSize, true, HAlign::Centre));
  return r;
}

Report paymentOrder() {
  Report r;
  r.page.paper = QSizeF(148, 210);
  // All four margins are set to 5 here, while the other two forms keep the page's default margins.
  r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 5;
  r.page.copies = 2;
  const double W = r.page.printableSize().width(); // 138
  r.objects.append(frameRound(r.page));
  r.objects.append(picture(QRectF(W - 30, 3, 26, 16)));
  r.objects.append(memo(companyMemo(FormKind::DSOne), QRectF(W - 44, 20, 42, 7), QStringLiteral("نام شرکت"),
                        10, true, HAlign::Centre));
  r.objects.append(
      memo(QString(), QRectF(W / 2 - 25, 4, 50, 8), texts::kInTheName, 12, false, HAlign::Centre));
  r.objects.append(
      memo(QString(), QRectF(W / 2 - 28, 12, 56, 11), texts::kPaymentOrder, 18, true, HAlign::Centre));
  dateAndNumber(r, 4, 40);
  // A rule under the header across the page, 2 mm in from each side.
  r.objects.append(stroke(ObjectKind::Line, QRectF(2, 31, W - 4, 0), 0.4));
  const double left = 5;
  const double right = W - 5;
  const double pitch = 15;
  double y = 38;
  line(
      r, y, 10, left, right,
      {label(texts::kAccordingToBlank), value(QStringLiteral("Tebghe"), QStringLiteral("نامه شماره 12/45"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kPleaseIssue), value(QStringLiteral("jamecheek"), QStringLiteral("1,250,000"), 0, true),
        label(texts::kRialBlank)});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kOnDateBlank), value(QStringLiteral("Date2"), QStringLiteral("1394/03/01"), 28, true),
        label(texts::kFromBank), value(QStringLiteral("Bank"), QStringLiteral("ملت"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kBranch), value(QStringLiteral("Shobe"), QStringLiteral("مرکزي")),
        label(texts::kAccountNumber), value(QStringLiteral("jari"), QStringLiteral("1234567890"), 0, true)});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kChequeNumber), value(QStringLiteral("shcheeck"), QStringLiteral("245871"), 0, true),
        label(texts::kPayeeBlank), value(QStringLiteral("Darvajh"), QStringLiteral("علي رضايي"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kFor), value(QStringLiteral("babat"), QStringLiteral("خريد کالا"))});
  // Rows run from 38 to 113, every 15 mm; the request line goes at 131, the rule at 149 and the
  // signatures at 155.
  y += pitch + 3;
  r.objects.append(
      memo(QString(), QRectF(left, y, 50, 9), texts::kPleaseAgree, kTextSize, true, HAlign::Left));
  y += 18;
  r.objects.append(stroke(ObjectKind::Line, QRectF(2, y, W - 4, 0), 0.4));
  signatures(r, y + 6, W, {texts::kPreparedBy, texts::kFinanceManager, texts::kManagingDirector});
  return r;
}

Report cashOrder() {
  Report r;
  r.page.paper = QSizeF(148, 210);
  r.page.copies = 1;
  const double W = r.page.printableSize().width(); // 128
  r.objects.append(frameRound(r.page));
  r.objects.append(picture(QRectF(W - 28, 3, 24, 16)));
  r.objects.append(
      memo(QString(), QRectF(W / 2 - 25, 4, 50, 8), texts::kInTheName, 12, false, HAlign::Centre));
  // Here the title itself is the named company memo, while the other two forms keep a separate
  // company memo under the logo.
  r.objects.append(memo(companyMemo(FormKind::RSN), QRectF(W / 2 - 30, 13, 60, 10), texts::kCashOrderTitle,
                        16, true, HAlign::Centre));
  dateAndNumber(r, 4, 38);
  const double left = 5;
  const double right = W - 5;
  r.objects.append(stroke(ObjectKind::Line, QRectF(2, 31, W - 4, 0), 0.4));
  // Wider spacing of 20 mm for four rows at 44, 64, 84 and 104; the request line follows at 124
  // and the signatures at 150.
  const double pitch = 20;
  double y = 44;
  line(r, y, 10, left, right,
       {label(texts::kAccordingTo), value(QStringLiteral("Tebghe"), QStringLiteral("نامه شماره 12/45"))});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kForCash), value(QStringLiteral("jamecheek"), QStringLiteral("1,250,000"), 0, true),
        label(texts::kRialBlank)});
  y += pitch;
  line(r, y, 10, left, right,
       {label(texts::kPayeeBlank), value(QStringLiteral("Darvajh"), QStringLiteral("علي رضايي"))});
  y += pitch;
  line(r, y, 10, left, right, {label(texts::kFor), value(QStringLiteral("babat"), QStringLiteral("تنخواه"))});
  y += pitch;
  r.objects.append(
      memo(QString(), QRectF(left, y, 50, 9), texts::kPleaseAgree, kTextSize, true, HAlign::Left));
  signatures(r, y + 26, W, {texts::kPreparedBy, texts::kFinanceManager, texts::kManagingDirector});
  return r;
}

} // namespace

Report builtinForm(FormKind kind) {
  switch (kind) {
  case FormKind::RSP:
    return receipt();
  case FormKind::RSN:
    return cashOrder();
  case FormKind::DSOne:
    return paymentOrder();
  }
  // A FormKind outside the three cases gets an empty Report.
  return Report();
}

} // namespace tarvand::forms
