// The formatters against the floppy faults of the emulated PC. They have no
// prompt for a disk error (three tries, then the format of that disk ends),
// so each fault is one case per program. After each the program still asks
// for the next disk and ends with 0 on no, and the disk is one of three:
// as it was (nothing was written), one without a TR-DOS catalogue (the
// format stopped part-way: nothing on it claims files that are gone), or the
// whole new empty disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formatter/build.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/harness.h"
#include "platform/hosted/terminal/display.h"
#include "support/image_check.h"
#include "support/temp_dir.h"
#include "trdos/trd_fixture.h"

namespace {

using test_support::CheckImage;
using test_support::ImageReport;

struct Program {
  const char* name;
  hosted::ProgramEntry entry;
  hosted::FloppyType drive;
  std::vector<std::string> args;
};

struct Fault {
  const char* name;
  // Puts the fault in place before the program starts.
  std::function<void(hosted::Machine&)> inflict;
  bool completes;  // the format still ends well
  bool retried;    // a try failed and a later one got through
};

constexpr hosted::Nanos kBackAfter = 1000 * hosted::kMilli;

const Fault kFaults[] = {
    {"WriteProtected", [](hosted::Machine& m) { m.Floppy().Medium(0)->SetWriteProtected(true); },
     false, false},
    {"NoDisk", [](hosted::Machine& m) { m.Floppy().EjectMedium(0); }, false, false},
    {"UnresponsiveController",
     [](hosted::Machine& m) { m.Floppy().Controller().SetUnresponsive(true); }, false, false},
    // A fault that clears after some tries: the controller answers again
    // while the first track side is still being tried.
    {"ControllerBackAfterAWhile",
     [](hosted::Machine& m) {
       m.Floppy().Controller().SetUnresponsive(true);
       m.Time().ScheduleAt(m.Time().Now() + kBackAfter,
                           [&m] { m.Floppy().Controller().SetUnresponsive(false); });
     },
     true, true},
    // Bad ID and data CRCs that no format mends: the side is counted bad.
    {"DamagedTrackSide", [](hosted::Machine& m) { m.Floppy().Medium(0)->SetDamaged(5, 1); }, true,
     false},
};

TEST(FormatterFaults, EveryFaultEndsTheDiskCleanly) {
  const Program programs[] = {
      {"plvinit", formatter::PlvinitMain, hosted::FloppyType::k1440K, {"a:", "/80D"}},
      {"plvquick", formatter::PlvquickMain, hosted::FloppyType::k1200K, {"a:"}},
  };
  for (const Program& p : programs) {
    for (const Fault& f : kFaults) {
      SCOPED_TRACE(std::string(p.name) + ", " + f.name);
      test_support::TempDir dir;
      const std::string image = dir.Path("disk.trd");
      trdos_test::TrdImage old;
      old.Add("KEEP", 'C', 12);
      old.Save(image);
      hosted::MachineConfig config;
      config.floppies[0] = hosted::FloppyDriveConfig{p.drive, image};
      config.programArgs = p.args;
      hosted::Harness h(config);
      f.inflict(h.machine());
      h.Start(p.entry);
      // The name is asked for once every side is formatted: keys typed
      // before are dropped.
      if (h.machine().Screen().ScreenText().find("Enter volume name:") != std::string::npos) {
        h.Type("MATRIX\r");
        h.RunUntilIdle();
      }
      const std::string screen = h.machine().Screen().ScreenText();
      EXPECT_NE(screen.find("Format another (Y/N):"), std::string::npos) << screen;
      EXPECT_NE(screen.find(f.completes ? "Format completed" : "Format terminated"),
                std::string::npos)
          << screen;
      h.Type("n\r");
      h.RunUntilIdle();
      ASSERT_TRUE(h.Ended());
      EXPECT_EQ(h.ExitCode(), 0);

      const std::vector<uint8_t> disk = test_support::ReadFileBytes(image);
      const ImageReport after = CheckImage(disk);
      const bool asBefore = disk == old.Bytes();
      // Without the TR-DOS id no program takes the disk for one.
      const bool noCatalogue = std::find(after.problems.begin(), after.problems.end(),
                                         "no TR-DOS id") != after.problems.end();
      const bool fresh = after.Settled() && after.files.empty();
      EXPECT_TRUE(asBefore || noCatalogue || fresh) << after.Text();
      EXPECT_EQ(fresh, f.completes) << after.Text();
      if (f.retried) {
        size_t resets = 0;
        for (uint8_t dor : h.machine().Floppy().DorWrites()) resets += (dor & 0x04) == 0;
        EXPECT_GT(resets, 1u) << "no try failed";
      }
    }
  }
}

}  // namespace
