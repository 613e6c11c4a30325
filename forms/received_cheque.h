#pragma once

#include <QString>

namespace tarvand {
class Dataset;
}

namespace tarvand::forms {

// A cheque as the receipt records it in CheekIn, in its receiving mode.
//
// Who is who in CheekIn: `GiveCh` holds the party that gives the cheque over
// (the receipt's payer, the "تحويل دهنده", usually the customer who pays us),
// `TakeCh` the party that takes delivery of it (the receipt's receiver, the
// "تحويل گيرنده", usually our own clerk). That is what the column names say,
// what the data module's labels have always headed them, and what the incoming
// register's grid, its deliverer search and its printout read, so one meaning
// holds wherever a received cheque is shown. (Rows the old program recorded
// carry the two names the other way round; they are shown as stored.)
struct ReceivedCheque {
  QString date;         // Datacheek: the receipt's date
  QString dueDate;      // tarikhsodor: the cheque's due date
  QString deliverer;    // GiveCh: the payer, who hands the cheque over
  QString amountShown;  // mablagh_St: grouped in threes, as shown
  QString purpose;      // babate
  QString bank;         // bank
  QString branch;       // Shobe
  QString chequeNumber; // Sh_Ch
  QString payee;        // Vajh: the payee written on the cheque
  QString receiver;     // TakeCh: who takes delivery of the cheque
  int mode = 2;         // IP: the receipt's mode number, stored as text
};

// Appends the cheque to CheekIn through the shared received-cheques dataset
// (opened when it is not), so that the register shows it with the rows it
// holds. The plain-digit amount and the account number are not stored.
// Throws Error with the database layer's text.
void recordReceivedCheque(Dataset &ADOCh_In_Out, const ReceivedCheque &cheque);

} // namespace tarvand::forms
