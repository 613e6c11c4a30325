#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

// What the program says when it refuses a download or cannot reach the
// vendor, word for word as the update button and the Downloader both show it,
// and the small program that stands in for a download.
namespace tarvand::test {

inline const QString kCheckConnection = QStringLiteral("لطفا اتصال به اينترنت را چک کنيد ");
inline const QString kSignatureWrong =
    QStringLiteral("امضای فایل دریافت شده درست نیست؛ فایل از فروشنده نیست یا در راه تغییر کرده است و اجرا "
                   "نمی‌شود.");
inline const QString kSignatureMissing = QStringLiteral(
    "فایل دریافت شده امضای فروشنده را ندارد؛ اجرا نمی‌شود.");
inline const QString kOtherProgram = QStringLiteral(
    "فایل دریافت شده برنامه دیگری است، نه برنامه‌ای که "
    "خواسته "
    "شد؛ "
    "اجرا "
    "نمی‌شود.");
inline const QString kOlderVersion = QStringLiteral(
    "این نسخه قدیمی‌تر از نسخه نصب شده است؛ دریافت و اجرا "
    "نمی‌شود.");
inline const QString kNoPublicKey = QStringLiteral(
    "کلید بررسی امضای فایل‌های دریافتی در تنظیمات نصب برنامه "
    "نیست؛ "
    "چیزی اجرا نمی‌شود.");

// The bytes of the stand-in download built beside the tests (it notes in
// "started.txt" that it ran).
inline QByteArray markerProgram() {
  QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/updates_marker_program"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tarvand::test
