/*
 * Holds the fixed Persian captions and messages for the register's users: the name of the sole
 * user of a register that has none, the three role names, one caption for each right, the messages
 * that refuse or reject a change to users, and the results of checking the trail's chain. Each is
 * an inline constant, so every file that includes the header shares one copy of each text. The
 * texts with %1 to %3 are meant to be filled with QString::arg before they are shown.
 */
#pragma once

#include <QString>

// Captions and messages of the users, their rights and the trail.
namespace tarvand::users_texts {

// The one user of a register without users; the login window shows it.
inline const QString kManagerName = QStringLiteral("مدير");

// kRoleManager holds the same text as kManagerName, so the sole user's name and its role read
// alike.
inline const QString kRoleManager = QStringLiteral("مدير");
inline const QString kRoleClerk = QStringLiteral("کارمند");
inline const QString kRoleViewer = QStringLiteral("بيننده");

// One caption per right; a refusal puts one of these into kRefused as its %3.
inline const QString kRightPrintCheque = QStringLiteral("چاپ چک");
inline const QString kRightRecordCheque = QStringLiteral("ثبت چک صادر شده");
inline const QString kRightPrintForm = QStringLiteral("چاپ رسيد و دستور پرداخت");
inline const QString kRightRecordReceived = QStringLiteral("ثبت چک دريافتي");
inline const QString kRightChangeStatus = QStringLiteral("تغيير وضعيت چک");
inline const QString kRightEditCheque = QStringLiteral("ويرايش چک ثبت شده");
inline const QString kRightDeleteCheque = QStringLiteral("حذف چک ثبت شده");
inline const QString kRightChangeTemplates = QStringLiteral("تغيير قالب چک");
inline const QString kRightInstallPackage = QStringLiteral("نصب قالب جديد");
inline const QString kRightChangeSettings = QStringLiteral("تغيير تنظيمات برنامه");
inline const QString kRightMasterLists = QStringLiteral("تغيير حساب ها، شرح ها و مشتري ها");
inline const QString kRightSendMessages = QStringLiteral("ارسال پيامک");
inline const QString kRightRestore = QStringLiteral("بازيابي فايل پشتيبان");
inline const QString kRightSwitchDatabase = QStringLiteral("اتصال به بانک اطلاعاتي ديگر");
inline const QString kRightManageUsers = QStringLiteral("مديريت کاربران");
inline const QString kRightReadAudit = QStringLiteral("ديدن رويدادهاي ثبت شده");
inline const QString kRightPrintReport = QStringLiteral("چاپ گزارش");

// «%1» the user, %2 the role, «%3» the right.
inline const QString kRefused = QStringLiteral("کاربر «%1» (%2) اجازه «%3» را ندارد؛ چيزي تغيير نکرد.");
// kNobody and kNobodyDetail take no placeholder; the detail names the command-line option and the
// environment variable from which tarvandctl takes the user and password.
inline const QString kNobody =
    QStringLiteral("اين بانک اطلاعاتي کاربر دارد و کاري بدون ورود کاربر در آن ثبت نمي شود؛ چيزي تغيير نکرد.");
inline const QString kNobodyDetail = QStringLiteral("tarvandctl: --user NAME, password in TARVAND_PASSWORD");

inline const QString kNoSuchUser = QStringLiteral("کاربر «%1» پيدا نشد؛ چيزي تغيير نکرد.");
inline const QString kNameTaken = QStringLiteral("کاربر «%1» از قبل هست؛ کاربر تازه ثبت نشد.");
inline const QString kNameEmpty = QStringLiteral("نام کاربر خالي است؛ چيزي ثبت نشد.");
// The 50 is written into the text itself and is not taken from any constant.
inline const QString kNameTooLong = QStringLiteral("نام کاربر بيش از 50 حرف است؛ چيزي ثبت نشد.");
inline const QString kPasswordEmpty = QStringLiteral("رمز عبور خالي است؛ چيزي ثبت نشد.");
// Takes the manager's name as %1.
inline const QString kLastManager = QStringLiteral(
    "«%1» آخرين مدير فعال است و نمي توان او را غيرفعال کرد يا نقشش را تغيير داد؛ چيزي تغيير نکرد.");
inline const QString kWrongCredentials =
    QStringLiteral("نام کاربر يا رمز عبور صحيح نمي باشد؛ کاري انجام نشد.");

inline const QString kChainWhole = QStringLiteral("زنجيره سالم است");
// %1 the row's number, %2 what is wrong with it.
inline const QString kChainBroken = QStringLiteral("زنجيره از رديف %1 شکسته است: %2");
inline const QString kRowAltered = QStringLiteral("محتواي رديف با مهر آن نمي خواند");
// Holds a %1 of its own, which has to be filled before this text goes into another message.
inline const QString kRowMissing = QStringLiteral("رديف %1 نيست");
inline const QString kRowUnlinked = QStringLiteral("رديف به رديف پيش از خود نمي رسد");
inline const QString kHeadMismatch = QStringLiteral("آخرين رديف با سر زنجيره نمي خواند");

} // namespace tarvand::users_texts
