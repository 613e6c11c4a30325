#pragma once

#include <QString>

// Texts of the Downloader window, exactly as users know them.
namespace tarvand::downloader_texts {

inline const QString kCaption = QStringLiteral("Downloader");
// The slideshow switch: on, off.
inline const QString kSwitchOn = QStringLiteral("شروع");
inline const QString kSwitchOff = QStringLiteral("توقف");
// The download button and its caption while a download runs.
inline const QString kDownloadAdvanced = QStringLiteral("دانلود نرم افزار پيشرفته");
inline const QString kCancelDownload = QStringLiteral("انصراف");
// Title of the download button's hint.
inline const QString kHintTitle = QStringLiteral("کاربر گرامي توجه فرماييد : ");
inline const QString kCheckConnection = QStringLiteral("لطفا اتصال به اينترنت را چک کنيد ");
// The hint's body: what the advanced edition adds (our own wording).
inline const QString kHintBody = QStringLiteral(
    "نگارش پیشرفته چند کاربر را روی یک دفتر مشترک، گزارش‌های "
    "نموداری، خروجی اکسل، "
    "پیامک یادآوری و پشتیبان‌گیری خودکار دارد. پس از دریافت، "
    "برنامه نصب آن اجرا می‌شود.");

} // namespace tarvand::downloader_texts
