#include "forms/report_designer_window.h"

#include "core/error.h"
#include "forms/form_kind.h"
#include "forms/form_templates.h"
#include "forms/report_file.h"
#include "widgets/message_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand::forms {

bool designReport(QWidget *parent, const FormTemplates &templates, FormKind kind) {
  Report report;
  try {
    report = templates.loadForDesign(kind);
  } catch (const Error &e) {
    ui::showError(parent, e.message());
    return false;
  }
  QDialog dialog(parent);
  dialog.setLayoutDirection(Qt::RightToLeft);
  dialog.setWindowTitle(templateFileName(kind));
  auto *layout = new QVBoxLayout(&dialog);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  bool saved = false;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    saved = ui::guarded(&dialog, [&] { saveReport(report, templates.workingCopy(kind)); });
    if (saved) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  dialog.exec();
  return saved;
}

} // namespace tarvand::forms
