/*
 * Folds the yeh and kaf variants to one form, in C++ for typed text and as SQL for stored columns,
 * from the one kFolds table so both sides fold alike.
 */
#include "text/letter_fold.h"

namespace tarvand::text {

namespace {

constexpr char16_t kArabicYeh = 0x064A;
constexpr char16_t kArabicKaf = 0x0643;

struct Fold {
  char16_t from;
  char16_t to;
};

constexpr Fold kFolds[] = {
    {0x06CC, kArabicYeh}, // PERSIAN YEH
    {0x0649, kArabicYeh}, // ALEF MAKSURA
    {0x06A9, kArabicKaf}, // KEHEH
};

} // namespace

QString foldLetters(QString text) {
  for (const Fold &f : kFolds)
    text.replace(QChar(f.from), QChar(f.to));
  return text;
}

QString foldedSql(const QString &expression) {
  QString sql = expression;
  for (const Fold &f : kFolds)
    sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QChar(f.from), QChar(f.to));
  return sql;
}

} // namespace tarvand::text
