// The fault matrix: every floppy fault of the emulated PC against every
// command of plovex that touches the TR-DOS disk, answered at the prompt in
// each of its four ways; and the device errors DOS meets against every
// command that touches PC files, answered at the critical-error box.
//
// After each case: the image's catalogue does not lie (the shared judge of
// support/image_check.h), every file the command did not mean to change is
// there byte for byte, the files it meant to change are as before or as the
// command leaves them without a fault (with Ignore they may hold what the
// skipped sectors held), the PC folder is as before or holds the complete
// new file (no unfinished copy left under a temporary name), and the
// program, its faults healed, still works: no prompt left, the key bar as
// it was, and a reread shows the disk as it now is. Every case also leaves
// the floppy hardware's protocol log empty (the judge of every test).
//
// make test runs a slice of the cases, each command against each fault and
// each answer at least once; PLOVEX_FULL_MATRIX=1 (make matrix) runs all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosted/dos/dos_system.h"
#include "platform/hosted/dos/host_fs.h"
#include "support/folder_files.h"
#include "support/image_check.h"
#include "transfer_run.h"

namespace transfer_test {
namespace {

using plovex_test::AttributesAt;
using plovex_test::kBarColours;
using plovex_test::kPcColumn;
using plovex_test::kTrDosColumn;
using plovex_test::PaddedTo;
using test_support::CheckImage;
using test_support::FilesLost;
using test_support::ImageReport;
using trdos_test::TrdImage;

using test_support::Folder;
using test_support::IsTemporary;
using test_support::ReadFolder;

bool FullMatrix() {
  const char* full = std::getenv("PLOVEX_FULL_MATRIX");
  return full != nullptr && std::string(full) == "1";
}

// --- the world every case starts from ---

// HELLO (B, 3 sectors, 16-18), GONE deleted (19-22), WORLD (C, 20 sectors,
// 23-42), TEXT (C, Tasword lines, 43-44); free from 45.
TrdImage StartDisk() {
  TrdImage image;
  image.Add("HELLO", 'B', 3);
  image.Add("GONE", 'C', 4, true);
  image.Add("WORLD", 'C', 20);
  image.Add("TEXT", 'C', 2);
  std::string text;
  for (int n = 0; n < 8; ++n) text += TaswordLine(n);
  std::copy(text.begin(), text.end(), image.Sector(43));
  return image;
}

void StartFolder(const std::string& c) {
  test_support::WriteFileBytes(
      c + "/ARCH.$C", Concat(ArchiveHeaderBytes("ARCH", 'C', 0x6100, 1200, 1280), Numbered(1280)));
  test_support::WriteFileBytes(c + "/README.TXT", Numbered(1000));
  std::string notes;
  for (int n = 0; n < 6; ++n) notes += "NOTE " + std::to_string(n) + "\r\n";
  test_support::WriteFileBytes(c + "/NOTES.TXT", Bytes(notes));
  test_support::WriteFileBytes(c + "/WORLD.$C", Bytes("an older copy"));
}

// --- driving plovex ---

// Moves the bar of the active panel onto the entry whose line begins so.
void BarOn(PlovexRun& run, bool trdos, const std::string& start) {
  const int column = trdos ? kTrDosColumn : kPcColumn;
  run.h().PressExtended(hosted::scan::kHome);
  for (int step = 0; step < 19; ++step) {
    for (int row = 2; row < 21; ++row) {
      if (AttributesAt(run, row, column, 1)[0] == kBarColours &&
          run.Text(row, column, static_cast<int>(start.size())) == start) {
        return;
      }
    }
    run.h().PressExtended(hosted::scan::kDown);
  }
  ADD_FAILURE() << "no entry " << start;
}

enum class Answer { kRetry, kIgnore, kFail, kAbort };
const char* AnswerName(Answer a) {
  switch (a) {
    case Answer::kRetry:
      return "Retry";
    case Answer::kIgnore:
      return "Ignore";
    case Answer::kFail:
      return "Fail";
    case Answer::kAbort:
      return "Abort";
  }
  return "?";
}

// Answers what plovex asks after a command key until it waits in its main
// loop again or has ended: the prompt (sector error or critical error) by
// the case's answer, Retry once after healing the fault and Fail after
// that, Ignore up to forty times; other questions yes, boxes any key.
// Returns how many prompts it answered.
int Drive(PlovexRun& run, Answer answer, const std::function<void()>& heal) {
  int prompts = 0;
  for (int round = 0; round < 100; ++round) {
    if (run.h().Ended()) return prompts;
    if (Shows(run, "Abort, Retry, Ignore, Fail?")) {
      ++prompts;
      char key = 'F';
      switch (answer) {
        case Answer::kRetry:
          if (prompts == 1) {
            heal();
            key = 'R';
          }
          break;
        case Answer::kIgnore:
          if (prompts <= 40) key = 'I';
          break;
        case Answer::kFail:
          break;
        case Answer::kAbort:
          key = 'A';
          break;
      }
      run.h().Press(static_cast<uint8_t>(key));
    } else if (Shows(run, "Overwrite?")) {
      run.h().Press('y');
    } else if (Shows(run, "Squeeze stopped") || Shows(run, "Press any key")) {
      run.h().Press(' ');
    } else {
      return prompts;
    }
  }
  ADD_FAILURE() << "plovex keeps asking";
  return prompts;
}

// A command from the main loop, the TR-DOS panel active: its keys up to
// where it starts to work.
struct Command {
  const char* name;
  std::function<void(PlovexRun&)> keys;
  uint16_t dataSector;                  // a sector it reads or writes, 0 for none
  std::vector<std::string> changing;    // TR-DOS files it means to change, make or remove
  std::string pcTarget;                 // the PC file it writes, or ""
  std::vector<std::string> pcChanging;  // PC files it means to rename or remove
  bool endsOnPcPanel;
};

void Key(PlovexRun& run, uint8_t scan) {
  run.h().PressExtended(scan);
}

std::vector<Command> TrDosCommands() {
  using hosted::scan::AltF;
  using hosted::scan::F;
  using hosted::scan::ShiftF;
  auto toPc = [](const char* file, uint8_t key) {
    return [=](PlovexRun& run) {
      BarOn(run, true, file);
      Key(run, key);
      run.h().Press('\r');
    };
  };
  auto toTrDos = [](const char* file, uint8_t key) {
    return [=](PlovexRun& run) {
      run.h().Press('\t');
      BarOn(run, false, file);
      Key(run, key);
      run.h().Press('\r');
    };
  };
  return {
      {"Listing", [](PlovexRun& run) { Key(run, F(4)); }, 0, {}, "", {}, false},
      {"CopyToPcArchive", toPc("WORLD", F(5)), 30, {}, "WORLD.$C", {}, false},
      {"CopyToPcTransparent", toPc("HELLO", ShiftF(5)), 17, {}, "HELLOB", {}, false},
      {"CopyToPcTasword", toPc("TEXT", AltF(5)), 44, {}, "TEXTC", {}, false},
      {"CopyToTrDosArchive", toTrDos("ARCH      $C", F(5)), 46, {"ARCH.C"}, "", {}, true},
      {"CopyToTrDosTransparent",
       toTrDos("README    TXT", ShiftF(5)),
       45,
       {"README.T.C"},
       "",
       {},
       true},
      {"CopyToTrDosTasword", toTrDos("NOTES     TXT", AltF(5)), 45, {"NOTES.TX.C"}, "", {}, true},
      {"Rename",
       [](PlovexRun& run) {
         BarOn(run, true, "HELLO");
         Key(run, F(6));
         run.h().Type("GREET");
         run.h().Press('\r');
       },
       0,
       {"HELLO.B", "GREET.B"},
       "",
       {},
       false},
      {"Delete",
       [](PlovexRun& run) {
         BarOn(run, true, "HELLO");
         Key(run, F(8));
         run.h().Press('y');
       },
       0,
       {"HELLO.B"},
       "",
       {},
       false},
      {"Squeeze",
       [](PlovexRun& run) {
         Key(run, F(7));
         run.h().Press('y');
       },
       30,
       {},
       "",
       {},
       false},
  };
}

// What plovex and both sides look like.
struct Sides {
  ImageReport disk;
  Folder folder;
};

Sides Look(PlovexRun& run) {
  return {CheckImage(trdos_test::ReadImage(run.ImagePath())), ReadFolder(run.Folder())};
}

// The command without a fault: what it means to leave.
const Sides& Reference(const Command& c) {
  static std::map<std::string, Sides> done;
  auto it = done.find(c.name);
  if (it != done.end()) return it->second;
  PlovexRun run({}, StartDisk());
  StartFolder(run.Folder());
  run.Start();
  c.keys(run);
  Drive(run, Answer::kFail, [] {});
  EXPECT_FALSE(Shows(run, "Abort, Retry")) << c.name << ": a prompt without a fault";
  return done[c.name] = Look(run);
}

// The checks of every case on both sides. With Ignore, the file that holds
// the faulty sector may come out without it.
void ExpectSidesSound(const Command& c, const Sides& before, const Sides& done, const Sides& after,
                      Answer answer, int faultySector = -1) {
  const bool ignored = answer == Answer::kIgnore;
  std::vector<std::string> changing = c.changing;
  for (const test_support::ImageFile& f : before.disk.files) {
    const int first = f.entry.FirstLogicalSector();
    if (ignored && faultySector >= first && faultySector < first + f.entry.sectorCount) {
      changing.push_back(f.key);
    }
  }
  EXPECT_TRUE(after.disk.problems.empty()) << after.disk.Text();
  for (const std::string& lost : FilesLost(before.disk, after.disk, changing)) {
    ADD_FAILURE() << lost;
  }
  for (const test_support::ImageFile& f : after.disk.files) {
    for (const std::string& key : c.changing) {
      if (f.key != key || ignored) continue;
      bool known = false;
      for (const Sides* s : {&before, &done}) {
        for (const test_support::ImageFile& g : s->disk.files) {
          known = known || (g.key == key && g.data == f.data &&
                            std::memcmp(&g.entry.head, &f.entry.head, sizeof g.entry.head) == 0);
        }
      }
      EXPECT_TRUE(known) << key << " is neither as before nor as the command leaves it";
    }
  }
  for (const auto& [name, bytes] : after.folder) {
    // A target that could not be erased after the copy took its name stays
    // whole under the name it was parked under.
    const auto target = before.folder.find(c.pcTarget);
    if (IsTemporary(name) && target != before.folder.end() && target->second == bytes) continue;
    EXPECT_FALSE(IsTemporary(name)) << "an unfinished copy left: " << name;
    const bool meant = name == c.pcTarget || std::find(c.pcChanging.begin(), c.pcChanging.end(),
                                                       name) != c.pcChanging.end();
    const auto old = before.folder.find(name);
    const auto made = done.folder.find(name);
    const bool asBefore = old != before.folder.end() && old->second == bytes;
    const bool asDone = made != done.folder.end() && made->second == bytes;
    EXPECT_TRUE(asBefore || (meant && (asDone || ignored))) << name << " changed";
  }
  for (const auto& [name, bytes] : before.folder) {
    const bool meant =
        std::find(c.pcChanging.begin(), c.pcChanging.end(), name) != c.pcChanging.end();
    EXPECT_TRUE(after.folder.count(name) == 1 || meant) << name << " is gone";
  }
}

// The program, its faults healed, still works: nothing left on the screen
// of the case, and a reread of the TR-DOS panel shows the disk.
void ExpectUsable(PlovexRun& run, const Command& c, const std::string& keyBar) {
  EXPECT_FALSE(Shows(run, "Abort, Retry")) << run.screen().ScreenText();
  EXPECT_EQ(run.Row(24), keyBar);
  if (c.endsOnPcPanel) run.h().Press('\t');
  Key(run, hosted::scan::F(4));
  ASSERT_FALSE(Shows(run, "Abort, Retry")) << "the healed disk still fails";
  const ImageReport disk = CheckImage(trdos_test::ReadImage(run.ImagePath()));
  const std::vector<uint8_t> image = trdos_test::ReadImage(run.ImagePath());
  const trdos::DiskInfo& info = InfoOf(image);
  EXPECT_EQ(run.Text(22, kTrDosColumn, 32),
            PaddedTo("Free sec: " + std::to_string(info.freeSectors.Get()) +
                         "; Del files: " + std::to_string(info.deletedCount),
                     32));
  for (size_t i = 0; i < disk.files.size() && i < 19; ++i) {
    const std::string& key = disk.files[i].key;
    EXPECT_EQ(run.Text(2 + static_cast<int>(i), kTrDosColumn, static_cast<int>(key.size()) - 2),
              key.substr(0, key.size() - 2));
  }
}

// --- the floppy faults ---

enum class FloppyFault {
  kBadIdCrc,
  kBadDataCrc,
  kMissingSector,
  kWriteProtected,
  kNoDisk,
  kUnresponsiveController,
  kClearsAfterThreeTries
};
enum class Place { kCatalogue, kInformation, kData };

const FloppyFault kFaults[] = {FloppyFault::kBadIdCrc,
                               FloppyFault::kBadDataCrc,
                               FloppyFault::kMissingSector,
                               FloppyFault::kWriteProtected,
                               FloppyFault::kNoDisk,
                               FloppyFault::kUnresponsiveController,
                               FloppyFault::kClearsAfterThreeTries};
const char* FaultName(FloppyFault f) {
  switch (f) {
    case FloppyFault::kBadIdCrc:
      return "BadIdCrc";
    case FloppyFault::kBadDataCrc:
      return "BadDataCrc";
    case FloppyFault::kMissingSector:
      return "MissingSector";
    case FloppyFault::kWriteProtected:
      return "WriteProtected";
    case FloppyFault::kNoDisk:
      return "NoDisk";
    case FloppyFault::kUnresponsiveController:
      return "UnresponsiveController";
    case FloppyFault::kClearsAfterThreeTries:
      return "ClearsAfterThreeTries";
  }
  return "?";
}
bool OnASector(FloppyFault f) {
  return f == FloppyFault::kBadIdCrc || f == FloppyFault::kBadDataCrc ||
         f == FloppyFault::kMissingSector || f == FloppyFault::kClearsAfterThreeTries;
}

uint16_t SectorOf(Place p, const Command& c) {
  switch (p) {
    case Place::kCatalogue:
      return 0;
    case Place::kInformation:
      return trdos::kInfoSector;
    case Place::kData:
      return c.dataSector;
  }
  return 0;
}

// Puts the fault in place; returns what heals it.
std::function<void()> Inflict(PlovexRun& run, FloppyFault f, uint16_t sector) {
  hosted::FloppySystem& floppy = run.machine().Floppy();
  switch (f) {
    case FloppyFault::kBadIdCrc:
    case FloppyFault::kBadDataCrc:
    case FloppyFault::kMissingSector:
    case FloppyFault::kClearsAfterThreeTries: {
      const hosted::SectorFaults faults =
          f == FloppyFault::kBadIdCrc        ? hosted::SectorFaults::BadIdCrc()
          : f == FloppyFault::kMissingSector ? hosted::SectorFaults::Missing()
          : f == FloppyFault::kBadDataCrc    ? hosted::SectorFaults::BadDataCrc()
                                             : hosted::SectorFaults::BadDataCrc().ClearingAfter(3);
      transfer_test::Fault(run, sector, faults);
      return [&run, sector] { transfer_test::Fault(run, sector, hosted::SectorFaults{}); };
    }
    case FloppyFault::kWriteProtected:
      floppy.Medium(0)->SetWriteProtected(true);
      return [&floppy] { floppy.Medium(0)->SetWriteProtected(false); };
    case FloppyFault::kNoDisk: {
      auto disk = floppy.EjectMedium(0);
      return [&floppy, disk] {
        if (floppy.Medium(0) == nullptr) floppy.InsertMedium(0, disk);
      };
    }
    case FloppyFault::kUnresponsiveController:
      floppy.Controller().SetUnresponsive(true);
      return [&floppy] { floppy.Controller().SetUnresponsive(false); };
  }
  return [] {};
}

struct FloppyCase {
  size_t command;
  FloppyFault fault;
};

class FloppyFaults : public ::testing::TestWithParam<FloppyCase> {};

TEST_P(FloppyFaults, LoseNothingAndLeaveAWorkingProgram) {
  const Command c = TrDosCommands()[GetParam().command];
  const FloppyFault fault = GetParam().fault;
  const Sides& done = Reference(c);
  std::vector<Place> places = {Place::kCatalogue};
  if (OnASector(fault)) {
    places.push_back(Place::kInformation);
    if (c.dataSector != 0) places.push_back(Place::kData);
  }
  const Answer answers[] = {Answer::kRetry, Answer::kIgnore, Answer::kFail, Answer::kAbort};
  // The slice: one place and answer that move with the command and the
  // fault, and Fail at the catalogue.
  const size_t turn = GetParam().command + static_cast<size_t>(fault);
  for (size_t p = 0; p < places.size(); ++p) {
    for (size_t a = 0; a < 4; ++a) {
      const bool inSlice =
          (p == turn % places.size() && a == turn % 4) || (p == 0 && answers[a] == Answer::kFail);
      if (!FullMatrix() && !inSlice) continue;
      const Answer answer = answers[a];
      SCOPED_TRACE(std::string(c.name) + ", " + FaultName(fault) + " on sector " +
                   std::to_string(SectorOf(places[p], c)) + ", " + AnswerName(answer));
      PlovexRun run({}, StartDisk());
      StartFolder(run.Folder());
      run.Start();
      const Sides before = Look(run);
      const std::string keyBar = run.Row(24);
      const std::function<void()> heal = Inflict(run, fault, SectorOf(places[p], c));
      c.keys(run);
      const int prompts = Drive(run, answer, heal);
      // Every command reads the catalogue first; the writing ones meet a
      // protected disk.
      const bool writes = !c.changing.empty() || std::string(c.name) == "Squeeze";
      const bool met = fault == FloppyFault::kNoDisk ||
                       fault == FloppyFault::kUnresponsiveController ||
                       (OnASector(fault) && places[p] == Place::kCatalogue) ||
                       (fault == FloppyFault::kWriteProtected && writes);
      if (met) {
        EXPECT_GT(prompts, 0) << "the fault was never met";
      }
      if (answer == Answer::kAbort && run.h().Ended()) {
        EXPECT_EQ(run.h().ExitCode(), 0);
      }
      heal();
      ExpectSidesSound(c, before, done, Look(run), answer,
                       OnASector(fault) ? SectorOf(places[p], c) : -1);
      if (!run.h().Ended()) ExpectUsable(run, c, keyBar);
    }
  }
}

std::vector<FloppyCase> AllFloppyCases() {
  std::vector<FloppyCase> cases;
  for (size_t c = 0; c < TrDosCommands().size(); ++c) {
    for (FloppyFault f : kFaults) cases.push_back({c, f});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, FloppyFaults, ::testing::ValuesIn(AllFloppyCases()),
                         [](const ::testing::TestParamInfo<FloppyCase>& param) {
                           return std::string(TrDosCommands()[param.param.command].name) + "_" +
                                  FaultName(param.param.fault);
                         });

// --- the disk changed under a command ---

// The image file behind drive A: is replaced (cp over it, mv another onto
// it) or removed once the command has read the catalogue: a disk change.
// The command stops and says so; nothing of it reaches the file that is
// there now (or any file, when there is none), and the disk it read is left
// as after any fault.
using Change = trdos_test::ImageChange;
const char* ChangeName(Change c) {
  switch (c) {
    case Change::kCopy:
      return "ImageCopiedOver";
    case Change::kMove:
      return "ImageMovedOver";
    case Change::kRemove:
      return "ImageRemoved";
  }
  return "?";
}

struct ChangeCase {
  size_t command;
  Change change;
};

class DiskChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DiskChanges, WriteNothingIntoAnotherFile) {
  const Command c = TrDosCommands()[GetParam().command];
  const Change change = GetParam().change;
  SCOPED_TRACE(std::string(c.name) + ", " + ChangeName(change));
  const Sides& done = Reference(c);
  TrdImage other;
  other.Add("OTHER", 'B', 3);
  PlovexRun run({}, StartDisk());
  StartFolder(run.Folder());
  run.Start();
  const Sides before = Look(run);
  const std::string keyBar = run.Row(24);
  const std::string path = run.ImagePath();
  // The disk the drive read stays reachable under a second name.
  std::filesystem::create_hard_link(path, path + ".read");
  bool changed = false;
  AfterTheNextRead hook(run.machine(), [&] {
    changed = true;
    trdos_test::ChangeImageFile(path, change, other.Bytes());
  });
  c.keys(run);
  Drive(run, Answer::kFail, [] {});
  ASSERT_TRUE(changed) << "the disk was never changed";

