#pragma once

#include <QString>

// The captions, labels and buttons of the receipt, payment order and cash
// order screens, to the code point as users have always seen them (ARABIC
// YEH and KAF, doubled and trailing blanks and all).
namespace tarvand::forms::screen_texts {

// The receipt in its paying mode (one trailing blank).
inline const QString kCaptionPaymentReceipt = QStringLiteral("چاپ رسيد پرداخت ");
// The receipt in its receiving mode: it offers to record the cheque.
inline const QString kCaptionReceivingReceipt = QStringLiteral("چاپ رسيد دريافت");
inline const QString kCaptionPaymentOrder = QStringLiteral("دستور پرداخت");
inline const QString kCaptionCashOrder = QStringLiteral("چاپ دستور و رسيد نقدي");
inline const QString kLblDocumentNumber = QStringLiteral("شماره سند");
// The date of the document (one trailing blank).
inline const QString kLblDate = QStringLiteral("تاريخ ");
inline const QString kLblDueDate = QStringLiteral("تاريخ سر رسيد چک");
inline const QString kLblPayer = QStringLiteral("پرداخت کننده");
inline const QString kLblChequeAmount = QStringLiteral("مبلغ چک");
inline const QString kLblRial = QStringLiteral("ريال");
inline const QString kLblPurpose = QStringLiteral("بابت");
inline const QString kLblBank = QStringLiteral("نام بانک");
inline const QString kLblBranch = QStringLiteral("شعبه");
inline const QString kLblAccountNumber = QStringLiteral("شماره حساب");
inline const QString kLblPayee = QStringLiteral("در وجه");
inline const QString kLblReceiver = QStringLiteral("تحويل گيرنده");
inline const QString kLblChequeNumber = QStringLiteral("شماره چک");
inline const QString kLblCopies = QStringLiteral("تعداد چاپ");
inline const QString kLblChequeDate = QStringLiteral("تاريخ چک");
inline const QString kLblReference = QStringLiteral("طبق");
inline const QString kLblIssueDate = QStringLiteral("تاريخ صدور");
inline const QString kLblAmount = QStringLiteral("مبلغ");
inline const QString kBtnToCheque = QStringLiteral("چاپ چک   F3");
inline const QString kBtnDesign = QStringLiteral("+");
inline const QString kBtnPreview = QStringLiteral("پيش نمايش   F2");
inline const QString kBtnPrint = QStringLiteral("چاپ  F2");
// Back on the receipt and the cash order (two blanks).
inline const QString kBtnBack = QStringLiteral("بازگشت  ESC");
// Back on the payment order (three blanks).
inline const QString kBtnBackOrder = QStringLiteral("بازگشت   ESC");
inline const QString kSaveTitle = QStringLiteral("ذخيره چک در بانک اطلاعاتي");
inline const QString kSaveQuestion = QStringLiteral("آيا اين چک ذخيره شود؟");
inline const QString kHelpReceipt = QStringLiteral("receiptprint.htm");
inline const QString kHelpPaymentOrder = QStringLiteral("paymentorder_cheque_print.htm");
inline const QString kHelpCashOrder = QStringLiteral("paymentorder_cash_print.htm");

} // namespace tarvand::forms::screen_texts
