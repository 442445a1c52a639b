// The command tail as arguments: blanks separate, quotes keep a run whole,
// commas are characters, and an argument too long for the buffer is refused
// rather than cut.
#include "platform/common/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform_common {
namespace {

std::vector<std::string> Arguments(const std::string& tail) {
  std::vector<std::string> out;
  const auto length = static_cast<uint16_t>(tail.size());
  const uint16_t n = CountArguments(tail.data(), length);
  for (uint16_t i = 1; i <= n; ++i) {
    char text[64];
    EXPECT_TRUE(CopyArgument(tail.data(), length, i, text, sizeof text));
    out.emplace_back(text);
  }
  return out;
}

TEST(CommandTailArguments, BlanksQuotesAndCommas) {
  struct Case {
    std::string tail;
    std::vector<std::string> arguments;
  } const cases[] = {
      {"", {}},
      {"  list   A:\t", {"list", "A:"}},
      {" get A: A,B.C OUT", {"get", "A:", "A,B.C", "OUT"}},
      {" rm A: \"NO NAME.B\" X\"Y Z\"", {"rm", "A:", "NO NAME.B", "XY Z"}},
      {" \"\" x", {"", "x"}},
      {" \"open to the end", {"open to the end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Arguments(c.tail), c.arguments) << c.tail;

  const std::string tail = " abcdefgh";
  char small[8];
  EXPECT_FALSE(CopyArgument(tail.data(), 9, 1, small, sizeof small));  // 8 + zero do not fit
  char enough[9];
  EXPECT_TRUE(CopyArgument(tail.data(), 9, 1, enough, sizeof enough));
  EXPECT_EQ(std::string(enough), "abcdefgh");
  EXPECT_FALSE(CopyArgument(tail.data(), 9, 2, enough, sizeof enough));
}

}  // namespace
}  // namespace platform_common
