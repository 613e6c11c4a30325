/*
 * Holds the template screens' fixed strings as inline QString constants, one definition shared by
 * every file that includes the header. Among them are the SQL fragments that the statement
 * builders extend, the guard values that customTextUsable and perforationUsable compare against
 * old rows, and the amount's alignment words. The rest are the screens' captions, samples,
 * questions and messages.
 */
#pragma once

#include <QString>

// The template screens' own texts, byte for byte as users know them (ARABIC YEH,
// trailing blanks and all). Comparisons and tests depend on the exact code points.
namespace tarvand::templates::texts {

// TemplateRow::selectStatement appends the single-quoted name straight after this text, so its
// trailing blank is the only separator before the literal.
inline const QString kSelectByName = QStringLiteral("Select * from XY where Name_bank = ");
// The blank before the word and the two blanks after it belong to the value and are kept as they
// are.
inline const QString kBabat = QStringLiteral(" بابت  ");
inline const QString kNoEndorsement = QStringLiteral("اين چک فاقد پشت نويسي است");
inline const QString kRls = QStringLiteral(" Rls");
// The DesignerOpening variant of customTextUsable rejects a row whose DarVajh_F equals this text
// exactly. The comparison is case-sensitive, so a stored iranNastaliq passes.
inline const QString kIranNastaliq = QStringLiteral("IranNastaliq");
inline const QString kTahoma = QStringLiteral("Tahoma");
inline const QString kZarvelNum = QStringLiteral("Zarvel_Num");
// The default leaf size is kept as text with two decimals, the same form as w_page and h_page,
// which writeLayout fills from LeafSize's text without converting it.
inline const QString kDefaultLeafWidth = QStringLiteral("168.00");
inline const QString kDefaultLeafHeight = QStringLiteral("85.00");
// alignOf writes one of these three to M_A_Align for the amount in digits: Right gives RTL, Left
// gives LTR and Center gives Center. A justification outside the enum also ends in LTR.
inline const QString kRTL = QStringLiteral("RTL");
inline const QString kLTR = QStringLiteral("LTR");
inline const QString kCenter = QStringLiteral("Center");
// Guard marks are compared as whole strings with a column's text. customTextUsable rejects R_B_x
// equal to kGuardRBx, R_B_y equal to kGuardRBy, Date_x equal to kGuardDatex and Date_y equal to
// kGuardDatey; perforationUsable rejects R_M_x equal to kGuardRMx. Equality is exact and
// untrimmed, so a stored 1028 marks the row while 1028.0 or a padded value does not.
inline const QString kGuardRBx = QStringLiteral("1028");
inline const QString kGuardRBy = QStringLiteral("483");
inline const QString kGuardDatex = QStringLiteral("916");
inline const QString kGuardDatey = QStringLiteral("328");
inline const QString kCustomTextSample = QStringLiteral("متن دلخواه من مثال : شماره حساب");
inline const QString kGuardRMx = QStringLiteral("994");
inline const QString kDesignerCaption = QStringLiteral("طراحي قالب چک ها");
inline const QString kBankName = QStringLiteral("نام بانک");
inline const QString kSize = QStringLiteral("اندازه");
inline const QString kFont = QStringLiteral("فونت");
inline const QString kChangeAllFonts = QStringLiteral("تغيير فونت همه");
inline const QString kColour = QStringLiteral("رنگ");
inline const QString kLength = QStringLiteral("طول");
inline const QString kWidth = QStringLiteral("عرض");
inline const QString kMove = QStringLiteral("حرکت");
inline const QString kSaveChanges = QStringLiteral("ذخيره تغييرات");
inline const QString kResetPositions = QStringLiteral("يکجا نمايي");
inline const QString kWebHelp = QStringLiteral("راهنماي تنظيم قالب دسته چک(وب)");
inline const QString kDownloadTemplates = QStringLiteral("دريافت قالب جديد از سايت");
// The tooltip of a link to the maker's site whose address Install.ini lacks.
inline const QString kPageNotInstalled =
    QStringLiteral("نشاني اين صفحه در تنظيمات نصب برنامه ([Packages] %1 در Install.ini) نيامده است");
// This differs from kBackESC in the case of its key name and in its spacing; the two are separate
// values.
inline const QString kBackEsc = QStringLiteral("بازگشت /Esc");
inline const QString kPixel = QStringLiteral("پيکسل");
inline const QString kXY = QStringLiteral("X / Y : ");
inline const QString kPictureMenuItem = QStringLiteral("****حرکت اجسام     **** فعال");
inline const QString kSaveSample = QStringLiteral("ذخيره نمونه چک   /F3");
inline const QString kNewTemplate = QStringLiteral("قالب جديد");
inline const QString kSaveNewTemplate = QStringLiteral("دخيره قالب جديد");
inline const QString kAmountWordsSample = QStringLiteral("يک ميليون");
inline const QString kDateWordsSample = QStringLiteral("سيزدهم آبان يک هزارو سيصدوهشتادونه");
inline const QString kAmountDigitsSample = QStringLiteral("1000000_____");
inline const QString kPayeeSample = QStringLiteral("شرکت داده پردازش زرول");
inline const QString kDateDigitsSample = QStringLiteral("1389/08/13");
// This differs from kPerforationSwitchDefault only in the case of its last word (Rls against RLS),
// so an exact comparison tells the two apart.
inline const QString kPerforationSample = QStringLiteral("#1,000,000 Rls");
inline const QString kStubPayeeSample = QStringLiteral("نام حامل چک آقاي/خانم");
inline const QString kHelpTopic = QStringLiteral("templete.htm");
inline const QString kSampleAmount = QStringLiteral("1,000,000");
inline const QString kPerforationSwitchDefault = QStringLiteral("#1,000,000 RLS");
inline const QString kWhiteOnBlack = QStringLiteral("فونت سفيد - پس زمينه سياه");
inline const QString kBlackOnWhite = QStringLiteral("فونت سياه - پس زمينه سفيد");
inline const QString kNoBankName = QStringLiteral("نام بانک را مشخص نکرده ايد");
inline const QString kEdited = QStringLiteral("اطلاعات با موفقيت ويرايش شدند");
inline const QString kInserted = QStringLiteral("اطلاعات با موفقيت به ثبت رسيد");
inline const QString kSaveQuestionTitle = QStringLiteral("ذخيره تغييرات صورت گرفته شده");
inline const QString kSaveQuestionText = QStringLiteral("آيا تغييرات صورت گرفته شده ذخيره شود ؟");
inline const QString kNewQuestionTitle = QStringLiteral("ذخيره دسته چک جديد");
inline const QString kNewQuestionText = QStringLiteral("دسته چک جديد را ذخيره ميکنيد ؟");
inline const QString kShapeMarker = QStringLiteral("BelirleyiciCerceve");
inline const QString kShapeFrame = QStringLiteral("cerceve");
inline const QString kShapeTopLeft = QStringLiteral("ustsol");
inline const QString kShapeTopRight = QStringLiteral("ustsag");
inline const QString kShapeTopMiddle = QStringLiteral("ustorta");
inline const QString kShapeLeftMiddle = QStringLiteral("solorta");
inline const QString kShapeRightMiddle = QStringLiteral("sagorta");
inline const QString kShapeBottomLeft = QStringLiteral("altsol");
inline const QString kShapeBottomRight = QStringLiteral("altsag");
inline const QString kShapeBottomMiddle = QStringLiteral("altorta");
// kHint1 keeps its inner double blank and its trailing blanks, and kHint2 its trailing blank; the
// hints carry their own spacing.
inline const QString kHint1 = QStringLiteral("لطفا با نگه داشتن موس  ");
inline const QString kHint2 = QStringLiteral("به هرجايي که دوست داريد ");
inline const QString kHint3 = QStringLiteral("حرکت دهيد");
inline const QString kChooserCaption = QStringLiteral("انتخاب قالب");
inline const QString kSaveCheekCaption = QStringLiteral("دسته چک جديد");
inline const QString kSearchGroup = QStringLiteral("جستجوي قالب");
inline const QString kTemplateName = QStringLiteral("نام قالب");
inline const QString kDelete = QStringLiteral("حذف");
inline const QString kChooseF2 = QStringLiteral("انتخاب قالب   F2");
inline const QString kAddNewTemplate = QStringLiteral("اضافه کردن قالب جديد");
inline const QString kBackESC = QStringLiteral("بازگشت   ESC");
// templateSearchStatement fills %1 with the folded Name_Bank expression, then appends a blank and
// the quoted pattern. The constant ends at the word like with no blank, which is why the caller
// adds one.
inline const QString kSelectLike = QStringLiteral("Select * from XY where %1 like");
inline const QString kNoTemplates = QStringLiteral("قالبي موجود نميباشد");
inline const QString kDeleteQuestion = QStringLiteral("آيا رکود مورد نظر پاک شود ؟");
inline const QString kDeleteTitle = QStringLiteral("حذف رکورد");
inline const QString kLeafLength = QStringLiteral("طول چک");
inline const QString kLeafWidthCaption = QStringLiteral("عرض چک");
inline const QString kSearch = QStringLiteral("جستجو");
inline const QString kSave = QStringLiteral("ذخيره");
inline const QString kAlreadyExists = QStringLiteral("اين دسته چک قبلا به ثبت رسيده است");
// The items' names, shown over each item in the designer and beside its
// cross on the calibration page.
inline const QString kNameAmountDigits = QStringLiteral("مبلغ عددي");
inline const QString kNameAmountWords = QStringLiteral("مبلغ حروفي");
inline const QString kNameDateWords = QStringLiteral("تاريخ حروفي");
inline const QString kNameDateDigits = QStringLiteral("تاريخ عددي");
inline const QString kNamePayee = QStringLiteral("در وجه");
inline const QString kNameNoEndorsement = QStringLiteral("فاقد پشت نويسي");
inline const QString kNameStrikeThrough = QStringLiteral("خط بحواله کرد");
inline const QString kNamePerforation = QStringLiteral("پرفراژ");
inline const QString kNameCustomText = QStringLiteral("متن دلخواه");
inline const QString kNameStubPayee = QStringLiteral("نام حامل ته چک");
inline const QString kNameNationalId = QStringLiteral("کد ملي گيرنده");
// The leading zeros are part of the sample, which a numeric type would drop.
inline const QString kNationalIdSample = QStringLiteral("0012345678");
// The designer's switch that places the national ID on the leaf or takes it off.
inline const QString kShowNationalId = QStringLiteral("کد ملي روي چک");
inline const QString kCalibrationButton = QStringLiteral("چاپ آزمايشي");
// The sample template every new database starts with.
inline const QString kSampleTemplateName = QStringLiteral("چک نمونه");

} // namespace tarvand::templates::texts
