/*
 * Runs the preview's steps in a fixed order and reports the first one that stops it.
 */
#include "forms/form_preview.h"

#include "forms/form_templates.h"
#include "forms/form_texts.h"

namespace tarvand::forms {

FormPreview prepareForm(const FormTemplates &templates, FormKind kind, const FormFields &fields,
                        const Company &company, int copies) {
  FormPreview preview;
  FormLoad load = templates.loadForPrint(kind);
  // A recovered template stops the preview before the inputs are looked at.
  if (load.recovered) {
    preview.outcome = FormPreview::Outcome::Recovered;
    preview.message = texts::kRecovered;
    preview.keptAs = load.keptAs;
    return preview;
  }
  if (!inputsComplete(kind, fields)) {
    preview.outcome = FormPreview::Outcome::Incomplete;
    preview.message = texts::kCheckFields;
    return preview;
  }
  // fillForm may throw Error. It is not caught here, so it reaches the caller.
  fillForm(*load.report, kind, fields, company);
  if (copies > 0) load.report->page.copies = copies;
  preview.report = std::move(load.report);
  return preview;
}

} // namespace tarvand::forms
