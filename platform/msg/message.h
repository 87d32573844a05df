// The window message record, its parameter types and the owning envelope for heap payloads.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/msg/window_handle.h"

namespace plat {

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ThreadId = uint32_t;  // 0 is no thread

struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RECT&) const = default;
};

// A payload type that owns memory beyond its own object says how much with HeapBytes().
template <typename T>
concept ReportsHeapBytes = requires(const T& value) {
  { value.HeapBytes() } -> std::convertible_to<size_t>;
};

// Base of the envelope that carries a heap payload with a posted message. Whoever holds the
// envelope owns the payload: the sender until the post succeeds, then the queue, then the
// receiver's MSG; a payload nobody takes is freed with the message.
class MessagePayload {
 public:
  virtual ~MessagePayload() = default;
  // What the payload held when the envelope was made; a thread's queue counts it against its
  // byte bound while the message waits.
  size_t bytes() const { return bytes_; }

 protected:
  explicit MessagePayload(size_t bytes) : bytes_(bytes) {}

 private:
  size_t bytes_;
};

template <typename T>
class PayloadOf final : public MessagePayload {
 public:
  explicit PayloadOf(std::unique_ptr<T> owned)
      : MessagePayload(BytesOf(owned.get())), value(std::move(owned)) {}
  std::unique_ptr<T> value;

 private:
  static size_t BytesOf(const T* value) {
    if (!value) return 0;
    if constexpr (ReportsHeapBytes<T>) {
      return sizeof(T) + value->HeapBytes();
    } else {
      return sizeof(T);
    }
  }
};

struct MSG {
  HWND hwnd = kNoWindow;  // kNoWindow for thread messages
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  uint32_t time = 0;  // GetTickCount when posted or generated
  std::unique_ptr<MessagePayload> payload;
};

// The payload of msg if it is a T (ownership moves to the caller), else null.
template <typename T>
std::unique_ptr<T> TakePayload(MSG& msg) {
  auto* holder = dynamic_cast<PayloadOf<T>*>(msg.payload.get());
  if (!holder) return nullptr;
  std::unique_ptr<T> value = std::move(holder->value);
  msg.payload.reset();
  return value;
}

// The payload of msg if it is a T, still owned by the message.
template <typename T>
T* PeekPayload(const MSG& msg) {
  auto* holder = dynamic_cast<PayloadOf<T>*>(msg.payload.get());
  return holder ? holder->value.get() : nullptr;
}

// A window's procedure: handles one message (sent, posted or generated) and answers a result.
using WNDPROC = std::function<LRESULT(MSG& msg)>;
// A timer's callback, run by DispatchMessage instead of the window procedure.
using TIMERPROC = std::function<void(HWND hwnd, UINT message, uintptr_t id, uint32_t time)>;

inline constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
inline constexpr LPARAM MakeLParam(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<uint32_t>((static_cast<uint32_t>(hi) & 0xFFFF) << 16 |
                                                   (static_cast<uint32_t>(lo) & 0xFFFF)));
}
// Signed coordinates packed into a mouse message's lParam.
inline constexpr int GetXLParam(LPARAM lp) { return static_cast<int16_t>(LoWord(lp)); }
inline constexpr int GetYLParam(LPARAM lp) { return static_cast<int16_t>(HiWord(lp)); }

}  // namespace plat
