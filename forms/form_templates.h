#pragma once

#include "forms/report.h"

#include <QString>
#include <optional>

namespace tarvand::forms {

enum class FormKind;

// What loading a form's working copy for printing came to.
struct FormLoad {
  // The filled-in template; empty when the working copy was unusable.
  std::optional<Report> report;
  // The working copy could not be used: the user is told texts::kRecovered
  // and nothing prints this time.
  bool recovered = false;
  // Why it could not be used (the load error, or the objects it lacks).
  QString reason;
  // Where the user's damaged working copy was kept before the fallback copy
  // went over it; empty when nothing was replaced (no fallback copy).
  QString keptAs;
};

// The template files of the three forms in a working folder: the working
// copies in "Rep" (the ones that print and that the designer edits) and the
// fallback copies in "tempRep" (the built-in defaults, written once, never
// edited, the folder hidden where the platform has the notion).
class FormTemplates final {
public:
  explicit FormTemplates(QString workingFolder);

  QString workingCopy(FormKind kind) const;
  QString fallbackCopy(FormKind kind) const;

  // Writes the built-in default to the fallback copy when there is none,
  // making the folder (hidden) when it is missing. Each time a form's screen
  // is shown. Throws Error when the file cannot be written.
  void ensureFallback(FormKind kind) const;
  // Writes the built-in default to the working copy when there is none.
  // Before every preview and every opening of the designer. Throws Error.
  void ensureWorkingCopy(FormKind kind) const;

  // Ensures the working copy and loads it. A working copy that does not load
  // (not XML, another program's file, a newer format, broken values) or that
  // lacks an object the form fills is the template's failure: it is kept
  // beside itself as "X.damaged" (then "X.damaged.2", ...) and the fallback
  // copy goes over it; without a fallback copy nothing is touched. Either way
  // the result says `recovered`. A file that cannot be read at all (no
  // permission) or is no regular file (a FIFO, a device, a folder) is not the
  // template's failure: Error, and nothing replaced or renamed.
  FormLoad loadForPrint(FormKind kind) const;

  // Ensures the working copy and loads it for the designer: a load error is
  // thrown as Error and the working copy is left as it is.
  Report loadForDesign(FormKind kind) const;

private:
  QString mFolder;
};

} // namespace tarvand::forms
