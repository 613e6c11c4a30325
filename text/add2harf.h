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

// The largest value the scale words can name: 999 of the largest scale word
// and three full groups below it.
inline constexpr qint64 kAdd2HarfLargest = 999'999'999'999'999'999;
// Whether `value` has words: 0 .. kAdd2HarfLargest. Callers that print an
// amount check this first, so that no cheque carries figures without words.
constexpr bool hasHarf(qint64 value) {
  return value >= 0 && value <= kAdd2HarfLargest;
}

// The whole number in words, without leading or trailing blanks; "صفر" for 0.
// Every value without words (negative, or 10^18 and above) gives "": from
// 10^18 on the top group has more than three digits, and spelling only part
// of it would print words that differ from the figures.
QString Add2Harf(qint64 value);

// The longest words of any value fit in this many UTF-16 units (about 200
// are used).
inline constexpr qsizetype kAdd2HarfMaxLength = 400;
// Add2Harf written into `buffer` (kAdd2HarfMaxLength units), returning the
// length: batch work (tarvandctl words) spells millions of values without an
// allocation each.
qsizetype Add2HarfInto(qint64 value, char16_t *buffer);

} // namespace tarvand
