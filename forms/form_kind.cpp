/*
 * Maps each FormKind to its template file, its name and the memo names its template must hold.
 * These are the memos the screen fills, the company memo, the logo picture, and the memos for the
 * amount and its words. Each switch covers the three kinds and falls back to an empty result for
 * any other value.
 */
#include "forms/form_kind.h"

#include "forms/form_texts.h"

namespace tarvand::forms {

QString templateFileName(FormKind kind) {
  switch (kind) {
  case FormKind::RSP:
    return texts::kRSP;
  case FormKind::RSN:
    return texts::kRSN;
  case FormKind::DSOne:
    return texts::kDSOne;
  }
  return QString();
}

QString formKindName(FormKind kind) {
  switch (kind) {
  case FormKind::RSP:
    return QStringLiteral("RSP");
  case FormKind::RSN:
    return QStringLiteral("RSN");
  case FormKind::DSOne:
    return QStringLiteral("DSOne");
  }
  return QString();
}

// The three kinds are tried in order with a case-insensitive compare, so "rsp" gives RSP. kind is
// left untouched when nothing matches.
bool formKindFromName(const QString &name, FormKind &kind) {
  for (FormKind k : {FormKind::RSP, FormKind::RSN, FormKind::DSOne}) {
    if (formKindName(k).compare(name, Qt::CaseInsensitive) == 0) {
      kind = k;
      return true;
    }
  }
  return false;
}

// Only RSP has an amount-in-words memo (M_S), and its amount is M_A. RSN and DSOne keep the amount
// in jamecheek. Every list starts with shsanad, the memo that the shared-counter print path
// rewrites.
QStringList filledMemos(FormKind kind) {
  switch (kind) {
  case FormKind::RSP:
    return {QStringLiteral("shsanad"),   QStringLiteral("Babat"), QStringLiteral("Darvajh"),
            QStringLiteral("DateCheek"), QStringLiteral("M_S"),   QStringLiteral("Sh_Cheek"),
            QStringLiteral("Bank"),      QStringLiteral("Shobe"), QStringLiteral("Girande"),
            QStringLiteral("Dahande"),   QStringLiteral("M_A"),   QStringLiteral("Date")};
  case FormKind::DSOne:
    return {QStringLiteral("shsanad"), QStringLiteral("Date2"),   QStringLiteral("babat"),
            QStringLiteral("Bank"),    QStringLiteral("Shobe"),   QStringLiteral("jamecheek"),
            QStringLiteral("Date"),    QStringLiteral("jari"),    QStringLiteral("Darvajh"),
            QStringLiteral("Tebghe"),  QStringLiteral("shcheeck")};
  case FormKind::RSN:
    return {QStringLiteral("shsanad"), QStringLiteral("babat"),   QStringLiteral("jamecheek"),
            QStringLiteral("Date"),    QStringLiteral("Darvajh"), QStringLiteral("Tebghe")};
  }
  return {};
}

// RSP's header uses Memo1; the other two kinds use Memo2.
QString companyMemo(FormKind kind) {
  return kind == FormKind::RSP ? QStringLiteral("Memo1") : QStringLiteral("Memo2");
}

QString logoPicture() {
  return QStringLiteral("Pic");
}

// The header names come first. For RSN this gives eight names: Memo2, Pic and its six memos.
QStringList requiredNames(FormKind kind) {
  return QStringList{companyMemo(kind), logoPicture()} + filledMemos(kind);
}

QString amountMemo(FormKind kind) {
  return kind == FormKind::RSP ? QStringLiteral("M_A") : QStringLiteral("jamecheek");
}

// fillForm and inputNames both test for the empty result that RSN and DSOne return.
QString amountWordsMemo(FormKind kind) {
  return kind == FormKind::RSP ? QStringLiteral("M_S") : QString();
}

} // namespace tarvand::forms
