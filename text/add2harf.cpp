#include "text/add2harf.h"

#include <cstring>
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

// The shared flag of the pieces. Thread-local access costs a call in
// position-independent code, so the algorithm below carries the flag in a
// local and publishes it once per public call.
thread_local bool tNonEmpty = false;

// The words are built in a caller's buffer and turned into a QString once:
// the cheque screens call this on every keystroke and tarvandctl on millions
// of lines, so no piece allocates.
struct Words {
  char16_t *data;
  qsizetype size = 0;
  // Whether the last piece or group appended something.
  bool nonEmpty = false;

  void append(Word w) {
    // An empty word has no storage at all (a null pointer), which memcpy
    // must not be given even for no bytes.
    if (w.empty()) return;
    std::memcpy(data + size, w.data(), w.size() * sizeof(char16_t));
    size += static_cast<qsizetype>(w.size());
  }
  // Appends a piece and records whether it was empty.
  void appendPiece(Word w) {
    append(w);
    nonEmpty = !w.empty();
  }
  // Drops the trailing joiner, but never reaches before `from`.
  void chopJoiner(qsizetype from) { size = size - from < 3 ? from : size - 3; }
};

Word digitWord(const Word (&table)[9], quint8 digit) {
  return digit >= 1 && digit <= 9 ? table[digit - 1] : Word();
}
Word teensWord(int value) {
  return value >= 10 && value <= 19 ? kTeens[value - 10] : Word();
}

void appendGroup(Words &out, qint16 group) {
  const qsizetype start = out.size;
  const int g = group;
  out.appendPiece(digitWord(kHundreds, static_cast<quint8>(g / 100)));
  if (out.nonEmpty) out.append(kJoiner);
  if ((g % 100) / 10 == 1) {
    out.appendPiece(teensWord(g % 100));
  } else {
    out.appendPiece(digitWord(kTens, static_cast<quint8>((g % 100) / 10)));
    if (out.nonEmpty) out.append(kJoiner);
    out.appendPiece(digitWord(kOnes, static_cast<quint8>(g % 10)));
    if (!out.nonEmpty) out.chopJoiner(start);
  }
  out.nonEmpty = out.size > start;
}

QString wordString(Word w) {
  return QString(reinterpret_cast<const QChar *>(w.data()), w.size());
}

QString piece(Word w) {
  tNonEmpty = !w.empty();
  return wordString(w);
}

} // namespace

QString onesHarf(quint8 digit) {
  return piece(digitWord(kOnes, digit));
}
QString tensHarf(quint8 digit) {
  return piece(digitWord(kTens, digit));
}
QString hundredsHarf(quint8 digit) {
  return piece(digitWord(kHundreds, digit));
}
QString teensHarf(int value) {
  return piece(teensWord(value));
}

QString groupHarf(qint16 group) {
  char16_t buffer[kAdd2HarfMaxLength];
  Words out{buffer};
  appendGroup(out, group);
  tNonEmpty = out.nonEmpty;
  return QString(reinterpret_cast<const QChar *>(buffer), out.size);
}

bool harfNonEmpty() {
  return tNonEmpty;
}

qsizetype Add2HarfInto(qint64 value, char16_t *buffer) {
  Words out{buffer};
  if (!hasHarf(value)) {
    tNonEmpty = false;
    return 0;
  }
  if (value == 0) {
    out.append(kZero);
    tNonEmpty = true;
    return out.size;
  }
  constexpr qint64 kTopDivisor = 1'000'000'000'000'000LL;
  // Within the domain the top group is 0..999.
  appendGroup(out, static_cast<qint16>(value / kTopDivisor));
  if (out.nonEmpty) {
    out.append(kScales[0]);
    out.append(kJoiner);
  }
  qint64 divisor = kTopDivisor / 1000;
  for (int scale = 1; scale < 5; ++scale, divisor /= 1000) {
    appendGroup(out, static_cast<qint16>((value % (1000 * divisor)) / divisor));
    if (out.nonEmpty) {
      out.append(kScales[scale]);
      out.append(kJoiner);
    }
  }
  appendGroup(out, static_cast<qint16>(value % 1000));
  if (!out.nonEmpty) out.chopJoiner(0);
  tNonEmpty = out.size > 0;
  return out.size;
}

QString Add2Harf(qint64 value) {
  char16_t buffer[kAdd2HarfMaxLength];
  const qsizetype size = Add2HarfInto(value, buffer);
  return QString(reinterpret_cast<const QChar *>(buffer), size);
}

} // namespace tarvand
