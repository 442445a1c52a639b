#include "platform/hosted/dos/dos_system.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

#include "platform/dos.h"
#include "platform/hosted/dos/dos_drives.h"
#include "platform/hosted/dos/dos_environment.h"
#include "platform/hosted/dos/dos_exec.h"
#include "platform/hosted/dos/dos_find.h"
#include "platform/hosted/dos/dos_folders.h"
#include "platform/hosted/dos/dos_names.h"
#include "platform/hosted/dos/file_layer.h"
#include "platform/hosted/dos/host_fs.h"
#include "platform/hosted/pc/board.h"

namespace hosted {

namespace {

std::string WorkingFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) throw std::runtime_error("no current folder");
  return buffer;
}

// Hands the terminal back however the program's run ends.
class TerminalHandover {
 public:
  TerminalHandover(const std::function<void()>& release, const std::function<void()>& reclaim)
      : reclaim_(reclaim) {
    if (release) release();
  }
  ~TerminalHandover() {
    if (reclaim_) reclaim_();
  }
  TerminalHandover(const TerminalHandover&) = delete;
  TerminalHandover& operator=(const TerminalHandover&) = delete;

 private:
  const std::function<void()>& reclaim_;
};

std::vector<std::string> SplitTail(const char* tail) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = tail; p != nullptr && *p != 0; ++p) {
    if (static_cast<unsigned char>(*p) <= ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

DosSystem& CurrentDos() {
  return Current().Attached<DosSystem>();
}

DosSystem::DosSystem(Board& board) {
  const MachineConfig& config = board.Config();
  const std::string cwd = WorkingFolder();
  drives_ = std::make_unique<DriveTable>(config, cwd);
  host_ = std::make_unique<HostFs>();
  folders_ = std::make_unique<DosFolders>(board, *drives_, *host_);
  find_ = std::make_unique<DosFind>(*folders_, *drives_);
  files_ = std::make_unique<FileLayer>(*folders_, *drives_, *find_);
  files_->SetStandardStreams(config.standardStreams);
  environment_ = EnvironmentBlock(ProgramEnvironment(config));
  if (!config.startDirectory.empty()) {
    const std::string& root = drives_->Root(2);
    const std::string folder = config.startDirectory.front() == '/'
                                   ? config.startDirectory
                                   : root + "/" + config.startDirectory;
    std::vector<std::string> dirs;
    if (!folders_->DirsOf(2, folder, dirs)) {
      throw std::runtime_error("start directory " + config.startDirectory +
                               " is no folder of drive C: within 63 characters");
    }
    drives_->SetCurrentDirs(2, dirs);
  }
}

DosSystem::~DosSystem() = default;

std::vector<std::string> DosSystem::EnvironmentStrings() const {
  std::vector<std::string> strings;
  for (size_t i = 0; i < environment_.size() && environment_[i] != 0;) {
    strings.emplace_back(&environment_[i]);
    i += strings.back().size() + 1;
  }
  return strings;
}

void DosSystem::SetTerminalHandover(std::function<void()> release, std::function<void()> reclaim,
                                    std::function<void()> stopped) {
  releaseTerminal_ = std::move(release);
  reclaimTerminal_ = std::move(reclaim);
  childStopped_ = std::move(stopped);
}

uint16_t DosSystem::Execute(const char* program, const char* commandTail) {
  lastExitStatus_ = -1;
  HostProgram run;
  run.args = SplitTail(commandTail);
  run.environment = EnvironmentStrings();
  const std::string name = program != nullptr ? program : "";
  if (name.empty()) return platform::dos_error::kFileNotFound;
  if (name.size() >= 2 && name[1] == ':') {
    // A file of a DOS drive: found through the drive's 8.3 view.
    DosPath path;
    if (uint16_t code = drives_->Parse(name, false, path)) return code;
    std::optional<std::string> canonical = dos_names::CanonicalName(path.name);
    if (!canonical) return platform::dos_error::kFileNotFound;
    std::string hostDir;
    std::vector<FolderEntry> entries;
    if (uint16_t code = folders_->Locate(path.drive, path.dirs, hostDir)) return code;
    if (uint16_t code = folders_->List(path.drive, hostDir, entries)) return code;
    const FolderEntry* entry = FindEntry(entries, *canonical);
    if (entry == nullptr || entry->kind != EntryKind::kFile) {
      return platform::dos_error::kFileNotFound;
    }
    run.path = entry->target;
  } else {
    run.path = name;
  }
  const uint8_t drive = drives_->Current();
  if (uint16_t code = folders_->Locate(drive, drives_->CurrentDirs(drive), run.workingDirectory)) {
    return code;
  }
  TerminalHandover handover(releaseTerminal_, reclaimTerminal_);
  return RunHostProgram(run, lastExitStatus_, childStopped_);
}

}  // namespace hosted
