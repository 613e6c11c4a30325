#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::reconcile::texts {

// What the reconciliation of a bank statement shows and says.

inline const QString kCaption = QStringLiteral("مغايرت گيري با صورتحساب بانک");
inline const QString kButton = QStringLiteral("صورتحساب بانک");
inline const QString kHelp = QStringLiteral("reconcile.htm");

// The usual headings of a statement's columns, as banks print them; compared
// after text::foldLetters, so either keyboard's yeh and kaf are found.
inline const QStringList kDateHeadings{QStringLiteral("تاريخ")};
inline const QStringList kDescriptionHeadings{QStringLiteral("شرح"), QStringLiteral("توضيحات")};
inline const QStringList kNumberHeadings{QStringLiteral("شماره چک"), QStringLiteral("شماره سند"),
                                         QStringLiteral("سريال چک")};
inline const QStringList kWithdrawalHeadings{QStringLiteral("برداشت"), QStringLiteral("بدهکار")};
inline const QStringList kDepositHeadings{QStringLiteral("واريز"), QStringLiteral("بستانکار")};
inline const QStringList kBalanceHeadings{QStringLiteral("مانده")};

// What a line's description says when the cheque came back unpaid. The
// screen lets the clerk change the list; this is where it starts.
inline const QStringList kReturnedPhrases{QStringLiteral("برگشت"), QStringLiteral("عودت"),
                                          QStringLiteral("کسر موجودي"), QStringLiteral("عدم پرداخت")};

// The roles of a statement's columns, in the order of reconcile::Role.
inline const QStringList kRoleNames{QStringLiteral("تاريخ"),    QStringLiteral("شرح"),
                                    QStringLiteral("شماره چک"), QStringLiteral("برداشت"),
                                    QStringLiteral("واريز"),    QStringLiteral("مانده")};

// Why a proposal was made.
inline const QString kByNumberAndAmount = QStringLiteral("شماره چک و مبلغ يکي است");
inline const QString kByAmountAndDate = QStringLiteral("مبلغ يکي است و تاريخ در %1 روزي سررسيد است");
inline const QString kByAmountOnly = QStringLiteral("فقط مبلغ يکي است");
inline const QString kOtherNumber = QStringLiteral("شماره چک در صورتحساب «%1» است");
inline const QString kSameAmount = QStringLiteral("%1 چک ديگر هم همين مبلغ را دارند");
inline const QString kReturnedLine = QStringLiteral("شرح سطر برگشت چک را مي گويد");
inline const QString kNumberOnly = QStringLiteral("شماره چک يکي است و سطر مبلغي ندارد");

// What an accepted match of a received cheque records: received cheques carry
// no status in the register, so the register keeps only that the statement
// line paid it in.
inline const QString kCollected = QStringLiteral("وصول شده");

inline const QString kConfidenceHigh = QStringLiteral("قطعي");
inline const QString kConfidenceMedium = QStringLiteral("محتمل");
inline const QString kConfidenceLow = QStringLiteral("ضعيف");

// Failures.
inline const QString kUnreadable = QStringLiteral("صورتحساب %1 خوانده نشد؛ در بانک اطلاعاتي چيزي نوشته نشد.");
inline const QString kNotAFile =
    QStringLiteral("صورتحساب %1 خوانده نشد: يک فايل معمولي نيست و دست نخورده ماند.");
inline const QString kTooLarge =
    QStringLiteral("صورتحساب %1 خوانده نشد: از %2 مگابايت بزرگتر است؛ در بانک اطلاعاتي چيزي نوشته نشد.");
inline const QString kNoSheet = QStringLiteral("صفحه اي با سطر در اين فايل نيست");
inline const QString kNotText = QStringLiteral("متن فايل نه UTF-8 است و نه Windows-1256");
inline const QString kNoHeadings =
    QStringLiteral("ستون هاي صورتحساب %1 شناخته نشد؛ چيزي نوشته نشد.\n"
                   "Map its columns once in the reconciliation screen; it is then found by its headings.");
inline const QString kUnknownMapping =
    QStringLiteral("ستون بندي «%1» در بانک اطلاعاتي نيست؛ چيزي خوانده و نوشته نشد.");
inline const QString kMappingNotInFile =
    QStringLiteral("سرستون هاي ستون بندي «%1» در صورتحساب %2 پيدا نشد؛ چيزي نوشته نشد.");
// The name of the columns found by their usual headings.
inline const QString kAutomaticMapping = QStringLiteral("سرستون هاي معمول");
inline const QString kMappingNoAmount =
    QStringLiteral("ستون بندي «%1» ستون برداشت يا واريز ندارد؛ چيزي ذخيره نشد.");
inline const QString kNoTables =
    QStringLiteral("جدول هاي مغايرت گيري در بانک اطلاعاتي نيست و ساخته نشد؛ چيزي نوشته نشد.");

} // namespace tarvand::reconcile::texts
