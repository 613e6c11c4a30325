#pragma once

#include <QString>

// Texts of the update offer, the manual check and the remote-support tool,
// exactly as users know them (most use ARABIC YEH U+064A; code points matter).
namespace tarvand::texts {

// Update offer: title, text, footer and its two buttons.
inline const QString kOfferTitle = QStringLiteral("آپديت جديد نرم افزار چاپ چک زرول");
inline const QString kOfferText = QStringLiteral("نسخه جديد نرم افزار آماده استفاده ميباشد");
inline const QString kOfferFooter = QStringLiteral("زرول باشيد");
inline const QString kOfferUpdate = QStringLiteral("آپديت نرم افزار ");
inline const QString kOfferNotNow = QStringLiteral("اکنون خير");
// The manual check when the installed version is the announced one.
inline const QString kUpToDate = QStringLiteral("ورژن نرم افزار شما بروز مي باشد .");
// No Internet connection (remote-support tool, Downloader).
inline const QString kCheckConnection = QStringLiteral("لطفا اتصال به اينترنت را چک کنيد ");

// Our own messages for a download that cannot be trusted or did not arrive:
// the user is told why nothing was started.
inline const QString kSignatureMissing = QStringLiteral(
    "فایل دریافت شده امضای فروشنده را ندارد؛ اجرا نمی‌شود.");
inline const QString kSignatureWrong =
    QStringLiteral("امضای فایل دریافت شده درست نیست؛ فایل از فروشنده نیست یا در راه تغییر کرده است و اجرا "
                   "نمی‌شود.");
inline const QString kNoPublicKey = QStringLiteral(
    "کلید بررسی امضای فایل‌های دریافتی در تنظیمات نصب "
    "برنامه نیست؛ چیزی اجرا "
    "نمی‌شود.");
// The vendor's signature is good, but on another program or version than the
// one asked for, or on one older than the version installed.
inline const QString kOtherProgram = QStringLiteral(
    "فایل دریافت شده برنامه دیگری است، نه برنامه‌ای که "
    "خواسته شد؛ اجرا "
    "نمی‌شود.");
inline const QString kOtherVersion = QStringLiteral(
    "فایل دریافت شده نسخه دیگری است، نه نسخه‌ای که خواسته "
    "شد؛ اجرا "
    "نمی‌شود.");
inline const QString kOlderVersion = QStringLiteral(
    "این نسخه قدیمی‌تر از نسخه نصب شده است؛ دریافت و اجرا "
    "نمی‌شود.");
inline const QString kDownloadFailed = QStringLiteral("دریافت فایل از سایت انجام نشد.");
inline const QString kDownloadCutOff =
    QStringLiteral("دریافت فایل نیمه‌کاره قطع شد.");
inline const QString kDownloadNoHost = QStringLiteral("نشانی سایت دریافت در تنظیمات نصب برنامه نیست.");
inline const QString kServiceNoHost =
    QStringLiteral("نشانی سایت فروشنده ([Service] Host در Install.ini) در تنظیمات نصب برنامه نیست.");
inline const QString kSaveFailed = QStringLiteral("فایل دریافت شده در پوشه برنامه ذخیره نشد.");
inline const QString kStartFailed = QStringLiteral("برنامه دریافت شده اجرا نشد.");

} // namespace tarvand::texts
