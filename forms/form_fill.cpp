/*
 * Turns a form screen's inputs into a filled report. formAmount turns the grouped amount into a
 * number, and inputsComplete decides whether a form may print at all. fillForm checks the field
 * names and the amount before it writes every input memo, the amount in words and the company
 * header into the loaded template. Field names are matched without regard to case throughout,
 * through the local field lookup. DocumentNumber holds the shown number and copies it into the
 * main window's counter after each printed job.
 */
#include "forms/form_fill.h"

#include "core/error.h"
#include "forms/form_kind.h"
#include "forms/form_texts.h"
#include "forms/report.h"
#include "text/add2harf.h"
#include "text/money_text.h"

#include <algorithm>

namespace tarvand::forms {

const QString kAmountNotWhole =
    QStringLiteral("مبلغ فقط رقم و جداکننده «,» مي گيرد و اعشار ندارد؛ مبلغ را درست کنيد");

qint64 formAmount(const QString &shown) {
  const QString plain = money::plainDigits(shown.trimmed());
  if (plain.isEmpty()) return 0;
  if (!std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    throw Error(QStringLiteral("%1: %2").arg(kAmountNotWhole, quotedInput(shown)));
  bool ok = false;
  const qint64 value = plain.toLongLong(&ok);
  // toLongLong fails on a digit string beyond the qint64 range. Such a value gets the same words
  // message as one that hasHarf rejects.
  if (!ok || !hasHarf(value)) throw Error(money::kAmountWithoutWords);
  return value;
}

// RSN and DSOne have an empty words memo and no memo name is empty, so their lists come back
// whole. For RSP, "M_S" is dropped, which leaves eleven names.
QStringList inputNames(FormKind kind) {
  QStringList names = filledMemos(kind);
  names.removeAll(amountWordsMemo(kind));
  return names;
}

namespace {

// QMap's own lookup is case-sensitive, so this scans every key. When two keys differ only by case,
// the first in key order wins. A missing name gives a null QString, which callers treat as empty.
QString field(const FormFields &fields, const QString &name) {
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
  return QString();
}

} // namespace

// The amount is tested first for every kind. Any value outside the three switch cases yields
// false. Because lookups go through field, "babat" also finds a "Babat" key.
bool inputsComplete(FormKind kind, const FormFields &fields) {
  const auto filled = [&](const char *name) {
    return !field(fields, QString::fromLatin1(name)).trimmed().isEmpty();
  };
  const auto dated = [&](const char *name) {
    const QString d = field(fields, QString::fromLatin1(name));
    // A date equal to texts::kBlankDate counts as missing, just like an empty one.
    return !d.isEmpty() && d != texts::kBlankDate;
  };
  const QString amount = field(fields, amountMemo(kind)).trimmed();
  if (amount.isEmpty() || amount == QLatin1String("0")) return false;
  switch (kind) {
  case FormKind::RSP:
    return filled("Dahande") && filled("Darvajh") && filled("Babat") && filled("Bank") && filled("Shobe") &&
           dated("Date");
  case FormKind::DSOne:
    return filled("babat") && filled("Shobe") && dated("Date2");
  case FormKind::RSN:
    return filled("babat") && filled("Tebghe") && dated("Date");
  }
  return false;
}

void fillForm(Report &report, FormKind kind, const FormFields &fields, const Company &company) {
  const QStringList names = inputNames(kind);
  // Every given key must match some input name, case aside. The first unknown key throws, naming
  // the form and the allowed names, before the report is touched.
  for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
    const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) {
      return n.compare(it.key(), Qt::CaseInsensitive) == 0;
    });
    if (!known)
      throw Error(QStringLiteral("فرم %1 خانه «%2» را ندارد.\n%3")
                      .arg(formKindName(kind), it.key(), names.join(QStringLiteral(", "))));
  }
  // The amount is parsed before any setText, so a bad amount leaves the template unwritten.
  const qint64 amount = formAmount(field(fields, amountMemo(kind)));
  // Every input name is written. A memo absent from fields is set to an empty string, which
  // replaces the template's text.
  for (const QString &name : names)
    report.setText(name, field(fields, name));
  // Only RSP has a words memo. An empty amount field leaves it empty rather than writing the words
  // for 0.
  if (const QString words = amountWordsMemo(kind); !words.isEmpty())
    report.setText(words, field(fields, amountMemo(kind)).trimmed().isEmpty() ? QString() : Add2Harf(amount));
  if (company.present) {
    report.setText(companyMemo(kind), kind == FormKind::RSP ? QLatin1Char(' ') + company.name : company.name);
    report.setPicture(logoPicture(), company.logo);
  }
}

// Example: a shown number of 41 becomes 42, and the main window's counter, when there is one,
// becomes 42 too.
void DocumentNumber::printed() {
  ++mShown;
  if (mCounter) *mCounter = mShown;
}

} // namespace tarvand::forms
