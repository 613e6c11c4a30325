/*
 * Registers the `home` command, whose argument table is empty; it prints the working folder as one
 * line of standard output.
 */
#include "cli/command_registry.h"
#include "platform/app_paths.h"

namespace tarvand::cli {
namespace {

int home(const Arguments &) {
  out(paths::workingFolder());
  return 0;
}

const CommandRegistrar reg({"home", {"print the working folder"}, {}, home});

} // namespace
} // namespace tarvand::cli
