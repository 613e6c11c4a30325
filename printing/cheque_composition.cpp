#include "printing/cheque_composition.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "printing/composition_texts.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "templates/shaped_text.h"
#include "templates/template_row.h"
#include "templates/text_fit.h"
#include "text/add2harf.h"
#include "text/date_text.h"
#include "text/money_text.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvand::printing {

using templates::ChequeCanvas;
using templates::ItemId;
using templates::TemplateRow;

namespace {

QString col(const char *name) {
  return QString::fromLatin1(name);
}

QString pick(const QStringList &list, int index) {
  return index >= 0 && index < list.size() ? list.at(index) : QString();
}

// A point size the font engine accepts; a shrink never takes a text to nothing.
int usableSize(int points) {
  return std::max(1, points);
}

// How an item measures a text: in its font and its reading order, with the
// advances the text prints at.
struct Measure {
  QFont font;
  Qt::LayoutDirection direction = Qt::RightToLeft;
  int width(const QString &text) const { return layout96::textWidth(font, text, direction); }
  double exactWidth(const QString &text) const { return fonts::ShapedText(font, text, direction).width(); }
};

Measure measureOf(const ChequeCanvas &canvas, ItemId id) {
  const templates::CanvasItem &item = canvas.item(id);
  return {item.font(), item.direction()};
}

// Box of a text of one or two lines (CARRIAGE RETURN between them): the
// widest line by the number of lines.
QSize textBox(const Measure &m, const QString &text) {
  const QStringList lines = text.split(QLatin1Char('\r'));
  int width = 0;
  for (const QString &line : lines)
    width = std::max(width, m.width(line));
  return {width, layout96::lineHeight(m.font) * static_cast<int>(lines.size())};
}

// The canvas measures one line; a broken text needs its box set from its lines,
// keeping the edge the item is anchored by.
void setItemText(ChequeCanvas &canvas, ItemId id, const QString &text) {
  const QRect before = canvas.item(id).box;
  canvas.setText(id, text);
  if (!text.contains(QLatin1Char('\r'))) return;
  const templates::CanvasItem &item = canvas.item(id);
  const QSize size = textBox(measureOf(canvas, id), text);
  const int left = item.anchoredRight() ? before.left() + before.width() - size.width() : before.left();
  canvas.setGeometry(id, QRect(QPoint(left, before.top()), size));
}

// `text` with `count` pads after it, or in front of it.
QString padded(const QString &text, const QString &pad, qsizetype count, bool front) {
  const QString pads = pad.repeated(count);
  return front ? pads + text : text + pads;
}

// `text` with as few pads as make it reach `width` (with `strictlyWider`,
// pass it); a pad that adds no width (an empty filler) ends the padding
// instead of spinning. Each pad widens the text, so the count is estimated
// from the first pad's width and then corrected a pad at a time, every guess
// measured on the whole text: a few measurements where one per pad would
// shape a line a hundred times.
QString padUntil(const Measure &m, const QString &text, int width, const QString &pad, bool front,
                 bool strictlyWider) {
  const auto reached = [&](int w) { return strictlyWider ? w > width : w >= width; };
  const int current = m.width(text);
  if (current >= width || pad.isEmpty()) return text;
  const int first = m.width(padded(text, pad, 1, front));
  if (first <= current || reached(first)) return first <= current ? text : padded(text, pad, 1, front);
  const double step = m.exactWidth(padded(text, pad, 1, front)) - m.exactWidth(text);
  qsizetype count = std::max<qsizetype>(1, qsizetype(std::ceil((width - m.exactWidth(text)) / step)));
  int w = m.width(padded(text, pad, count, front));
  if (reached(w)) {
    while (count > 1 && reached(m.width(padded(text, pad, count - 1, front))))
      --count;
  } else {
    while (!reached(w)) {
      const int next = m.width(padded(text, pad, count + 1, front));
      if (next <= w) break;
      ++count;
      w = next;
    }
  }
  return padded(text, pad, count, front);
}

// Appends `pad` until `text` is at least `width` wide in `font`. With
// `strictlyWider` a text narrower than the width grows until it is wider;
// one exactly as wide stays.
QString padTo(const Measure &m, const QString &text, int width, const QString &pad,
              bool strictlyWider = false) {
  return padUntil(m, text, width, pad, false, strictlyWider);
}

// A text narrower than the width gets `pad` in front until it is wider.
QString padFrontTo(const Measure &m, const QString &text, int width, const QString &pad) {
  return padUntil(m, text, width, pad, true, true);
}

// Every number column a composition reads, read once before the canvas is
// touched, so that a bad template stops the cheque with the canvas as it was.
struct Numbers {
  int amountSize = 14;
  int amountX = 0, amountY = 0;
  std::optional<int> amountWidth; // M_A_Size; empty: no fixed width
  int wordsSize = 0, wordsX = 0, wordsY = 0, wordsWidth = 0;
  int dateWordsSize = 0, dateWordsX = 0, dateWordsY = 0;
  int dateDigitsSize = 0, dateDigitsX = 0, dateDigitsY = 0;
  int payeeSize = 0, payeeX = 0, payeeY = 0, payeeWidth = 0;
  int noteX = 0, noteY = 0;
  int strikeX = 0, strikeY = 0, strikeWidth = 0;
  bool perforationPlaced = false;
  int perforationX = 150, perforationY = 120;
  bool customPlaced = false;
  int customX = 498, customY = 328, customSize = 0, customWidth = 0;
  std::optional<templates::NationalIdLayout> nationalId; // nullopt: not placed
};

int number(const TemplateRow &row, const ChequeInput &input, const char *column) {
  try {
    return row.number(col(column));
  } catch (const Error &e) {
    throw Error(QStringLiteral("%1\nستون %2 از قالب «%3»").arg(e.message(), col(column), input.templateName));
  }
}

Numbers readNumbers(const TemplateRow &row, const ChequeInput &input) {
  Numbers n;
  auto num = [&](const char *column) { return number(row, input, column); };
  n.amountSize = templates::amountFontSize(num("M_A_x_tah"));
  n.amountX = num("M_A_x");
  n.amountY = num("M_A_y");
  if (!row.text(col("M_A_Size")).isEmpty()) n.amountWidth = num("M_A_Size");
  n.wordsSize = num("M_H_Size");
  n.wordsX = num("M_H_x");
  n.wordsY = num("M_H_y");
  n.wordsWidth = num("M_H_W");
  n.dateWordsSize = num("On_Date_Size");
  n.dateWordsX = num("On_Date_x");
  n.dateWordsY = num("On_Date_y");
  n.dateDigitsSize = num("Date_Adad_Size");
  n.dateDigitsX = num("Date_Adad_x");
  n.dateDigitsY = num("Date_Adad_y");
  n.payeeSize = num("Hame_Size");
  n.payeeX = num("Hamel_x");
  n.payeeY = num("Hamel_y");
  n.payeeWidth = num("Hamel_W");
  n.noteX = num("Posht_x");
  n.noteY = num("Posht_y");
  n.strikeX = num("XXX_x");
  n.strikeY = num("XXX_y");
  n.strikeWidth = num("XXX_W");
  n.perforationPlaced = templates::perforationUsable(row);
  if (n.perforationPlaced) {
    n.perforationX = num("R_M_x");
    n.perforationY = num("R_M_y");
  }
  n.customPlaced = templates::customTextUsable(row, templates::CustomTextGuard::Printing);
  if (n.customPlaced) {
    n.customX = num("R_B_x");
    n.customY = num("R_B_y");
    n.customSize = num("Date_y");
    n.customWidth = num("Date_x");
  }
  try {
    n.nationalId = templates::nationalIdLayout(row);
  } catch (const Error &e) {
    throw Error(QStringLiteral("%1\nستون CodeMelli از قالب «%2»").arg(e.message(), input.templateName));
  }
  return n;
}

void placeAt(ChequeCanvas &canvas, ItemId id, int left, int top) {
  canvas.setLeft(id, left);
  canvas.setTop(id, top);
}

// The national ID as the figures of the other items print: Persian and
// Arabic-Indic digits become the digits the template's face draws.
QString nationalIdText(const QString &typed) {
  return money::latinNumerals(typed.trimmed());
}

// Only on leaves whose template places it, and only with a value: an empty
// box stays empty rather than printing the designer's sample.
void composeNationalId(ChequeCanvas &canvas, const Numbers &n, const ChequeInput &input) {
  const ItemId id = ItemId::NationalId;
  const QString text = nationalIdText(input.nationalId);
  if (!n.nationalId || text.isEmpty()) {
    canvas.setVisible(id, false);
    return;
  }
  const templates::NationalIdLayout &l = *n.nationalId;
  if (!l.face.isEmpty()) canvas.setFace(id, l.face);
  if (l.pointSize) canvas.setPointSize(id, usableSize(*l.pointSize));
  canvas.setText(id, text);
  // A fixed box holds the number on one line: the figures shrink a point at a
  // time until they fit, never broken or padded.
  if (l.width) {
    while (canvas.item(id).box.width() > *l.width && canvas.item(id).pointSize > 1)
      canvas.setPointSize(id, canvas.item(id).pointSize - 1);
    canvas.setWidth(id, *l.width);
  }
  placeAt(canvas, id, l.left, l.top);
  canvas.setVisible(id, true);
}

bool blankDate(const QString &date) {
  return date.trimmed().isEmpty() || date == texts::kBlankDateMask || date == texts::kBlankDateSpaces ||
         isBlankDateText(date);
}

constexpr qint64 kTomanLimit = std::numeric_limits<qint32>::max();

// Right-to-left items that keep the right edge of their template sample: the
// new text ends where the sample ended.
void setRightAnchored(ChequeCanvas &canvas, ItemId id, const QString &text, int right, int top) {
  const QSize size = textBox(measureOf(canvas, id), text);
  canvas.setText(id, text);
  canvas.setGeometry(id, QRect(right - size.width(), top, size.width(), size.height()));
}

void composeOnto(ChequeCanvas &canvas, const TemplateRow &row, const Numbers &n, const ChequeInput &input,
                 const ChapOptions &options, qint64 amount) {
  const QString wordsFiller = afterWordsFiller(options);
  const QString digitsFiller = afterDigitsFiller(options);
  const QString payeeFiller = afterPayeeFiller(options);
  const QString separator = digitSeparator(options);

  // The picture; one that does not decode leaves the canvas picture as it was.
  // The same bytes as the canvas holds are not decoded again: a batch prints
  // one leaf a thousand times.
  if (row.image() != canvas.pictureBytes()) {
    const QImage picture = templates::decodePicture(row.image());
    if (!picture.isNull()) canvas.setPicture(picture, row.image());
  }

  // Amount in digits: the template's sample first, which stays when M_A_Align
  // names no direction.
  canvas.setText(ItemId::AmountDigits, row.text(col("M_A_tah_txt")));
  const QString grouped = groupDigits(amount);
  const QString digits = separator == QLatin1String(" ")
                             ? QString::number(amount)
                             : QString(grouped).replace(QLatin1Char(','), separator);
  fixM_A(canvas, row, digits, digitsFiller);

  canvas.setPointSize(ItemId::AmountWords, usableSize(n.wordsSize));
  canvas.setPointSize(ItemId::DateWords, usableSize(n.dateWordsSize));
  canvas.setPointSize(ItemId::Payee, usableSize(n.payeeSize));
  canvas.setPointSize(ItemId::DateDigits, usableSize(n.dateDigitsSize));

  // Perforation amount: its text as the amount field shows it.
  canvas.setText(ItemId::Perforation, perforationText(amount, options));
  placeAt(canvas, ItemId::Perforation, n.perforationX, n.perforationY);

  // Custom text: it ends where the template's custom-text box ends, or where
  // the default sample ends at its default place.
  int customRight = 0;
  if (n.customPlaced) {
    canvas.setFace(ItemId::CustomText, row.text(col("Hamel_F_tah")));
    canvas.setPointSize(ItemId::CustomText, usableSize(n.customSize));
    customRight = n.customX + n.customWidth;
  } else {
    customRight = n.customX + measureOf(canvas, ItemId::CustomText).width(texts::kCustomTextSample);
  }
  setRightAnchored(canvas, ItemId::CustomText, input.customText, customRight, n.customY);

  canvas.setFace(ItemId::DateDigits, row.text(col("Date_Adade_F")));
  canvas.setFace(ItemId::DateWords, row.text(col("On_Date_F")));
  canvas.setFace(ItemId::AmountWords, row.text(col("M_H_F")));
  canvas.setFace(ItemId::NoEndorsement, row.text(col("Posht_F")));
  canvas.setFace(ItemId::Payee, row.text(col("Hamel_F")));

  canvas.setText(ItemId::NoEndorsement, texts::kNoEndorsement);
  placeAt(canvas, ItemId::NoEndorsement, n.noteX, n.noteY);

  // Amount in words: fitted to its line, then placed at its left edge.
  fitToWidth(canvas, ItemId::AmountWords, QLatin1Char(' ') + amountWords(amount, options), n.wordsWidth,
             wordsFiller, 4);
  placeAt(canvas, ItemId::AmountWords, n.wordsX, n.wordsY);

  // Strike-through line: it grows by the words' filler up to its width and is
  // never cut back, so the line of the last print stays at least as long.
  {
    const QString line = padTo(measureOf(canvas, ItemId::StrikeThrough),
                               canvas.item(ItemId::StrikeThrough).text, n.strikeWidth, wordsFiller);
    canvas.setText(ItemId::StrikeThrough, line);
    canvas.setGeometry(ItemId::StrikeThrough, QRect(n.strikeX, n.strikeY, n.strikeWidth,
                                                    canvas.item(ItemId::StrikeThrough).box.height()));
  }

  // Dates: the words end where the template's sample date ended.
  {
    const int right = n.dateWordsX + measureOf(canvas, ItemId::DateWords).width(row.text(col("Tarikh")));
    setRightAnchored(canvas, ItemId::DateWords, dateHarf(input.date), right, n.dateWordsY);
  }
  canvas.setText(ItemId::DateDigits, options.DateChar ? input.date : datePacked(input.date));
  placeAt(canvas, ItemId::DateDigits, n.dateDigitsX, n.dateDigitsY);

  fixsize(canvas, row, input.payee, input.purpose, options.Chvaj, payeeFiller);
  composeNationalId(canvas, n, input);
}

} // namespace

