// What the tests of the file commands share: plovex on a disk image and a
// folder as drive C:, the keys of the commands, and the bytes on both sides
// afterwards.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/floppy/trd_image.h"
#include "support/panel_rows.h"
#include "support/plovex_run.h"
#include "support/temp_dir.h"
#include "trdos/disk_layout.h"
#include "trdos/trd_fixture.h"

namespace transfer_test {

using plovex_test::PlovexRun;

// The copy keys of the three modes.
enum class Mode { Archive, Transparent, Tasword };
inline uint8_t CopyKey(Mode mode) {
  switch (mode) {
    case Mode::Archive:
      return hosted::scan::F(5);
    case Mode::Transparent:
      return hosted::scan::ShiftF(5);
    case Mode::Tasword:
      return hosted::scan::AltF(5);
  }
  return 0;
}
inline const char* ModeName(Mode mode) {
  return mode == Mode::Archive ? "archive" : mode == Mode::Transparent ? "transparent" : "tasword";
}

// The names in a host folder, files and folders, sorted.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Test data whose bytes differ from one sector to the next.
inline std::vector<uint8_t> Numbered(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The 17 bytes of an archive header, checksum included.
inline std::vector<uint8_t> ArchiveHeaderBytes(const std::string& name8, char type, uint16_t start,
                                               uint16_t length, uint16_t dataSize) {
  std::vector<uint8_t> h(name8.begin(), name8.end());
  h.resize(8, ' ');
  h.push_back(static_cast<uint8_t>(type));
  for (uint16_t w : {start, length, dataSize}) {
    h.push_back(static_cast<uint8_t>(w & 0xFF));
    h.push_back(static_cast<uint8_t>(w >> 8));
  }
  uint16_t sum = 0;
  for (uint16_t i = 0; i < 15; ++i) sum = static_cast<uint16_t>(sum + 257u * h[i] + i);
  h.push_back(static_cast<uint8_t>(sum & 0xFF));
  h.push_back(static_cast<uint8_t>(sum >> 8));
  return h;
}

// The catalogue of an image.
using trdos_test::EntryOf;
using trdos_test::InfoOf;
inline std::string NameOf(const std::vector<uint8_t>& image, uint8_t slot) {
  return std::string(EntryOf(image, slot).head.name, 8);
}
inline std::vector<uint8_t> Catalogue(const std::vector<uint8_t>& image) {
  return trdos_test::Sectors(image, 0, 9);
}

// The disk image of drive A: as it stands now.
inline std::vector<uint8_t> Image(PlovexRun& run) {
  return trdos_test::ReadImage(run.ImagePath());
}

// A file's data sectors as the image holds them.
inline std::vector<uint8_t> FileData(const std::vector<uint8_t>& image, uint8_t slot) {
  const trdos::CatalogEntry& e = EntryOf(image, slot);
  return trdos_test::Sectors(image, e.FirstLogicalSector(), e.sectorCount);
}

// Tasword text: lines of 64 characters, "LINE n" and blanks.
inline std::string TaswordLine(int n) {
  std::string line = "LINE " + std::to_string(n);
  line.resize(64, ' ');
  return line;
}

// Faults on a sector of the disk in drive A: (two sides, as the fixture's
// disks have).
inline void Fault(PlovexRun& run, uint16_t logicalSector, const hosted::SectorFaults& faults) {
  const auto cylinder = static_cast<uint8_t>(logicalSector / 32);
  const auto head = static_cast<uint8_t>(logicalSector % 32 / 16);
  const auto r = static_cast<uint8_t>(logicalSector % 16 + 1);
  run.machine().Floppy().Medium(0)->SetFaults(cylinder, head, r, faults);
}

// Another disk in drive A:, as a user changes it without telling plovex.
inline void ChangeDisk(PlovexRun& run, const trdos_test::TrdImage& image, const std::string& path) {
  image.Save(path);
  run.machine().Floppy().EjectMedium(0);
  run.machine().Floppy().InsertMedium(0, hosted::OpenTrdImage(path, hosted::FloppyType::k1440K));
}

inline bool Shows(PlovexRun& run, const std::string& text) {
  for (int r = 0; r < 25; ++r) {
    if (run.Row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// Runs `act` once the controller has finished a READ DATA command given
// after this was made: after a command's catalogue read, before its first
// write. It looks every 50 µs of virtual time; the waits of a transfer take
// longer than that. The controller's logs are left as they are, so the
// protocol judge still sees everything.
class AfterTheNextRead {
 public:
  AfterTheNextRead(hosted::Machine& machine, std::function<void()> act)
      : state_(std::make_shared<State>(
            State{machine, std::move(act), machine.Floppy().Commands().size(), false})) {
    Schedule(state_);
  }
  ~AfterTheNextRead() { state_->done = true; }

 private:
  struct State {
    hosted::Machine& machine;
    std::function<void()> act;
    size_t from;
    bool done;
  };
  static void Schedule(const std::shared_ptr<State>& s) {
    s->machine.Time().ScheduleAt(s->machine.Time().Now() + 50 * hosted::kMicro, [s] {
      if (s->done) return;
      const auto& commands = s->machine.Floppy().Commands();
      for (size_t i = s->from; i < commands.size(); ++i) {
        if (commands[i].params.opcode == hosted::Opcode::ReadData && !commands[i].result.empty()) {
          s->act();
          s->done = true;
          return;
        }
      }
      Schedule(s);
    });
  }
  std::shared_ptr<State> state_;
};

}  // namespace transfer_test
