#include "platform/hosted/dos/dos_environment.h"

#include <unistd.h>

#include <cstdlib>

namespace hosted {

namespace {

// The part before "=", blanks at its end removed, as the program reads it.
std::string NameOf(const std::string& entry) {
  std::string name = entry.substr(0, entry.find('='));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void Put(std::vector<std::string>& strings, const std::string& entry) {
  for (std::string& s : strings) {
    if (NameOf(s) == NameOf(entry)) {
      s = entry;
      return;
    }
  }
  strings.push_back(entry);
}

}  // namespace

std::string HostShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/') return shell;
  return "/bin/sh";
}

std::vector<std::string> ProgramEnvironment(const MachineConfig& config) {
  std::vector<std::string> strings;
  if (config.hostEnvironment) {
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) strings.emplace_back(*e);
  }
  for (const std::string& entry : config.environment) Put(strings, entry);
  bool hasComspec = false;
  for (const std::string& s : strings) hasComspec = hasComspec || NameOf(s) == "COMSPEC";
  if (!hasComspec) strings.push_back("COMSPEC=" + HostShell());
  return strings;
}

std::vector<char> EnvironmentBlock(const std::vector<std::string>& strings) {
  std::vector<char> block;
  for (const std::string& s : strings) {
    if (s.empty()) continue;  // an empty string would end the block early
    block.insert(block.end(), s.begin(), s.end());
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

}  // namespace hosted
