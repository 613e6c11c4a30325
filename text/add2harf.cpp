#include "text/add2harf.h"

#include <string_view>

namespace tarvand {
namespace {

using Word = std::u16string_view;

constexpr Word kOnes[9] = {
    u"يك", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه",
};
constexpr Word kTens[9] = {
    u"ده", u"بيست", u"سي", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود",
};
constexpr Word kHundreds[9] = {
    u"يكصد", u"دويست", u"سيصد", u"چهارصد", u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد",
};
constexpr Word kTeens[10] = {
    u"ده", u"يازده", u"دوازده", u"سيزده", u"چهارده", u"پانزده", u"شانزده", u"هفده", u"هجده", u"نوزده",
};
// Largest first: 10^15, 10^12, 10^9, 10^6, 10^3.
constexpr Word kScales[5] = {
    u" تريليارد", u" تريليون", u" ميليارد", u" ميليون", u" هزار",
};
constexpr Word kJoiner = u" و ";
constexpr Word kZero = u"صفر";

thread_local bool tNonEmpty = false;

// The words are built in a caller's buffer and turned into a QString once:
// the cheque screens call this on every keystroke and tarvandctl on millions
// of lines, so no piece allocates.
struct Words {
  char16_t *data;
  qsizetype size = 0;

  void append(Word w) {
    for (char16_t c : w)
      data[size++] = c;
  }
  // Drops the trailing joiner, but never reaches before `from`.
  void chopJoiner(qsizetype from) { size = size - from < 3 ? from : size - 3; }
  QString toString() const { return QString(reinterpret_cast<const QChar *>(data), size); }
};

Word digitWord(const Word (&table)[9], quint8 digit) {
  const Word w = digit >= 1 && digit <= 9 ? table[digit - 1] : Word();
  tNonEmpty = !w.empty();
  return w;
}

Word ones(quint8 digit) {
  return digitWord(kOnes, digit);
}
Word tens(quint8 digit) {
  return digitWord(kTens, digit);
}
Word hundreds(quint8 digit) {
  return digitWord(kHundreds, digit);
}

Word teens(int value) {
  const Word w = value >= 10 && value <= 19 ? kTeens[value - 10] : Word();
  tNonEmpty = !w.empty();
  return w;
}

void appendGroup(Words &out, qint16 group) {
  const qsizetype start = out.size;
  const int g = group;
  out.append(hundreds(static_cast<quint8>(g / 100)));
  if (tNonEmpty) out.append(kJoiner);
  if ((g % 100) / 10 == 1) {
    out.append(teens(g % 100));
  } else {
    out.append(tens(static_cast<quint8>((g % 100) / 10)));
    if (tNonEmpty) out.append(kJoiner);
    out.append(ones(static_cast<quint8>(g % 10)));
    if (!tNonEmpty) out.chopJoiner(start);
  }
  tNonEmpty = out.size > start;
}

QString wordString(Word w) {
  return QString(reinterpret_cast<const QChar *>(w.data()), w.size());
}

} // namespace

QString onesHarf(quint8 digit) {
  return wordString(ones(digit));
}
QString tensHarf(quint8 digit) {
  return wordString(tens(digit));
}
QString hundredsHarf(quint8 digit) {
  return wordString(hundreds(digit));
}
QString teensHarf(int value) {
  return wordString(teens(value));
}

QString groupHarf(qint16 group) {
  char16_t buffer[kAdd2HarfMaxLength];
  Words out{buffer};
  appendGroup(out, group);
  return out.toString();
}

bool harfNonEmpty() {
  return tNonEmpty;
}

qsizetype Add2HarfInto(qint64 value, char16_t *buffer) {
  Words out{buffer};
  if (value == 0) {
    out.append(kZero);
    tNonEmpty = true;
    return out.size;
  }
  tNonEmpty = false;
  constexpr qint64 kTopDivisor = 1'000'000'000'000'000LL;
  // The top group is not reduced modulo 1000, so from 10^18 on it holds more
  // than three digits; a 64-bit value keeps it within 16 bits.
  appendGroup(out, static_cast<qint16>(value / kTopDivisor));
  if (tNonEmpty) {
    out.append(kScales[0]);
    out.append(kJoiner);
  }
  qint64 divisor = kTopDivisor / 1000;
  for (int scale = 1; scale < 5; ++scale, divisor /= 1000) {
    appendGroup(out, static_cast<qint16>((value % (1000 * divisor)) / divisor));
    if (tNonEmpty) {
      out.append(kScales[scale]);
      out.append(kJoiner);
    }
  }
  appendGroup(out, static_cast<qint16>(value % 1000));
  if (!tNonEmpty) out.chopJoiner(0);
  tNonEmpty = out.size > 0;
  return out.size;
}

QString Add2Harf(qint64 value) {
  char16_t buffer[kAdd2HarfMaxLength];
  const qsizetype size = Add2HarfInto(value, buffer);
  return QString(reinterpret_cast<const QChar *>(buffer), size);
}

} // namespace tarvand
