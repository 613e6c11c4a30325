#pragma once

#include <QString>

// Texts that every screen shares (buttons of the standard question, the
// delete question, the saved alert), exactly as users know them.
namespace tarvand::texts {

// The program's name as a clerk reads it: the title of a message box that
// has none of its own, and of the program's windows in the window list.
inline const QString kProgramTitle = QStringLiteral("ترونـد");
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
// A write that waited its time for another program's lock on the register
// file and did not get it: nothing was written, and the same action later
// goes through.
inline const QString kDatabaseBusy =
    QStringLiteral("برنامه ديگري در حال نوشتن در بانک اطلاعاتي است؛ چيزي ثبت نشد. کمي بعد دوباره تلاش کنيد.");
// The same, asked where the write can be tried again at once (yes: again).
inline const QString kDatabaseBusyRetry =
    QStringLiteral("برنامه ديگري در حال نوشتن در بانک اطلاعاتي است؛ چيزي ثبت نشد. دوباره تلاش شود؟");
// Another program put another file where the open register was (a restore
// by file, a copy over it): nothing went into the old file, and the program
// now works on the one at the path.
inline const QString kDatabaseReplaced = QStringLiteral(
    "فايل بانک اطلاعاتي را برنامه ديگري جايگزين کرده است؛ چيزي ثبت نشد. برنامه به فايل تازه وصل "
    "شد، دوباره تلاش کنيد.");
// The register file is no longer at its path at all: nothing is written
// until it is there again and connected.
inline const QString kDatabaseGone = QStringLiteral(
    "فايل بانک اطلاعاتي ديگر در جاي خود نيست؛ چيزي ثبت نشد. فايل را برگردانيد و دوباره به آن وصل شويد.");
// A number the program reads back (a template's position, a date's part)
// that is not a whole number: the stored text follows in «».
inline const QString kNotAnInteger = QStringLiteral("مقدار «%1» عدد صحيح نيست.");
// Reading a list again, for what other programs changed since it was read.
inline const QString kRefresh = QStringLiteral("بازخواني  F5");

} // namespace tarvand::texts
