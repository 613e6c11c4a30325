#include "printing/pdf_document.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "printing/page_drawing.h"

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tarvand::printing {

QString pdfCreator() {
  return QStringLiteral("Tarvand 2.6.3.7");
}

// Everything cairo writes goes through here to the temporary file, counted.
// What comes before the cross-reference table (the catalog is among the last
// objects) and what comes after it (the trailer) are kept for the update that
// names the language; the table itself, 20 bytes an object, is not.
struct PdfDocument::Output {
  explicit Output(const QString &path) : file(path) {}
  platform::AtomicFile file;
  qint64 written = 0;
  QByteArray beforeXref; // the last stretch before "xref"
  QByteArray tail;       // the last stretch of all
  bool xrefSeen = false;
  bool failed = false;

  static constexpr qsizetype kKeep = 64 * 1024;

  static void keepLast(QByteArray &bytes) {
    if (bytes.size() > 2 * kKeep) bytes.remove(0, bytes.size() - kKeep);
  }

  bool write(const char *data, qint64 length) {
    if (failed || file.device().write(data, length) != length) {
      failed = true;
      return false;
    }
    written += length;
    const qsizetype from = std::max<qsizetype>(0, tail.size() - 6);
    tail.append(data, length);
    if (!xrefSeen) {
      const qsizetype at = tail.indexOf("\nxref\n", from);
      if (at >= 0) {
        xrefSeen = true;
        beforeXref = tail.left(at + 1);
      }
    }
    keepLast(tail);
    return true;
  }
};

namespace {

cairo_status_t writeOut(void *closure, const unsigned char *data, unsigned int length) {
  auto *out = static_cast<PdfDocument::Output *>(closure);
  return out->write(reinterpret_cast<const char *>(data), length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// ---- Fonts --------------------------------------------------------------

bool sameHead(const QByteArray &file, unsigned index, const QByteArray &head) {
  hb_blob_t *blob = hb_blob_create_from_file(file.constData());
  hb_face_t *face = hb_face_create(blob, index);
  hb_blob_t *table = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned length = 0;
  const char *data = hb_blob_get_data(table, &length);
  const bool same =
      length > 0 && qsizetype(length) == head.size() && std::memcmp(data, head.constData(), length) == 0;
  hb_blob_destroy(table);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return same;
}

// The file Qt opened for `raw`: among the files fontconfig knows for its
// family, the one whose header table is the same byte for byte (the same
// family name can come in several files: installed and from fonts/).
FcPattern *fileOf(const QRawFont &raw) {
  const QByteArray family = raw.familyName().toUtf8();
  const QByteArray head = raw.fontTable("head");
  FcPattern *pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
  FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
  FcFontSet *set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcPattern *found = nullptr;
  for (int i = 0; set && i < set->nfont && !found; ++i) {
    FcChar8 *file = nullptr;
    int index = 0;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    if (!sameHead(QByteArray(reinterpret_cast<const char *>(file)), unsigned(index) & 0xffff, head)) continue;
    found = FcPatternCreate();
    FcPatternAddString(found, FC_FILE, file);
    FcPatternAddInteger(found, FC_INDEX, index);
  }
  if (set) FcFontSetDestroy(set);
  return found;
}

cairo_font_face_t *cairoFace(const fonts::ShapedText::Face &face) {
  if (!face.pdfFace) {
    FcPattern *file = fileOf(face.raw);
    if (!file) throw Error(QStringLiteral("no font file for %1").arg(face.raw.familyName()));
    cairo_font_face_t *cf = cairo_ft_font_face_create_for_pattern(file);
    FcPatternDestroy(file);
    face.pdfFace = std::shared_ptr<void>(
        cf, [](void *p) { cairo_font_face_destroy(static_cast<cairo_font_face_t *>(p)); });
  }
  return static_cast<cairo_font_face_t *>(face.pdfFace.get());
}

// ---- Drawing ------------------------------------------------------------

void setColour(cairo_t *cr, const QColor &c) {
  const QColor rgb = c.toRgb();
  cairo_set_source_rgba(cr, rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

// A run's glyphs, in visual order, and its clusters as cairo wants them:
// each cluster with the characters it draws and its glyphs, in the order of
// the glyphs, so that the text handed over is the clusters' texts one after
// another (a right-to-left run's from its logical end). cairo's backward
// clusters would keep the text in logical order, but cairo 1.16 checks them
// against the text read forward and refuses them wherever one-byte and
// two-byte characters mix («علي***»). Clusters out of order give one cluster
// for the whole run, which still carries the text whole.
struct RunText {
  QByteArray utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
};

RunText runText(const fonts::ShapedText::PlacedRun &run) {
  RunText out;
  const QString &text = run.text;
  const qsizetype n = text.size();
  const qsizetype count = run.glyphs.size();
  out.glyphs.reserve(size_t(count));
  for (qsizetype g = 0; g < count; ++g)
    out.glyphs.push_back({run.glyphs.at(g), run.positions.at(g).x(), run.positions.at(g).y()});

  const auto &clusters = run.clusters;
  bool ordered = count > 0 && n > 0 && clusters.size() == count;
  for (qsizetype g = 0; ordered && g < count; ++g)
    ordered = clusters[g] >= 0 && clusters[g] < n &&
              (g == 0 || (run.rightToLeft ? clusters[g] <= clusters[g - 1] : clusters[g] >= clusters[g - 1]));
  if (!ordered) {
    out.utf8 = text.toUtf8();
    out.clusters.push_back({int(out.utf8.size()), int(count)});
    return out;
  }
  // The characters of each cluster: from its first to the first of the next
  // in reading order; the first in reading order takes whatever comes before
  // it.
  struct Span {
    qsizetype from, to;
    int glyphs;
  };
  std::vector<Span> spans;
  for (qsizetype g = 0; g < count;) {
    qsizetype next = g + 1;
    while (next < count && clusters[next] == clusters[g])
      ++next;
    spans.push_back({clusters[g], n, int(next - g)});
    g = next;
  }
  const qsizetype k = qsizetype(spans.size());
  for (qsizetype j = 0; j < k; ++j) {
    const qsizetype following = run.rightToLeft ? j - 1 : j + 1; // the next in reading order
    if (following >= 0 && following < k) spans[j].to = spans[following].from;
  }
  (run.rightToLeft ? spans.back() : spans.front()).from = 0;
  // Nastaliq sets each word on a slope down to its last letter, so that a
  // reader placing glyphs one by one finds them on different lines and in
  // pieces. In such a run each word goes in as one cluster, which cairo
  // writes as the actual text of all its glyphs; blanks stay clusters of
  // their own, so that a reader meets whole words, each of one direction.
  // Poppler (pdftotext, and the viewers and desktop search built on it) lays
  // the characters of a cluster out left to right over its glyphs and then
  // reads a right-to-left line from its right end, so a cluster of several
  // characters in a right-to-left run (such a word, the lam-alef ligature of
  // «كالا») goes in in the order its letters stand on the page, and comes
  // out as typed.
  bool sloped = false;
  for (qsizetype g = 1; !sloped && g < count; ++g)
    sloped = std::abs(out.glyphs[g].y - out.glyphs[0].y) > run.pixelSize * 1e-3;
  const auto word = [&](const Span &span) {
    for (qsizetype i = span.from; i < span.to; ++i)
      if (!text.at(i).isLetter() && !text.at(i).isMark()) return false;
    return true;
  };
  for (qsizetype j = 0; j < k; ++j) {
    Span span = spans[j];
    while (sloped && j + 1 < k && word(span) && word(spans[j + 1])) {
      span.from = std::min(span.from, spans[j + 1].from);
      span.to = std::max(span.to, spans[j + 1].to);
      span.glyphs += spans[j + 1].glyphs;
      ++j;
    }
    QString piece = text.mid(span.from, span.to - span.from);
    if (run.rightToLeft && piece.size() > 1) {
      std::reverse(piece.begin(), piece.end());
      for (qsizetype i = 0; i + 1 < piece.size(); ++i) // a pair of surrogates stays in its order
        if (piece.at(i).isLowSurrogate() && piece.at(i + 1).isHighSurrogate())
          std::swap(piece[i], piece[i + 1]);
    }
    const QByteArray bytes = piece.toUtf8();
    out.utf8 += bytes;
    out.clusters.push_back({int(bytes.size()), span.glyphs});
  }
  return out;
}

struct Drawer {
  cairo_t *cr;

  void operator()(const DrawnFill &f) const {
    setColour(cr, f.colour);
    cairo_rectangle(cr, f.mm.x(), f.mm.y(), f.mm.width(), f.mm.height());
    cairo_fill(cr);
  }

  void operator()(const DrawnStroke &s) const {
    setColour(cr, s.colour);
    cairo_set_line_width(cr, s.atLeastOneDot ? std::max(s.widthMm, 25.4 / 1200) : s.widthMm);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    if (s.isFrame) {
      cairo_rectangle(cr, s.frame.x(), s.frame.y(), s.frame.width(), s.frame.height());
    } else {
      cairo_move_to(cr, s.line.x1(), s.line.y1());
      cairo_line_to(cr, s.line.x2(), s.line.y2());
    }
    cairo_stroke(cr);
  }

  void operator()(const DrawnPicture &d) const {
    const bool alpha = d.image.hasAlphaChannel();
    const QImage image =
        d.image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull() || d.mm.isEmpty()) return;
    cairo_surface_t *surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                          image.width(), image.height());
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(data + qsizetype(y) * stride, image.constScanLine(y), size_t(image.width()) * 4);
    cairo_surface_mark_dirty(surface);
    // One picture on many pages (a report's logo) is written once.
    const QByteArray id = QByteArray::number(d.image.cacheKey());
    auto *copy = new QByteArray(id);
    cairo_surface_set_mime_data(
        surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<const unsigned char *>(copy->constData()),
        copy->size(), [](void *p) { delete static_cast<QByteArray *>(p); }, copy);
    cairo_save(cr);
    cairo_translate(cr, d.mm.x(), d.mm.y());
    cairo_scale(cr, d.mm.width() / image.width(), d.mm.height() / image.height());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
  }

  void operator()(const DrawnText &t) const {
    const fonts::ShapedText::PlacedRun &run = t.run;
    cairo_set_font_face(cr, cairoFace(*run.face));
    cairo_set_font_size(cr, run.pixelSize);
    setColour(cr, t.colour);
    const RunText text = runText(run);
    cairo_show_text_glyphs(cr, text.utf8.constData(), int(text.utf8.size()), text.glyphs.data(),
                           int(text.glyphs.size()), text.clusters.data(), int(text.clusters.size()),
                           cairo_text_cluster_flags_t(0));
  }
};

QString statusText(cairo_status_t status) {
  return QString::fromUtf8(cairo_status_to_string(status));
}

// The language goes into the catalog by an incremental update, which cairo
// has no call for: the catalog again with /Lang, its entry in a new
// cross-reference section, and a trailer pointing back at cairo's.
QByteArray languageUpdate(const QByteArray &beforeXref, const QByteArray &tail, qint64 fileSize,
                          const QByteArray &language) {
  const qsizetype startxref = tail.lastIndexOf("startxref");
  const qsizetype trailer = tail.lastIndexOf("trailer");
  if (startxref < 0 || trailer < 0 || trailer > startxref) return {};
  const QByteArray trailerDict = tail.mid(trailer + 7, startxref - trailer - 7).trimmed();
  if (!trailerDict.startsWith("<<") || !trailerDict.endsWith(">>")) return {};
  const QByteArray trailerBody = trailerDict.mid(2, trailerDict.size() - 4).trimmed();
  bool ok = false;
  const qint64 previous = tail.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
  if (!ok) return {};
  static const QRegularExpression rootRef(QStringLiteral("/Root\\s+(\\d+)\\s+(\\d+)\\s+R"));
  const auto root = rootRef.match(QString::fromLatin1(trailerBody));
  if (!root.hasMatch()) return {};
  const QByteArray object = root.captured(1).toLatin1();
  const QByteArray generation = root.captured(2).toLatin1();
  const qsizetype at = beforeXref.lastIndexOf("\n" + object + " " + generation + " obj");
  if (at < 0) return {};
  const qsizetype end = beforeXref.indexOf("endobj", at);
  const qsizetype open = beforeXref.indexOf("<<", at);
  const qsizetype close = end < 0 ? -1 : beforeXref.lastIndexOf(">>", end);
  if (open < 0 || close < 0 || open > close) return {};
  const QByteArray catalog = beforeXref.mid(open + 2, close - open - 2).trimmed();
  if (catalog.contains("/Lang")) return {};

  QByteArray update = "\n";
  const qint64 objectAt = fileSize + update.size();
  update += object + " " + generation + " obj\n<< " + catalog + "\n   /Lang (" + language + ")\n>>\nendobj\n";
  const qint64 xrefAt = fileSize + update.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010lld %05d n \n", static_cast<long long>(objectAt),
                generation.toInt());
  update += "xref\n" + object + " 1\n" + entry;
  update += "trailer\n<< " + trailerBody + "\n   /Prev " + QByteArray::number(previous) + "\n>>\n";
  update += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return update;
}

} // namespace

PdfDocument::PdfDocument(const QString &path, const PdfInfo &info) : mOut(std::make_unique<Output>(path)) {
  cairo_surface_t *surface =
      cairo_pdf_surface_create_for_stream(writeOut, mOut.get(), 210 * kPointsPerMm, 297 * kPointsPerMm);
  mSurface = surface;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    throw mOut->file.failure(statusText(cairo_surface_status(surface)));
  // Without a title of its own a document is called as its file is.
  const QString title = info.title.isEmpty() ? QFileInfo(path).completeBaseName() : info.title;
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.toUtf8().constData());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, pdfCreator().toUtf8().constData());
}

