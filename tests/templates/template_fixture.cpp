#include "tests/templates/template_fixture.h"

#include "templates/sample_template.h"

#include <QSqlQuery>

namespace tarvand::test {

TemplateDb::TemplateDb() {
  path = home.file(QStringLiteral("Date/Cheek.mdb"));
  templates::createDatabaseWithSample(path);
  db = std::make_unique<Database>();
  db->open(path);
  xy = std::make_unique<Dataset>(QStringLiteral("xy"), *db);
}

TemplateDb::~TemplateDb() {
  xy.reset();
  db->close();
}

void TemplateDb::insertRow(const QString &name, const QVariantList &overrides) {
  QList<QPair<QString, QVariant>> cols = {
      {"Name_Bank", name},     {"w_page", "168.00"},    {"h_page", "85.00"},
      {"M_A_x", 300},          {"M_A_y", 100},          {"M_A_F", "Tahoma"},
      {"M_A_x_tah", 12},       {"M_A_Size", 150},       {"M_A_Align", "LTR"},
      {"M_H_x", 200},          {"M_H_y", 210},          {"M_H_F", "Tahoma"},
      {"M_H_Size", "11"},      {"M_H_W", "400"},        {"On_Date_x", 350},
      {"On_Date_y", 170},      {"On_Date_F", "Tahoma"}, {"On_Date_Size", "13"},
      {"Date_Adad_x", 380},    {"Date_Adad_y", 150},    {"Date_Adade_F", "Tahoma"},
      {"Date_Adad_Size", "9"}, {"Hamel_x", 130},        {"Hamel_y", 250},
      {"Hamel_F", "Tahoma"},   {"Hame_Size", "12"},     {"Hamel_W", "500"},
      {"Posht_x", 370},        {"Posht_y", 330},        {"Posht_F", "Tahoma"},
      {"XXX_x", 360},          {"XXX_y", 290},          {"XXX_W", "120"},
      {"R_M_x", 400},          {"R_M_y", 360},          {"M_A_F_tah", "#5 Rls"},
      {"R_B_x", 420},          {"R_B_y", 300},          {"Hamel_F_tah", "Tahoma"},
      {"Date_y", 10},          {"Date_x", 150},         {"DarVajh_F", "acc 123"},
      {"Hamel_x_tah", 600},    {"Hamel_y_tah", 420},    {"Tarikh", "t"},
      {"Mablagh", "m"},        {"Name_hamel", "n"},     {"M_A_tah_txt", "a"},
      {"hamel_tah_txt", "h"}};
  for (int i = 0; i + 1 < overrides.size(); i += 2) {
    const QString column = overrides.at(i).toString();
    bool found = false;
    for (auto &c : cols)
      if (c.first == column) {
        c.second = overrides.at(i + 1);
        found = true;
      }
    if (!found) cols.append({column, overrides.at(i + 1)});
  }
  QStringList names, marks;
  QVariantList binds;
  for (const auto &c : cols) {
    names << c.first;
    marks << QStringLiteral("?");
    binds << c.second;
  }
  db->exec(QStringLiteral("insert into XY (%1) values (%2)").arg(names.join(','), marks.join(',')), binds);
}

QVariant TemplateDb::value(const QString &name, const QString &column) {
  QSqlQuery q = db->query(QStringLiteral("select %1 from XY where Name_Bank = ?").arg(column), {name});
  return q.next() ? q.value(0) : QVariant();
}

int TemplateDb::rowCount(const QString &name) {
  QSqlQuery q = db->query(QStringLiteral("select count(*) from XY where Name_Bank = ?"), {name});
  return q.next() ? q.value(0).toInt() : -1;
}

} // namespace tarvand::test
