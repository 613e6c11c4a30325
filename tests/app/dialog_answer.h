#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::test {

// Clicks the button captioned `button` of the next modal dialog that opens,
// and remembers the dialog's text in lastDialogText().
void answerNextDialog(const QString &button);
QString lastDialogText();

} // namespace tarvand::test
