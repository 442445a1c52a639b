#include "platform/hosted/pc/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/command_tail.h"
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

namespace {
std::string CommandTail() {
  std::string tail;
  for (const std::string& arg : hosted::Current().Config().programArgs) {
    if (!tail.empty()) tail += ' ';
    tail += arg;
  }
  return tail;
}
}  // namespace

uint8_t ParamCount() {
  const std::string tail = CommandTail();
  return platform_common::CountParams(tail.data(), static_cast<uint16_t>(tail.size()));
}

bool ParamStr(uint8_t index, char* out, uint16_t capacity) {
  const std::string tail = CommandTail();
  return platform_common::CopyParam(tail.data(), static_cast<uint16_t>(tail.size()), index, out,
                                    capacity);
}

uint16_t ArgumentCount() {
  return static_cast<uint16_t>(
      std::min<size_t>(hosted::Current().Config().programArgs.size(), 0xFFFF));
}

bool ArgumentText(uint16_t index, char* out, uint16_t capacity) {
  const std::vector<std::string>& args = hosted::Current().Config().programArgs;
  if (index == 0 || index > args.size()) return false;
  const std::string& a = args[index - 1u];
  if (a.size() + 1 > capacity) return false;
  std::memcpy(out, a.c_str(), a.size() + 1);
  return true;
}

}  // namespace platform
