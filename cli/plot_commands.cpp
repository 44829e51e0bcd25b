// Placeholder until the commands are built.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"

namespace quenmar {

int RunWaveformsCommand(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "quenmar-cli: команда waveforms пока не готова\n";
  return kCliFailed;
}
std::string WaveformsUsage() { return {}; }

int RunCurvesCommand(std::span<const std::string>, std::ostream&, std::ostream& err) {
  err << "quenmar-cli: команда curves пока не готова\n";
  return kCliFailed;
}
std::string CurvesUsage() { return {}; }

}  // namespace quenmar