QString afterWordsFiller(const ChapOptions &options) {
  return pick(texts::kAfterWords, options.End);
}

QString afterDigitsFiller(const ChapOptions &options) {
  const QString f = pick(texts::kAfterDigits, options.EndDash);
  return f.isEmpty() ? QStringLiteral(" ") : f;
}

QString afterPayeeFiller(const ChapOptions &options) {
  return pick(texts::kAfterPayee, options.After_Darvajh);
}

QString digitSeparator(const ChapOptions &options) {
  const QString s = pick(texts::kSeparators, options.chmablagh);
  return s.isEmpty() ? QStringLiteral(",") : s;
}

qint64 amountValue(const QString &field) {
  QString plain = money::latinNumerals(field.trimmed());
  plain.remove(QLatin1Char(','));
  if (plain.isEmpty()) return 0;
  const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  const QStringView unsignedPart = QStringView(plain).mid(plain.startsWith(u'-') ? 1 : 0);
  const bool number =
      !unsignedPart.isEmpty() && std::all_of(unsignedPart.cbegin(), unsignedPart.cend(), isDigit);
  if (!number) {
    if (plain.contains(QLatin1Char('.'))) throw Error(money::kNotWholeAmount.arg(quotedInput(field)));
    throw Error(money::kNotAnAmount.arg(quotedInput(field)));
  }
  // A whole number, but one without words (negative, or 10^18 and more, even
  // beyond 64 bits) would print figures that its words do not match.
  bool ok = false;
  const qint64 value = plain.toLongLong(&ok, 10);
  if (!ok || !hasHarf(value)) throw Error(money::kAmountWithoutWords);
  return value;
}

