#pragma once

#include "forms/report.h"
#include "forms/report_renderer.h"
#include "registers/register_query.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

// The company lines of a printout's title: the first row of Logo, or none.
struct Letterhead {
  QString name;
  QString tell;
  QString address;
  QByteArray logo;
};
std::optional<Letterhead> readLetterhead(Database &db);

// A register's list printout: A4 landscape, 10 mm margins, the title band
// with the heading, the company lines (Memo4..Memo6) at the right and the
// logo (Pic) at the left, the page header on every page, one data band per
// row and, for issued cheques, the total line (m_all). Without a company row
// the three memos read "نام شرکت" and the logo stays empty.
forms::Report registerReport(Register reg, const std::optional<Letterhead> &letterhead, qint64 total);

// The rows of a printout, read through `row` (0-based) as the grid has them:
// the columns the data band names (Num, Darvajh, Mablagh_S, ...).
class RegisterRows final : public forms::RowSource {
public:
  RegisterRows(Register reg, qsizetype count, std::function<RegisterRow(qsizetype)> row);
  qsizetype rowCount() const override { return mCount; }
  QString value(qsizetype row, const QString &column) const override;

private:
  Register mReg;
  qsizetype mCount;
  std::function<RegisterRow(qsizetype)> mRow;
  mutable qsizetype mCachedIndex = -1;
  mutable RegisterRow mCached;
};

} // namespace tarvand::registers
