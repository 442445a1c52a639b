// What the fuzz targets share: a finding stops the target (libFuzzer keeps
// the input), and plovex on an emulated PC that lives across the inputs of
// a target, answering whatever a command asks until it waits in its main
// loop again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/floppy/trd_image.h"
#include "platform/hosted/harness.h"
#include "support/plovex_run.h"
#include "support/temp_dir.h"

namespace fuzz {

// A property of the system that the input broke.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::abort();
}

inline void Expect(bool holds, const std::string& what) {
  if (!holds) Finding(what);
}

class Plovex {
 public:
  // Made at the first input, on an empty 80-cylinder two-sided disk, and
  // kept: a fresh program per input would cost a hundred times more.
  static Plovex& Get() {
    static Plovex* plovex = new Plovex;
    return *plovex;
  }

  plovex_test::PlovexRun& Run() { return run_; }
  hosted::Machine& Machine() { return run_.machine(); }

  // Drive A: gets another disk, the image file holding these bytes (a
  // short image is padded, as such files are).
  void InsertDisk(const std::vector<uint8_t>& bytes) {
    hosted::FloppySystem& floppy = Machine().Floppy();
    floppy.EjectMedium(0);
    test_support::WriteFileBytes(run_.ImagePath(), bytes);
    floppy.InsertMedium(0, hosted::OpenTrdImage(run_.ImagePath(), hosted::FloppyType::k1440K));
  }
  std::vector<uint8_t> Disk() const { return test_support::ReadFileBytes(run_.ImagePath()); }

  void Press(uint8_t key) { run_.h().Press(key); }
  void PressExtended(uint8_t scan) { run_.h().PressExtended(scan); }

  // Answers the questions and boxes of a command the way that lets it go
  // furthest, until the program waits in its main loop.
  void Settle() {
    for (int round = 0; round < 64; ++round) {
      Expect(!run_.h().Ended(), "the program ended");
      const std::string screen = Machine().Screen().ScreenText();
      auto shows = [&](const char* text) { return screen.find(text) != std::string::npos; };
      if (shows("Abort, Retry, Ignore, Fail?")) {
        Press('F');
      } else if (shows("Overwrite?") || shows("Truncate") || shows("[Y/N]")) {
        Press('y');
      } else if (shows("Press any key") || shows("This is not a TR-DOS archive file") ||
                 shows("Squeeze stopped")) {
        Press(' ');
      } else if (shows(" Copy from ") || shows(" to PC-DOS:")) {
        Press('\r');
      } else {
        return;
      }
    }
    Finding("a command that keeps asking");
  }

  // The floppy layer kept to the controller's and the DMA's protocol.
  void CheckProtocol() {
    const std::string report = Machine().Floppy().ProtocolReport();
    Expect(report.empty(), report);
  }

 private:
  Plovex() {
    run_.Start();
    Settle();
  }

  plovex_test::PlovexRun run_;
};

}  // namespace fuzz
