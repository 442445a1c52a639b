// Runs a whole program inside a test: build a machine, start the program on
// its own thread, type keys, run until the program waits for a key with
// none left, then look at the screen, the disks, the folders and the tones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "platform/hosted/machine.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/hosted/pc/runtime.h"

namespace hosted {

// Scan codes of the extended keys the tests type.
namespace scan {
inline constexpr uint8_t kF1 = 0x3B;  // F1..F10 = 3Bh..44h
inline constexpr uint8_t kShiftF1 = 0x54;
inline constexpr uint8_t kCtrlF1 = 0x5E;
inline constexpr uint8_t kAltF1 = 0x68;
inline constexpr uint8_t kHome = 0x47;
inline constexpr uint8_t kUp = 0x48;
inline constexpr uint8_t kPgUp = 0x49;
inline constexpr uint8_t kLeft = 0x4B;
inline constexpr uint8_t kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F;
inline constexpr uint8_t kDown = 0x50;
inline constexpr uint8_t kPgDn = 0x51;
inline constexpr uint8_t kIns = 0x52;
inline constexpr uint8_t kDel = 0x53;
inline constexpr uint8_t F(int n) {
  return static_cast<uint8_t>(kF1 + n - 1);
}
inline constexpr uint8_t ShiftF(int n) {
  return static_cast<uint8_t>(kShiftF1 + n - 1);
}
inline constexpr uint8_t CtrlF(int n) {
  return static_cast<uint8_t>(kCtrlF1 + n - 1);
}
inline constexpr uint8_t AltF(int n) {
  return static_cast<uint8_t>(kAltF1 + n - 1);
}
}  // namespace scan

// Thrown into the program's thread when a test ends while the program
// still runs.
struct ProgramKilled {};

class Harness : private KeySource {
 public:
  explicit Harness(const MachineConfig& config = {});
  ~Harness() override;
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Machine& machine() { return machine_; }

  // Starts the program and runs it until it waits for a key or ends.
  void Start(ProgramEntry entry);
  // Lets the program run on with what has been typed.
  void RunUntilIdle();

  // Typing: plain characters, extended keys, shift flags held.
  void Type(const std::string& text);
  void Key(uint8_t c) { machine_.Keys().PushChar(c); }
  void Extended(uint8_t scanCode) { machine_.Keys().PushExtended(scanCode); }
  void Shift(uint8_t flags) { machine_.Keys().PushShiftFlags(flags); }
  // Types and runs until idle.
  void Press(uint8_t c) {
    Key(c);
    RunUntilIdle();
  }
  void PressExtended(uint8_t scanCode) {
    Extended(scanCode);
    RunUntilIdle();
  }

  bool Ended() const;
  uint8_t ExitCode() const { return exitCode_; }
  // How many times the program has stopped to wait for a key.
  uint64_t IdleCount() const { return idleCount_; }

 private:
  void WaitForInput(Keyboard& keyboard) override;
  void WaitUntilIdleOrEnded(std::unique_lock<std::mutex>& lock);

  Machine machine_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool idle_ = false;
  bool resume_ = false;
  bool stop_ = false;
  bool ended_ = false;
  bool started_ = false;
  uint8_t exitCode_ = 0;
  uint64_t idleCount_ = 0;
};

}  // namespace hosted
