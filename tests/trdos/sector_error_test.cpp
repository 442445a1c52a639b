// The transfer's way through failures: three tries, then the sector error
// prompt, answered by typing as a user would. Each program under test is a
// small entry that starts the layers it needs and runs one operation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "disk_check.h"
#include "platform/heap.h"
#include "platform/hosted/floppy/floppy_system.h"
#include "platform/hosted/harness.h"
#include "platform/hosted/terminal/display.h"
#include "platform/memory.h"
#include "support/image_check.h"
#include "trd_fixture.h"
#include "trdos/file_operations.h"
#include "trdos/squeeze.h"
#include "trdos/trdos.h"
#include "trdos_session.h"

namespace trdos_test {
namespace {

namespace status = trdos::status;

// What the program under test does and what it saw.
std::function<void()> g_operation;
uint8_t g_status = 0xFF;
std::vector<uint8_t> g_buffer;

void ProgramEntry() {
  StartLayers(true, trdos::RateCode::Kbit250);
  trdos::ReadCatalogue(0);
  ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
  g_operation();
}

void ReadIntoTransferBuffer(uint16_t logicalSector, uint16_t bytes) {
  uint8_t* buffer = trdos::TransferBuffer();
  std::memset(buffer, 0xEE, 4096);
  trdos::ReadBytes(0, logicalSector, bytes, buffer);
  g_status = trdos::TrdosStatus();
  g_buffer.assign(buffer, buffer + 4096);
}

class SectorError : public ::testing::Test {
 protected:
  SectorError() : path_(folder_.Path("a.trd")) {
    const uint16_t sectors = static_cast<uint16_t>(image_.Capacity() - 16);
    const std::vector<uint8_t> data = Pattern(0x42, sectors);
    std::copy(data.begin(), data.end(), image_.Sector(16));
    g_status = 0xFF;
    g_buffer.clear();
  }

  // The machine is made once the image is complete; faults go in before
  // the program starts.
  hosted::Harness& Machine(bool verify = false) {
    image_.Save(path_);
    SessionOptions options;
    options.verify = verify;
    harness_.emplace(SessionConfig(path_, options));
    return *harness_;
  }

  void Run(std::function<void()> operation) {
    g_operation = std::move(operation);
    harness_->Start(ProgramEntry);
  }

  void Fault(uint16_t logicalSector, hosted::SectorFaults faults) {
    const uint8_t cylinder = static_cast<uint8_t>(logicalSector / 32);
    const uint8_t head = static_cast<uint8_t>(logicalSector % 32 / 16);
    const uint8_t r = static_cast<uint8_t>(logicalSector % 16 + 1);
    ASSERT_TRUE(harness_->machine().Floppy().Medium(0)->SetFaults(cylinder, head, r, faults));
  }

  // READ DATA commands that began at this logical sector.
  size_t ReadsAt(uint16_t logicalSector) {
    size_t n = 0;
    for (const auto& c : DataCommands(harness_->machine())) {
      if (c.params.opcode == hosted::Opcode::ReadData && c.params.id.c == logicalSector / 32 &&
          c.params.head == logicalSector % 32 / 16 && c.params.id.r == logicalSector % 16 + 1) {
        ++n;
      }
    }
    return n;
  }

  std::vector<uint8_t> DiskBytes(uint16_t first, uint32_t count) {
    return std::vector<uint8_t>(image_.Sector(first), image_.Sector(first) + count);
  }

  TempFolder folder_;
  std::string path_;
  TrdImage image_;
  std::optional<hosted::Harness> harness_;
};

// A sector whose ID cannot be found: nothing of it reaches the buffer.
hosted::SectorFaults Missing() {
  hosted::SectorFaults f;
  f.noIdMark = true;
  return f;
}

hosted::SectorFaults BadCrc(std::optional<uint32_t> clearsAfter = std::nullopt) {
  hosted::SectorFaults f;
  f.dataCrc = true;
  f.clearsAfter = clearsAfter;
  return f;
}

// Logical sector 40 is cylinder 1, head 0, sector 9; 42 is sector 11.
TEST_F(SectorError, ThreeFailuresOfAStepBringThePromptAndFailEndsTheTransfer) {
  hosted::Harness& h = Machine();
  Fault(42, BadCrc());
  Run([] { ReadIntoTransferBuffer(40, 4096); });
  ASSERT_FALSE(h.Ended()) << "no prompt";
  // Sectors 40 and 41 came with the first command; the step from 42 on was
  // tried three times.
  EXPECT_EQ(ReadsAt(40), 1u);
  EXPECT_EQ(ReadsAt(42), 3u);
  EXPECT_EQ(ReadsAt(48), 0u);
  EXPECT_TRUE(floppy::HandlerInstalled());
  // The prompt names the first sector of the failed step.
  EXPECT_NE(h.machine().Screen().RowText(15).find(" Drive \"A\", Sector 42: CRC read error"),
            std::string::npos)
      << h.machine().Screen().ScreenText();
  h.Press('F');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kFailed);
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin(), g_buffer.begin() + 512), DiskBytes(40, 512));
  EXPECT_EQ(ReadsAt(48), 0u);
}

