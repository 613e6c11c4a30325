#pragma once

#include "forms/report.h"

#include <QObject>

namespace tarvand::forms {

// The report being designed: the one place the designer's edits go, so that
// every view (the canvas, the property panel) follows a single `changed`
// signal and the undo commands are the only writers.
class ReportDocument final : public QObject {
  Q_OBJECT
public:
  explicit ReportDocument(Report report, QObject *parent = nullptr);

  const Report &report() const { return mReport; }
  qsizetype count() const { return mReport.objects.size(); }
  const ReportObject &object(qsizetype index) const { return mReport.objects.at(index); }

  void replaceObject(qsizetype index, const ReportObject &object);
  void insertObject(qsizetype index, const ReportObject &object);
  void removeObject(qsizetype index);
  void setPage(const PageSetup &page);

signals:
  void changed();

private:
  Report mReport;
};

} // namespace tarvand::forms
