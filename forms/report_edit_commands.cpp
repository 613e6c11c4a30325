/*
 * Wraps each designer edit as a QUndoCommand that writes through ReportDocument. Constructors copy
 * the before state from the document, so a command must be built before its change is made, and
 * pushing it runs redo. Add and remove undo each other at a fixed index.
 */
#include "forms/report_edit_commands.h"

#include "forms/report_document.h"

namespace tarvand::forms {

namespace {
// Shared by all typing changes, so QUndoStack offers a new one to the top command's mergeWith only
// when both are typing changes.
constexpr int kTypingId = 0x7265;
}

ChangeObjectCommand::ChangeObjectCommand(ReportDocument &doc, qsizetype index, ReportObject after,
                                         const QString &label, Merge merge)
    : QUndoCommand(label), mDoc(doc), mIndex(index), mBefore(doc.object(index)), mAfter(std::move(after)),
      mMerge(merge) {}

void ChangeObjectCommand::undo() {
  mDoc.replaceObject(mIndex, mBefore);
}

void ChangeObjectCommand::redo() {
  mDoc.replaceObject(mIndex, mAfter);
}

int ChangeObjectCommand::id() const {
  return mMerge == Merge::Typing ? kTypingId : -1;
}

// Matching ids guarantee that other is a ChangeObjectCommand. Merging keeps this command's before
// state and takes the newer after state, so one undo reverts a whole run of typing in one memo.
bool ChangeObjectCommand::mergeWith(const QUndoCommand *other) {
  const auto *next = static_cast<const ChangeObjectCommand *>(other);
  if (next->mIndex != mIndex) return false;
  mAfter = next->mAfter;
  return true;
}

AddObjectCommand::AddObjectCommand(ReportDocument &doc, qsizetype index, ReportObject object,
                                   const QString &label)
    : QUndoCommand(label), mDoc(doc), mIndex(index), mObject(std::move(object)) {}

void AddObjectCommand::undo() {
  mDoc.removeObject(mIndex);
}

void AddObjectCommand::redo() {
  mDoc.insertObject(mIndex, mObject);
}

RemoveObjectCommand::RemoveObjectCommand(ReportDocument &doc, qsizetype index, const QString &label)
    : QUndoCommand(label), mDoc(doc), mIndex(index), mObject(doc.object(index)) {}

void RemoveObjectCommand::undo() {
  mDoc.insertObject(mIndex, mObject);
}

void RemoveObjectCommand::redo() {
  mDoc.removeObject(mIndex);
}

PageSetupCommand::PageSetupCommand(ReportDocument &doc, PageSetup after, const QString &label)
    : QUndoCommand(label), mDoc(doc), mBefore(doc.report().page), mAfter(std::move(after)) {}

void PageSetupCommand::undo() {
  mDoc.setPage(mBefore);
}

void PageSetupCommand::redo() {
  mDoc.setPage(mAfter);
}

} // namespace tarvand::forms