TEST_F(SectorError, IgnoreSkipsOneSectorAndTheRestIsANewStep) {
  hosted::Harness& h = Machine();
  Fault(32, Missing());  // the first of a 16-sector step
  Run([] { ReadIntoTransferBuffer(32, 4096); });
  ASSERT_FALSE(h.Ended());
  EXPECT_EQ(ReadsAt(32), 3u);
  h.Press('I');
  ASSERT_TRUE(h.Ended()) << "a second prompt";
  EXPECT_EQ(g_status, status::kSuccess);
  EXPECT_EQ(ReadsAt(33), 1u);
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin(), g_buffer.begin() + 256),
            std::vector<uint8_t>(256, 0xEE));
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin() + 256, g_buffer.end()), DiskBytes(33, 3840));
}

TEST_F(SectorError, IgnoreOfALastPartialSectorEndsTheTransfer) {
  hosted::Harness& h = Machine();
  Fault(33, BadCrc());
  Run([] { ReadIntoTransferBuffer(32, 300); });
  ASSERT_FALSE(h.Ended());
  h.Press('I');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kSuccess);
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin(), g_buffer.begin() + 256), DiskBytes(32, 256));
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin() + 256, g_buffer.end()),
            std::vector<uint8_t>(4096 - 256, 0xEE));
}

TEST_F(SectorError, RetryGivesThreeMoreTries) {
  hosted::Harness& h = Machine();
  Fault(42, BadCrc(6));  // fails six times, then reads
  Run([] { ReadIntoTransferBuffer(42, 256); });
  ASSERT_FALSE(h.Ended());
  EXPECT_EQ(ReadsAt(42), 3u);
  h.Press('R');
  ASSERT_FALSE(h.Ended()) << "the second prompt did not come";
  EXPECT_EQ(ReadsAt(42), 6u);
  h.Press('r');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(ReadsAt(42), 7u);
  EXPECT_EQ(g_status, status::kSuccess);
  EXPECT_EQ(std::vector<uint8_t>(g_buffer.begin(), g_buffer.begin() + 256), DiskBytes(42, 256));
}

TEST_F(SectorError, VerifyFailuresGoThroughTheSameTriesAndPrompt) {
  hosted::Harness& h = Machine(true);
  Fault(42, BadCrc());
  Run([] {
    trdos::VerifyBytes(0, 40, 1024);
    g_status = trdos::TrdosStatus();
  });
  ASSERT_FALSE(h.Ended());
  EXPECT_EQ(ReadsAt(42), 3u);
  h.Press('f');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kFailed);
}

// The DMA cannot cross a 64 KiB page: no try can succeed, and the user is
// not asked.
TEST_F(SectorError, BufferAcrossA64KBoundaryFailsWithoutAPrompt) {
  hosted::Harness& h = Machine();
  Run([] {
    // A block that runs from 1 KiB below the page boundary at 0x30000;
    // every block has a 16-byte header in front.
    const uint32_t next =
        platform::PhysicalAddress(platform::FarAddressOf(platform::Allocate(16))) + 32;
    platform::Allocate(0x30000 - 0x400 - next - 16);
    auto* block = static_cast<uint8_t*>(platform::Allocate(4096));
    ASSERT_EQ(platform::PhysicalAddress(platform::FarAddressOf(block)), 0x30000u - 0x400u);
    trdos::ReadBytes(0, 16, 2048, block);
    g_status = trdos::TrdosStatus();
  });
  ASSERT_TRUE(h.Ended()) << "the prompt came";
  EXPECT_EQ(g_status, status::kDmaBoundary);
  EXPECT_FALSE(floppy::HandlerInstalled());
}

TEST_F(SectorError, IgnoredInformationSectorFailsTheIdentityTest) {
  hosted::Harness& h = Machine();
  // The first read of the catalogue went well; the information sector then
  // fails, and Ignore must not let the bytes of that first read stand in.
  static bool loaded;
  Run([this] {
    Fault(trdos::kInfoSector, Missing());
    trdos::ReadCatalogue(0);
    g_status = trdos::TrdosStatus();
    loaded = trdos::CatalogueLoaded();
  });
  ASSERT_FALSE(h.Ended());
  h.Press('I');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kNotTrdosDisk);
  EXPECT_FALSE(loaded);
}

