// DOS of the emulated PC: drive letters on host folders, the 8.3 view of
// them, find first / next, the file layer, load and execute of host
// programs, and the environment block. docs/hosted-dos.md gives the rules.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hosted {

class Board;
class DosSystem;

// DOS of the current board, for the platform functions.
DosSystem& CurrentDos();
class DriveTable;
class HostFs;
class DosFolders;
class DosFind;
class FileLayer;

class DosSystem {
 public:
  explicit DosSystem(Board& board);
  ~DosSystem();
  DosSystem(const DosSystem&) = delete;
  DosSystem& operator=(const DosSystem&) = delete;

  DriveTable& Drives() { return *drives_; }
  // The host side: tests make its operations fail (HostFs::InjectFault).
  HostFs& Host() { return *host_; }
  DosFolders& Folders() { return *folders_; }
  DosFind& Find() { return *find_; }
  FileLayer& Files() { return *files_; }

  const std::vector<char>& Environment() const { return environment_; }
  // The strings of the environment block.
  std::vector<std::string> EnvironmentStrings() const;

  // 4B00h: runs `program` on the host in the host folder of the current
  // drive's current directory, the terminal handed over meanwhile. A
  // program named with a drive letter ("C:\TOOLS\X") is a file of that DOS
  // drive; any other name is a host command. Answers the DOS error code.
  uint16_t Execute(const char* program, const char* commandTail);
  // The exit status of the last program run (-1 when it did not start).
  int LastExitStatus() const { return lastExitStatus_; }

  // How the terminal is handed to a program that Execute runs and taken
  // back after it, and what is done when that program stops on its own
  // (on a terminal: stop with it): the host program wires these to the
  // display.
  void SetTerminalHandover(std::function<void()> release, std::function<void()> reclaim,
                           std::function<void()> stopped = {});

 private:
  std::unique_ptr<DriveTable> drives_;
  std::unique_ptr<HostFs> host_;
  std::unique_ptr<DosFolders> folders_;
  std::unique_ptr<DosFind> find_;
  std::unique_ptr<FileLayer> files_;
  std::vector<char> environment_;
  std::function<void()> releaseTerminal_;
  std::function<void()> reclaimTerminal_;
  std::function<void()> childStopped_;
  int lastExitStatus_ = -1;
};

}  // namespace hosted
