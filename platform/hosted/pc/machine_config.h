// What an emulated PC is made of: built from the command line by the hosted
// programs and directly by tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hosted {

enum class FloppyType : uint8_t { k360K = 1, k1200K = 2, k720K = 3, k1440K = 4 };

struct FloppyDriveConfig {
  FloppyType type = FloppyType::k1440K;
  // A .trd image; empty means no medium in the drive.
  std::string imagePath;
};

struct MachineConfig {
  // Drives 0-3 (A: to D:); A: and B: exist by default, both 1.44M.
  std::array<std::optional<FloppyDriveConfig>, 4> floppies{FloppyDriveConfig{},
                                                           FloppyDriveConfig{}};
  // DOS drive letters on host folders ('C' -> folder; relative folders from
  // the process's current folder). C: defaults to the folder the program was
  // started in; A: and B: are floppy letters without a folder unless mapped.
  std::map<char, std::string> dosDrives;
  // A host folder inside C:'s folder (absolute, or relative to C:'s folder)
  // that is the current directory of C: at start (empty: the root of C:).
  std::string startDirectory;
  // The highest drive letter DOS allows (LASTDRIVE); a higher mapped letter
  // raises it.
  char lastDrive = 'E';
  // Extra environment strings; the host's are used when hostEnvironment.
  bool hostEnvironment = true;
  std::vector<std::string> environment;
  uint8_t videoMode = 3;  // the mode the BIOS starts in; --mono gives 7
  // Standard input is a file or pipe the program's keys come from, not the
  // keyboard (what IOCTL 4400h on handle 0 tells a DOS program).
  bool inputRedirected = false;
  bool verify = false;          // the DOS verify switch
  uint8_t machineModel = 0xFC;  // AT
  uint32_t heapBytes = 512 * 1024;
  // What the content of all open windows may take (two bytes a cell, the
  // full-screen window's 4000 included); opening past it is a fatal stop.
  uint32_t windowMemoryBytes = 64 * 1024;
  // The program's own command line (the formatters').
  std::vector<std::string> programArgs;
};

}  // namespace hosted
