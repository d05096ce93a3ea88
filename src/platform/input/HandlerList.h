#pragma once
// Handlers added and removed one by one. A handler removed while the list is being called is not
// called afterwards; one added meanwhile waits for the next call. A handler that throws is logged
// and the others are still called, as with a failing hook.
#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

using HandlerId = int;

template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  HandlerId Add(Handler handler) {
    const HandlerId id = ++lastId_;
    entries_.push_back({id, std::move(handler)});
    return id;
  }
  // False when no handler has that id.
  bool Remove(HandlerId id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

  void Call(Args... args) const {
    // A copy, so handlers may change the list.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!Contains(e.id)) continue;
      try {
        e.handler(args...);
      } catch (const std::exception& ex) {
        Log::Error(std::string("input handler failed: ") + ex.what());
      }
    }
  }

 private:
  struct Entry {
    HandlerId id;
    Handler handler;
  };
  bool Contains(HandlerId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  }
  std::vector<Entry> entries_;
  HandlerId lastId_ = 0;
};

}  // namespace platform
