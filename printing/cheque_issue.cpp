/*
 * Writes issued cheques to the D_Pardakht register and reads them back for the issue screen.
 * Recording goes through the shared issued-cheques dataset: the row is appended, filled and
 * posted, and it is cancelled if anything throws. The duplicate check and the customer's national
 * ID go straight to the database as parameterised SQL. The day list instead rebuilds the dataset's
 * query text. The toman switch and the words preview work on the amount field's plain digits.
 */
#include "printing/cheque_issue.h"

#include "data/audit_trail.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/users.h"
#include "printing/cheque_issue_texts.h"
#include "printing/composition_texts.h"
#include "text/add2harf.h"

#include <QSqlQuery>

namespace tarvand::printing {

namespace {

void fillIssuedCheque(Dataset &Dastorpardakht, const IssuedCheque &cheque, const QString &issueDate) {
  Dastorpardakht.setField(QStringLiteral("DateSodorCheek"), cheque.date);
  Dastorpardakht.setField(QStringLiteral("Bank"), cheque.templateName);
  Dastorpardakht.setField(QStringLiteral("Mablagh"), cheque.plainDigits);
  Dastorpardakht.setField(QStringLiteral("Mablagh_S"), cheque.grouped);
  Dastorpardakht.setField(QStringLiteral("Darvajh"), cheque.payee);
  Dastorpardakht.setField(QStringLiteral("Babat"), cheque.purpose);
  // Every new row starts with the same fixed status texts and the value 1, whatever the cheque
  // carries.
  Dastorpardakht.setField(QStringLiteral("Sh_Elampardakht"), 1);
  Dastorpardakht.setField(QStringLiteral("Taeed"), issue_texts::kTaeed);
  Dastorpardakht.setField(QStringLiteral("Condition"), issue_texts::kCondition);
  Dastorpardakht.setField(QStringLiteral("Sh_Cheek"), cheque.chequeNumber);
  Dastorpardakht.setField(QStringLiteral("Chapshod"), issue_texts::kChapshod);
  Dastorpardakht.setField(QStringLiteral("Date_S_Cheek"), issueDate);
  Dastorpardakht.setField(QStringLiteral("Sayad_ID"), cheque.sayadId);
  Dastorpardakht.setField(QStringLiteral("CodeMelli"), cheque.nationalId);
  // Set to the not-registered text even when cheque.sayadId is filled in.
  Dastorpardakht.setField(QStringLiteral("Sayad_Sabt"), issue_texts::kSayadUnregistered);
}

} // namespace

void recordIssuedCheque(Dataset &Dastorpardakht, const IssuedCheque &cheque, const QString &issueDate) {
  // Opening on demand lets the first record of a session work on a dataset that nothing has opened
  // yet.
  if (!Dastorpardakht.isOpen()) Dastorpardakht.open();
  // The row must be appended before it is filled; the fields go into this pending row, which only
  // post() stores.
  Dastorpardakht.append();
  try {
    fillIssuedCheque(Dastorpardakht, cheque, issueDate);
    Dastorpardakht.post();
  } catch (...) {
    // A row that was not written (another program held the file past the
    // wait) must not stay pending: the clerk's second try would post it
    // before its own row, and the cheque would be there twice.
    Dastorpardakht.cancel();
    throw;
  }
}

void requirePrintRight(Database &db) {
  rights::require(users::actFor(db, audit::probe(db).users), rights::Right::PrintCheque);
}

void notePrintedCheque(Database &db, const IssuedCheque &cheque) {
  audit::Entry e;
  e.action = audit::kPrintCheque;
  e.subject = cheque.chequeNumber;
  // The trail's after-image holds the leaf's visible values, not the Sayad or national IDs.
  e.after = QJsonObject{
      {QStringLiteral("Bank"), cheque.templateName},   {QStringLiteral("Sh_Cheek"), cheque.chequeNumber},
      {QStringLiteral("DateSodorCheek"), cheque.date}, {QStringLiteral("Mablagh"), cheque.plainDigits},
      {QStringLiteral("Darvajh"), cheque.payee},       {QStringLiteral("Babat"), cheque.purpose}};
  audit::recordAction(db, rights::Right::PrintCheque, e);
}

bool isAlreadyRecorded(Database &db, const IssuedCheque &cheque) {
  QSqlQuery q =
      db.query(QStringLiteral("select count(*) from D_Pardakht where Bank = ? and Sh_Cheek = ? "
                              "and DateSodorCheek = ? and Darvajh = ? and Mablagh = ?"),
               {cheque.templateName, cheque.chequeNumber, cheque.date, cheque.payee, cheque.plainDigits});
  // An empty result set counts as not recorded. Only the five compared columns decide, so the same
  // cheque with another Sayad ID still matches.
  return q.next() && q.value(0).toInt() > 0;
}

void storeCustomerCode(Database &db, const QString &customerId, const QString &nationalId) {
  db.exec(QStringLiteral("UPDATE Skin SET CodeMelli = ? WHERE ID = ?"), {nationalId, customerId});
}

void showIssuedOn(Dataset &Dastorpardakht, const QString &day) {
  QString quoted = day;
  // The day is pasted into an SQL literal, so each single quote is doubled; for example, a'b
  // becomes 'a''b'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  // The dataset is closed and its parameters cleared before the SQL changes, so none of the
  // previous query's state carries over.
  Dastorpardakht.close();
  Dastorpardakht.setParams({});
  Dastorpardakht.setSql(issue_texts::kDayListQuery + QLatin1Char('\'') + quoted + QLatin1Char('\''));
  Dastorpardakht.open();
}

QString issuedChequeTooltip(Dataset &d) {
  using namespace issue_texts;
  return kTipDate + d.field(QStringLiteral("DateSodorCheek")) + kTipAmount +
         d.field(QStringLiteral("Mablagh_S")) + kTipBank + d.field(QStringLiteral("Bank")) + kTipPayee +
         d.field(QStringLiteral("Darvajh")) + kTipChequeNo + d.field(QStringLiteral("Sh_Cheek")) +
         kTipPurpose + d.field(QStringLiteral("Babat"));
}

QString switchToman(const QString &plainDigits, bool tomanOn) {
  bool ok = false;
  const qint64 value = plainDigits.toLongLong(&ok);
  // An empty or non-numeric field fails the conversion and is returned unchanged.
  if (!ok || plainDigits == QLatin1String("0")) return plainDigits;
  // Whole division truncates: "12345" switched on gives "1234", and switched back off gives
  // "12340", not the original.
  return QString::number(tomanOn ? value / 10 : value * 10);
}

QString amountPreview(const QString &plainDigits, bool toman) {
  bool ok = false;
  const qint64 value = plainDigits.toLongLong(&ok);
  // Also covers the empty field, so a blank amount previews nothing rather than the words for
  // zero.
  if (!ok) return {};
  return Add2Harf(value) + QLatin1Char(' ') + (toman ? texts::kToman : texts::kRial);
}

} // namespace tarvand::printing
