/*
 * Holds the shell's user-visible texts as constants in one namespace. Each is an inline variable,
 * so every file that includes the header shares one QString. Spaces inside a literal are part of
 * its text.
 */
#pragma once

#include <QString>

// Texts of the application shell, exactly as users know them (code points matter:
// most use ARABIC YEH U+064A, a few PERSIAN YEH U+06CC).
namespace tarvand::texts {

inline const QString kSecondCopy = QStringLiteral("اخطار ! برنامه باز است و يا در حال باز شدن است");
// kLoginCaption and kLoginButton hold the same text but stay separate, so either can be reworded
// alone.
inline const QString kLoginCaption = QStringLiteral("ورود به برنامه");
inline const QString kUserName = QStringLiteral("مدير");
inline const QString kLoginButton = QStringLiteral("ورود به برنامه");
// The cancel label, like kAboutBack, names the ESC key after a run of spaces laid out inside the
// literal.
inline const QString kLoginCancel = QStringLiteral("انصراف    ESC");
inline const QString kWrongPassword = QStringLiteral("رمز عبور صحيح نمي باشد");
// Ends in a colon and a space, so a date appended after it needs no separator.
inline const QString kTodayPrefix = QStringLiteral("امروز  : ");
// The span of each alert is fixed in its text (the digit 2 here), not filled in with arg.
inline const QString kAlert2Days = QStringLiteral("شما 2 روز آينده چک داريد");
inline const QString kAlertWeek = QStringLiteral("شما هفته آينده جک داريد");
inline const QString kAlertMonth = QStringLiteral("شما ماه آينده چک داريد");
inline const QString kTabHelp = QStringLiteral("راهنماي برنامه");
// Tab titles are padded with spaces, and kTabMessages and kTabPrinting contain tatweel (U+0640),
// so trimmed or normalised text will not compare equal to them.
inline const QString kTabReports = QStringLiteral("   گزارشات  ");
inline const QString kTabFacilities = QStringLiteral("    امکانات    ");
inline const QString kTabMessages = QStringLiteral("   چــک پــيـام  ");
inline const QString kTabPrinting = QStringLiteral(" چاپ چـک  ");
inline const QString kLblDesigner = QStringLiteral("طراحي قالب دسته");
inline const QString kLblChap = QStringLiteral("چاپ چک");
inline const QString kLblPaymentOrder = QStringLiteral(" چاپ دستور پرداخت ");
inline const QString kLblReceiptPay = QStringLiteral("چاپ رسيد پرداخت ");
inline const QString kReceiptPayCaption = QStringLiteral("چاپ رسيد پرداخت ");
inline const QString kLblReceiptGet = QStringLiteral("چاپ رسيد دريافت ");
// Unlike kReceiptPayCaption, which equals kLblReceiptPay, this lacks the trailing space of
// kLblReceiptGet, so the two are different strings.
inline const QString kReceiptGetCaption = QStringLiteral("چاپ رسيد دريافت");
inline const QString kLblAccounts = QStringLiteral("تعريف حساب");
inline const QString kLblDescriptions = QStringLiteral("شرح هاي آماده");
inline const QString kLblCashReceipt = QStringLiteral("چاپ رسيد نقدي");
inline const QString kLblSearchCheques = QStringLiteral("جستجوي چک هاي");
inline const QString kLblSettings = QStringLiteral("تنظيمات برنامه");
inline const QString kLblBackup = QStringLiteral("ايجاد فايل پشتيباني");
inline const QString kLblRestore = QStringLiteral("بازيابي فايل پشتيباني");
inline const QString kLblInstallTemplate = QStringLiteral("نصب قالب جديد");
inline const QString kLblSmsSettings = QStringLiteral("تنظيمات پيامک");
inline const QString kLblSmsSend = QStringLiteral("ارسال پيامک");
inline const QString kLblSmsReport = QStringLiteral("گزارش پيامک ها");
inline const QString kLblSmsHelp = QStringLiteral("راهنماي چک پيام");
inline const QString kLblHelp = QStringLiteral("راهنماي برنامه");
inline const QString kLblAbout = QStringLiteral("درباره ما");
inline const QString kHintTutorial = QStringLiteral("آموزش برنامه");
inline const QString kHintMinimize = QStringLiteral("کمينه کنار ساعت");
inline const QString kHintUpdate = QStringLiteral("آپديت نسخه جديد");
// Spelled with PERSIAN YEH, unlike the same word in kLblBackup and kLblRestore, so a search or
// comparison between them will not match.
inline const QString kHintRemote = QStringLiteral("پشتیبانی از راه دور");
inline const QString kHintConnect = QStringLiteral("اتصال به ديتابيس ");
inline const QString kHintExit = QStringLiteral("خروج از برنامه");
inline const QString kAboutVersion = QStringLiteral("نگارش   2.6.3.7");
inline const QString kAboutBack = QStringLiteral("بازگشت  ESC");
inline const QString kMainCaption = QStringLiteral("چاپ چک زرول v2.6");
inline const QString kExitTitle = QStringLiteral("خروج از برنامه");
inline const QString kExitText = QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟");
// Beside the due reminder: recorded cheques the bank's Sayad system does not
// know yet (%1 their number), and the button that lists them.
inline const QString kSayadUnregistered = QStringLiteral("%1 چک صادر شده هنوز در سامانه صياد ثبت نشده است");
inline const QString kSayadShow = QStringLiteral("نمايش چک هاي ثبت نشده");

} // namespace tarvand::texts
