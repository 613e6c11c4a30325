/*
 * Builds the message screens' queries on datasets the caller owns, and writes to SMS_Send and
 * D_Pardakht. Every select goes through reopen, so each call replaces whatever the dataset held
 * before. Dates and other values always travel as bound parameters and are never spliced into the
 * SQL text. edit_sms changes whichever row the dataset is positioned on, so a select and a move to
 * the wanted cheque must come before it.
 */
#include "messages/sms_store.h"

#include "data/database.h"
#include "data/dataset.h"
#include "messages/sms_texts.h"
#include "text/date_text.h"

namespace tarvand::sms {

namespace {

// The dataset is closed before the statement changes so that an open one can be reused; the
// parameters are set before open, which runs the statement with them.
void reopen(Dataset &d, const QString &sql, const QVariantList &params) {
  d.close();
  d.setSql(sql);
  d.setParams(params);
  d.open();
}

// A bound that is only whitespace, or that isBlankDateText accepts, counts as blank, so an
// untouched masked field drops that side of the range.
bool isBlankBound(const QString &text) {
  return text.trimmed().isEmpty() || isBlankDateText(text);
}

} // namespace

void selectIssuedOn(Dataset &Dastorpardakht, const QString &day) {
  reopen(Dastorpardakht, QStringLiteral("Select * from D_Pardakht where Date_S_Cheek = ?"), {day});
}

// Example: from "1395/01/01" with a blank to takes the third branch, DateSodorCheek >= ? with one
// parameter; two blank bounds take the last branch with no parameters.
void selectByChequeDate(Dataset &Dastorpardakht, const QString &from, const QString &to) {
  const bool hasFrom = !isBlankBound(from);
  const bool hasTo = !isBlankBound(to);
  if (hasFrom && hasTo)
    reopen(Dastorpardakht,
           QStringLiteral("Select * from D_Pardakht where DateSodorCheek >= ? And DateSodorCheek <= ?"),
           {from, to});
  else if (hasFrom)
    reopen(Dastorpardakht, QStringLiteral("Select * from D_Pardakht where DateSodorCheek >= ?"), {from});
  else if (hasTo)
    reopen(Dastorpardakht, QStringLiteral("Select * from D_Pardakht where DateSodorCheek <= ?"), {to});
  else
    reopen(Dastorpardakht, QStringLiteral("Select * from D_Pardakht "), {});
}

void selectSentOn(Dataset &ADOSend_Sms, const QString &day) {
  reopen(ADOSend_Sms, QStringLiteral("Select * from SMS_Send where Date_Send = ? order by  Date_Check ASC"),
         {day});
}

void selectAllSent(Dataset &ADOSend_Sms) {
  reopen(ADOSend_Sms, QStringLiteral("Select * from SMS_Send order by  Date_Check ASC"), {});
}

void Insert_SMS(Database &db, const SentMessage &r) {
  db.exec(QStringLiteral("INSERT INTO SMS_Send (Date_Send, Time_Send, Date_Res, Time_Res, Tell_Send, "
                         "Tell_Res, Date_Check, Mtn, cost, Darvajh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {r.Date_Send, r.Time_Send, r.Date_Res, r.Time_Res, r.Tell_Send, r.Tell_Res, r.Date_Check, r.Mtn,
           r.cost, r.Darvajh});
}

void edit_sms(Dataset &Dastorpardakht) {
  Dastorpardakht.edit();
  // If setField or post throws, the edit is cancelled so the dataset does not stay in edit state,
  // and the same exception is rethrown to the caller.
  try {
    Dastorpardakht.setField(QStringLiteral("Chapshod"), smstexts::kMarkedSent);
    Dastorpardakht.post();
  } catch (...) {
    Dastorpardakht.cancel();
    throw;
  }
}

} // namespace tarvand::sms
