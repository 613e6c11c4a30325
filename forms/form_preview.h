#pragma once

#include "forms/form_fill.h"
#include "forms/report.h"

#include <QString>
#include <optional>

namespace tarvand::forms {

class FormTemplates;
enum class FormKind;

// What a form's preview key (F2) comes to before anything is shown.
struct FormPreview {
  enum class Outcome {
    Ready,      // `report` is filled, its copies set: show the preview
    Recovered,  // the working copy was replaced: say `message`, show nothing
    Incomplete, // a required input is missing: say `message`, show nothing
  };
  Outcome outcome = Outcome::Ready;
  std::optional<Report> report;
  QString message;
  // Where the damaged working copy was kept (Recovered only; may be empty).
  QString keptAs;
};

// The preview's steps in their order: the working copy ensured and loaded
// (recovered when it cannot be used), the inputs checked, the memos and the
// company header filled, the copies set (`copies` 0 keeps the template's).
// An amount that cannot be printed (a decimal point, letters, no words)
// throws Error: the template is not at fault, so nothing is recovered.
FormPreview prepareForm(const FormTemplates &templates, FormKind kind, const FormFields &fields,
                        const Company &company, int copies);

} // namespace tarvand::forms
