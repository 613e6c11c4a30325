/*
 * Holds every caption, message and sample line the message screens show, as inline constants, so
 * all translation units share one definition of each. Several texts look alike yet differ only in
 * blanks or spacing, and each must keep exactly its own characters: some are shown as they stand
 * and at least one is stored in the database and read back. Changing a constant changes every
 * screen that uses it.
 */
#pragma once

#include <QString>

// What the message screens show, exactly as their users know it (trailing
// blanks included: some are compared and some were always shown that way).
namespace tarvand::smstexts {

inline const QString kLoginCaption = QStringLiteral("ورود به تنظيمات چک پيام");
inline const QString kRecover = QStringLiteral("بازيابي اطلاعات");
// Two blanks stand before ESC here; kBack3 has three, so the two back captions are not the same
// text and cannot replace one another.
inline const QString kBack2 = QStringLiteral("بازگشت  ESC");
// The trailing blank belongs to the message, as it does in kBadEmail and kDueGroup.
inline const QString kFillAll = QStringLiteral("لطفا اطلاعات خود را کامل پر کنيد ");
// No trailing blank here, while kCheckInternetFetch carries one; they are kept as two constants
// for that reason.
inline const QString kCheckInternet = QStringLiteral("لطفا اتصال به اينترنت خود را چک کنيد");
inline const QString kNoSuchAccount = QStringLiteral("چنين شخصي با اين مشخصات يافت نشد");
inline const QString kBadEmail = QStringLiteral("ايميل خود را صحيح وارد کنيد ");
inline const QString kSettingsCaption = QStringLiteral("تنظيمات چک پيام");
inline const QString kCredit = QStringLiteral("ميزان شارژ");
inline const QString kDueGroup = QStringLiteral("هشدار موعد چک ");
inline const QString kDaysBefore = QStringLiteral("چند روز قبل از موعد چک");
inline const QString kAtHour = QStringLiteral("در ساعت");
// A bare colon with no blanks, unlike kStripTimeJoin, which pads it with one blank on each side.
inline const QString kTimeSeparator = QStringLiteral(":");
inline const QString kTextGroup = QStringLiteral("متن پيام");
inline const QString kAmountBox = QStringLiteral("مبلغ چک");
// Same text as kColChequeDate, but a separate constant, so the check box caption and the column
// heading can change independently.
inline const QString kDateBox = QStringLiteral("تاريخ چک");
// Written without the inner blank that kColPayee has; the two are different strings.
inline const QString kPayeeBox = QStringLiteral("دروجه");
inline const QString kPurposeBox = QStringLiteral("بابت");
inline const QString kDaysLeftBox = QStringLiteral("تعداد روز مانده");
inline const QString kSampleLabel = QStringLiteral("الگوي پيشفرض");
inline const QString kReceivingNumber = QStringLiteral("شماره دريافت پيامک");
// The save caption ends in a blank.
inline const QString kSave = QStringLiteral("ذخيره ");
inline const QString kFetching = QStringLiteral("در حال دريافت از سرور ...");
inline const QString kInternetDown = QStringLiteral("اينترنت قطع ميباشد");
inline const QString kCheckInternetFetch = QStringLiteral("لطفا اتصال به اينترنت خود را چک کنيد ");
inline const QString kNotFetched = QStringLiteral("اطلاعات دريافت نشد");
// The kSample texts are fixed example lines whose numbers and names are part of the text itself,
// not values read from any cheque.
inline const QString kSample1 = QStringLiteral("اطلاعات چک ");
inline const QString kSampleAmount = QStringLiteral("مبلغ :  مثال 100،000،000");
inline const QString kSampleDate = QStringLiteral("تاريخ : مثال 1395/01/01");
inline const QString kSampleDaysLeft = QStringLiteral("مثال : 2 روز ديگر");
// Ends with a blank after the last colon and carries no example name of its own.
inline const QString kSamplePayee = QStringLiteral("دروجه : مثال : ");
inline const QString kSamplePurpose = QStringLiteral("بابت : مثال : کابل کشي خودرو");
inline const QString kSaved = QStringLiteral("اطلاعات با موفقيت ثبت شد");
inline const QString kFillCarefully = QStringLiteral("در پر کردن اطلاعات دقت کنيد");
inline const QString kSendCaption = QStringLiteral("ارسال پيامک");
inline const QString kColStatus = QStringLiteral("وضعيت پيامک");
inline const QString kColChequeDate = QStringLiteral("تاريخ چک");
inline const QString kColBank = QStringLiteral("بانک");
inline const QString kColAmount = QStringLiteral("مبلغ");
inline const QString kColIssueDate = QStringLiteral("تاريخ صدور چک");
inline const QString kColPayee = QStringLiteral("در وجه");
inline const QString kColPurpose = QStringLiteral("بابت");
inline const QString kLogHeading = QStringLiteral("اطلاعات ارسالي");
inline const QString kStripTitle = QStringLiteral("وضعيت چک پيام");
// Ends with a blank; kStripTimeJoin, which follows it, also begins with one.
inline const QString kStripTime = QStringLiteral("زمان دريافت ");
inline const QString kStripTimeJoin = QStringLiteral(" : ");
inline const QString kStripLine = QStringLiteral("شماره خط");
inline const QString kStripArrive = QStringLiteral("دريافت");
// Begins and ends with a blank, so it can sit between other pieces of text without being padded by
// the caller.
inline const QString kStripDaysBefore = QStringLiteral(" روز قبل از موعد ");
inline const QString kIssuedToday = QStringLiteral("چک هاي امروز صادر شده");
inline const QString kIssuedYesterday = QStringLiteral("چک هاي ديروز صادر شده");
inline const QString kRangeGroup = QStringLiteral("جستجوي چک ها بر اساس تاريخ چک");
inline const QString kFrom = QStringLiteral("از");
inline const QString kTo = QStringLiteral("تا");
inline const QString kNothingTicked = QStringLiteral("هيچ اطلاعات براي ارسال انتخاب نشده است");
inline const QString kSentAll = QStringLiteral("اطلاعات با موفقيت ارسال شد");
// A cheque's log line when the gateway refused or never answered its post.
inline const QString kGatewayRefusedLine = QStringLiteral("ارسال به مخابرات انجام نشد");
// sms::edit_sms writes exactly this text into the Chapshod field of D_Pardakht, so any comparison
// with that field only matches this text character for character.
inline const QString kMarkedSent = QStringLiteral("ارسال شد");
inline const QString kBack3 = QStringLiteral("بازگشت   ESC");
inline const QString kReportCaption = QStringLiteral("گزارش پيامک هاي ارسالي");
inline const QString kColNum = QStringLiteral("شماره");
inline const QString kColSmsId = QStringLiteral("شماره پيامک");
inline const QString kColSendDate = QStringLiteral("تاريخ درخواست ارسال");
inline const QString kColArrivalDate = QStringLiteral("تاريخ دريافت");
inline const QString kColArrivalTime = QStringLiteral("زمان دريافت");
inline const QString kColSender = QStringLiteral("شماره ارسالي");
inline const QString kColReceiver = QStringLiteral("شماره دريافتي");
inline const QString kSentToday = QStringLiteral("پيامک هاي امروز ارسال شده");
inline const QString kSentYesterday = QStringLiteral("پيامک هاي ديروز ارسال شده");
inline const QString kSentAllRows = QStringLiteral("نمايش تمامي پيامک ها");

// Texts of our own (the captions the screens need beyond the system's).
inline const QString kLogIn = QStringLiteral("ورود");
inline const QString kEmailPrompt = QStringLiteral("ايميل خود را وارد کنيد");
inline const QString kSendButton = QStringLiteral("ارسال");
inline const QString kSampleSurname = QStringLiteral("احمدي");
inline const QString kRefresh = QStringLiteral("بروزرساني");
inline const QString kSearch = QStringLiteral("جستجو");
inline const QString kUserLabel = QStringLiteral("ايميل");
inline const QString kPasswordLabel = QStringLiteral("رمز");
inline const QString kNoMessages = QStringLiteral("پيامکي يافت نشد");

} // namespace tarvand::smstexts
