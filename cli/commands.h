// The commands of quenmar-cli besides the design run: each takes the
// arguments after its name, prints to out, reports problems to err and
// returns the exit status (CliExit). Each has its own usage text.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace quenmar::cli {

// quenmar-cli rank ... PROJECT: every library core x material x stack, ranked.
int RunRankCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string RankUsage();

// quenmar-cli analyze ... PROJECT: winding build, losses, temperature, tolerance corners.
int RunAnalyzeCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string AnalyzeUsage();

// quenmar-cli waveforms / curves ... PROJECT: the plotted data as CSV.
int RunWaveformsCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string WaveformsUsage();
int RunCurvesCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string CurvesUsage();

// quenmar-cli ring ...: an unlabelled ring's parameters and material.
int RunRingCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string RingUsage();
// quenmar-cli spice / simulate ... PROJECT: the magnetic as a SPICE
// subcircuit, and its test bench simulated by ngspice.
int RunSpiceCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string SpiceUsage();
int RunSimulateCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);
std::string SimulateUsage();

}  // namespace quenmar::cli
