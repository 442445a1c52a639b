#include "platform/hosted/pc/runtime.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hosted/pc/board.h"
#include "platform/hosted/pc/keyboard.h"

namespace hosted {

namespace {
void RunTimeOwnTermination() {}
}  // namespace

Runtime::Runtime(Board& board) : board_(board) {}

platform::TerminationProc Runtime::Install(platform::TerminationProc proc) {
  platform::TerminationProc previous = head_;
  head_ = proc;
  return previous;
}

void Runtime::RunChainAndEnd(uint8_t exitCode) {
  exitCode_ = exitCode;
  if (!terminating_) {
    // A stop inside the chain must not start it again: the chain runs once.
    terminating_ = true;
    board_.NoteActivity();
    platform::TerminationProc head = head_;
    head_ = nullptr;
    if (head != nullptr) head();
  }
  ended_ = true;
  throw ProgramEnded{exitCode_};
}

void Runtime::End(uint8_t exitCode) {
  RunChainAndEnd(exitCode);
}

void Runtime::Fatal(const char* message) {
  if (fatalMessage_.empty()) fatalMessage_ = message;
  RunChainAndEnd(1);
}

DosCall::DosCall() {
  Runtime& rt = Current().Run();
  if (rt.DosCallActive()) rt.Fatal("Fatal error: Dos reentered");
  rt.SetDosCallActive(true);
}

DosCall::~DosCall() {
  if (HasCurrent()) Current().Run().SetDosCallActive(false);
}

uint8_t RunProgram(Board& board, ProgramEntry entry) {
  MachineScope scope(board);
  try {
    board.Run().Install(RunTimeOwnTermination);
    entry();
    board.Run().End(0);
  } catch (const ProgramEnded& ended) {
    return ended.exitCode;
  }
}

}  // namespace hosted

namespace platform {

TerminationProc InstallTerminationProc(TerminationProc proc) {
  return hosted::Current().Run().Install(proc);
}

void EndProgram(uint8_t exitCode) {
  hosted::Current().Run().End(exitCode);
}

void FatalStop(const char* message) {
  hosted::Current().Run().Fatal(message);
}

void DelayMs(uint16_t milliseconds) {
  hosted::Current().Wait(static_cast<hosted::Nanos>(milliseconds) * hosted::kMilli);
}

void Sort(uint16_t count, SortLess less, SortSwap swap) {
  // Heap sort over 1-based indices: O(n log n) with only less and swap.
  auto siftDown = [&](uint16_t root, uint16_t end) {
    while (2u * root <= end) {
      uint16_t child = static_cast<uint16_t>(2u * root);
      if (child < end && less(child, static_cast<uint16_t>(child + 1))) ++child;
      if (!less(root, child)) return;
      swap(root, child);
      root = child;
    }
  };
  if (count < 2) return;
  for (uint16_t start = count / 2; start >= 1; --start) siftDown(start, count);
  for (uint16_t end = count; end > 1; --end) {
    swap(1, end);
    siftDown(1, static_cast<uint16_t>(end - 1));
  }
}

namespace {
std::vector<std::string> SplitTail() {
  std::vector<std::string> params;
  std::string tail;
  for (const std::string& arg : hosted::Current().Config().programArgs) {
    if (!tail.empty()) tail += ' ';
    tail += arg;
  }
  std::string current;
  for (char c : tail) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == ',') {
      if (!current.empty()) params.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) params.push_back(current);
  return params;
}
}  // namespace

uint8_t ParamCount() {
  return static_cast<uint8_t>(SplitTail().size());
}

bool ParamStr(uint8_t index, char* out, uint16_t capacity) {
  std::vector<std::string> params = SplitTail();
  if (index == 0 || index > params.size() || capacity == 0) return false;
  const std::string& p = params[index - 1];
  const size_t n = std::min<size_t>(p.size(), capacity - 1u);
  std::memcpy(out, p.data(), n);
  out[n] = 0;
  return true;
}

uint16_t UnsignedToText(uint32_t value, uint8_t width, char* out, uint16_t capacity) {
  char digits[10];
  uint16_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  uint16_t total = width > n ? width : n;
  if (capacity == 0) return 0;
  if (total > capacity - 1u) total = static_cast<uint16_t>(capacity - 1u);
  uint16_t pos = 0;
  for (uint16_t pad = total > n ? static_cast<uint16_t>(total - n) : 0; pad > 0; --pad)
    out[pos++] = ' ';
  while (n > 0 && pos < total) out[pos++] = digits[--n];
  out[pos] = 0;
  return pos;
}

}  // namespace platform
