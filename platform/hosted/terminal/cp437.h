// Code page 437: the glyph of every byte as the PC's character generator
// draws it. Everything that turns screen bytes into visible characters goes
// through this one table, so that 00h-1Fh and 7Fh show as their symbols
// (smileys, arrows, the house) and never act as controls.
#pragma once

#include <cstdint>
#include <string>

namespace hosted {

class CodePage437 {
 public:
  // The Unicode code point of the glyph of byte b. 00h shows as a blank.
  static char32_t ToUnicode(uint8_t b);
  // The byte whose glyph is the code point, if there is one.
  static bool FromUnicode(char32_t code, uint8_t& b);
  // Appends the glyph of b as UTF-8.
  static void AppendUtf8(uint8_t b, std::string& out);
};

// Appends a code point as UTF-8.
void AppendUtf8(char32_t code, std::string& out);

}  // namespace hosted
