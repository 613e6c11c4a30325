#pragma once

#include <QString>

namespace tarvand {
class Dataset;
}

namespace tarvand::forms {

// A cheque as the receipt records it in CheekIn, in its receiving mode.
//
// Who is who in CheekIn: `TakeCh` holds the receipt's payer, the party that
// delivered the cheque to us ("تحويل دهنده", usually the customer who pays),
// and `GiveCh` the receipt's receiver, who took delivery of it ("تحويل
// گيرنده", usually our own clerk). The column names read the other way, but
// every register the old program wrote stores them so, and years of received
// cheques must not read inverted; the incoming register's grid, its deliverer
// search and its printout read them the same way.
struct ReceivedCheque {
  QString date;         // Datacheek: the receipt's date
  QString dueDate;      // tarikhsodor: the cheque's due date
  QString deliverer;    // TakeCh: the payer, who hands the cheque over
  QString amountShown;  // mablagh_St: grouped in threes, as shown
  QString purpose;      // babate
  QString bank;         // bank
  QString branch;       // Shobe
  QString chequeNumber; // Sh_Ch
  QString payee;        // Vajh: the payee written on the cheque
  QString receiver;     // GiveCh: who takes delivery of the cheque
  int mode = 2;         // IP: the receipt's mode number, stored as text
};

// Appends the cheque to CheekIn through the shared received-cheques dataset
// (opened when it is not), so that the register shows it with the rows it
// holds. The plain-digit amount and the account number are not stored.
// Throws Error with the database layer's text.
void recordReceivedCheque(Dataset &ADOCh_In_Out, const ReceivedCheque &cheque);

} // namespace tarvand::forms
