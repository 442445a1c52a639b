#include "platform/hosted/pc/keyboard.h"

#include "platform/bios.h"
#include "platform/hosted/pc/board.h"

namespace hosted {

Keyboard::Keyboard(Board& board) : board_(board) {}

void Keyboard::PushChar(uint8_t c) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back({false, c});
}

void Keyboard::PushExtended(uint8_t scanCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back({false, 0});
  queue_.push_back({false, scanCode});
}

void Keyboard::PushShiftFlags(uint8_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back({true, flags});
}

bool Keyboard::ApplyShiftsAndPeek() {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!queue_.empty() && queue_.front().isShift) {
    board_.SetBiosByte(platform::bios_data::kShiftFlags, queue_.front().value);
    queue_.pop_front();
    board_.NoteActivity();
  }
  return !queue_.empty();
}

void Keyboard::Wait() {
  if (source_ != nullptr) {
    source_->WaitForInput(*this);
  } else {
    // Nobody can type: let time pass so that the program's clock goes on.
    board_.Wait(kMilli);
  }
}

void Keyboard::Poll() {
  if (source_ != nullptr) source_->Poll(*this);
}

bool Keyboard::KeyAvailable() {
  if (ApplyShiftsAndPeek()) {
    activityAtEmptyPoll_ = UINT64_MAX;
    return true;
  }
  Poll();
  if (ApplyShiftsAndPeek()) {
    activityAtEmptyPoll_ = UINT64_MAX;
    return true;
  }
  // Two empty looks with nothing done in between is a program waiting for a
  // key; a single look (Esc between two chunks of a copy) is not.
  if (activityAtEmptyPoll_ == board_.Activity()) {
    Wait();
    if (ApplyShiftsAndPeek()) {
      activityAtEmptyPoll_ = UINT64_MAX;
      return true;
    }
  }
  activityAtEmptyPoll_ = board_.Activity();
  return false;
}

uint8_t Keyboard::ReadKey() {
  while (!ApplyShiftsAndPeek()) Wait();
  activityAtEmptyPoll_ = UINT64_MAX;
  board_.NoteActivity();
  std::lock_guard<std::mutex> lock(mutex_);
  const uint8_t c = queue_.front().value;
  queue_.pop_front();
  afterPrefix_ = !afterPrefix_ && c == 0;
  return c;
}

uint8_t Keyboard::ShiftFlags() {
  ApplyShiftsAndPeek();
  return board_.BiosByte(platform::bios_data::kShiftFlags);
}

}  // namespace hosted
