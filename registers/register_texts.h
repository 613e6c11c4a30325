#pragma once

#include <QString>

namespace tarvand::registers::texts {

// The registers' and the edit screen's own texts, exactly as users know them
// (Arabic yeh, trailing blanks included).

inline const QString kOutCaption = QStringLiteral("چک هاي خروجي");
inline const QString kInCaption = QStringLiteral("چک هاي ورودي");
inline const QString kEditCaption = QStringLiteral("ويرايش");
inline const QString kTextSearchGroup = QStringLiteral("دروجه - بابت - شماره چک");
inline const QString kDateRangeGroup = QStringLiteral("بازه زماني");
inline const QString kStatusGroup = QStringLiteral("وضعيت چک");
inline const QString kMonthYearGroup = QStringLiteral("ماه و سال");
inline const QString kSortGroup = QStringLiteral("مرتب سازي");
inline const QString kDelete = QStringLiteral("حذف  F7");
inline const QString kEdit = QStringLiteral("ويرايش  F6");
inline const QString kTopCount = QStringLiteral("تعداد کل چک ها :");
inline const QString kTopAmount = QStringLiteral("مبلغ کل چکها :");
inline const QString kRial = QStringLiteral("ريال");
inline const QString kPrintList = QStringLiteral("چاپ گزارش   F2");
inline const QString kPrintCheque = QStringLiteral("چاپ چک F3");
inline const QString kPaymentOrder = QStringLiteral("دستور پرداخت  F4");
inline const QString kReceipt = QStringLiteral("رسيد       F5");
inline const QString kBack = QStringLiteral("بازگشت   ESC");
inline const QString kSortByDate = QStringLiteral(" بر اساس تاريخ");
inline const QString kSortByNumber = QStringLiteral(" بر اساس شماره چک");
inline const QString kFrom = QStringLiteral("از");
inline const QString kTo = QStringLiteral("تا");
inline const QString kPayee = QStringLiteral("در وجه");
inline const QString kPurpose = QStringLiteral("بابت");
inline const QString kChequeNumber = QStringLiteral("شماره چک");
inline const QString kBank = QStringLiteral("بانک");
inline const QString kHeadNum = QStringLiteral("شماره");
inline const QString kHeadDate = QStringLiteral("تاريخ چک");
inline const QString kHeadStatus = QStringLiteral("وضعيت چک");
inline const QString kHeadAmount = QStringLiteral("مبلغ");
inline const QString kDeleteTitle = QStringLiteral("حذف رکورد");
inline const QString kDeleteQuestion = QStringLiteral("آيا رکود مورد نظر پاک شود ؟");
inline const QString kMenuToCheque = QStringLiteral("ارسال اطلاعات به چاپ چک");
inline const QString kMenuToOrder = QStringLiteral("ارسال اطلاعات به دستور پرداخت");
inline const QString kMenuToReceipt = QStringLiteral("ارسال اطلاعات به رسيد چک");
inline const QString kReceiptCaption = QStringLiteral("چاپ رسيد پرداخت ");
inline const QString kCompany = QStringLiteral("شرکت  :");
inline const QString kPhone = QStringLiteral("تلفن تماس  :");
inline const QString kAddress = QStringLiteral("آدرس  :");
inline const QString kCompanyPlaceholder = QStringLiteral("نام شرکت");
inline const QString kOutReportTitle = QStringLiteral("گزارش چک هاي خروجي");
inline const QString kInReportTitle = QStringLiteral("گزارش چک هاي دريافتي");
inline const QString kReportRow = QStringLiteral("رديف");
inline const QString kReportBank = QStringLiteral("نام بانک");
inline const QString kReportTotal = QStringLiteral("مبلغ کل ");
// Received cheques: who delivered the cheque to us (the payer, stored in
// TakeCh) and who took delivery of it (stored in GiveCh), as old registers hold them.
inline const QString kInDeliverer = QStringLiteral("تحويل دهنده");
inline const QString kInReceiver = QStringLiteral("تحويل گيرنده");
inline const QString kInAmount = QStringLiteral("مبلغ چک");
inline const QString kInBranch = QStringLiteral("شعبه");
inline const QString kInAccount = QStringLiteral("شماره حساب");
inline const QString kInCount = QStringLiteral("تعداد چکها");
inline const QString kInPrint = QStringLiteral("چاپ گزارش  F2");
inline const QString kInDelete = QStringLiteral("حذف");
inline const QString kEditSave = QStringLiteral("ويرايش   F2");
inline const QString kEditSaved = QStringLiteral("اطلاعات با موفقيت ويرايش شد ");
inline const QString kOutHelp = QStringLiteral("ChOut.htm");
inline const QString kInHelp = QStringLiteral("ChIn.htm");

// The buttons that came with the export and the due-date chart.
inline const QString kExport = QStringLiteral("خروجي اکسل");
inline const QString kDueChart = QStringLiteral("نمودار سررسيد");

// Reading the register again, for what other programs on the same database
// recorded, changed or deleted since it was read. F5 is the receipt on the
// issued register, so there the key is Ctrl+R (which both registers take);
// the received register's button is the shared one with F5.
inline const QString kRefreshOut = QStringLiteral("بازخواني  Ctrl+R");

} // namespace tarvand::registers::texts
