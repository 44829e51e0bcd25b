// What the quenmar-cli commands write: whole texts, a checked standard
// output, the answer to a refused argument list or to --help, and the design
// run of a project with its failure told.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/headless_run.h"

namespace quenmar::cli {

// The program's name, before every message it writes on standard error.
inline constexpr std::string_view kProgramName = "quenmar-cli";

void Write(std::ostream& stream, std::string_view text);

// "WHO: MESSAGE" on err, a line of its own; returns status.
int Tell(std::ostream& err, std::string_view message, int status, std::string_view who = kProgramName);

// Writes text to out and flushes it. A failed write is told on err as
// "WHO: не удалось вывести результат" and turns status into kCliFailed.
int Print(std::ostream& out, std::ostream& err, std::string_view text, int status,
          std::string_view who = kProgramName);

// How a command answers its arguments before any work: who it is in a
// refusal, the usage shown after one and for --help, and whether the help
// text goes through Print (a failed write told) or is only written.
struct CommandVoice {
  std::string_view who;
  std::string (*usage)();
  bool checkedHelp = false;
};

// A refusal on err ("WHO: REASON", then the usage): kCliFailed.
int Refuse(const CommandVoice& voice, std::string_view reason, std::ostream& err);
// The usage on out: kCliDone (or kCliFailed from Print).
int ShowHelp(const CommandVoice& voice, std::ostream& out, std::ostream& err);

// The exit status when parsing refused the arguments or asked for help;
// nothing when the command goes on to its work.
template <class Options>
std::optional<int> AnswerArguments(const ParsedArguments<Options>& parsed, const CommandVoice& voice,
                                   std::ostream& out, std::ostream& err) {
  if (!parsed) return Refuse(voice, Message(parsed.failure()), err);
  if (parsed->help) return ShowHelp(voice, out, err);
  return std::nullopt;
}

// The design run of the project the arguments name (RunProject); false
// after telling on err why it could not run.
bool RunProjectTold(const ProjectArguments& arguments, HeadlessRun& run, std::ostream& err);

}  // namespace quenmar::cli
