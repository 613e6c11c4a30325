#pragma once

#include <QString>
#include <QtGlobal>

namespace tarvand {

// Amounts in Persian words, as printed on cheques and receipts. The word
// tables use ARABIC YEH (U+064A) and ARABIC KAF (U+0643) because the printed
// texts and the stored registers have always used them; callers compare and
// store these exact code points.
//
// Every piece below sets the shared flag read by harfNonEmpty(): true when the
// text it just returned is not empty. Add2Harf builds on that flag to decide
// where joiners and scale words go.

// Digit 1..9 gives its word; anything else (0 included) gives "".
QString onesHarf(quint8 digit);
QString tensHarf(quint8 digit);
QString hundredsHarf(quint8 digit);
// 10..19 gives its word; anything else gives "".
QString teensHarf(int value);
// One group of three digits, normally 0..999.
QString groupHarf(qint16 group);
// The flag the last piece (or Add2Harf) left behind.
bool harfNonEmpty();

// The whole number in words, without leading or trailing blanks; "صفر" for 0
// and "" for negative values. Values of 10^18 and above are not rejected: the
// top group's hundreds digit matches no word, so only its last two digits
// are spelled before the largest scale word.
QString Add2Harf(qint64 value);

// The longest words of any 64-bit value fit in this many UTF-16 units
// (about 200 are used).
inline constexpr qsizetype kAdd2HarfMaxLength = 400;
// Add2Harf written into `buffer` (kAdd2HarfMaxLength units), returning the
// length: batch work (tarvandctl words) spells millions of values without an
// allocation each.
qsizetype Add2HarfInto(qint64 value, char16_t *buffer);

} // namespace tarvand
