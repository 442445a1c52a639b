// The run time of the hosted programs: the termination chain, the end of
// the program (normal and fatal), and the DOS call guard.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime.h"

namespace hosted {

class Board;

// Thrown on the program's thread when the program ends; caught where the
// program was started. The system's own code never catches it.
struct ProgramEnded {
  uint8_t exitCode;
};

class Runtime {
 public:
  explicit Runtime(Board& board);

  platform::TerminationProc Install(platform::TerminationProc proc);
  [[noreturn]] void End(uint8_t exitCode);
  [[noreturn]] void Fatal(const char* message);

  bool Terminating() const { return terminating_; }
  bool Ended() const { return ended_; }
  uint8_t ExitCode() const { return exitCode_; }
  // The message of a fatal stop, empty after a normal end.
  const std::string& FatalMessage() const { return fatalMessage_; }

  bool DosCallActive() const { return dosCallActive_; }
  void SetDosCallActive(bool active) { dosCallActive_ = active; }

 private:
  [[noreturn]] void RunChainAndEnd(uint8_t exitCode);

  Board& board_;
  platform::TerminationProc head_ = nullptr;
  bool terminating_ = false;
  bool ended_ = false;
  uint8_t exitCode_ = 0;
  std::string fatalMessage_;
  bool dosCallActive_ = false;
};

// Every DOS call of the program runs inside one of these: a nested call is
// the fatal stop "Fatal error: Dos reentered".
class DosCall {
 public:
  DosCall();
  ~DosCall();
  DosCall(const DosCall&) = delete;
  DosCall& operator=(const DosCall&) = delete;
};

// Runs a program on the current machine: the run time's own termination
// procedure first, then the program, then the end through the chain.
// Returns the exit code.
using ProgramEntry = void (*)();
uint8_t RunProgram(Board& board, ProgramEntry entry);

}  // namespace hosted