// A catalogue write that breaks off at an entry sector, answered Fail or
// Ignore: the information sector, which moves the first free position past
// the new file, is on the disk first, so the worst left is space that no
// entry names; the write counts as failed, and the cache shows what the
// disk now holds.
TEST_F(SectorError, CatalogueWriteThatBreaksOffLosesSpaceNeverAFile) {
  for (const char answer : {'F', 'I'}) {
    SCOPED_TRACE(answer);
    image_ = TrdImage();
    image_.Add("OLD", 'C', 4);
    hosted::Harness& h = Machine();
    static uint8_t closeStatus;
    static bool dirty;
    static trdos::DiskInfo cachedInfo;
    static trdos::EntryHead cachedEntry;
    Run([this] {
      const uint16_t index = trdos::CreateEntry('C', "NEW");
      std::memset(trdos::TransferBuffer(), 0x5A, 2048);
      trdos::WriteFileData(static_cast<uint8_t>(index), 0, 2048, trdos::TransferBuffer());
      ASSERT_EQ(trdos::TrdosStatus(), status::kSuccess);
      Fault(0, Missing());  // catalogue sector 0: entries 0-15
      trdos::CloseCatalogue(true);
      closeStatus = trdos::TrdosStatus();
      dirty = trdos::CatalogueDirty();
      trdos::GetDiskInfo(cachedInfo);
      trdos::GetEntry(1, cachedEntry);
    });
    ASSERT_FALSE(h.Ended()) << "no prompt";
    h.Press(static_cast<uint8_t>(answer));
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(closeStatus, status::kFailed);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(cachedInfo.FirstFreeLogicalSector(), 16 + 4 + 8);
    EXPECT_EQ(cachedEntry.name[0], 0);

    const std::vector<uint8_t> disk = ReadImage(path_);
    const test_support::ImageReport report = test_support::CheckImage(disk);
    EXPECT_TRUE(report.problems.empty()) << report.Text();
    ASSERT_EQ(report.files.size(), 1u);
    EXPECT_EQ(report.files[0].key, "OLD.C");
    EXPECT_EQ(report.slack.size(), 2u) << report.Text();  // the file count and 8 sectors lost
    harness_.reset();
  }
}

// A catalogue read whose entry sector was skipped with Ignore holds end
// markers for the entries it could not read: it is never written back, and
// the squeeze does not rebuild the disk from it.
TEST_F(SectorError, CatalogueReadWithASkippedSectorIsNeverWrittenBack) {
  for (int i = 0; i < 20; ++i) image_.Add(NumberedName("F", i).c_str(), 'C', 1, i == 3);
  hosted::Harness& h = Machine();
  Fault(1, BadCrc());  // entries 16-31
  static bool loaded;
  static uint8_t squeezeStatus;
  static uint8_t closeStatus;
  Run([] {
    loaded = trdos::CatalogueLoaded();
    trdos::Squeeze();
    squeezeStatus = trdos::TrdosStatus();
    trdos::CreateEntry('C', "NEW");
    trdos::CloseCatalogue(true);
    closeStatus = trdos::TrdosStatus();
  });
  ASSERT_FALSE(h.Ended()) << "no prompt";
  h.Press('I');
  ASSERT_TRUE(h.Ended());
  EXPECT_TRUE(loaded);
  EXPECT_EQ(squeezeStatus, status::kNotTrdosDisk);
  EXPECT_EQ(closeStatus, status::kNotTrdosDisk);
  EXPECT_EQ(ReadImage(path_), image_.Bytes());
}

