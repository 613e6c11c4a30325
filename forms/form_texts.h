#pragma once

#include <QString>

// The fixed texts of the receipts and payment orders, to the code point as the
// printed forms and users have always had them (ARABIC YEH, doubled and
// trailing blanks and all).
namespace tarvand::forms::texts {

// A working copy that could not be used was replaced by the fallback copy.
inline const QString kRecovered = QStringLiteral("فايل گزارش خراب شده است فايل صحيح جايگزين شد");
// Shown before the designer opens (two doubled blanks).
inline const QString kDesignWarning =
    QStringLiteral("هيچ يک از  متن هاي داخل گزارش را حين ويرايش  حذف نکنيد");
// Incomplete inputs of the three forms.
inline const QString kCheckFields = QStringLiteral("در پر کردن فيلد ها دقت کنيد");
// A date field with nothing typed.
inline const QString kBlankDate = QStringLiteral("    /  /  ");
inline const QString kReceiptTitle = QStringLiteral("رسيد چک");
inline const QString kDate = QStringLiteral("تاريخ");
inline const QString kNumber = QStringLiteral("شماره");
inline const QString kOneChequeOf = QStringLiteral("يک فقره چک به مبلغ ");
inline const QString kRial = QStringLiteral("ريال");
inline const QString kOnDate = QStringLiteral("به تاريخ");
inline const QString kChequeNumber = QStringLiteral("به شماره چک");
inline const QString kFromBank = QStringLiteral("از بانک");
inline const QString kBranch = QStringLiteral("شعبه");
inline const QString kPayeeMrMrsCompany = QStringLiteral("در وجه  آقا / خانم  / شرکت");
inline const QString kFor = QStringLiteral("بابت");
inline const QString kByMrMrsCompany = QStringLiteral("توسط  آقا /خانم / شرکت");
inline const QString kToMe = QStringLiteral("به اينجانب  خانم / آقا /شرکت ");
inline const QString kDelivered = QStringLiteral("تحويل شد");
inline const QString kDeliverer = QStringLiteral("تحويل دهنده");
inline const QString kReceiver = QStringLiteral("تحويل گيرنده");
inline const QString kInTheName = QStringLiteral("باسمه تعالي");
inline const QString kPaymentOrder = QStringLiteral("دستور پرداخت");
inline const QString kAccordingToBlank = QStringLiteral("طبق ");
inline const QString kAccordingTo = QStringLiteral("طبق");
inline const QString kPleaseIssue = QStringLiteral("خواهشمند است با صدور يک فقره چک به مبلغ");
inline const QString kRialBlank = QStringLiteral("ريال ");
inline const QString kOnDateBlank = QStringLiteral("به تاريخ ");
inline const QString kAccountNumber = QStringLiteral("به شماره حساب");
inline const QString kPayeeBlank = QStringLiteral("در وجه ");
inline const QString kPleaseAgree = QStringLiteral("موافقت فرماييد");
inline const QString kPreparedBy = QStringLiteral("تنظيم کننده");
inline const QString kFinanceManager = QStringLiteral("مدير مالي");
inline const QString kManagingDirector = QStringLiteral("مدير عامل");
inline const QString kCashOrderTitle = QStringLiteral(" دستور و رسيد نقدي");
inline const QString kForCash = QStringLiteral(":  براي دريافت / پرداخت    وجه نقدي به مبلغ   ");
inline const QString kRSP = QStringLiteral("RSP.fr3");
inline const QString kRSN = QStringLiteral("RSN.fr3");
inline const QString kDSOne = QStringLiteral("DSOne.fr3");
inline const QString kRep = QStringLiteral("Rep");
inline const QString kTempRep = QStringLiteral("tempRep");

} // namespace tarvand::forms::texts
