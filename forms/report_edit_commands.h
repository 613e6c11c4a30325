#pragma once

#include "forms/report.h"

#include <QUndoCommand>

namespace tarvand::forms {

class ReportDocument;

// The designer's edits as undoable steps on a ReportDocument. Each keeps the
// state before and after, so undo and redo give back exactly what was there.

// Any change of one object: its place, size, text, font or other property.
// Successive typing in the same memo's text merges into one step.
class ChangeObjectCommand final : public QUndoCommand {
public:
  enum class Merge { Never, Typing };
  ChangeObjectCommand(ReportDocument &doc, qsizetype index, ReportObject after, const QString &label,
                      Merge merge = Merge::Never);
  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand *other) override;

private:
  ReportDocument &mDoc;
  qsizetype mIndex;
  ReportObject mBefore;
  ReportObject mAfter;
  Merge mMerge;
};

// A new object placed at `index` (on top of those before it).
class AddObjectCommand final : public QUndoCommand {
public:
  AddObjectCommand(ReportDocument &doc, qsizetype index, ReportObject object, const QString &label);
  void undo() override;
  void redo() override;

private:
  ReportDocument &mDoc;
  qsizetype mIndex;
  ReportObject mObject;
};

// An object taken out; undo puts it back at its old place in the order.
class RemoveObjectCommand final : public QUndoCommand {
public:
  RemoveObjectCommand(ReportDocument &doc, qsizetype index, const QString &label);
  void undo() override;
  void redo() override;

private:
  ReportDocument &mDoc;
  qsizetype mIndex;
  ReportObject mObject;
};

// Paper, orientation, margins and copies.
class PageSetupCommand final : public QUndoCommand {
public:
  PageSetupCommand(ReportDocument &doc, PageSetup after, const QString &label);
  void undo() override;
  void redo() override;

private:
  ReportDocument &mDoc;
  PageSetup mBefore;
  PageSetup mAfter;
};

} // namespace tarvand::forms
