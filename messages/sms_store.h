#pragma once

#include <QString>

namespace tarvand {

class Database;
class Dataset;

// The database end of the message screens: which cheques the send screen
// lists, which logged messages the report lists, and what a message handed
// to the gateway leaves behind. Dates arrive as the masked fields' texts and
// reach the engine only as bound values.
namespace sms {

// Issued cheques (Dastorpardakht) written on `day` (Date_S_Cheek). A field
// left at its blank mask selects nothing, since no cheque has that date.
void selectIssuedOn(Dataset &Dastorpardakht, const QString &day);
// Issued cheques by their cheque date (DateSodorCheek): both bounds blank
// gives every cheque, one bound a half-open range, both a closed range. A
// bound is blank when it is empty or the blank mask.
void selectByChequeDate(Dataset &Dastorpardakht, const QString &from, const QString &to);

// Logged messages (ADOSend_Sms) handed to the gateway on `day`, earliest
// cheque date first.
void selectSentOn(Dataset &ADOSend_Sms, const QString &day);
// Every logged message, earliest cheque date first.
void selectAllSent(Dataset &ADOSend_Sms);

// One row of SMS_Send as Insert_SMS writes it.
struct SentMessage {
  QString Date_Send;  // today's Solar date
  QString Time_Send;  // today in the system's short date format
  QString Date_Res;   // arrival date
  QString Time_Res;   // hh + ":" + mm
  QString Tell_Send;  // the sender line
  QString Tell_Res;   // the receiving number
  QString Date_Check; // the cheque's date
  QString Mtn;        // the message text
  QString cost;       // the cheque's grouped amount
  QString Darvajh;    // the payee
};

// Appends the log row of a message (ID_Payam stays empty). Throws Error
// with the database's own text.
void Insert_SMS(Database &db, const SentMessage &row);
// Marks the current cheque of `Dastorpardakht` as messaged and saves it at
// once. Throws Error with the database's own text.
void edit_sms(Dataset &Dastorpardakht);

} // namespace sms
} // namespace tarvand