void checkChequeInput(const ChequeInput &input, const ChapOptions &options) {
  if (input.payee.trimmed().isEmpty() || blankDate(input.date) || amountValue(input.amount) == 0)
    throw Error(texts::kCheckInput);
  const DateCheck check = checkDateText(input.date);
  if (!check.accepted) throw Error(check.messages.value(0, texts::kCheckInput));
  // The three exclude one another on the screen; together they would print
  // rials and tomans of different amounts.
  if (int(options.Ryl) + int(options.Moadel) + int(options.Moadel_R) > 1) throw Error(texts::kOneEquivalence);
  // Throws for a toman amount beyond 32 bits.
  amountWords(amountValue(input.amount), options);
}

QString groupDigits(qint64 value, const QString &separator) {
  const QString digits = QString::number(value);
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits.at(i);
  }
  return out;
}

QString amountWords(qint64 amount, const ChapOptions &options) {
  const QChar blank(QLatin1Char(' '));
  const QString words = Add2Harf(amount);
  if (options.Ryl) {
    if (amount > kTomanLimit)
      throw Error(QStringLiteral("%1 tomans is more than the toman option takes (%2)")
                      .arg(groupDigits(amount), groupDigits(kTomanLimit)));
    return words + blank + texts::kToman;
  }
  const QString rials = words + blank + texts::kRial;
  if (options.Moadel) {
    const qint64 r = amount % 10;
    const qint64 t = amount / 10;
    QString text = rials + blank + texts::kEquivalent + blank + Add2Harf(t) + blank + texts::kToman;
    if (r != 0) text += texts::kAnd + Add2Harf(r) + blank + texts::kRial;
    return text;
  }
  if (options.Moadel_R)
    return rials + blank + texts::kEquivalent + blank + Add2Harf(amount / 10) + blank + texts::kToman;
  return rials;
}

