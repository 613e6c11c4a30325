/*
 * Parses and serialises report templates. Parsing streams through a QXmlStreamReader held by
 * Reader, whose helpers check each attribute for presence, form and range, and throw Error at the
 * first problem with the source and the line the reader has reached. parseReport walks the root's
 * children and passes <page> to readPage and every object, loose or inside a <band>, to
 * readObject. Serialising mirrors this through QXmlStreamWriter, with the same names and the same
 * order of enumerated choices.
 */
#include "forms/report_file.h"

#include "core/error.h"
#include "forms/report.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace tarvand::forms {
namespace {

const QString kRoot = QStringLiteral("tarvand-report");

QString tooLargeText(const QString &source) {
  return QStringLiteral("فايل %1 بزرگتر از %2 مگابايت است و الگوي گزارش نيست.")
      .arg(paths::quoted(source))
      .arg(kMaxReportBytes / (1024 * 1024));
}

// A parse failure at the reader's line.
class Reader final {
public:
  Reader(const QByteArray &bytes, const QString &source) : mXml(bytes), mSource(source) {}

  // Being noreturn, it can end a value-returning path, as it does in flag and required.
  [[noreturn]] void fail(const QString &what) const {
    // The clerk reads which file and where; the reason stays as the
    // report's author (or a support call) needs it.
    throw Error(QStringLiteral("الگوي گزارش %1 در سطر %2 خوانده نشد.\n%3")
                    .arg(paths::quoted(mSource))
                    .arg(mXml.lineNumber())
                    .arg(what));
  }

  QString element() const { return QStringLiteral("<%1>").arg(mXml.name()); }

  // Tells a missing attribute (nullopt) from one written with an empty value, which comes back
  // present.
  std::optional<QString> attribute(const QString &name) const {
    const QXmlStreamAttributes a = mXml.attributes();
    if (!a.hasAttribute(name)) return std::nullopt;
    return a.value(name).toString();
  }

  QString required(const QString &name) const {
    const auto v = attribute(name);
    if (!v) fail(QStringLiteral("%1 has no attribute \"%2\"").arg(element(), name));
    return *v;
  }

  double number(const QString &name, std::optional<double> fallback = std::nullopt, double low = -1e4,
                double high = 1e4) const {
    const auto v = attribute(name);
    if (!v) {
      if (fallback) return *fallback;
      fail(QStringLiteral("%1 has no attribute \"%2\"").arg(element(), name));
    }
    bool ok = false;
    const double d = v->toDouble(&ok);
    if (!ok || !std::isfinite(d))
      fail(QStringLiteral("attribute \"%1\" of %2 is not a number: \"%3\"").arg(name, element(), *v));
    if (d < low || d > high)
      fail(QStringLiteral("attribute \"%1\" of %2 is out of range (%3 to %4): %5")
               .arg(name, element())
               .arg(low)
               .arg(high)
               .arg(*v));
    return d;
  }

  // A missing flag means false. Only the exact texts 1, 0, true and false pass, so "True" or "yes"
  // fails.
  bool flag(const QString &name) const {
    const QString v = attribute(name).value_or(QStringLiteral("0"));
    if (v == QLatin1String("1") || v == QLatin1String("true")) return true;
    if (v == QLatin1String("0") || v == QLatin1String("false")) return false;
    fail(QStringLiteral("attribute \"%1\" of %2 is not 0 or 1: \"%3\"").arg(name, element(), v));
  }

  // One of `choices`, by index.
  int choice(const QString &name, const QStringList &choices, int fallback) const {
    const auto v = attribute(name);
    if (!v) return fallback;
    const int i = static_cast<int>(choices.indexOf(*v));
    if (i < 0)
      fail(QStringLiteral("attribute \"%1\" of %2 is not one of %3: \"%4\"")
               .arg(name, element(), choices.join(QLatin1Char('|')), *v));
    return i;
  }

  // The next start element inside the current one, or false at its end.
  bool nextChild() {
    while (!mXml.atEnd()) {
      const auto t = mXml.readNext();
      if (t == QXmlStreamReader::StartElement) return true;
      if (t == QXmlStreamReader::EndElement) return false;
      if (t == QXmlStreamReader::Characters && !mXml.isWhitespace())
        fail(QStringLiteral("text where an element belongs: \"%1\"")
                 .arg(quotedInput(mXml.text().toString(), 40)));
    }
    // Reached only when input runs out inside an element, so a truncated file reports the parser's
    // error instead of ending quietly.
    checkXml();
    return false;
  }