// A squeeze that breaks off leaves a cache that, once written, describes
// the disk: the moves done at their new places, the files not yet reached
// at their old ones. The file whose sectors could not be read is named, and
// nothing of it has changed: every sector of a file is read before any is
// written to its new place.
TEST_F(SectorError, SqueezeThatFailsPartWayLeavesAConsistentDisk) {
  image_ = TrdImage();
  std::map<std::string, uint8_t> tags;
  const struct {
    const char* name;
    uint8_t sectors;
    bool deleted;
  } files[] = {{"A", 10, false}, {"B", 5, true},   {"C", 20, false},
               {"D", 3, true},   {"E", 40, false}, {"F", 5, false}};
  for (const auto& f : files)
    tags[f.name] = TrdImage::Tag(image_.Add(f.name, 'C', f.sectors, f.deleted));
  hosted::Harness& h = Machine();
  // E lies at 54-93 and moves to 46; its second chunk reads from 70 on.
  Fault(75, BadCrc());
  static bool dirty;
  static bool named;
  static trdos::EntryHead unreadable;
  static uint8_t closeStatus;
  static trdos::CatalogEntry slots[6];
  Run([] {
    trdos::Squeeze();
    g_status = trdos::TrdosStatus();
    dirty = trdos::CatalogueDirty();
    named = trdos::SqueezeStoppedOn(unreadable);
    for (uint8_t i = 0; i < 6; ++i) {
      trdos::EntryHead head{};
      trdos::GetEntry(i, head);
      std::memcpy(&slots[i].head, &head, sizeof head);
    }
    trdos::CloseCatalogue(true);
    closeStatus = trdos::TrdosStatus();
  });
  ASSERT_FALSE(h.Ended());
  EXPECT_EQ(ReadsAt(75), 3u);
  h.Press('F');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kFailed);
  EXPECT_TRUE(dirty);
  ASSERT_TRUE(named);
  EXPECT_EQ(std::string(unreadable.name, 8), "E       ");
  EXPECT_EQ(closeStatus, status::kSuccess);
  // The files keep their slots until the squeeze packs them at its end.
  EXPECT_EQ(slots[1].head.name[0], 1);
  EXPECT_EQ(slots[2].head.name[0], 'C');
  EXPECT_EQ(slots[4].head.name[0], 'E');

  const std::vector<uint8_t> disk = ReadImage(path_);
  const DiskReport report = CheckDisk(disk, tags);
  EXPECT_TRUE(report.problems.empty()) << Problems(report);
  EXPECT_EQ(report.live, (std::vector<std::string>{"A", "C", "E", "F"}));
  const auto* entries = reinterpret_cast<const trdos::CatalogEntry*>(disk.data());
  EXPECT_EQ(entries[2].FirstLogicalSector(), 26);  // C moved
  EXPECT_EQ(entries[4].FirstLogicalSector(), 54);  // E where it was
  EXPECT_EQ(entries[5].FirstLogicalSector(), 94);  // F not reached
  const trdos::DiskInfo& info = InfoOf(disk);
  EXPECT_EQ(info.fileCount, 6);
  EXPECT_EQ(info.deletedCount, 2);
  EXPECT_EQ(info.FirstFreeLogicalSector(), 99);
}

// On a disk without room past its files a file moves down in place. One of
// fewer sectors than a chunk that crosses from one track side to the next
// is read in two commands: its second part must be read before its first
// is written, or a sector that cannot be read leaves the file, still named
// at its old place, partly overwritten with its own sectors.
TEST_F(SectorError, SqueezeInPlaceReadsAFileAcrossTwoTrackSidesBeforeWritingIt) {
  image_ = TrdImage();
  image_.Add("L", 'C', 8);          // 16-23
  image_.Add("GAP", 'C', 2, true);  // 24-25
  image_.Add("B", 'C', 10);         // 26-35: moves to 24, across sector 32
  for (int i = 0; image_.NextFree() < image_.Capacity(); ++i) {
    const auto left = static_cast<uint16_t>(image_.Capacity() - image_.NextFree());
    image_.Add(NumberedName("T", i).c_str(), 'C', static_cast<uint8_t>(left < 255 ? left : 255));
  }
  const std::vector<uint8_t> before = image_.Bytes();
  hosted::Harness& h = Machine();
  Fault(33, BadCrc());
  static bool named;
  static trdos::EntryHead unreadable;
  Run([] {
    trdos::Squeeze();
    g_status = trdos::TrdosStatus();
    named = trdos::SqueezeStoppedOn(unreadable);
    trdos::CloseCatalogue(true);
  });
  ASSERT_FALSE(h.Ended()) << "no prompt";
  h.Press('F');
  ASSERT_TRUE(h.Ended());
  EXPECT_EQ(g_status, status::kFailed);
  ASSERT_TRUE(named);
  EXPECT_EQ(std::string(unreadable.name, 8), "B       ");
  const std::vector<uint8_t> disk = ReadImage(path_);
  EXPECT_EQ(reinterpret_cast<const trdos::CatalogEntry*>(disk.data())[2].FirstLogicalSector(), 26);
  EXPECT_TRUE(Sectors(disk, 16, 20) == Sectors(before, 16, 20))
      << "B was written before it was read";
}

}  // namespace
}  // namespace trdos_test
