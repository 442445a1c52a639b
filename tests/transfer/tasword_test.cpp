#include "transfer/tasword.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/hosted/machine.h"
#include "support/temp_dir.h"

namespace transfer {
namespace {

namespace fs = std::filesystem;

using Bytes = std::string;  // byte strings; tests spell them as literals

Bytes Blanks(size_t n) {
  return Bytes(n, ' ');
}
Bytes Repeat(char c, size_t n) {
  return Bytes(n, c);
}

// The converter on the hosted file layer: C: is a fresh host folder.
class TaswordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.Path("c");
    fs::create_directories(folder_);
    hosted::MachineConfig config;
    config.dosDrives['C'] = folder_.string();
    machine_ = std::make_unique<hosted::Machine>(config);
    scope_ = std::make_unique<hosted::MachineScope>(*machine_);
    platform::SetFileAutoStop(false);
    TaswordInit();
  }

  void TearDown() override {
    scope_.reset();
    machine_.reset();
  }

  Bytes HostFile(const char* name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  void PutHostFile(const char* name, const Bytes& content) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << content;
  }

  // Tasword data, handed over in chunks of the given size, to PC text.
  Bytes Decode(const Bytes& tasword, size_t chunk = 4096) {
    platform::FileHandle file;
    platform::CreateFile(file, "C:\\OUT.TXT");
    EXPECT_EQ(platform::FileError(), 0);
    TaswordBegin(file);
    for (size_t at = 0; at < tasword.size(); at += chunk) {
      const size_t n = std::min(chunk, tasword.size() - at);
      TaswordDecode(reinterpret_cast<const uint8_t*>(tasword.data() + at),
                    static_cast<uint16_t>(n));
    }
    TaswordFlushLine();
    EXPECT_EQ(TaswordFileError(), 0);
    platform::CloseFile(file);
    EXPECT_EQ(platform::FileError(), 0);
    return HostFile("OUT.TXT");
  }

  // PC text to Tasword data, asking for limit bytes a call until 0 comes.
  Bytes Encode(const Bytes& pc, uint16_t limit = 4096, std::vector<uint16_t>* counts = nullptr) {
    PutHostFile("IN.TXT", pc);
    platform::FileHandle file;
    platform::OpenFile(file, "C:\\IN.TXT");
    EXPECT_EQ(platform::FileError(), 0);
    TaswordBegin(file);
    Bytes out;
    std::vector<uint8_t> buffer(limit + 16, 0xEE);
    for (int calls = 0; calls < 1000; ++calls) {
      const uint16_t n = TaswordEncode(buffer.data(), limit);
      EXPECT_LE(n, limit);
      EXPECT_EQ(buffer[limit], 0xEE) << "wrote past the limit";
      if (counts != nullptr) counts->push_back(n);
      if (n == 0) break;
      out.append(reinterpret_cast<const char*>(buffer.data()), n);
    }
    EXPECT_EQ(TaswordFileError(), 0);
    platform::CloseFile(file);
    return out;
  }

  test_support::TempDir temp_;
  fs::path folder_;
  std::unique_ptr<hosted::Machine> machine_;
  std::unique_ptr<hosted::MachineScope> scope_;
};

