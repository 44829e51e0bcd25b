/*
 * Everything the commands print goes through Write, which sends the string_view's exact bytes
 * without needing a terminating null. Tell and Refuse put the speaker's name before the message.
 * Print flushes out and checks the stream afterwards, so a broken standard output turns a success
 * into kCliFailed. ShowHelp picks the checked or the plain path by the voice, and RunProjectTold
 * gives callers a bool with the reason already written.
 */
#include "cli/command_output.h"

#include <ostream>

#include "cli/cli.h"

namespace quenmar::cli {

void Write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int Tell(std::ostream& err, std::string_view message, int status, std::string_view who) {
  Write(err, std::string(who) + ": " + std::string(message) + "\n");
  return status;
}

int Print(std::ostream& out, std::ostream& err, std::string_view text, int status, std::string_view who) {
  Write(out, text);
  out.flush();
  // The stream state is tested after the flush, so an error raised while flushing is also caught.
  return out ? status : Tell(err, "не удалось вывести результат", kCliFailed, who);
}

int Refuse(const CommandVoice& voice, std::string_view reason, std::ostream& err) {
  Write(err, std::string(voice.who) + ": " + std::string(reason) + "\n" + voice.usage());
  return kCliFailed;
}

int ShowHelp(const CommandVoice& voice, std::ostream& out, std::ostream& err) {
  if (voice.checkedHelp) return Print(out, err, voice.usage(), kCliDone, voice.who);
  Write(out, voice.usage());
  return kCliDone;
}

bool RunProjectTold(const ProjectArguments& arguments, HeadlessRun& run, std::ostream& err) {
  const HeadlessStatus ran = RunProject(arguments.project, arguments.library, arguments.calc, run);
  if (ran) return true;
  Tell(err, Message(ran.failure()), kCliFailed);
  return false;
}

}  // namespace quenmar::cli
