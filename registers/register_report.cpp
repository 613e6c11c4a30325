/*
 * Builds a register's printable list and supplies its cell values. readLetterhead takes the
 * company lines and logo from the first Logo row. registerReport builds bands in this order: a
 * title band with the heading and company lines, a page header, one data band, and a total footer
 * for issued cheques only. The header and data cells come from the same column list, so each
 * heading sits over its column. Each data cell names its field as "[field]", and RegisterRows
 * resolves that name per row through a callback, caching the last row fetched.
 */
#include "registers/register_report.h"

#include "data/database.h"
#include "registers/register_texts.h"

#include <QSqlQuery>

namespace tarvand::registers {

using forms::Band;
using forms::BandKind;
using forms::HAlign;
using forms::ObjectKind;
using forms::Report;
using forms::ReportObject;

namespace {

const QString kFace = QStringLiteral("B Nazanin");
constexpr double kWidth = 277; // A4 landscape inside 10 mm margins
constexpr double kRow = 7;     // one data band
constexpr double kHeader = 9;  // the page header
constexpr double kTitle = 30;  // heading and company lines

ReportObject memo(const QString &name, const QRectF &rect, const QString &text, double size,
                  bool bold = false, HAlign align = HAlign::Right) {
  ReportObject o;
  o.kind = ObjectKind::Memo;
  o.name = name;
  o.rect = rect;
  o.text = text;
  o.fontFamily = kFace;
  o.fontSize = size;
  o.bold = bold;
  o.align = align;
  return o;
}

ReportObject frame(const QRectF &rect) {
  ReportObject o;
  o.kind = ObjectKind::Frame;
  o.rect = rect;
  o.lineWidth = 0.2;
  return o;
}

struct Column {
  QString heading;
  QString field;
  double width;
};

// Widths are in millimetres and a zero width takes the space left. For issued cheques the fixed
// columns sum to 12+50+32+24+24+28+35 = 205, so Babat gets 277 − 205 = 72. For received cheques
// they sum to 200, so babate gets 77.
QList<Column> columnsOf(Register reg) {
  // Right to left, as the page reads; the last column takes what is left.
  if (reg == Register::Outgoing)
    return {{texts::kReportRow, QStringLiteral("Num"), 12},
            {texts::kPayee, QStringLiteral("Darvajh"), 50},
            {texts::kHeadAmount, QStringLiteral("Mablagh_S"), 32},
            {texts::kHeadDate, QStringLiteral("DateSodorCheek"), 24},
            {texts::kHeadStatus, QStringLiteral("Condition"), 24},
            {texts::kChequeNumber, QStringLiteral("Sh_Cheek"), 28},
            {texts::kReportBank, QStringLiteral("Bank"), 35},
            {texts::kPurpose, QStringLiteral("Babat"), 0}};
  return {{texts::kReportRow, QStringLiteral("Num"), 12},
          {texts::kInDeliverer, QStringLiteral("TakeCh"), 55},
          {texts::kHeadAmount, QStringLiteral("mablagh_St"), 35},
          {texts::kHeadDate, QStringLiteral("tarikhsodor"), 26},
          {texts::kBank, QStringLiteral("bank"), 40},
          {texts::kChequeNumber, QStringLiteral("Sh_Ch"), 32},
          {texts::kPurpose, QStringLiteral("babate"), 0}};
}

} // namespace

std::optional<Letterhead> readLetterhead(Database &db) {
  // Only the first row counts. An empty Logo table gives nullopt, and the report then shows the
  // placeholder company lines and no logo.
  QSqlQuery q = db.query(QStringLiteral("SELECT ComanyN, Tell, Adress, Logo FROM Logo LIMIT 1"));
  if (!q.next()) return std::nullopt;
  return Letterhead{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toByteArray()};
}

Report registerReport(Register reg, const std::optional<Letterhead> &letterhead, qint64 total) {
  Report r;
  // The paper is given in portrait size with the landscape flag set, so the printable width is 297
  // − 10 − 10 = 277. That is the kWidth every position below is measured against.
  r.page.paper = QSizeF(210, 297);
  r.page.landscape = true;
  r.page.marginLeft = r.page.marginTop = r.page.marginRight = r.page.marginBottom = 10;

  Band title{BandKind::Title, kTitle, {}};
  const QString heading = reg == Register::Outgoing ? texts::kOutReportTitle : texts::kInReportTitle;
  // The heading is centred with x = 277 / 2 − 60 = 78.5 and a width of 120.
  title.objects << memo(QStringLiteral("Memo1"), QRectF(kWidth / 2 - 60, 2, 120, 10), heading, 16, true,
                        HAlign::Centre);
  const QString placeholder = texts::kCompanyPlaceholder;
  // The three company lines sit at y = 2, 10 and 18, each 7 high, inside the rightmost 110 mm.
  // They fit within the 30 mm title band.
  title.objects << memo(QStringLiteral("Memo4"), QRectF(kWidth - 110, 2, 110, 7),
                        letterhead ? texts::kCompany + letterhead->name : placeholder, 11);
  title.objects << memo(QStringLiteral("Memo5"), QRectF(kWidth - 110, 10, 110, 7),
                        letterhead ? texts::kPhone + letterhead->tell : placeholder, 11);
  title.objects << memo(QStringLiteral("Memo6"), QRectF(kWidth - 110, 18, 110, 7),
                        letterhead ? texts::kAddress + letterhead->address : placeholder, 11);
  ReportObject pic;
  pic.kind = ObjectKind::Picture;
  pic.name = QStringLiteral("Pic");
  // The logo box sits at the left, 40 × 27, and gets no picture when there is no letterhead.
  pic.rect = QRectF(0, 1, 40, 27);
  if (letterhead) pic.picture = letterhead->logo;
  title.objects << pic;

  Band header{BandKind::PageHeader, kHeader, {}};
  Band data{BandKind::Data, kRow, {}};
  // Columns are placed from the right edge leftward, subtracting each width in turn. The header
  // and data cells share the same x and width, so they line up. Each memo is inset 1 mm on both
  // sides to keep its text off the frame lines.
  double right = kWidth;
  for (const Column &c : columnsOf(reg)) {
    const double width = c.width > 0 ? c.width : right;
    const QRectF cell(right - width, 0, width, kHeader);
    header.objects << frame(cell)
                   << memo(QString(), cell.adjusted(1, 0, -1, 0), c.heading, 11, true, HAlign::Centre);
    const QRectF dataCell(right - width, 0, width, kRow);
    data.objects << frame(dataCell)
                 << memo(QString(), dataCell.adjusted(1, 0, -1, 0), QStringLiteral("[%1]").arg(c.field), 10,
                         false, HAlign::Centre);
    right -= width;
  }
  r.bands << title << header << data;

  // The caller passes the total and groupedAmount formats it. The label, the amount and the rial
  // text occupy 247–277, 197–245 and 177–195 from the left edge.
  if (reg == Register::Outgoing) {
    Band footer{BandKind::Footer, 12, {}};
    footer.objects << memo(QString(), QRectF(kWidth - 30, 3, 30, 8), texts::kReportTotal, 12, true)
                   << memo(QStringLiteral("m_all"), QRectF(kWidth - 80, 3, 48, 8), groupedAmount(total), 12,
                           true, HAlign::Centre)
                   << memo(QString(), QRectF(kWidth - 100, 3, 18, 8), texts::kRial, 12, true);
    r.bands << footer;
  }
  return r;
}

RegisterRows::RegisterRows(Register reg, qsizetype count, std::function<RegisterRow(qsizetype)> row)
    : mReg(reg), mCount(count), mRow(std::move(row)) {}

// A row outside 0..count−1 gives an empty string. Num is the 1-based position, computed without a
// fetch. Any other column calls mRow only when the row differs from the cached one, so reading a
// row's columns in turn costs one fetch. The mutable cache allows this inside a const method.
QString RegisterRows::value(qsizetype row, const QString &column) const {
  if (row < 0 || row >= mCount) return QString();
  if (column.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0) return QString::number(row + 1);
  if (row != mCachedIndex) {
    mCached = mRow(row);
    mCachedIndex = row;
  }
  const RegisterRow &r = mCached;
  // Names are matched in lower case. Issued cheques also answer mablagh, the unseparated amount.
  // Received cheques also answer givech, vajh and shobe, which the data band does not name. An
  // unknown name gives an empty string.
  const QString c = column.toLower();
  if (mReg == Register::Outgoing) {
    if (c == QLatin1String("darvajh")) return r.payee;
    if (c == QLatin1String("mablagh_s")) return r.amountShown;
    if (c == QLatin1String("mablagh")) return r.amount;
    if (c == QLatin1String("datesodorcheek")) return r.date;
    if (c == QLatin1String("condition")) return r.status;
    if (c == QLatin1String("sh_cheek")) return r.number;
    if (c == QLatin1String("bank")) return r.bank;
    if (c == QLatin1String("babat")) return r.purpose;
    return QString();
  }
  if (c == QLatin1String("givech")) return r.receiver;
  if (c == QLatin1String("takech")) return r.deliverer;
  if (c == QLatin1String("mablagh_st")) return r.amountShown;
  if (c == QLatin1String("tarikhsodor")) return r.date;
  if (c == QLatin1String("bank")) return r.bank;
  if (c == QLatin1String("sh_ch")) return r.number;
  if (c == QLatin1String("babate")) return r.purpose;
  if (c == QLatin1String("vajh")) return r.payee;
  if (c == QLatin1String("shobe")) return r.branch;
  return QString();
}

} // namespace tarvand::registers
