// Tasword text in both directions. The bytes as Tasword sectors are decoded
// into PC text lines; the bytes as a PC text file are encoded into Tasword
// lines. Whatever the bytes, nothing crashes, decoded text holds no 0 byte
// (it would end the text when copied back) and ends with CR LF, and encoded
// text is whole lines of 64 characters without line ends or end marks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "platform/hosted/machine.h"
#include "support/temp_dir.h"
#include "transfer/tasword.h"

namespace {

// The emulated PC with C: on a folder of its own, kept across inputs.
struct PcFiles {
  PcFiles() : machine(Config(dir)), scope(machine) { platform::SetFileAutoStop(false); }
  static hosted::MachineConfig Config(const test_support::TempDir& dir) {
    hosted::MachineConfig config;
    config.dosDrives['C'] = dir.Path("");
    return config;
  }
  test_support::TempDir dir;
  hosted::Machine machine;
  hosted::MachineScope scope;
};

void Decode(PcFiles& pc, const std::vector<uint8_t>& input) {
  platform::FileHandle file;
  platform::CreateFile(file, "DECODED.TXT");
  fuzz::Expect(platform::FileError() == 0, "cannot create the text file");
  transfer::TaswordBegin(file);
  for (size_t done = 0; done < input.size(); done += 4096) {
    const size_t n = input.size() - done < 4096 ? input.size() - done : 4096;
    transfer::TaswordDecode(input.data() + done, static_cast<uint16_t>(n));
  }
  transfer::TaswordFlushLine();
  fuzz::Expect(transfer::TaswordFileError() == 0, "the decoder met a file error");
  platform::CloseFile(file);
  const std::vector<uint8_t> text = test_support::ReadFileBytes(pc.dir.Path("DECODED.TXT"));
  for (uint8_t b : text) {
    if (b == 0) fuzz::Finding("a 0 byte in the decoded text");
  }
  fuzz::Expect(
      text.empty() || (text.size() >= 2 && text[text.size() - 2] == 13 && text.back() == 10),
      "decoded text that does not end with CR LF");
}

void Encode(PcFiles& pc, const std::vector<uint8_t>& input) {
  test_support::WriteFileBytes(pc.dir.Path("TEXT.TXT"), input);
  platform::FileHandle file;
  platform::OpenFile(file, "TEXT.TXT");
  fuzz::Expect(platform::FileError() == 0, "cannot open the text file");
  transfer::TaswordBegin(file);
  uint8_t buffer[4096];
  size_t total = 0;
  for (;;) {
    const uint16_t n = transfer::TaswordEncode(buffer, sizeof buffer);
    if (n == 0) break;
    total += n;
    // Every byte of the file makes at most one line, and a line end one more.
    if (total > (2 * input.size() + 1) * transfer::kTaswordLineLength) {
      fuzz::Finding("the encoder does not come to an end");
    }
    for (uint16_t i = 0; i < n; ++i) {
      const uint8_t b = buffer[i];
      if (b == 0 || b == 10 || b == 13 || b == 26) {
        fuzz::Finding("a line end or end mark in the Tasword text: " + std::to_string(b));
      }
    }
  }
  fuzz::Expect(total % transfer::kTaswordLineLength == 0, "a Tasword line that is not whole");
  fuzz::Expect(transfer::TaswordFileError() == 0, "the encoder met a file error");
  platform::CloseFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static PcFiles* pc = new PcFiles;
  const std::vector<uint8_t> input(data, data + size);
  Decode(*pc, input);
  Encode(*pc, input);
  return 0;
}
