#include "platform/hosted/harness.h"

namespace hosted {

Harness::Harness(const MachineConfig& config) : machine_(config) {
  machine_.Keys().SetSource(this);
}

Harness::~Harness() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
}

void Harness::Start(ProgramEntry entry) {
  started_ = true;
  thread_ = std::thread([this, entry] {
    uint8_t code = 0;
    bool ended = true;
    try {
      code = RunProgram(machine_, entry);
    } catch (const ProgramKilled&) {
      ended = false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    exitCode_ = code;
    ended_ = ended;
    if (!ended) stop_ = true;
    idle_ = false;
    cv_.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex_);
  WaitUntilIdleOrEnded(lock);
}

void Harness::WaitUntilIdleOrEnded(std::unique_lock<std::mutex>& lock) {
  cv_.wait(lock, [this] { return (idle_ && !resume_) || ended_ || stop_; });
}

void Harness::RunUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_ || ended_ || stop_) return;
  resume_ = true;
  cv_.notify_all();
  WaitUntilIdleOrEnded(lock);
}

bool Harness::Ended() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

void Harness::Type(const std::string& text) {
  for (char c : text) machine_.Keys().PushChar(static_cast<uint8_t>(c));
}

void Harness::WaitForInput(Keyboard&) {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_ = true;
  ++idleCount_;
  cv_.notify_all();
  cv_.wait(lock, [this] { return resume_ || stop_; });
  resume_ = false;
  idle_ = false;
  if (stop_) throw ProgramKilled{};
}

}  // namespace hosted
