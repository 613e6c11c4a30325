#pragma once

#include <QString>
#include <QStringList>

// The cheque composition's own texts and filler lists, byte for byte as the
// printed cheques and users have always had them (ARABIC YEH, leading and
// trailing blanks and all). Printed texts and tests depend on the code points.
namespace tarvand::printing::texts {

inline const QString kToman = QStringLiteral("تومان");
inline const QString kRial = QStringLiteral("ريال");
inline const QString kEquivalent = QStringLiteral("معادل");
inline const QString kAnd = QStringLiteral(" و ");
inline const QString kRls = QStringLiteral("Rls");
inline const QString kBabat = QStringLiteral(" بابت  ");
inline const QString kCheckInput = QStringLiteral("در پر کردن اطلاعات دقت کنيد");
inline const QString kBlankDateMask = QStringLiteral("____/__/__");
inline const QString kBlankDateSpaces = QStringLiteral("    /  /  ");
inline const QString kNoEndorsement = QStringLiteral("اين چک فاقد پشت نويسي است");
inline const QString kCustomTextSample = QStringLiteral("متن دلخواه من مثال : شماره حساب");
// Offsets that push every printed text off the A4 sheet would print a blank
// page.
inline const QString kOffTheSheet = QStringLiteral("چک با اين فاصله ها بيرون از کاغذ چاپ مي شود: «فاصله از "
                                                   "بالا و پايين» و «فاصله از چپ و راست» را اصلاح کنيد");
// A template name typed or given that no template carries.
inline const QString kNoSuchTemplate = QStringLiteral("قالب چکي با نام «%1» وجود ندارد.");
// More than one of the three equivalence options (Ryl, Moadel, Moadel_R in
// the settings) switched on: they print different amounts in words.
inline const QString kOneEquivalence =
    QStringLiteral("از «عدم معادل گيري»، «معادل غير رند» و «معادل رند» فقط يکي را مي توان انتخاب کرد.\n"
                   "Ryl, Moadel, Moadel_R");
inline const QString kRTL = QStringLiteral("RTL");
inline const QString kLTR = QStringLiteral("LTR");
inline const QString kZero = QStringLiteral("0");
inline const QString kRMxGuard = QStringLiteral("994");

// The option lists store the index of the chosen entry.
// End: after the amount in words, also the strike-through line's character.
inline const QStringList kAfterWords =
    QStringList{QStringLiteral("*"), QStringLiteral("×"),  QStringLiteral("#"),
                QStringLiteral("$"), QStringLiteral("<>"), QStringLiteral("  ")};
// Before: offered and kept, unused by the composition.
inline const QStringList kBeforeDigits =
    QStringList{QStringLiteral("*"), QStringLiteral("×"),  QStringLiteral("#"),
                QStringLiteral("$"), QStringLiteral("<>"), QStringLiteral(" ")};
// EndDash: after the amount in digits.
inline const QStringList kAfterDigits =
    QStringList{QStringLiteral("  "), QStringLiteral("_"), QStringLiteral("-"), QStringLiteral("=")};
// chmablagh: between the digit groups.
inline const QStringList kSeparators =
    QStringList{QStringLiteral("/"), QStringLiteral(","), QStringLiteral(" ")};
// After_Darvajh: after the payee.
inline const QStringList kAfterPayee = QStringList{QStringLiteral("  "),
                                                   QStringLiteral("*"),
                                                   QStringLiteral("×"),
                                                   QStringLiteral("#"),
                                                   QStringLiteral("$"),
                                                   QStringLiteral("<>"),
                                                   QStringLiteral("**"),
                                                   QStringLiteral("***"),
                                                   QStringLiteral("*******"),
                                                   QStringLiteral("*/"),
                                                   QStringLiteral("*****/"),
                                                   QStringLiteral(" "),
                                                   QString(),
                                                   QStringLiteral(" ")};

} // namespace tarvand::printing::texts
