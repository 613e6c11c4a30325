#pragma once

#include "text/solar_calendar.h"

#include <QString>
#include <optional>

namespace tarvand::reconcile {

// An amount as a statement writes it, in rials: Latin, Persian (۰-۹) or
// Arabic-Indic (٠-٩) digits, thousands grouped with ",", «،» or «٬», blanks
// anywhere, «ريال» (either yeh) before or after, a sign or parentheses (a
// withdrawal written negative counts by its size), a fraction of zeros only.
// Nothing for an empty cell or anything else.
std::optional<qint64> statementAmount(const QString &text);

// A date as a statement writes it: Solar "yyyy/mm/dd", "yyyy-mm-dd" or
// "yy/mm/dd" (13yy, or 14yy below 50), a Gregorian "yyyy-mm-dd" or
// "yyyy/mm/dd" (a year from 1900 on), each possibly followed by a time; or
// Excel's day number of a date cell (days since 1899-12-30). In any digits.
// Nothing when it is none of these or the day does not exist.
std::optional<SolarDate> statementDate(const QString &text);

// A cheque number for comparison: its digits in Latin form without leading
// zeros ("۰۰۱۲۳" and "123" are one number); empty when it has no digit.
// A number with letters or slashes keeps only its digits ("12/345" is 12345).
QString chequeNumberKey(const QString &text);

} // namespace tarvand::reconcile
