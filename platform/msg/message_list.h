// Internal: the messages waiting in one of a thread's queues, oldest first, and the payload
// bytes they hold.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

#include "platform/msg/message.h"

namespace plat::msg_detail {

class MessageList {
 public:
  bool empty() const { return messages_.empty(); }
  size_t size() const { return messages_.size(); }
  size_t payload_bytes() const { return payload_bytes_; }

  // Whether msg can join without the list passing either bound.
  bool HasRoomFor(const MSG& msg, size_t max_messages, size_t max_payload_bytes) const {
    return messages_.size() < max_messages && payload_bytes_ <= max_payload_bytes &&
           PayloadBytes(msg) <= max_payload_bytes - payload_bytes_;
  }

  void Push(MSG msg) {
    payload_bytes_ += PayloadBytes(msg);
    messages_.push_back(std::move(msg));
  }

  // The oldest message that matches: moved out with its payload when remove, else copied
  // without it.
  template <typename Match>
  bool TakeFirst(const Match& match, bool remove, MSG* out) {
    auto it = std::find_if(messages_.begin(), messages_.end(), match);
    if (it == messages_.end()) return false;
    if (remove) {
      payload_bytes_ -= PayloadBytes(*it);
      *out = std::move(*it);
      messages_.erase(it);
    } else {
      *out = CopyWithoutPayload(*it);
    }
    return true;
  }

  template <typename Match>
  bool Contains(const Match& match) const {
    return std::any_of(messages_.begin(), messages_.end(), match);
  }

  // Moves every message that matches to the end of `to`.
  template <typename Match>
  void MoveAllTo(const Match& match, std::deque<MSG>& to) {
    for (auto it = messages_.begin(); it != messages_.end();) {
      if (match(*it)) {
        payload_bytes_ -= PayloadBytes(*it);
        to.push_back(std::move(*it));
        it = messages_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Empties the list; its messages go to the caller.
  std::deque<MSG> TakeAll() {
    payload_bytes_ = 0;
    return std::exchange(messages_, {});
  }

 private:
  static size_t PayloadBytes(const MSG& msg) { return msg.payload ? msg.payload->bytes() : 0; }

  static MSG CopyWithoutPayload(const MSG& msg) {
    MSG copy;
    copy.hwnd = msg.hwnd;
    copy.message = msg.message;
    copy.wParam = msg.wParam;
    copy.lParam = msg.lParam;
    copy.time = msg.time;
    return copy;
  }

  std::deque<MSG> messages_;
  size_t payload_bytes_ = 0;
};

}  // namespace plat::msg_detail