  if (change == Change::kRemove) {
    EXPECT_FALSE(std::filesystem::exists(path)) << "a file came into being";
  } else {
    EXPECT_EQ(trdos_test::ReadImage(path), other.Bytes()) << "the new disk was written";
  }
  // The disk it read, as after any fault (a copy over it is another disk
  // in the same file: nothing of the old one is left to look at).
  const Sides read{CheckImage(trdos_test::ReadImage(path + ".read")), ReadFolder(run.Folder())};
  if (change != Change::kCopy) ExpectSidesSound(c, before, done, read, Answer::kFail);
  // The program goes on with the disk that is there; a removed one back.
  if (change == Change::kRemove) std::filesystem::copy_file(path + ".read", path);
  ExpectUsable(run, c, keyBar);
}

std::vector<ChangeCase> AllChangeCases() {
  std::vector<ChangeCase> cases;
  for (size_t c = 0; c < TrDosCommands().size(); ++c) {
    for (Change change : {Change::kCopy, Change::kMove, Change::kRemove}) {
      cases.push_back({c, change});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, DiskChanges, ::testing::ValuesIn(AllChangeCases()),
                         [](const ::testing::TestParamInfo<ChangeCase>& param) {
                           return std::string(TrDosCommands()[param.param.command].name) + "_" +
                                  ChangeName(param.param.change);
                         });

// --- the DOS device errors ---

struct DeviceError {
  const char* name;
  hosted::HostOp op;
  int error;
  bool onTarget;  // on the command's own PC file, else on every path
};

const DeviceError kDeviceErrors[] = {
    {"ReadFault", hosted::HostOp::kRead, EIO, false},
    {"WriteFault", hosted::HostOp::kWrite, EIO, false},
    {"WriteProtected", hosted::HostOp::kWrite, EROFS, false},
    {"OpenFault", hosted::HostOp::kOpen, EIO, false},
    {"ListingFault", hosted::HostOp::kList, EIO, false},
    {"RemoveFault", hosted::HostOp::kRemove, EIO, false},
    {"RenameFault", hosted::HostOp::kRename, EIO, false},
};

std::vector<Command> PcCommands() {
  using hosted::scan::F;
  std::vector<Command> commands;
  for (const Command& c : TrDosCommands()) {
    if (!c.pcTarget.empty() || c.endsOnPcPanel) commands.push_back(c);
  }
  commands.push_back({"PcListing",
                      [](PlovexRun& run) {
                        run.h().Press('\t');
                        Key(run, F(4));
                      },
                      0,
                      {},
                      "",
                      {},
                      true});
  commands.push_back({"PcRename",
                      [](PlovexRun& run) {
                        run.h().Press('\t');
                        BarOn(run, false, "README    TXT");
                        Key(run, F(6));
                        run.h().Type("READ.ME");
                        run.h().Press('\r');
                      },
                      0,
                      {},
                      "READ.ME",
                      {"README.TXT"},
                      true});
  commands.push_back({"PcDelete",
                      [](PlovexRun& run) {
                        run.h().Press('\t');
                        BarOn(run, false, "README    TXT");
                        Key(run, F(8));
                        run.h().Press('y');
                      },
                      0,
                      {},
                      "",
                      {"README.TXT"},
                      true});
  return commands;
}

struct DosCase {
  size_t command;
  size_t error;
};

class DeviceErrors : public ::testing::TestWithParam<DosCase> {};

TEST_P(DeviceErrors, LoseNothingAndLeaveAWorkingProgram) {
  const Command c = PcCommands()[GetParam().command];
  const DeviceError& e = kDeviceErrors[GetParam().error];
  const Sides& done = Reference(c);
  const Answer answers[] = {Answer::kRetry, Answer::kIgnore, Answer::kFail, Answer::kAbort};
  const size_t turn = GetParam().command + GetParam().error;
  for (size_t a = 0; a < 4; ++a) {
    if (!FullMatrix() && a != turn % 4 && answers[a] != Answer::kFail) continue;
    const Answer answer = answers[a];
    SCOPED_TRACE(std::string(c.name) + ", " + e.name + ", " + AnswerName(answer));
    PlovexRun run({}, StartDisk());
    StartFolder(run.Folder());
    run.Start();
    const Sides before = Look(run);
    const std::string keyBar = run.Row(24);
    hosted::HostFs& host = run.machine().Dos().Host();
    host.InjectFault({"", e.op, e.error, 1000, 0});
    c.keys(run);
    Drive(run, answer, [&host] { host.ClearFaults(); });
    if (answer == Answer::kAbort && run.h().Ended()) {
      EXPECT_EQ(run.h().ExitCode(), 0);
    }
    host.ClearFaults();
    ExpectSidesSound(c, before, done, Look(run), answer);
    if (!run.h().Ended()) ExpectUsable(run, c, keyBar);
  }
}

std::vector<DosCase> AllDosCases() {
  std::vector<DosCase> cases;
  for (size_t c = 0; c < PcCommands().size(); ++c) {
    for (size_t e = 0; e < std::size(kDeviceErrors); ++e) cases.push_back({c, e});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Matrix, DeviceErrors, ::testing::ValuesIn(AllDosCases()),
                         [](const ::testing::TestParamInfo<DosCase>& param) {
                           return std::string(PcCommands()[param.param.command].name) + "_" +
                                  kDeviceErrors[param.param.error].name;
                         });

}  // namespace
}  // namespace transfer_test
