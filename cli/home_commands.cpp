#include "cli/command_registry.h"
#include "platform/app_paths.h"

namespace tarvand::cli {
namespace {

int home(const QStringList &args) {
  if (!args.isEmpty()) return fail(QStringLiteral("home takes no arguments"));
  out(paths::workingFolder());
  return 0;
}

const CommandRegistrar reg({"home", "home                      print the working folder", home});

} // namespace
} // namespace tarvand::cli
