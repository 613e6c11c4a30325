/*
 * Holds the fixed captions, hints, messages and query prefixes that the cheque issue screen shows
 * or runs. Each is an inline constant, so every translation unit that includes the header shares
 * one object of each. Button captions carry their function key inside the text, with the blanks
 * users see between them. The two query prefixes end at an equals sign, and the caller has to
 * append the compared value.
 */
#pragma once

#include <QString>
#include <QStringList>

// Captions, hints, messages and statements of the cheque issue screen, byte
// for byte as users know them (mostly ARABIC YEH; the saved notice has a
// PERSIAN YEH and two blanks).
namespace tarvand::printing::issue_texts {

inline const QString kCaption = QStringLiteral("چاپ چک");
inline const QString kLblDate = QStringLiteral("تاريخ چک");
inline const QString kLblTemplate = QStringLiteral("نوع قالب چک");
inline const QString kLblPayee = QStringLiteral("در وجه");
inline const QString kLblAmount = QStringLiteral("مبلغ چک");
inline const QString kLblPurpose = QStringLiteral("بابت");
inline const QString kLblChequeNo = QStringLiteral("شماره چک");
inline const QString kPageGeneral = QStringLiteral("تنظيمات عمومي");
inline const QString kPagePrint = QStringLiteral("تنظيمات چاپ");
inline const QString kMillimetre = QStringLiteral("م.م");
// Fixed status texts. Like every other text here, anything compared with them depends on their
// exact code points.
inline const QString kTaeed = QStringLiteral("تاييد نشده");
inline const QString kCondition = QStringLiteral("مشخص نشده");
inline const QString kChapshod = QStringLiteral("بدون ارسال");
inline const QString kHelpCaption = QStringLiteral("آموزش");
inline const QString kHelpHint =
    QStringLiteral("براي اطلاع از نحوه چاپ بر روي چک لطفا از راهنما استفاده کنيد");
// The key name is part of the caption, so if a key binding changes, this text must change too. The
// double blanks and the preview caption's trailing blank are kept as they stand.
inline const QString kBtnPrint = QStringLiteral("چاپ  F2");
inline const QString kBtnPreview = QStringLiteral("پيش نمايش  و چاپ F3 ");
inline const QString kBtnPaymentOrder = QStringLiteral("دستور پرداخت  F4");
inline const QString kBtnReceipt = QStringLiteral("رسيد       F5");
inline const QString kBtnEditTemplate = QStringLiteral("ويرايش قالب  F6");
inline const QString kBtnNewCheque = QStringLiteral("چک جديد  F8");
inline const QString kBtnBack = QStringLiteral("بازگشت ESC");
inline const QString kHintToday = QStringLiteral("|تاريخ امروز");
inline const QString kHintPicture = QStringLiteral("جهت پيش نمايش چک مورد نظر اين کليد را کليک کنيد");
inline const QString kPlus = QStringLiteral("+");
inline const QString kDayListTitle = QStringLiteral("چک هاي صادر شده");
inline const QString kToday = QStringLiteral("امروز");
inline const QString kYesterday = QStringLiteral("ديروز");
inline const QString kDelete = QStringLiteral("حذف");
inline const QString kSendSms = QStringLiteral("ارسال پيامک");
// Prefix of a query on table XY. The value compared with Name_Bank is appended after the equals
// sign and its blank, so whatever is appended has to be a complete SQL operand by itself.
inline const QString kTemplateQuery = QStringLiteral("Select * From XY where Name_Bank = ");
inline const QString kSaveQuestion = QStringLiteral("آيا اين چک ذخيره شود؟");
// Put before the save question when the same cheque is already recorded.
inline const QString kAlreadyRecorded =
    QStringLiteral("چکي با همين قالب، شماره چک، تاريخ، در وجه و مبلغ قبلا ثبت شده است.");
inline const QString kSaveTitle = QStringLiteral("ذخيره چک در بانک اطلاعاتي");
inline const QString kSavedNotice = QStringLiteral("اطلاعات با موفقیت  ثبت شد");
// Prefix of the day list's query on D_Pardakht by Date_S_Cheek. Unlike kTemplateQuery it has no
// blank after the equals sign, so the day's value follows it directly.
inline const QString kDayListQuery = QStringLiteral("Select * from D_Pardakht where Date_S_Cheek =");
// Pieces of one line of text: the first starts with a blank, and each later piece starts with a
// bar and a blank. They can therefore be joined end to end without adding separators.
inline const QString kTipDate = QStringLiteral(" تاريخ : ");
inline const QString kTipAmount = QStringLiteral("| مبلغ : ");
inline const QString kTipBank = QStringLiteral("| بانک : ");
inline const QString kTipPayee = QStringLiteral("| دروجه : ");
inline const QString kTipChequeNo = QStringLiteral("| شماره چک : ");
inline const QString kTipPurpose = QStringLiteral("| بابت : ");
inline const QString kSmsNeedsSetup = QStringLiteral("براي ارستفاده از چک پيام نياز به تنظيمات اوليه داريد");
// Captions of the option check boxes, shown exactly as written, including the double blanks, the
// quoted slash and the trailing dots.
inline const QString kOptMtnCh = QStringLiteral("متن دلخواه روي چک");
inline const QString kOptBehavale = QStringLiteral("خط خوردن بحواله کرد");
inline const QString kOptDateChar = QStringLiteral("نمايش  ' / ' بين تاريخ");
inline const QString kOptPMablagh = QStringLiteral("نمايش مبلغ");
inline const QString kOptPDate = QStringLiteral("نمايش تاريخ");
inline const QString kOptPPosht = QStringLiteral("نمايش  چک فاقد پشت نويس..");
inline const QString kOptPrph = QStringLiteral("چاپ پرفراژ");
inline const QString kOptNegativ = QStringLiteral("چاپ نگاتيوي مبلغ عددي");
inline const QString kOptNegativPer = QStringLiteral("چاپ نگاتيوي پرفراژ");
inline const QString kOptMoadel = QStringLiteral("معادل غير رند");
inline const QString kOptMoadelR = QStringLiteral("معادل رند");
inline const QString kOptTLChap = QStringLiteral("چاپ عمودي");
inline const QString kOptRyl = QStringLiteral("عدم معادل گيري");
inline const QString kOptChvaj = QStringLiteral("چاپ بابت");
// Captions of the choice lists for marks and separators, and of the placement controls that set
// the leaf's position and its two offsets.
inline const QString kOptAfterDarvajh = QStringLiteral("علامت بعد از دروجه");
inline const QString kOptEnd = QStringLiteral("علامت بعد مبلغ حروفي");
inline const QString kOptBefore = QStringLiteral("علامت قبل از مبلغ عددي");
inline const QString kOptEndDash = QStringLiteral("علامت بعد از مبلغ عددي");
inline const QString kOptChmablagh = QStringLiteral("علامت بين اعداد مبلغ");
inline const QString kOptPosition = QStringLiteral("موقعيت چاپ");
inline const QString kOptPositionUD = QStringLiteral("فاصله از بالا و پايين");
inline const QString kOptPositionLF = QStringLiteral("فاصله از چپ و راست");
// The Sayad registration: the leaf's 16-digit ID and the payee's national ID
// (a person's code or a company's ID), and the question that offers a typed
// national ID to the picked customer.
inline const QString kLblSayadId = QStringLiteral("شناسه صياد");
inline const QString kLblNationalId = QStringLiteral("کد / شناسه ملي");
inline const QString kCustomerCodeTitle = QStringLiteral("کد ملي مشتري");
// %1 the national ID, %2 the customer.
inline const QString kCustomerCodeQuestion = QStringLiteral("کد ملي %1 براي مشتري «%2» ذخيره شود؟");
inline const QString kSayadUnregistered = QStringLiteral("ثبت نشده");
// Nine entries, three to a row. pageMargins places the leaf for positions 0 to 8 and uses the
// offsets alone for any other position. The first entry keeps its trailing blank.
inline const QStringList kPositions = {
    QStringLiteral("بالا وسط "), QStringLiteral("بالا چپ"),  QStringLiteral("بالا راست"),
    QStringLiteral("وسط وسط"),   QStringLiteral("وسط چپ"),   QStringLiteral("وسط راست"),
    QStringLiteral("پايين وسط"), QStringLiteral("پايين چپ"), QStringLiteral("پايين راست")};

} // namespace tarvand::printing::issue_texts
