/*
 * Keeps the Report under design. Each writer changes one object or the page, then emits changed
 * once so every view refreshes. Indices must be in range, and insertObject also takes count() to
 * append.
 */
#include "forms/report_document.h"

namespace tarvand::forms {

ReportDocument::ReportDocument(Report report, QObject *parent)
    : QObject(parent), mReport(std::move(report)) {}

void ReportDocument::replaceObject(qsizetype index, const ReportObject &object) {
  mReport.objects[index] = object;
  emit changed();
}

void ReportDocument::insertObject(qsizetype index, const ReportObject &object) {
  mReport.objects.insert(index, object);
  emit changed();
}

void ReportDocument::removeObject(qsizetype index) {
  mReport.objects.removeAt(index);
  emit changed();
}

void ReportDocument::setPage(const PageSetup &page) {
  mReport.page = page;
  emit changed();
}

} // namespace tarvand::forms
