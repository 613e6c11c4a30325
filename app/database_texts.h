/*
 * Holds the fixed Persian captions, tool tip and messages for the shared-database dialog and its
 * tool bar button. Each is an inline const QString, so every translation unit uses the same single
 * object.
 */
#pragma once

#include <QString>

// Texts of the shared-database dialog of the main window's database bar.
namespace tarvand::dbtexts {

inline const QString kTitle = QStringLiteral("بانک اطلاعاتي مشترک");
inline const QString kToolTip = QStringLiteral("بانک اطلاعاتي: فايل همين رايانه يا سرور مشترک دفتر");
inline const QString kEngine = QStringLiteral("محل بانک");
inline const QString kEngineFile = QStringLiteral("فايل روي همين رايانه");
inline const QString kEngineServer = QStringLiteral("سرور مشترک دفتر (PostgreSQL)");
inline const QString kHost = QStringLiteral("نشاني سرور");
inline const QString kPort = QStringLiteral("درگاه");
inline const QString kDatabase = QStringLiteral("نام بانک");
inline const QString kUser = QStringLiteral("نام کاربر");
inline const QString kPassword = QStringLiteral("رمز عبور");
inline const QString kTest = QStringLiteral("آزمايش اتصال");
inline const QString kSave = QStringLiteral("ذخيره و اتصال");
inline const QString kBack = QStringLiteral("بازگشت");
inline const QString kTestPassed = QStringLiteral("اتصال به سرور برقرار شد.");
// Ends with a colon because the test handler appends a newline and the connection layer's failure
// text after it.
inline const QString kTestFailed = QStringLiteral("اتصال به سرور برقرار نشد:");
inline const QString kNeedsName = QStringLiteral("نشاني سرور، نام بانک و نام کاربر را وارد کنيد.");

} // namespace tarvand::dbtexts
