// Placeholder until the command is built.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"

namespace quenmar {

int RunAnalyzeCommand(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "quenmar-cli: команда analyze пока не готова\n";
  return kCliFailed;
}

std::string AnalyzeUsage() { return {}; }

}  // namespace quenmar
