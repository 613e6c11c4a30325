#pragma once

#include "reconcile/column_mapping.h"

#include <QString>

namespace tarvand::test {

class TempHome;

// The register the three made-up banks' statements (make_statements.py) are
// read against, on the run's engine: eight issued cheques of Ordibehesht
// 1403 (the first with its Sayad registration, one void, one cashed earlier
// without the status's trailing blank) and two received ones.
QString reconcileRegister(const TempHome &home);

// A statement file of this folder, by name.
QString statementFile(const QString &name);

// The columns of the CSV bank, whose headings no rule names.
reconcile::ColumnMapping sampleBankMapping();

} // namespace tarvand::test