QString perforationText(qint64 amount, const ChapOptions &options) {
  if (options.Ryl) {
    if (amount > kTomanLimit)
      throw Error(QStringLiteral("%1 tomans is more than the toman option takes (%2)")
                      .arg(groupDigits(amount), groupDigits(kTomanLimit)));
    // Ten times a 32-bit amount needs 64 bits.
    return QLatin1Char('#') + groupDigits(amount * 10) + QLatin1Char(' ') + texts::kRls;
  }
  return QLatin1Char('#') + groupDigits(amount) + QLatin1Char(' ') + texts::kRls;
}

void fitToWidth(ChequeCanvas &canvas, ItemId id, const QString &text, int width, const QString &pad,
                int shrink, bool cutSecondLine) {
  Measure m = measureOf(canvas, id);
  if (m.width(text) < width) {
    setItemText(canvas, id, padTo(m, text, width, pad));
    return;
  }
  canvas.setPointSize(id, usableSize(canvas.item(id).pointSize - shrink));
  m = measureOf(canvas, id);
  if (m.width(text) < width) {
    setItemText(canvas, id, padTo(m, text, width, pad));
    return;
  }
  // Two lines: the first takes characters while it is narrower than the
  // width, the rest goes to the second. A longer start is never narrower, so
  // the first start that reaches the width is found by halving.
  qsizetype cut = 0;
  for (qsizetype high = text.size(); cut < high;) {
    const qsizetype middle = (cut + high) / 2;
    if (m.width(text.left(middle)) < width)
      cut = middle + 1;
    else
      high = middle;
  }
  QString first = text.left(cut);
  QString rest = text.mid(cut);
  // The word cut in half goes whole to the second line; a line without a
  // blank (one long name) is cut where it is.
  const qsizetype blank = first.lastIndexOf(QLatin1Char(' '));
  if (blank >= 0) {
    rest.prepend(first.mid(blank + 1));
    first.truncate(blank);
  }
  // Narrower than the width, as the first line is: the ellipsis is measured
  // with the words it follows.
  if (cutSecondLine && m.width(rest) >= width) rest = fonts::elided(m.font, rest, m.direction, width - 1);
  // The second line is padded once it holds the moved word, so that it is
  // as wide as the line and no wider than the word needs.
  if (!rest.isEmpty()) rest = padTo(m, rest, width, pad);
  setItemText(canvas, id, first + QLatin1Char('\r') + rest);
}

