#pragma once

#include "messages/message_rules.h"

#include <QString>
#include <optional>

namespace tarvand {

// The values of the message settings window as its fields take them.
namespace smssettings {

inline constexpr int kMaxDaysBefore = 30;
inline constexpr int kMaxReceivingDigits = 11;

// Days before the due date, 0..30, from the text Config.ini keeps; anything
// else is brought into range, and a text that is no number gives `fallback`.
int daysBefore(const QString &stored, int fallback = 2);
// The arrival time from the stored hour and minute texts (arrivalTime: an
// older file's hour 24 is 23:59); a text that is no number gives 11 and 30.
QTime arrival(const QString &storedHour, const QString &storedMinute);

// The receiving number as typed or pasted: Persian and Arabic-Indic digits
// become Latin ones. Empty optional when anything else is in it.
std::optional<QString> receivingDigits(const QString &typed);

// The read-only sample under the message switches: five lines, the first a
// heading, then amount, date or days left, payee and purpose, each empty
// while its switch is off. Lines are joined by "\n".
QString sampleMessage(const MessageParts &parts);

} // namespace smssettings
} // namespace tarvand
