#include "platform/hosted/pc/clock.h"

namespace hosted {

Nanos Clock::NextEventTime() const {
  return events_.empty() ? UINT64_MAX : events_.begin()->first;
}

Clock::EventId Clock::ScheduleAt(Nanos when, std::function<void()> action) {
  if (when < now_) when = now_;
  EventId id = nextId_++;
  events_.emplace(when, std::make_pair(id, std::move(action)));
  return id;
}

void Clock::Cancel(EventId id) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->second.first == id) {
      events_.erase(it);
      return;
    }
  }
}

bool Clock::RunNextEventUntil(Nanos until) {
  if (events_.empty() || events_.begin()->first > until) {
    if (until > now_) now_ = until;
    return false;
  }
  auto node = events_.extract(events_.begin());
  if (node.key() > now_) now_ = node.key();
  node.mapped().second();
  return true;
}

}  // namespace hosted