void fixM_A(ChequeCanvas &canvas, const TemplateRow &row, const QString &amount, const QString &filler) {
  const ItemId id = ItemId::AmountDigits;
  const QString f = filler.isEmpty() ? QStringLiteral(" ") : filler;
  const QString slash(QLatin1Char('/'));
  canvas.setFace(id, row.text(col("M_A_F")));
  // Sizes outside 1..20 print at 14; measuring at that size keeps the
  // padding as wide on paper as it was measured.
  canvas.setPointSize(id, templates::amountFontSize(row.number(col("M_A_x_tah"))));
  canvas.setTop(id, row.number(col("M_A_y")));
  const int left = row.number(col("M_A_x"));
  canvas.setLeft(id, left);
  const QString widthText = row.text(col("M_A_Size"));
  if (widthText.isEmpty()) {
    canvas.setJustify(id, templates::Justify::Left);
    canvas.setText(id, amount + slash + f + f + f);
    canvas.setLeft(id, left);
    return;
  }
  const int width = row.number(col("M_A_Size"));
  const QString align = row.text(col("M_A_Align"));
  const Measure m = measureOf(canvas, id);
  if (align == texts::kRTL) {
    canvas.setJustify(id, templates::Justify::Right);
    canvas.setText(id, padFrontTo(m, slash + amount, width, f));
  } else if (align == texts::kLTR) {
    canvas.setJustify(id, templates::Justify::Left);
    canvas.setText(id, padTo(m, amount + slash + f + f + f, width, f, true));
  }
  const QRect box = canvas.item(id).box;
  canvas.setGeometry(id, QRect(left, box.top(), width, box.height()));
}

