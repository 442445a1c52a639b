// An archive file from outside, copied to an empty TR-DOS disk with F5 from
// the PC-DOS panel: the header test refuses it or the copy stores it.
// Whatever the bytes, nothing crashes, the disk's catalogue agrees with
// itself afterwards, and a file stored holds the archive's data bytes
// (then zeros to its last sector's end), under the header's type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/image_check.h"
#include "trdos/trd_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return 0;
  const std::vector<uint8_t> input(data, data + size);
  fuzz::Plovex& plovex = fuzz::Plovex::Get();
  static bool pcPanel = false;
  if (!pcPanel) {
    plovex.Press('\t');
    pcPanel = true;
  }
  plovex.InsertDisk(trdos_test::TrdImage().Bytes());
  test_support::WriteFileBytes(plovex.Run().Folder() + "/FUZZ.$C", input);
  plovex.PressExtended(hosted::scan::F(4));  // the folder read again
  plovex.PressExtended(hosted::scan::kHome);
  plovex.PressExtended(hosted::scan::F(5));
  plovex.Settle();
  plovex.CheckProtocol();

  const test_support::ImageReport disk = test_support::CheckImage(plovex.Disk());
  fuzz::Expect(disk.Settled(), "after the copy:\n" + disk.Text());
  fuzz::Expect(disk.files.size() <= 1, "more than one file from one copy");
  if (disk.files.empty()) return 0;
  const test_support::ImageFile& file = disk.files.front();
  fuzz::Expect(size >= 17 && file.entry.head.type == static_cast<char>(input[8]),
               "a file stored from no header, or of another type");
  // The data bytes as far as they agree with the archive's, then zeros.
  const std::vector<uint8_t>& stored = file.data;
  size_t agree = 0;
  while (agree < stored.size() && 17 + agree < size && stored[agree] == input[17 + agree]) ++agree;
  for (size_t i = agree; i < stored.size(); ++i) {
    if (stored[i] != 0) {
      fuzz::Finding("stored byte " + std::to_string(i) +
                    " is neither the archive's nor a zero after them");
    }
  }
  return 0;
}
