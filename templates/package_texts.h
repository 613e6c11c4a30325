#pragma once

#include <QString>

// Texts of the package installer and of the chooser's export, byte for byte as
// users know them (ARABIC YEH, inner and trailing blanks included).
namespace tarvand::templates::packagescreen {

inline const QString kInstallerCaption = QStringLiteral("نصب قالب جديد");
inline const QString kFileAddress = QStringLiteral("آدرس فايل");
inline const QString kInstall = QStringLiteral("نصب قالب");
inline const QString kNameCaption = QStringLiteral("نام قالب   :");
inline const QString kStatusCaption = QStringLiteral("وضعيت نصب :");
inline const QString kUnset = QStringLiteral("***********");
inline const QString kDownloadPage = QStringLiteral("دريافت قالب جديد از سايت");
inline const QString kInstallerBack = QStringLiteral("بازگشت  ESC");
inline const QString kPackageFilter = QStringLiteral("ghFile(*.Zip)|*.Zip");
inline const QString kExportTemplate = QStringLiteral("ارسال قالب به فايل");
// The success notice of the program, after an export as after an installation.
inline const QString kExported = QStringLiteral("اطلاعات با موفقيت ثبت شد");

} // namespace tarvand::templates::packagescreen
