#pragma once

#include <QChar>
#include <QStringList>
#include <Qt>

class QFont;
class QString;

namespace tarvand::fonts {

// What ends a text cut short because its room is full: a purpose of 255
// characters on a form, a payee with its purpose on a cheque. The reader sees
// that more was typed than printed, instead of a sentence that stops dead or
// runs over the print beside it.
inline constexpr QChar kEllipsis{0x2026};

// Widths here are in 96-DPI pixels, measured as they print (fonts::ShapedText
// in `font` and the reading order `direction`).

// `text` broken into lines no wider than `width`, between words; a paragraph
// (LINE FEED) always starts a line. A word wider than a whole line is broken
// between its characters (graphemes), so that no line runs past its room; a
// character wider than the line on its own still gets a line of its own.
QStringList wrapToWidth(const QFont &font, const QString &text, Qt::LayoutDirection direction, double width);

// `text` when it fits `width`; else its longest start that fits with
// kEllipsis after it: cut after a whole word where at least one word fits
// (a Persian word cut in two reads as another word), between characters only
// when the first word alone is too wide, and the ellipsis alone when not even
// one character fits.
QString elided(const QFont &font, const QString &text, Qt::LayoutDirection direction, double width);

} // namespace tarvand::fonts
