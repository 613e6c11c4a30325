#pragma once

class QWidget;

namespace tarvand::forms {

class FormTemplates;
enum class FormKind;

// Opens the report designer modally on the form's working copy (made from the
// built-in default when there is none). A working copy that does not load is
// shown in the standard error box and left as it is. Returns true when the
// user saved the design.
bool designReport(QWidget *parent, const FormTemplates &templates, FormKind kind);

} // namespace tarvand::forms
