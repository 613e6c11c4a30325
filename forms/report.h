#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tarvand::forms {

// The page of a report: the paper (as it stands upright), whether it is
// turned sideways, the four margins and the copies printed. Millimetres.
struct PageSetup {
  QSizeF paper{210, 297};
  bool landscape = false;
  double marginLeft = 10;
  double marginTop = 10;
  double marginRight = 10;
  double marginBottom = 10;
  int copies = 1;

  // The page as it prints: the paper turned when sideways.
  QSizeF pageSize() const { return landscape ? paper.transposed() : paper; }
  // The part inside the margins, where objects are placed.
  QSizeF printableSize() const;
  bool operator==(const PageSetup &) const = default;
};

enum class ObjectKind { Memo, Picture, Line, Frame };
enum class HAlign { Right, Centre, Left };
enum class VAlign { Top, Centre, Bottom };

// One object of a report. Its rectangle is in millimetres from the top-left
// corner of the printable area (of its band, in a band). A line runs from the
// rectangle's top-left to its bottom-right corner, so a rule across the page
// is a rectangle of height 0.
struct ReportObject {
  ObjectKind kind = ObjectKind::Memo;
  QString name; // free objects may have none; the forms find theirs by it
  QRectF rect;
  // Memo
  QString text;
  QString fontFamily = QStringLiteral("B Nazanin"); // as the template names it; fonts::substitute() draws it
  double fontSize = 12;                             // points
  bool bold = false;
  HAlign align = HAlign::Right;
  VAlign valign = VAlign::Centre;
  bool rightToLeft = true;
  bool wordWrap = false;
  // Picture: the image file's own bytes (PNG, JPEG, BMP)
  QByteArray picture;
  // Line and frame: the pen, millimetres
  double lineWidth = 0.3;

  bool operator==(const ReportObject &) const = default;
};

enum class BandKind { Title, PageHeader, Data, Footer };

// A horizontal strip of a band report: the title opens the first page, the
// page header opens every page, the data band prints once per row and the
// footer once after the last row. A memo of a band may name the row's
// columns and the page in brackets: "[Mablagh_S]", "[Page]", "[Pages]",
// "[Row]".
struct Band {
  BandKind kind = BandKind::Data;
  double height = 8; // millimetres
  QList<ReportObject> objects;
  bool operator==(const Band &) const = default;
};

// A report template: a page, the objects printed on every page (all a form
// has) and the bands of a list printout.
class Report final {
public:
  // The format version this program writes; it reads it and every older one.
  static constexpr int kFormatVersion = 1;

  PageSetup page;
  QList<ReportObject> objects;
  QList<Band> bands;

  // The object called `name` without regard to case, page objects first,
  // then the bands in order; nullptr when there is none.
  ReportObject *find(const QString &name);
  const ReportObject *find(const QString &name) const;
  const Band *band(BandKind kind) const;

  // The names of `names` that no object of the report carries.
  QStringList missing(const QStringList &names) const;

  // Writes `text` into the memo `name`; throws Error when there is no such
  // memo.
  void setText(const QString &name, const QString &text);
  // Puts the picture's bytes into the picture object `name`; throws Error
  // when there is none.
  void setPicture(const QString &name, const QByteArray &bytes);

  bool operator==(const Report &) const = default;
};

} // namespace tarvand::forms
