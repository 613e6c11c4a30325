#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace tarvand::templates {

// The ten printed items of a cheque. The designer shows them as labels named
// sLabel13, sLabel11, ...; printing turns each into a memo.
enum class ItemId {
  AmountDigits,  // sLabel13
  AmountWords,   // sLabel11
  DateWords,     // sLabel12
  DateDigits,    // sLabel16
  Payee,         // sLabel15
  NoEndorsement, // sLabel7
  StrikeThrough, // sLabel24
  Perforation,   // slPerferaj
  CustomText,    // SlbDelkhah
  StubPayee,     // sLabel18
  // The payee's national ID on the newer (Sayad) leaves; hidden until a
  // template places it, since older leaves have no box for it.
  NationalId, // slCodeMelli
};
constexpr int kItemCount = 11;
constexpr std::array<ItemId, kItemCount> kAllItems = {
    ItemId::AmountDigits, ItemId::AmountWords,   ItemId::DateWords,     ItemId::DateDigits,
    ItemId::Payee,        ItemId::NoEndorsement, ItemId::StrikeThrough, ItemId::Perforation,
    ItemId::CustomText,   ItemId::StubPayee,     ItemId::NationalId};

// The item's name as users read it, in the designer's tooltips and on the
// calibration page.
QString itemName(ItemId id);

// Justification as the designer's buttons set it; drawn side depends on the
// reading direction as well (see CanvasItem::anchoredRight).
enum class Justify { Left, Right, Center };

struct CanvasItem {
  QString label; // the designer label's name
  int code = 0;  // the current-item code of the style controls; 0: none
  QString text;
  QString face; // as stored in the template; drawn through the substitution table
  int pointSize = 12;
  bool bold = false;
  QColor colour = Qt::black;
  QColor background = Qt::transparent;
  bool opaque = false;
  Justify justify = Justify::Left;
  bool rightToLeft = true;
  bool visible = true;
  QRect box; // designer pixels: left, top, width, height

  QFont font() const;
  Qt::LayoutDirection direction() const { return rightToLeft ? Qt::RightToLeft : Qt::LeftToRight; }
  // A right-to-left label with left justification draws, and grows, from its
  // right edge, as do left-to-right labels justified right; every other label
  // keeps its left edge when it sizes itself to a new text.
  bool anchoredRight() const {
    return (justify == Justify::Right) != rightToLeft && justify != Justify::Center;
  }
};

// The cheque canvas: the leaf picture at (80, 80) and the ten items, in
// 96-DPI designer pixels. The designer shows and edits it, the cheque
// composition fills it, page printing turns it into a page. Every change
// emits changed(), the one signal views listen to.
class ChequeCanvas final : public QObject {
  Q_OBJECT
public:
  static constexpr QPoint kPictureOrigin{80, 80};

  explicit ChequeCanvas(QObject *parent = nullptr);

  const CanvasItem &item(ItemId id) const { return mItems[index(id)]; }
  // The item of a current-item code (1, 3, 4, 5, 6, 7, 10, 11, 12), or nullopt.
  static std::optional<ItemId> itemOfCode(int code);
  // The nine items the style controls act on.
  static std::array<ItemId, 9> styleableItems();

  // Text and font changes size the box to the text (measured at 96 DPI),
  // keeping the anchored edge; a width set afterwards holds until the next.
  void setText(ItemId id, const QString &text);
  void setFace(ItemId id, const QString &face);
  void setPointSize(ItemId id, int points);
  void setBold(ItemId id, bool bold);
  void setColour(ItemId id, const QColor &colour);
  void setBackground(ItemId id, const QColor &background, bool opaque);
  void setJustify(ItemId id, Justify justify);
  void setLeft(ItemId id, int left);
  void setTop(ItemId id, int top);
  void setWidth(ItemId id, int width);
  void setGeometry(ItemId id, const QRect &box);
  void setVisible(ItemId id, bool visible);
  // Sizes the box to its text now.
  void autoSize(ItemId id);

  // The leaf picture and the bytes it came from, kept as they were loaded so
  // that a save writes the picture in its own format.
  const QImage &picture() const { return mPicture; }
  QByteArray pictureBytes() const { return mPictureBytes; }
  void setPicture(const QImage &picture, const QByteArray &bytes);

  // Back to the designer's defaults: texts, fonts, colours and places.
  void resetToDefaults();

signals:
  void changed();

private:
  static int index(ItemId id) { return static_cast<int>(id); }
  void emitChanged() { emit changed(); }
  std::array<CanvasItem, kItemCount> mItems;
  QImage mPicture;
  QByteArray mPictureBytes;
};

} // namespace tarvand::templates