  void checkXml() const {
    if (mXml.hasError()) fail(QStringLiteral("not a well-formed XML file: %1").arg(mXml.errorString()));
  }

  // Public so that readObject and parseReport can ask for the element's name and read its text
  // directly.
  QXmlStreamReader mXml;

private:
  QString mSource;
};

// Starts on the object's start element and returns with the reader on its end element, so that the
// caller's nextChild moves on to the next sibling.
ReportObject readObject(Reader &r) {
  static const QStringList kinds{QStringLiteral("memo"), QStringLiteral("picture"), QStringLiteral("line"),
                                 QStringLiteral("frame")};
  // The position in kinds is the ObjectKind value. This list, writeObject's kinds and the enum
  // must keep one order.
  const int kind = static_cast<int>(kinds.indexOf(r.mXml.name().toString()));
  if (kind < 0) r.fail(QStringLiteral("unknown element %1").arg(r.element()));
  ReportObject o;
  o.kind = static_cast<ObjectKind>(kind);
  // A missing name reads as empty, and writeObject leaves an empty name out, so the two agree.
  o.name = r.attribute(QStringLiteral("name")).value_or(QString());
  const double x = r.number(QStringLiteral("x"));
  const double y = r.number(QStringLiteral("y"));
  const bool line = o.kind == ObjectKind::Line;
  // Lines may run up or left; boxes have a size.
  const double w = r.number(QStringLiteral("width"), std::nullopt, line ? -1e4 : 0);
  const double h = r.number(QStringLiteral("height"), std::nullopt, line ? -1e4 : 0);
  o.rect = QRectF(x, y, w, h);
  switch (o.kind) {
  case ObjectKind::Memo:
    // A missing font, size or pen keeps the default a fresh ReportObject carries.
    o.fontFamily = r.attribute(QStringLiteral("font")).value_or(o.fontFamily);
    o.fontSize = r.number(QStringLiteral("size"), o.fontSize, 1, 400);
    o.bold = r.flag(QStringLiteral("bold"));
    // The order right, centre, left is the HAlign order that writeObject's aligns uses. A missing
    // align gives right, a missing valign gives centre and a missing direction gives right to
    // left.
    o.align = static_cast<HAlign>(
        r.choice(QStringLiteral("align"),
                 {QStringLiteral("right"), QStringLiteral("centre"), QStringLiteral("left")}, 0));
    o.valign = static_cast<VAlign>(
        r.choice(QStringLiteral("valign"),
                 {QStringLiteral("top"), QStringLiteral("centre"), QStringLiteral("bottom")}, 1));
    o.rightToLeft =
        r.choice(QStringLiteral("direction"), {QStringLiteral("rtl"), QStringLiteral("ltr")}, 0) == 0;
    o.wordWrap = r.flag(QStringLiteral("wrap"));
    // Takes all text up to </memo>. A child element inside is an XML error, which checkXml turns
    // into Error.
    o.text = r.mXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    r.checkXml();
    return o;
  case ObjectKind::Picture: {
    // Trimming allows line breaks or indentation around the base64. Characters outside Latin-1
    // become '?' under toLatin1, and the strict decoding refuses them like any other character
    // outside base64.
    const QString text = r.mXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
    r.checkXml();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) r.fail(QStringLiteral("the picture \"%1\" is not base64").arg(o.name));
    o.picture = *decoded;
    return o;
  }
  case ObjectKind::Line:
  case ObjectKind::Frame:
    o.lineWidth = r.number(QStringLiteral("pen"), o.lineWidth, 0, 50);
    // Lines and frames hold nothing, so the first nextChild must meet their end element.
    if (r.nextChild())
      r.fail(QStringLiteral("unexpected element %1 inside a line or frame").arg(r.element()));
    return o;
  }
  return o;
}

