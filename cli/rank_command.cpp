// Placeholder until the command is built.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"

namespace quenmar {

int RunRankCommand(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "quenmar-cli: команда rank пока не готова\n";
  return kCliFailed;
}

std::string RankUsage() { return {}; }

}  // namespace quenmar
