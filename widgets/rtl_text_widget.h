#pragma once

class QPlainTextEdit;

namespace tarvand::ui {

// A plain-text field of a right-to-left screen writes its paragraphs from
// the right edge, as the screen's one-line fields do: left alone,
// QPlainTextEdit lays Persian out from the left like a Latin paragraph.
void writeRightToLeft(QPlainTextEdit *edit);

} // namespace tarvand::ui
