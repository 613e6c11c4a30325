/*
 * Fixed texts of the three list screens and the settings screen, one inline QString for each
 * caption, column heading, search label, button, message, help page name, query or file filter;
 * because they are inline variables, each one is a single object shared by every file that
 * includes the header.
 */
#pragma once

#include <QString>

// Captions and messages of the lists and the settings screen, exactly as users
// know them: the code points matter (ARABIC YEH U+064A), and several end in a
// blank or hold two blanks in a row.
namespace tarvand::mdtexts {

// Window captions of the accounts, descriptions and customers lists; the descriptions caption ends
// in a blank.
inline const QString kAccountsCaption = QStringLiteral("تعريف بانک و شعبه");
inline const QString kDescriptionsCaption = QStringLiteral("ليست بابت ها ");
inline const QString kCustomersCaption = QStringLiteral("مشتريان");
// Grid column headings of the three lists.
inline const QString kHeadingNum = QStringLiteral("شماره");
inline const QString kHeadingBank = QStringLiteral("نام بانک");
inline const QString kHeadingBranch = QStringLiteral("شعبه");
inline const QString kHeadingAccountNo = QStringLiteral("شماره حساب");
inline const QString kHeadingDescription = QStringLiteral("شرح بابت");
inline const QString kHeadingCustomer = QStringLiteral("مشتري");
// The customer's national ID (a person's code or a company's ID), typed into
// its cell and checked there.
inline const QString kHeadingNationalId = QStringLiteral("کد / شناسه ملي");
// Labels of each list's one-column search box; kSearchBank holds the same text as kHeadingBank and
// kInputBank.
inline const QString kSearchBank = QStringLiteral("نام بانک");
inline const QString kSearchDescription = QStringLiteral("جستجوي شرح");
inline const QString kSearchCustomer = QStringLiteral("جستجوي مشتري");
// Titles of the new-row input areas below each grid.
inline const QString kNewAccountGroup = QStringLiteral("بانگ و شعبه جديد");
inline const QString kNewDescriptionGroup = QStringLiteral("شرح جديد");
inline const QString kNewCustomer = QStringLiteral("مشتري جديد");
inline const QString kInputBank = QStringLiteral("نام بانک");
inline const QString kInputBranch = QStringLiteral("شعبه");
inline const QString kInputAccountNo = QStringLiteral("شماره حساب");
inline const QString kInputDescription = QStringLiteral("شرح جديد");
// Button captions: the pick, back and save captions carry their shortcut key after two or three
// blanks, and the accounts and descriptions lists each have their own pick and back caption.
inline const QString kSearchButton = QStringLiteral("جستجو");
inline const QString kDeleteButton = QStringLiteral("حذف");
inline const QString kAccountsPickButton = QStringLiteral("انتخاب   F2");
inline const QString kAccountsBackButton = QStringLiteral("بازگشت  ESC");
inline const QString kSaveButton = QStringLiteral("ذخيره  F3");
inline const QString kDescriptionsPickButton = QStringLiteral("انتخاب  F2");
inline const QString kDescriptionsBackButton = QStringLiteral("بازگشت   ECS");
// Shown when a search finds no row; it holds two blanks in a row and ends in one.
inline const QString kNothingFound = QStringLiteral("موردي  يافت نشد ");
// Help page names handed to the help window.
inline const QString kAccountsHelp = QStringLiteral("accountinfo.htm");
inline const QString kDescriptionsHelp = QStringLiteral("description.htm");
inline const QString kFillCarefully = QStringLiteral("در پر کردن اطلاعات دقت کنيد");
inline const QString kSettingsCaption = QStringLiteral("تنظيمات برنامه ");
inline const QString kLogoHint = QStringLiteral("104*104  پيکسل");
// Look-ahead choices in combo order, so Settings::Alert 0, 1 and 2 select them; 1 is the value
// used on the first start.
inline const QString kLookAheadLabel = QStringLiteral("هشدار موعد چک قبل از");
inline const QString kLookAhead2Days = QStringLiteral("2 روز");
inline const QString kLookAheadWeek = QStringLiteral("1 هفته");
inline const QString kLookAheadMonth = QStringLiteral("1 ماه");
// Repeat choices in combo order for Settings::AlertIn: 0 every 5 minutes, 1 every hour, 2 only at
// login, which is the value used on the first start.
inline const QString kRepeatLabel = QStringLiteral("هشدار موعد چک نمايش");
inline const QString kRepeat5Minutes = QStringLiteral("هر 5 دقيقه در برنامه");
inline const QString kRepeatHour = QStringLiteral("هر 1ساعت در برنامه");
inline const QString kRepeatLoginOnly = QStringLiteral("فقط هنگام ورود به برنامه");
inline const QString kSkinLabel = QStringLiteral("پوسته برنامه");
inline const QString kNoSkin = QStringLiteral("بدون پوسته");
inline const QString kSettingsBack = QStringLiteral("بازگشت   ESC");
inline const QString kSaveChanges = QStringLiteral("ثبت تغييرات");
inline const QString kTabGeneral = QStringLiteral("عمومي ");
inline const QString kCompanyGroup = QStringLiteral("اطلاعات شرکت");
inline const QString kCompanyName = QStringLiteral("نام شرکت");
inline const QString kCompanyRegNo = QStringLiteral("شماره ثبت");
inline const QString kCompanyTell = QStringLiteral("تلفن تماس");
inline const QString kCompanyAddress = QStringLiteral("آدرس");
inline const QString kChoosePicture = QStringLiteral("جستجوي عکس");
inline const QString kAlertGroup = QStringLiteral("هشدار برنامه");
inline const QString kLookGroup = QStringLiteral("ظاهر برنامه");
inline const QString kTabSecurity = QStringLiteral("امنيت ");
inline const QString kPasswordGroup = QStringLiteral("تغيير رمز ورودي برنامه");
inline const QString kCurrentPassword = QStringLiteral("رمز فعلي شما");
inline const QString kNewPassword = QStringLiteral("رمز جديد");
inline const QString kChangePassword = QStringLiteral("تغيير رمز عبور");
// Reads every column of the Logo table, whose first row holds the company details.
inline const QString kCompanyQuery = QStringLiteral("Select * from Logo");
// Pairs of name and pattern split by '|'; the settings screen keeps only the names, joined by
// ';;', as its open-dialog filter.
inline const QString kJpegFilter =
    QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
inline const QString kFillCarefullyPolite = QStringLiteral("در پر کردن اطلاعات دقت فرماييد");
// Reads every column of the Pass table, where the login password is kept.
inline const QString kPassQuery = QStringLiteral("select * from Pass");
inline const QString kWrongPassword = QStringLiteral("رمز عبور صحيح نمي باشد");
inline const QString kSettingsHelp = QStringLiteral("setting.htm");

} // namespace tarvand::mdtexts
