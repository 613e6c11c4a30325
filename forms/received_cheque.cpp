/*
 * Writes one received cheque as a new row of the dataset it is given. The dataset is opened when
 * it is closed, a row is appended, each cheque field is set under its column and the row is
 * posted. If anything throws, the row is cancelled and the exception passed on.
 */
#include "forms/received_cheque.h"

#include "data/dataset.h"

namespace tarvand::forms {

void recordReceivedCheque(Dataset &ADOCh_In_Out, const ReceivedCheque &cheque) {
  Dataset &d = ADOCh_In_Out;
  if (!d.isOpen()) d.open();
  d.append();
  try {
    d.setField(QStringLiteral("Datacheek"), cheque.date);
    d.setField(QStringLiteral("tarikhsodor"), cheque.dueDate);
    d.setField(QStringLiteral("TakeCh"), cheque.deliverer);
    d.setField(QStringLiteral("mablagh_St"), cheque.amountShown);
    d.setField(QStringLiteral("babate"), cheque.purpose);
    d.setField(QStringLiteral("bank"), cheque.bank);
    d.setField(QStringLiteral("Shobe"), cheque.branch);
    d.setField(QStringLiteral("Sh_Ch"), cheque.chequeNumber);
    d.setField(QStringLiteral("Vajh"), cheque.payee);
    d.setField(QStringLiteral("GiveCh"), cheque.receiver);
    // The mode is stored as its decimal text, so the default mode 2 is written as "2".
    d.setField(QStringLiteral("IP"), QString::number(cheque.mode));
    d.post();
  } catch (...) {
    // A half-made row must not be posted by the next screen that moves on.
    d.cancel();
    throw;
  }
}

} // namespace tarvand::forms
