#pragma once

#include <QString>

// Texts of the backup and restore screens and of Connect, byte for byte as
// users know them (ARABIC YEH, inner and trailing blanks included).
namespace tarvand::backuptexts {

inline const QString kBackupCaption = QStringLiteral("ايجاد فايل پشتيباني");
inline const QString kCreateF3 = QStringLiteral("ايجاد   F3     ");
inline const QString kBackupBack = QStringLiteral("بازگشت  ECS");
inline const QString kRestoreCaption = QStringLiteral("استفاده از فايل پشتيباني");
inline const QString kReplace = QStringLiteral("جايگزين کردن فايل");
inline const QString kRestoreBack = QStringLiteral("بازگشت   ESC");
inline const QString kSaved = QStringLiteral("اطلاعات با موفقيت ثبت شد");
inline const QString kFileAddress = QStringLiteral("آدرس فايل");
inline const QString kDatabaseFilter = QStringLiteral("backFile(*.mdb)|*.mdb");
inline const QString kBackupTopic = QStringLiteral("backup.htm");
inline const QString kRestoreTopic = QStringLiteral("restore.htm");
inline const QString kConnected = QStringLiteral("اتصال با موفقيت انجام شد");

// Ours: the folder field, its empty-field notice and the button that stops a
// copy under way.
inline const QString kBackupFolder = QStringLiteral("پوشه فايل پشتيبان");
inline const QString kChooseFolder = QStringLiteral("پوشه اي براي فايل پشتيبان انتخاب نشده است");
inline const QString kStopCopy = QStringLiteral("توقف کپي");

} // namespace tarvand::backuptexts
