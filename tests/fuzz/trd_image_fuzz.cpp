// A .trd image from outside, as the file of drive A: plovex reads its
// catalogue and lists it (F4), then squeezes it (F7). Whatever the bytes,
// nothing crashes, the floppy layer keeps to the hardware's protocol, and a
// squeeze that changed the disk lost no file and left a catalogue that
// agrees with itself; one that refused the layout left the image as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/hosted/floppy/trd_image.h"
#include "support/image_check.h"

namespace {

// The disk the drive made of the file: cut to its geometry's size or
// padded with zeros, as the drive pads a short image.
std::vector<uint8_t> AsTheDriveSeesIt(std::vector<uint8_t> bytes) {
  if (bytes.empty()) return bytes;
  bytes.resize(hosted::GeometryOfImage(bytes).Bytes(), 0);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::vector<uint8_t> input(data, data + size);
  fuzz::Plovex& plovex = fuzz::Plovex::Get();
  plovex.InsertDisk(input);

  plovex.PressExtended(hosted::scan::F(4));
  plovex.Settle();
  plovex.CheckProtocol();

  plovex.PressExtended(hosted::scan::F(7));
  plovex.Settle();
  plovex.CheckProtocol();

  const std::vector<uint8_t> after = plovex.Disk();
  if (after == input) return 0;
  const std::vector<uint8_t> disk = AsTheDriveSeesIt(after);
  const test_support::ImageReport was = test_support::CheckImage(AsTheDriveSeesIt(input));
  const test_support::ImageReport now = test_support::CheckImage(disk);
  fuzz::Expect(now.problems.empty(), "the squeezed catalogue lies:\n" + now.Text());
  for (const std::string& slack : now.slack) {
    fuzz::Expect(slack.rfind("two live files ", 0) == 0, "squeezed, yet: " + slack);
  }
  for (const std::string& lost : test_support::FilesLost(was, now)) fuzz::Finding(lost);
  return 0;
}
