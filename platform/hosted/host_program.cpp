#include "platform/hosted/host_program.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosted/machine.h"
#include "platform/hosted/trd_image.h"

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
  if (!info.takesParameters && !parsed.driveAGiven) {
    if (!parsed.config.floppies[0]) parsed.config.floppies[0] = FloppyDriveConfig{};
    parsed.config.floppies[0]->imagePath = DefaultDiskPath();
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
  const uint8_t code = RunProgram(*machine, entry);
  const std::string& fatal = machine->Run().FatalMessage();
  if (!fatal.empty()) std::fprintf(stderr, "%s\n", fatal.c_str());
  return code;
}

}  // namespace hosted
