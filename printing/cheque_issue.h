#pragma once

#include <QString>

namespace tarvand {
class Database;
class Dataset;
} // namespace tarvand

namespace tarvand::printing {

// A cheque as the issue screen records it.
struct IssuedCheque {
  QString date;         // the cheque date as typed
  QString templateName; // Bank
  QString plainDigits;  // Mablagh
  QString grouped;      // Mablagh_S, as shown
  QString payee;        // Darvajh
  QString purpose;      // Babat
  QString chequeNumber; // Sh_Cheek
  QString sayadId;      // Sayad_ID, empty when not known yet
  QString nationalId;   // CodeMelli, the payee's
};

// Appends the cheque to D_Pardakht through the shared issued-cheques dataset
// with its first status texts and `issueDate` (today) as Date_S_Cheek, and
// stores it at once. A cheque starts as not registered with Sayad, whether
// its Sayad ID is known or not. Throws Error with the database layer's text.
void recordIssuedCheque(Dataset &Dastorpardakht, const IssuedCheque &cheque, const QString &issueDate);

// The one working may print cheques (see rights::Right::PrintCheque);
// Error names the right missing otherwise.
void requirePrintRight(Database &db);

// A cheque went to the printer: checks the right and appends its row to the
// trail (where the register keeps one) with what the leaf carried.
void notePrintedCheque(Database &db, const IssuedCheque &cheque);

// Whether D_Pardakht already holds a row with the cheque's template, cheque
// number, date, payee and amount: the screen keeps its last cheque between
// showings, so printing it again would otherwise record it twice. Throws
// Error with the database layer's text.
bool isAlreadyRecorded(Database &db, const IssuedCheque &cheque);

// Keeps `nationalId` as the national ID of the customer whose key (Skin.ID)
// is `customerId`. Throws Error with the database layer's text.
void storeCustomerCode(Database &db, const QString &customerId, const QString &nationalId);

// Puts the issued-cheques dataset on the cheques recorded on `day`.
void showIssuedOn(Dataset &Dastorpardakht, const QString &day);

// The day list's tooltip of the current row.
QString issuedChequeTooltip(Dataset &Dastorpardakht);

// The amount field's plain digits when the toman option is switched on
// (divided by ten, whole division) or off (times ten). "0" stays "0"; an
// amount that is not a whole number is left as it is.
QString switchToman(const QString &plainDigits, bool tomanOn);

// The amount in words as the screen previews it: the words, a blank and the
// unit. An amount that is not a whole number previews nothing.
QString amountPreview(const QString &plainDigits, bool toman);

} // namespace tarvand::printing
