#pragma once

#include <QString>

namespace tarvand::text {

// A Persian keyboard types PERSIAN YEH (U+06CC) and KEHEH (U+06A9); the old
// program and most stored names use ARABIC YEH (U+064A) and KAF (U+0643), and
// some texts carry ALEF MAKSURA (U+0649) for a final yeh. A clerk sees one
// letter, so every search and look-up of a typed text compares both sides in
// one folded form: each yeh as ARABIC YEH, each kaf as ARABIC KAF. What is
// stored is never changed; only the comparison folds.
QString foldLetters(QString text);

// `expression` (a column or any text expression) folded the same way in SQL,
// for both engines: nested replace() calls, which SQLite and PostgreSQL both
// have. Compare it with foldLetters() of the typed text.
QString foldedSql(const QString &expression);

} // namespace tarvand::text
