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

// When another program on the same database changed or deleted a row after
// this one read it: nothing is written, and the row shown is read again.
inline const QString kRowChangedElsewhere =
    QStringLiteral("اين رکورد پس از خوانده شدن در برنامه ديگري تغيير کرده است؛ تغيير شما ثبت نشد و رکورد "
                   "دوباره خوانده شد.");
inline const QString kRowDeletedElsewhere =
    QStringLiteral("اين رکورد پس از خوانده شدن در برنامه ديگري حذف شده است؛ فهرست دوباره خوانده شد.");
// Reading a list again, for what other programs changed since it was read.
inline const QString kRefresh = QStringLiteral("بازخواني  F5");

} // namespace tarvand::texts