PdfDocument::~PdfDocument() {
  // An unfinished document is thrown away with its temporary file.
  if (mSurface) cairo_surface_destroy(static_cast<cairo_surface_t *>(mSurface));
}

void PdfDocument::add(const PageDrawing &page) {
  auto *surface = static_cast<cairo_surface_t *>(mSurface);
  cairo_pdf_surface_set_size(surface, page.sheetMm.width() * kPointsPerMm,
                             page.sheetMm.height() * kPointsPerMm);
  cairo_t *cr = cairo_create(surface);
  cairo_scale(cr, kPointsPerMm, kPointsPerMm);
  // Outlines as the font has them: the texts were measured unhinted.
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  try {
    const Drawer draw{cr};
    for (const DrawnItem &item : page.items)
      std::visit(draw, item);
  } catch (...) {
    cairo_destroy(cr);
    throw;
  }
  cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (status != CAIRO_STATUS_SUCCESS) throw mOut->file.failure(statusText(status));
  ++mPages;
}

void PdfDocument::commit() {
  if (mPages == 0) throw Error(QStringLiteral("nothing to print"));
  auto *surface = static_cast<cairo_surface_t *>(mSurface);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  mSurface = nullptr;
  if (status != CAIRO_STATUS_SUCCESS || mOut->failed)
    throw mOut->file.failure(mOut->failed ? mOut->file.device().errorString() : statusText(status));
  const QByteArray update = languageUpdate(mOut->beforeXref, mOut->tail, mOut->written, "fa-IR");
  if (update.isEmpty()) throw mOut->file.failure(QStringLiteral("the PDF's catalog was not found"));
  mOut->file.write(update);
  mOut->tail.clear();
  mOut->beforeXref.clear();
  mOut->file.commit();
}

} // namespace tarvand::printing