TEST_F(TaswordFile, DecodeLineRules) {
  struct Case {
    const char* what;
    Bytes tasword;
    Bytes pc;
  };
  const Case cases[] = {
      {"128 letters", Repeat('A', 64) + Repeat('B', 64),
       Repeat('A', 64) + "\r\n" + Repeat('B', 64) + "\r\n"},
      {"trailing blanks", "HELLO" + Blanks(59), "HELLO\r\n"},
      {"a line of blanks", Blanks(64), "\r\n"},
      {"inner blanks kept", "A  B" + Blanks(60), "A  B\r\n"},
      {"zero bytes skipped", Repeat('x', 60) + Bytes(4, '\0') + "yyyy",
       Repeat('x', 60) + "yyyy\r\n"},
      {"short last line", Repeat('A', 64) + "END", Repeat('A', 64) + "\r\nEND\r\n"},
      {"nothing", "", ""},
      {"zeros only", Bytes(100, '\0'), ""},
      {"Cyrillic", "\xA1\xA2\xC1\xC2\xA5" + Blanks(59), "\x80\x81\xA0\xA1\x85\r\n"},
      {"Ё came back as Е", "\xA5", "\x85\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.tasword), c.pc) << c.what;
  }
}

TEST_F(TaswordFile, DecodeLinesRunAcrossChunks) {
  Bytes text;
  for (int line = 0; line < 10; ++line) text += Repeat(static_cast<char>('a' + line), 64);
  Bytes expected;
  for (int line = 0; line < 10; ++line)
    expected += Repeat(static_cast<char>('a' + line), 64) + "\r\n";
  for (size_t chunk : {1u, 63u, 100u, 256u, 4096u}) {
    EXPECT_EQ(Decode(text, chunk), expected) << "chunks of " << chunk;
  }
}

TEST_F(TaswordFile, DecodeWritesLettersWithoutAPcLetterAsBlanks) {
  // 0x80-0x9F translate to 0; a 0 byte in the PC text would end it when it
  // is copied back.
  Bytes tasword = "A";
  for (int v = 0x80; v <= 0x9F; ++v) tasword += static_cast<char>(v);
  tasword += "B";
  const Bytes pc = Decode(tasword + Blanks(64 - tasword.size()));
  EXPECT_EQ(pc, "A" + Blanks(32) + "B\r\n");
  EXPECT_EQ(pc.find('\0'), Bytes::npos);
  // Trailing blanks go before translation: such a cell at the end stays.
  EXPECT_EQ(Decode("AB\x80" + Blanks(61)), "AB \r\n");
}

TEST_F(TaswordFile, EncodeLineRules) {
  struct Case {
    const char* what;
    Bytes pc;
    Bytes tasword;
  };
  const Case cases[] = {
      {"two lines", "AB\r\nC\r\n", "AB" + Blanks(62) + "C" + Blanks(63)},
      {"empty line", "\r\n", Blanks(64)},
      {"70 characters", Repeat('x', 70) + "\r\n", Repeat('x', 64) + Repeat('x', 6) + Blanks(58)},
      {"exactly 64 then CR LF", Repeat('y', 64) + "\r\n", Repeat('y', 64) + Blanks(64)},
      {"no final CR LF", "AB\r\nCD", "AB" + Blanks(62) + "CD" + Blanks(62)},
      {"LF alone, CR skipped", "A\rB\nC", "AB" + Blanks(62) + "C" + Blanks(63)},
      {"Ctrl+Z ends the text",
       "AB\r\n\x1A"
       "CD\r\n",
       "AB" + Blanks(62)},
      {"Ctrl+Z inside a line",
       "AB\x1A"
       "CD\r\n",
       "AB" + Blanks(62)},
      {"0 ends the text", "AB\r\nC" + Bytes(1, '\0') + "D\r\nEF\r\n",
       "AB" + Blanks(62) + "C" + Blanks(63)},
      {"empty file", "", ""},
      {"Ё to Е", "\xF0\xF1\r\n", "\xA5\xC5" + Blanks(62)},
      {"box drawing to blanks",
       "A\xB0\xC4\xDF\xF2\xFF"
       "B",
       "A" + Blanks(5) + "B" + Blanks(57)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.pc), c.tasword) << c.what;
  }
}

TEST_F(TaswordFile, EncodeFillsWholeLinesUpToTheLimit) {
  Bytes pc;
  Bytes expected;
  for (int line = 0; line < 65; ++line) {
    pc += std::to_string(line) + "\r\n";
    const Bytes number = std::to_string(line);
    expected += number + Blanks(64 - number.size());
  }
  std::vector<uint16_t> counts;
  EXPECT_EQ(Encode(pc, 4096, &counts), expected);
  EXPECT_EQ(counts, (std::vector<uint16_t>{4096, 64, 0}));
  // A limit that cuts lines carries the rest into the next call.
  counts.clear();
  EXPECT_EQ(Encode(pc, 100, &counts), expected);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts[0], 100);
  EXPECT_EQ(counts.back(), 0);
}

TEST_F(TaswordFile, EveryLetterRoundTrips) {
  // Every code page 866 letter to TR-DOS and back, through the files.
  Bytes pcLetters;
  for (int v = 0x80; v <= 0xAF; ++v) pcLetters += static_cast<char>(v);
  for (int v = 0xE0; v <= 0xEF; ++v) pcLetters += static_cast<char>(v);
  ASSERT_EQ(pcLetters.size(), 64u);
  const Bytes tasword = Encode(pcLetters);  // 64 characters: one line
  ASSERT_EQ(tasword.size(), 64u);
  for (char c : tasword) {
    const auto u = static_cast<uint8_t>(c);
    EXPECT_TRUE(u >= 0xA0 && u <= 0xDF) << std::hex << int(u);
  }
  EXPECT_EQ(Decode(tasword), pcLetters + "\r\n");

  // And every TR-DOS letter to the PC and back.
  Bytes trLetters;
  for (int v = 0xA0; v <= 0xDF; ++v) trLetters += static_cast<char>(v);
  const Bytes pc = Decode(trLetters);
  ASSERT_EQ(pc.size(), 66u);
  EXPECT_EQ(pc.substr(64), "\r\n");
  // Without its line end, as a line of 64 and CR LF would add a blank line.
  EXPECT_EQ(Encode(pc.substr(0, 64)), trLetters);

  // Ё only goes one way: to Е and back as Е.
  EXPECT_EQ(Decode(Encode("\xF0")), "\x85" + Bytes("\r\n"));
}

}  // namespace
}  // namespace transfer
