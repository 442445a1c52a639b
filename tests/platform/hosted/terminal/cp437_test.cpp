#include "platform/hosted/terminal/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace hosted {
namespace {

bool HasControlBytes(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

TEST(CodePage437, EveryByteIsAPrintableGlyph) {
  for (int b = 0; b < 256; ++b) {
    const char32_t code = CodePage437::ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(code, 0x20u) << b;
    EXPECT_NE(code, 0x7Fu) << b;
    EXPECT_FALSE(code >= 0x80 && code < 0xA0) << b;  // no C1 controls either
    std::string utf8;
    CodePage437::AppendUtf8(static_cast<uint8_t>(b), utf8);
    EXPECT_FALSE(HasControlBytes(utf8)) << b;
    uint8_t back;
    if (b >= 0x20) {
      ASSERT_TRUE(CodePage437::FromUnicode(code, back)) << b;
      EXPECT_EQ(back, b);
    }
  }
  const struct {
    uint8_t b;
    const char* utf8;
  } known[] = {{0x01, "\u263A"}, {0x1B, "\u2190"}, {0x18, "\u2191"}, {0x19, "\u2193"},
               {0x7F, "\u2302"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDA, "\u250C"},
               {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {0x00, " "}};
  for (const auto& k : known) {
    std::string utf8;
    CodePage437::AppendUtf8(k.b, utf8);
    EXPECT_EQ(utf8, k.utf8) << int(k.b);
  }
}

}  // namespace
}  // namespace hosted
