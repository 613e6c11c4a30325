#pragma once

#include "data/database.h"
#include "data/dataset.h"
#include "tests/test_support.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace tarvand::test {

// A working folder with a new database (holding the sample template) and a
// dataset over XY, for the template tests.
struct TemplateDb {
  TemplateDb();
  ~TemplateDb();
  // Inserts a complete, valid row named `name` (every converted column set),
  // then applies `overrides` as column/value pairs.
  void insertRow(const QString &name, const QVariantList &overrides = {});
  // One column of the row of `name`, read with a bound name.
  QVariant value(const QString &name, const QString &column);
  int rowCount(const QString &name);

  TempHome home;
  QString path;
  std::unique_ptr<Database> db;
  std::unique_ptr<Dataset> xy;
};

} // namespace tarvand::test
