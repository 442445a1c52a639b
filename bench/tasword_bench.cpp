// Tasword conversion of a 20480-byte text (320 lines, the most the copy to
// TR-DOS stores) through the hosted file layer, one byte per file-layer call
// as the converter works: decoding in 4096-byte chunks to a PC file, then
// encoding that file back. Wall time of the emulation, best of several runs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench.h"
#include "platform/files.h"
#include "platform/hosted/machine.h"
#include "transfer/tasword.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kChunk = 4096;
constexpr uint16_t kTextBytes = 20480;
constexpr int kRuns = 5;

// Lines of words, Cyrillic letters and trailing blanks, like real text.
void FillText(uint8_t* text) {
  const char* words[] = {"The ", "quick ", "\xA1\xA2\xA3 ", "\xC0\xC1\xC2\xC3 ", "fox ", ""};
  for (uint16_t line = 0; line < kTextBytes / 64; ++line) {
    uint8_t* cell = text + line * 64;
    uint16_t used = 0;
    const uint16_t length = static_cast<uint16_t>((line * 7) % 64);
    for (uint16_t w = line; used < length; ++w) {
      for (const char* c = words[w % 5]; *c != 0 && used < length; ++c) {
        cell[used++] = static_cast<uint8_t>(*c);
      }
    }
    while (used < 64) cell[used++] = ' ';
  }
}

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void TaswordBench() {
  const fs::path folder =
      fs::temp_directory_path() / ("plovex_tasword_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  static uint8_t text[kTextBytes];
  static uint8_t buffer[kChunk];
  FillText(text);

  double decodeMs = 1e9;
  double encodeMs = 1e9;
  uint32_t encoded = 0;
  for (int run = 0; run < kRuns; ++run) {
    hosted::MachineConfig config;
    config.dosDrives['C'] = folder.string();
    hosted::Machine machine(config);
    hosted::MachineScope scope(machine);
    platform::SetFileAutoStop(false);
    transfer::TaswordInit();

    platform::FileHandle file;
    platform::CreateFile(file, "C:\\BENCH.TXT");
    auto start = std::chrono::steady_clock::now();
    transfer::TaswordBegin(file);
    for (uint16_t at = 0; at < kTextBytes; at = static_cast<uint16_t>(at + kChunk)) {
      transfer::TaswordDecode(text + at, kChunk);
    }
    transfer::TaswordFlushLine();
    platform::CloseFile(file);
    decodeMs = std::min(decodeMs, Milliseconds(std::chrono::steady_clock::now() - start));

    platform::OpenFile(file, "C:\\BENCH.TXT");
    start = std::chrono::steady_clock::now();
    transfer::TaswordBegin(file);
    encoded = 0;
    for (uint16_t n; (n = transfer::TaswordEncode(buffer, kChunk)) != 0;) encoded += n;
    platform::CloseFile(file);
    encodeMs = std::min(encodeMs, Milliseconds(std::chrono::steady_clock::now() - start));
  }
  fs::remove_all(folder);
  if (encoded != kTextBytes) {
    std::printf("tasword: the text came back as %u bytes, not %u\n", encoded, kTextBytes);
  }
  bench::Report("tasword_decode_20k", decodeMs);
  bench::Report("tasword_encode_20k", encodeMs);
}

const bench::Registration kTasword("tasword", TaswordBench);

}  // namespace
