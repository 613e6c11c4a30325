// The search groups both registers are built from (see the header).
#include "registers/register_search_row_widget.h"

#include "registers/register_parts_widget.h"
#include "registers/register_texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpinBox>
#include <QToolButton>

namespace tarvand::registers {

QGroupBox *makeSearchGroup(const QString &title, QWidget *parent) {
  auto *group = new QGroupBox(title, parent);
  // A layout built with the group as its parent installs itself as the group's layout.
  // addSearchButton and makeMonthSearch reach it later through group->layout().
  new QHBoxLayout(group);
  return group;
}

QToolButton *addSearchButton(QGroupBox *group, const QString &name, QObject *context,
                             std::function<void()> search) {
  auto *button = new QToolButton(group);
  button->setObjectName(name);
  button->setIcon(QIcon::fromTheme(QStringLiteral("edit-find")));
  button->setAutoRaise(false);
  group->layout()->addWidget(button);
  // With `context` as the receiver, Qt drops this connection once `context` is destroyed.
  QObject::connect(button, &QToolButton::clicked, context, std::move(search));
  return button;
}

RegisterSearch MonthSearch::chosen() const {
  RegisterSearch s;
  s.kind = SearchKind::MonthYear;
  // Only kind, month and year are set. from, to and text stay blank and sort stays TableOrder.
  s.month = selectedMonth(month);
  s.year = year->value();
  return s;
}

MonthSearch makeMonthSearch(QWidget *parent, QObject *context, std::function<void()> search) {
  MonthSearch fields;
  fields.group = makeSearchGroup(texts::kMonthYearGroup, parent);
  fields.month = makeMonthList(fields.group);
  fields.month->setObjectName(QStringLiteral("monthList"));
  fields.year = makeYearBox(fields.group);
  fields.year->setObjectName(QStringLiteral("yearBox"));
  fields.group->layout()->addWidget(fields.month);
  fields.group->layout()->addWidget(fields.year);
  // The button is added after the month list and year box, so it ends the row.
  addSearchButton(fields.group, QStringLiteral("monthSearchButton"), context, std::move(search));
  return fields;
}

} // namespace tarvand::registers