void fixsize(ChequeCanvas &canvas, const TemplateRow &row, const QString &payee, const QString &purpose,
             bool withPurpose, const QString &filler) {
  const ItemId id = ItemId::Payee;
  const int width = row.number(col("Hamel_W"));
  const int left = row.number(col("Hamel_x"));
  const int top = row.number(col("Hamel_y"));
  canvas.setFace(id, row.text(col("Hamel_F")));
  QString text = payee.trimmed();
  if (withPurpose) text += texts::kBabat + purpose.trimmed();
  text += filler + filler + filler;
  // Smaller than 7 points the payee's name no longer reads on the leaf.
  constexpr int kLegiblePoints = 7;
  const int shrink = std::clamp(canvas.item(id).pointSize - kLegiblePoints, 0, 2);
  fitToWidth(canvas, id, text, width, QStringLiteral(" "), shrink, true);
  const templates::CanvasItem &item = canvas.item(id);
  canvas.setGeometry(id, QRect(left, top, width, textBox(measureOf(canvas, id), item.text).height()));
}

namespace {

// The composition once checkChequeInput has passed the input.
PlacedPage composeChecked(const TemplateRow &row, const ChequeInput &input, const ChapOptions &options,
                          ChequeCanvas &canvas) {
  const qint64 amount = amountValue(input.amount);
  const Numbers numbers = readNumbers(row, input);
  composeOnto(canvas, row, numbers, input, options, amount);
  PlacedPage page = placePage(canvas, options);
  if (!reachesSheet(page)) throw Error(texts::kOffTheSheet);
  return page;
}

} // namespace

PlacedPage composeCheque(const TemplateRow &row, const ChequeInput &input, const ChapOptions &options,
                         ChequeCanvas &canvas) {
  checkChequeInput(input, options);
  return composeChecked(row, input, options, canvas);
}

PlacedPage composeCheque(Dataset &xy, const ChequeInput &input, const ChapOptions &options,
                         ChequeCanvas &canvas) {
  // The input is refused before the template is looked up, as the screen does.
  checkChequeInput(input, options);
  const std::optional<TemplateRow> row = TemplateRow::fetch(xy, input.templateName);
  if (!row) throw Error(texts::kNoSuchTemplate.arg(quotedInput(input.templateName)));
  return composeChecked(*row, input, options, canvas);
}

PlacedPage composeCheque(TDM_1 &dm, const ChequeInput &input, const ChapOptions &options,
                         ChequeCanvas &canvas) {
  // A leaf is composed to be printed: one who may not print cheques gets none.
  requirePrintRight(dm.Connection());
  return composeCheque(*dm.xy(), input, options, canvas);
}

PlacedPage composeCheque(TDM_1 &dm, const ChequeInput &input, const ChapOptions &options) {
  ChequeCanvas canvas;
  return composeCheque(dm, input, options, canvas);
}

} // namespace tarvand::printing
