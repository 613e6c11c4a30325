#pragma once

#include <QString>

// The registers' and the edit screen's texts of the Sayad registration (Arabic
// yeh, as the program's other texts).
namespace tarvand::registers::sayadtexts {

inline const QString kHeadSayadId = QStringLiteral("شناسه صياد");
inline const QString kHeadNationalId = QStringLiteral("کد / شناسه ملي");
inline const QString kHeadRegistration = QStringLiteral("ثبت صياد");
inline const QString kHeadRegistrationDate = QStringLiteral("تاريخ ثبت صياد");
// The register's filter by registration status; its first entry shows every
// cheque.
inline const QString kFilterGroup = QStringLiteral("ثبت در صياد");
inline const QString kFilterAll = QStringLiteral("همه");
// Marking the selected cheques.
inline const QString kMarkRegistered = QStringLiteral("ثبت شده در صياد");
inline const QString kMarkUnregistered = QStringLiteral("ثبت نشده در صياد");
inline const QString kMarkButton = QStringLiteral("ثبت شد در صياد");
// The registration sheet of the selected cheques.
inline const QString kSheetButton = QStringLiteral("برگه ثبت صياد");
inline const QString kSheetTitle = QStringLiteral("ذخيره برگه ثبت صياد");
inline const QString kSheetFilter = QStringLiteral("اکسل (*.xlsx);;CSV (*.csv)");
inline const QString kSheetDefaultName = QStringLiteral("sayad.xlsx");
// %1: the number of cheques written.
inline const QString kSheetWritten = QStringLiteral("برگه ثبت صياد با %1 چک ذخيره شد");
inline const QString kNothingSelected = QStringLiteral("ابتدا چک هاي مورد نظر را در فهرست انتخاب کنيد");
inline const QString kUnregisteredTip =
    QStringLiteral("چک ثبت نشده در صياد که تا روزهاي هشدار سررسيد مي شود");

} // namespace tarvand::registers::sayadtexts
