#include "templates/sample_template.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "templates/template_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace tarvand::templates {

namespace {
// Tops, in designer pixels, of the two items the sample places itself: the
// custom text stands on its ruled line (262 on the leaf), the note beside it
// and above the signature box.
constexpr int kCustomTextTop = 312;
constexpr int kNoteTop = 306;
} // namespace

QByteArray sampleLeafPng() {
  const int w = static_cast<int>(std::lround(168 * layout96::kPixelsPerMm));
  const int h = static_cast<int>(std::lround(85 * layout96::kPixelsPerMm));
  QImage leaf(w, h, QImage::Format_RGB32);
  const int dpm = static_cast<int>(std::lround(layout96::kDpi / 0.0254));
  leaf.setDotsPerMeterX(dpm);
  leaf.setDotsPerMeterY(dpm);
  leaf.fill(QColor(246, 244, 236));
  QPainter p(&leaf);
  p.setRenderHint(QPainter::Antialiasing, false);
  // A faint guilloche-like band, as leaves have, so the picture reads as a cheque.
  p.setPen(QPen(QColor(225, 221, 205), 1));
  for (int x = -h; x < w; x += 9)
    p.drawLine(x, h, x + h, 0);
  p.fillRect(QRect(12, 12, w - 24, h - 24), QColor(246, 244, 236));
  p.setPen(QPen(QColor(120, 120, 120), 2));
  p.drawRect(QRect(4, 4, w - 9, h - 9));
  // Item places, relative to the leaf's corner (designer pixels minus 80).
  const QColor ink(150, 150, 150);
  p.setPen(QPen(ink, 1, Qt::DotLine));
  p.drawRect(QRect(270, 26, 190, 26)); // amount in digits box
  p.drawRect(QRect(300, 74, 120, 24)); // date in digits box
  p.drawLine(110, 130, 610, 130);      // date in words
  p.drawLine(110, 168, 610, 168);      // amount in words
  p.drawLine(40, 208, 610, 208);       // payee
  p.drawLine(330, 262, 610, 262);      // custom text; the no-endorsement note sits left of it
  p.setPen(QPen(ink, 1));
  p.drawRect(QRect(24, 272, 200, 30));  // signature area
  p.drawRect(QRect(290, 285, 190, 30)); // perforation area
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  leaf.save(&buffer, "PNG");
  return bytes;
}

void insertSampleTemplate(Database &db) {
  Dataset xy(QStringLiteral("sampleXY"), db);
  if (TemplateRow::fetch(xy, texts::kSampleTemplateName)) return;
  ChequeCanvas canvas;
  const QByteArray png = sampleLeafPng();
  canvas.setPicture(decodePicture(png), png);
  // The default place of the no-endorsement note is on the custom text's
  // line of this leaf; the free corner left of that line is its own.
  canvas.setLeft(ItemId::NoEndorsement, ChequeCanvas::kPictureOrigin.x() + 30);
  canvas.setTop(ItemId::NoEndorsement, kNoteTop);
  // The strike-through has no printed words to cover on a generic leaf; on
  // its default row it would touch the payee's line, so it shares the custom
  // text's row between the note and that text.
  canvas.setLeft(ItemId::StrikeThrough, ChequeCanvas::kPictureOrigin.x() + 210);
  canvas.setTop(ItemId::StrikeThrough, kCustomTextTop);
  insertFromDesigner(xy, texts::kSampleTemplateName, canvas,
                     {texts::kDefaultLeafWidth, texts::kDefaultLeafHeight});
  xy.close();
  // The designer's inserts leave the custom text and the perforation amount to
  // their default places, and the custom text's default runs off the right of
  // a 168 mm leaf. Our own sample stores both inside the leaf instead.
  const CanvasItem &custom = canvas.item(ItemId::CustomText);
  const CanvasItem &perforation = canvas.item(ItemId::Perforation);
  const int customLeft =
      ChequeCanvas::kPictureOrigin.x() + canvas.picture().width() - 16 - custom.box.width();
  db.exec(QStringLiteral("update XY set R_B_x = ?, R_B_y = ?, Hamel_F_tah = ?, Date_y = ?, Date_x = ?, "
                         "DarVajh_F = ?, R_M_x = ?, R_M_y = ?, M_A_F_tah = ? where Name_Bank = ?"),
          {customLeft, kCustomTextTop, custom.face, custom.pointSize, custom.box.width(), custom.text,
           perforation.box.left(), perforation.box.top(), perforation.text, texts::kSampleTemplateName});
}

void createDatabaseWithSample(const QString &path) {
  // The sample goes in before the file gets its name, so that no database
  // under that name ever lacks it.
  schema::createEmptyDatabase(path, [](const QString &file) {
    Database db;
    db.open(file);
    insertSampleTemplate(db);
    db.close();
  });
}

} // namespace tarvand::templates
