#pragma once

#include <QString>

// Texts that every screen shares (buttons of the standard question, the
// delete question, the saved alert), exactly as users know them.
namespace tarvand::texts {

inline const QString kYes = QStringLiteral("بله ");
inline const QString kNo = QStringLiteral("خير");
inline const QString kDeleteTitle = QStringLiteral("حذف رکورد");
inline const QString kDeleteQuestion = QStringLiteral("آيا رکود مورد نظر پاک شود ؟");
inline const QString kSaved = QStringLiteral("اطلاعات با موفقيت ثبت شد");

} // namespace tarvand::texts