// Paper width and height are required, from 10 to 2000. Orientation defaults to portrait, each
// margin to 0 and copies to 1.
void readPage(Reader &r, PageSetup &page) {
  page.paper = QSizeF(r.number(QStringLiteral("width"), std::nullopt, 10, 2000),
                      r.number(QStringLiteral("height"), std::nullopt, 10, 2000));
  page.landscape = r.choice(QStringLiteral("orientation"),
                            {QStringLiteral("portrait"), QStringLiteral("landscape")}, 0) == 1;
  page.marginLeft = r.number(QStringLiteral("left"), 0.0, 0, 500);
  page.marginTop = r.number(QStringLiteral("top"), 0.0, 0, 500);
  page.marginRight = r.number(QStringLiteral("right"), 0.0, 0, 500);
  page.marginBottom = r.number(QStringLiteral("bottom"), 0.0, 0, 500);
  // Copies pass through number and are truncated, so copies="2.7" gives 2.
  page.copies = static_cast<int>(r.number(QStringLiteral("copies"), 1.0, 1, 999));
  const QSizeF printable = page.printableSize();
  if (printable.width() <= 0 || printable.height() <= 0)
    r.fail(QStringLiteral("the margins leave nothing of the page"));
  if (r.nextChild()) r.fail(QStringLiteral("unexpected element %1 inside <page>").arg(r.element()));
}

// Eight significant digits in the shortest form: 0.3 gives "0.3" and 123456789 gives
// "1.2345679e+08".
QString number(double d) {
  return QString::number(d, 'g', 8);
}

// The arrays here are indexed by enum value. They must keep the order of readObject's lists, or a
// file reads back as another kind or alignment.
void writeObject(QXmlStreamWriter &w, const ReportObject &o) {
  static const char *const kinds[] = {"memo", "picture", "line", "frame"};
  w.writeStartElement(QString::fromLatin1(kinds[static_cast<int>(o.kind)]));
  if (!o.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), o.name);
  w.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
  w.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
  w.writeAttribute(QStringLiteral("width"), number(o.rect.width()));
  w.writeAttribute(QStringLiteral("height"), number(o.rect.height()));
  switch (o.kind) {
  case ObjectKind::Memo: {
    static const char *const aligns[] = {"right", "centre", "left"};
    static const char *const valigns[] = {"top", "centre", "bottom"};
    w.writeAttribute(QStringLiteral("font"), o.fontFamily);
    w.writeAttribute(QStringLiteral("size"), number(o.fontSize));
    w.writeAttribute(QStringLiteral("bold"), o.bold ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("align"), QString::fromLatin1(aligns[static_cast<int>(o.align)]));
    w.writeAttribute(QStringLiteral("valign"), QString::fromLatin1(valigns[static_cast<int>(o.valign)]));
    w.writeAttribute(QStringLiteral("direction"),
                     o.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
    w.writeAttribute(QStringLiteral("wrap"), o.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
    // writeCharacters escapes <, & and the like, so the memo's text is read back as it was
    // written.
    w.writeCharacters(o.text);
    break;
  }
  case ObjectKind::Picture:
    w.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
    break;
  case ObjectKind::Line:
  case ObjectKind::Frame:
    w.writeAttribute(QStringLiteral("pen"), number(o.lineWidth));
    break;
  }
  w.writeEndElement();
}

} // namespace

