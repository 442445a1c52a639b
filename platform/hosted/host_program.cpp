#include "platform/hosted/host_program.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosted/floppy/trd_image.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/hosted/terminal/display.h"
#include "platform/hosted/terminal/terminal_input.h"
#include "platform/hosted/terminal/terminal_session.h"

namespace hosted {

std::string PrepareDefaultDisk(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return "";
  try {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CreateEmptyTrdosImage(path);
  } catch (const std::exception& e) {
    return "cannot make the default disk " + path + ": " + e.what();
  }
  return "";
}

namespace {

// Runs the program with the terminal as its screen and keyboard. The
// session puts the terminal back on every way out of here, exceptions
// included; the screen the program left is then printed as plain lines, as
// the DOS screen would stay after the program.
uint8_t RunOnTerminal(Machine& machine, ProgramEntry entry) {
  TerminalSession session;
  Display& display = machine.Screen();
  display.AttachTerminal(&session, &session);
  TerminalInput input(machine, session);
  struct Unhook {
    Machine& machine;
    ~Unhook() {
      machine.Keys().SetSource(nullptr);
      machine.SetPacing(nullptr);
      machine.Screen().DetachTerminal();
    }
  } unhook{machine};
  display.Redraw();
  input.NegotiateKeyboard();
  machine.Keys().SetSource(&input);
  machine.SetPacing([&input](Nanos duration) { input.Pace(duration); });
  const uint8_t code = RunProgram(machine, entry);
  display.Flush();
  session.End(display.ScreenText());
  return code;
}

}  // namespace

int HostMain(const ProgramInfo& info, int argc, char** argv, ProgramEntry entry) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedCommandLine parsed = ParseCommandLine(info, args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", info.name, parsed.error.c_str());
    return 2;
  }
  if (parsed.showHelp) {
    std::fputs(UsageText(info).c_str(), stdout);
    return 0;
  }
  if (parsed.showVersion) {
    std::fputs(VersionText(info).c_str(), stdout);
    return 0;
  }
  const bool defaultDisk = !info.takesParameters && !parsed.driveAGiven;
  if (defaultDisk) {
    if (!parsed.config.floppies[0]) parsed.config.floppies[0] = FloppyDriveConfig{};
    parsed.config.floppies[0]->imagePath = DefaultDiskPath();
  }
  // Everything that can be said about the command line and the terminal
  // comes before anything is made or sent to the terminal.
  for (const std::string& problem : {RepeatedImage(parsed.config), TerminalSession::Problem()}) {
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", info.name, problem.c_str());
      return 2;
    }
  }
  if (defaultDisk) {
    const std::string error = PrepareDefaultDisk(DefaultDiskPath());
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
      return 2;
    }
  }
  std::unique_ptr<Machine> machine;
  try {
    machine = std::make_unique<Machine>(parsed.config);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", info.name, e.what());
    return 2;
  }
  uint8_t code;
  try {
    code = RunOnTerminal(*machine, entry);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: internal error: %s\n", info.name, e.what());
    return 1;
  }
  const std::string& fatal = machine->Run().FatalMessage();
  if (!fatal.empty()) std::fprintf(stderr, "%s\n", fatal.c_str());
  return code;
}

}  // namespace hosted
