/*
 * Fixed Persian texts for the calibration sheet and the correction dialog. Entries with %1 or %2
 * are filled with arg at the places that use them.
 */
#pragma once

#include <QString>

// The calibration page's and the printer correction's own texts.
namespace tarvand::printing::texts {

inline const QString kCalibrationButton = QStringLiteral("چاپ آزمايشي");
// %1 is the template name; the same text is also the title of the calibration PDF.
inline const QString kCalibrationTitle = QStringLiteral("صفحه آزمايشي قالب «%1»");
// Two lines: one would be wider than the sheet.
inline const QString kCalibrationHowTo1 =
    QStringLiteral("اين برگه را روي يک برگ چک خالي بگذاريد و در برابر نور ببينيد.");
inline const QString kCalibrationHowTo2 = QStringLiteral(
    "فاصله هر علامت + تا جاي نوشته روي چک، به ميلي متر، تصحيح چاپگر است (به راست و پايين مثبت).");
// %1 is the printer name; drawn only when the page has one.
inline const QString kCalibrationPrinter = QStringLiteral("چاپگر: %1");
// Drawn instead when the page has no printer name, as for PDF output.
inline const QString kCalibrationNoPrinter = QStringLiteral("بدون چاپگر (فايل): تصحيح چاپگر اعمال نشده است");
// %1 is the horizontal and %2 the vertical correction, each given two decimals; used only when the
// correction is not zero.
inline const QString kCalibrationCorrected =
    QStringLiteral("تصحيح اين چاپگر اعمال شده است: افقي %1 ميلي متر، عمودي %2 ميلي متر");
inline const QString kCalibrationUncorrected = QStringLiteral("اين چاپگر تصحيحي ندارد");
// The dialog that prints the page and keeps the printer's correction.
inline const QString kCorrectionCaption = QStringLiteral("چاپ آزمايشي و تصحيح چاپگر");
inline const QString kCorrectionPrinter = QStringLiteral("چاپگر");
// These labels state the positive direction of each field.
inline const QString kCorrectionHorizontal = QStringLiteral("تصحيح افقي (ميلي متر، به راست +)");
inline const QString kCorrectionVertical = QStringLiteral("تصحيح عمودي (ميلي متر، به پايين +)");
inline const QString kCorrectionPrint = QStringLiteral("پيش نمايش و چاپ صفحه آزمايشي");
inline const QString kCorrectionSave = QStringLiteral("ذخيره تصحيح");
inline const QString kCorrectionBack = QStringLiteral("بازگشت");
inline const QString kCorrectionSaved = QStringLiteral("تصحيح چاپگر ذخيره شد");
// Both the tooltip of the disabled Save button and the message for saving with no printer name.
inline const QString kCorrectionNoPrinter = QStringLiteral("چاپگري انتخاب نشده است");
inline const QString kCorrectionHint = QStringLiteral(
    "تصحيح روي همه چک ها و صفحه هاي آزمايشي همين چاپگر اعمال مي شود؛ اگر صفحه آزمايشي با تصحيح فعلي چاپ "
    "شده است، مقداري را که خوانده ايد به آن اضافه کنيد.");
// Shown before the preview opens when the typed values differ from the saved ones.
inline const QString kCorrectionUnsavedPreview =
    QStringLiteral("تصحيح تغيير کرده ولي ذخيره نشده است؛ پيش نمايش با تصحيح ذخيره شده چاپ مي شود.");

} // namespace tarvand::printing::texts