// The size test comes before any parsing. A file of only whitespace gets its own message instead
// of the parser's. Children of the root may come in any order: page and band are taken by name,
// and anything else goes to readObject, which refuses unknown names.
Report parseReport(const QByteArray &bytes, const QString &source) {
  if (bytes.size() > kMaxReportBytes) throw Error(tooLargeText(source));
  Reader r(bytes, source);
  Report report;
  if (bytes.trimmed().isEmpty()) r.fail(QStringLiteral("the file is empty"));
  if (!r.nextChild()) r.fail(QStringLiteral("not a report: the file holds no XML element"));
  if (r.mXml.name() != kRoot)
    r.fail(QStringLiteral("not a Tarvand report: the document is <%1>, not <%2>").arg(r.mXml.name(), kRoot));
  // The version is required, from 1 to 1e6. Older formats are read the same way, and newer ones
  // are refused.
  const double version = r.number(QStringLiteral("version"), std::nullopt, 1, 1e6);
  if (version > Report::kFormatVersion)
    r.fail(QStringLiteral("format version %1 is newer than this program reads (%2)")
               .arg(version)
               .arg(Report::kFormatVersion));
  bool pageSeen = false;
  while (r.nextChild()) {
    const auto name = r.mXml.name();
    if (name == QLatin1String("page")) {
      if (pageSeen) r.fail(QStringLiteral("a second <page>"));
      readPage(r, report.page);
      pageSeen = true;
    } else if (name == QLatin1String("band")) {
      Band band;
      // The fallback -1 is never used as a kind, because the next line fails first when kind is
      // missing.
      band.kind = static_cast<BandKind>(r.choice(QStringLiteral("kind"),
                                                 {QStringLiteral("title"), QStringLiteral("header"),
                                                  QStringLiteral("data"), QStringLiteral("footer")},
                                                 -1));
      if (!r.attribute(QStringLiteral("kind"))) r.fail(QStringLiteral("<band> has no attribute \"kind\""));
      if (report.band(band.kind))
        r.fail(QStringLiteral("a second band of kind \"%1\"").arg(r.required(QStringLiteral("kind"))));
      band.height = r.number(QStringLiteral("height"), std::nullopt, 1, 2000);
      // Every child of a band is an object, and the loop ends at </band>.
      while (r.nextChild())
        band.objects.append(readObject(r));
      report.bands.append(band);
    } else {
      report.objects.append(readObject(r));
    }
  }
  r.checkXml();
  // Nothing may follow the document element.
  while (!r.mXml.atEnd()) {
    r.mXml.readNext();
    r.checkXml();
  }
  // Checked only after the whole file, since <page> may come after objects and bands. The band
  // heights are measured against the printable height for the same reason.
  if (!pageSeen) r.fail(QStringLiteral("the report has no <page>"));
  for (const Band &b : report.bands)
    if (b.height > report.page.printableSize().height())
      r.fail(QStringLiteral("a band is %1 mm high, more than the page holds").arg(b.height));
  return report;
}

// An oversized file gives nullopt instead of throwing, so the caller decides how to treat it.
// Every other refusal from readBoundedFile throws its refusalText.
std::optional<QByteArray> readReportFile(const QString &path) {
  platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::ReportTemplate);
  if (file.outcome == platform::BoundedRead::TooLarge) return std::nullopt;
  if (file.outcome != platform::BoundedRead::Read) throw Error(platform::refusalText(path, file));
  return std::move(file.bytes);
}

Report parseReportFile(const std::optional<QByteArray> &bytes, const QString &path) {
  if (!bytes) throw Error(tooLargeText(path));
  return parseReport(*bytes, path);
}

Report loadReport(const QString &path) {
  return parseReportFile(readReportFile(path), path);
}

// The page comes first, then loose objects, then bands, and the version written is always
// kFormatVersion. writeEmptyElement leaves the <page> tag open for the attributes that follow it.
QByteArray serializeReport(const Report &report) {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(1);
  w.writeStartDocument();
  w.writeStartElement(kRoot);
  w.writeAttribute(QStringLiteral("version"), QString::number(Report::kFormatVersion));
  const PageSetup &p = report.page;
  w.writeEmptyElement(QStringLiteral("page"));
  w.writeAttribute(QStringLiteral("width"), number(p.paper.width()));
  w.writeAttribute(QStringLiteral("height"), number(p.paper.height()));
  w.writeAttribute(QStringLiteral("orientation"),
                   p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
  w.writeAttribute(QStringLiteral("left"), number(p.marginLeft));
  w.writeAttribute(QStringLiteral("top"), number(p.marginTop));
  w.writeAttribute(QStringLiteral("right"), number(p.marginRight));
  w.writeAttribute(QStringLiteral("bottom"), number(p.marginBottom));
  w.writeAttribute(QStringLiteral("copies"), QString::number(p.copies));
  for (const ReportObject &o : report.objects)
    writeObject(w, o);
  // Indexed by BandKind, in the same order as the list of band kinds that parseReport reads.
  static const char *const bandKinds[] = {"title", "header", "data", "footer"};
  for (const Band &b : report.bands) {
    w.writeStartElement(QStringLiteral("band"));
    w.writeAttribute(QStringLiteral("kind"), QString::fromLatin1(bandKinds[static_cast<int>(b.kind)]));
    w.writeAttribute(QStringLiteral("height"), number(b.height));
    for (const ReportObject &o : b.objects)
      writeObject(w, o);
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

void saveReport(const Report &report, const QString &path) {
  platform::writeFileAtomically(path, serializeReport(report));
}

} // namespace tarvand::forms
