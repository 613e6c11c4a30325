#pragma once

#include <QStringList>

namespace tarvand::cli {

struct Command;

// Who works in tarvandctl: on a register with users a command writes (and
// reads the trail) only for a user named with --user NAME (or the
// TARVAND_USER environment variable), whose password comes from
// TARVAND_PASSWORD or, when that is not set, from the first line of standard
// input. On a register without users it acts as the single manager, as it
// always did. Takes --user out of `args` unless the command's own table names
// a --user (audit list filters by it; there only TARVAND_USER names who
// works), and hands the claim to the data layer, which checks it against the
// register when it is first needed.
QStringList takeActingUser(const Command &command, const QStringList &args);

} // namespace tarvand::cli
