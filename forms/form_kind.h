#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::forms {

// The three printed forms and their template files.
enum class FormKind { RSP, RSN, DSOne };

// "RSP.fr3", "RSN.fr3", "DSOne.fr3".
QString templateFileName(FormKind kind);
// The kind named "RSP", "RSN" or "DSOne" (without regard to case); false for
// any other name.
bool formKindFromName(const QString &name, FormKind &kind);
QString formKindName(FormKind kind);

// The memos the form's screen fills, in the order it fills them, and the
// picture and company memo of its header. A working copy must keep every one
// of them (names compared without regard to case).
QStringList filledMemos(FormKind kind);
QString companyMemo(FormKind kind); // "Memo1" or "Memo2"
QString logoPicture();              // "Pic"
QStringList requiredNames(FormKind kind);

// The memo that holds the amount as shown (grouped digits), and the one of
// the amount in words (empty when the form has none).
QString amountMemo(FormKind kind);
QString amountWordsMemo(FormKind kind);

} // namespace tarvand::forms
