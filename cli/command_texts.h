#pragma once

#include <QString>

// How tarvandctl refuses a command line it cannot read; the name as typed
// goes in «».
namespace tarvand::cli::texts {

inline const QString kUnknownCommand = QStringLiteral("فرمان «%1» شناخته نيست.");
inline const QString kUnknownOption = QStringLiteral("گزينه «%1» شناخته نيست.");
inline const QString kMissingValue = QStringLiteral("براي گزينه «%1» مقداري داده نشده است.");
inline const QString kUnexpectedValue = QStringLiteral("گزينه «%1» مقداري نمي گيرد.");

} // namespace tarvand::cli::texts
