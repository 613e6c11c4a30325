#pragma once

namespace tarvand::forms {

class Report;
enum class FormKind;

// The built-in default design of a form, the one written to its fallback
// copy and to a missing working copy: the page, every fixed text, every named
// memo with a sample text, a frame round the page; right to left. Fixed texts
// are measured with the installed faces so that each value starts right
// after its label (needs a GUI application).
Report builtinForm(FormKind kind);

} // namespace tarvand::forms
