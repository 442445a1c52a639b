#include "transfer/tasword_tables.h"

#include <gtest/gtest.h>

namespace transfer {
namespace {

// The letter order shared by both sides, as code page 866 capitals.
constexpr uint8_t kTaswordOrderCapitals[32] = {
    0x9E, 0x80, 0x81, 0x96, 0x84, 0x85, 0x94, 0x83, 0x95, 0x88, 0x89,  // Ю А Б Ц Д Е Ф Г Х И Й
    0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x9F, 0x90, 0x91, 0x92, 0x93,  // К Л М Н О П Я Р С Т У
    0x86, 0x82, 0x9C, 0x9B, 0x87, 0x98, 0x9D, 0x99, 0x97, 0x9A,  // Ж В Ь Ы З Ш Э Щ Ч Ъ
};

// Code page 866 small letter for a capital: а-п follow А-П at +0x20, р-я
// follow Р-Я at +0x50.
uint8_t SmallOf(uint8_t capital) {
  return static_cast<uint8_t>(capital < 0x90 ? capital + 0x20 : capital + 0x50);
}

TEST(TaswordTables, LettersSitInTheSameOrderOnBothSides) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(TaswordToPc[0xA0 + i], kTaswordOrderCapitals[i]) << "capital " << i;
    EXPECT_EQ(TaswordToPc[0xC0 + i], SmallOf(kTaswordOrderCapitals[i])) << "small " << i;
  }
}

TEST(TaswordTables, EveryLetterGoesThereAndBack) {
  int letters = 0;
  for (uint16_t v = 0xA0; v <= 0xDF; ++v) {
    EXPECT_EQ(PcToTasword[TaswordToPc[v]], v) << std::hex << v;
  }
  for (uint16_t pc = 0x80; pc <= 0xEF; ++pc) {
    if (pc >= 0xB0 && pc <= 0xDF) continue;  // box drawing
    ++letters;
    EXPECT_EQ(TaswordToPc[PcToTasword[pc]], pc) << std::hex << pc;
  }
  EXPECT_EQ(letters, 64);
}

TEST(TaswordTables, WhatHasNoPlaceOnTheOtherSide) {
  for (uint16_t v = 0; v < 256; ++v) {
    uint16_t toPc = v;
    if (v >= 0x80 && v <= 0x9F) toPc = 0;
    if (v < 0xA0 || v > 0xDF) {
      EXPECT_EQ(TaswordToPc[v], toPc) << std::hex << v;
    }
    if (v < 0x80) {
      EXPECT_EQ(PcToTasword[v], v) << std::hex << v;
    }
    if ((v >= 0xB0 && v <= 0xDF) || v >= 0xF2) {
      EXPECT_EQ(PcToTasword[v], 0x20) << std::hex << v;
    }
    EXPECT_LE(TaswordToPc[v], 0xFF);
    EXPECT_LE(PcToTasword[v], 0xFF);
  }
  EXPECT_EQ(PcToTasword[0xF0], 0xA5);  // Ё to Е
  EXPECT_EQ(PcToTasword[0xF1], 0xC5);  // ё to е
  EXPECT_EQ(TaswordToPc[0xA5], 0x85);
}

}  // namespace
}  // namespace transfer
