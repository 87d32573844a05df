// test-label: threads
// The sending thread sets response expectations while the receiving thread reassembles.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "net/tests/support/net_proto_framer_fixture.h"

namespace {

// Wire bytes handed from the "network" to the receiving thread.
class WireQueue {
 public:
  void Push(Bytes bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(bytes));
    ready_.notify_one();
  }
  bool Pop(Bytes* out) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before sleeping and after each wakeup, so an item pushed early is
    // not missed and a spurious wakeup never reaches front() on an empty deque.
    ready_.wait(lock, [&] { return !queue_.empty(); });
    *out = std::move(queue_.front());
    queue_.pop_front();
    return !out->empty();  // an empty item ends the thread
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Bytes> queue_;
};

// Completed responses, awaited by the sending thread.
class ResponseLog : public CMessageSink {
 public:
  explicit ResponseLog(CPeerFraming& peer) : peer_(peer) {}
  void OnRequestComplete(const uint8_t*, size_t) override { ADD_FAILURE() << "no requests here"; }
  void OnResponseComplete(const uint8_t* message, size_t /*len*/) override {
    MessageEnvelope env;
    std::memcpy(&env, message, sizeof(env));
    // Runs on the receiving thread before the id is published. The sender waits for that id, so
    // its next EncodeChunks cannot overlap this call or be followed by it.
    peer_.ExpectResponse(0);
    std::lock_guard<std::mutex> lock(mutex_);
    ids_.push_back(env.message_id);
    done_.notify_all();
  }
  void WaitFor(uint32_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return !ids_.empty() && ids_.back() == id; });
  }
  std::vector<uint32_t> Ids() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ids_;
  }

 private:
  CPeerFraming& peer_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<uint32_t> ids_;
};

Bytes ResponseWire(uint32_t id) {
  return Cat({WireFragment(2, {id, 1, 0}), WireFragment(2, {id, 2, 1})});
}

TEST(FramerThreads, ExpectationsAndReassemblyOnTwoThreads) {
  CPeerFraming client;
  ResponseLog log(client);
  PeerHandler handler(client, log);
  WireQueue queue;

  // The receive buffer belongs to this thread alone. What both threads touch is `client`: here
  // through the handler and the log, on the main thread through EncodeChunks.
  std::thread receiver([&] {
    CKslBuffer received;
    Bytes bytes;
    while (queue.Pop(&bytes)) {
      received.Append(bytes.data(), bytes.size());
      EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
    }
  });

  CKslBuffer input, chunks;
  Fill(input, Pattern(100));
  KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
  std::vector<uint32_t> answered;
  for (int round = 0; round < 200; ++round) {
    CKslBuffer wire;
    uint32_t id = 0;
    ASSERT_TRUE(client.EncodeChunks(chunks, true, true, wire, &id));
    // Taken in rounds 2, 5, ... 197, so 66 of the 200 rounds send two requests but still wait for
    // one answer.
    if (round % 3 == 2) {
      // This one "times out": the next request goes out before its answer arrives late.
      uint32_t next = 0;
      ASSERT_TRUE(client.EncodeChunks(chunks, true, true, wire, &next));
      // The late answer is queued ahead of the current one and its id is not added to `answered`,
      // so the final comparison fails if the log ever reports it.
      queue.Push(ResponseWire(id));
      id = next;
    }
    queue.Push(ResponseWire(id));
    log.WaitFor(id);
    answered.push_back(id);
  }
  // The empty item must come after the last answer, since Pop() returns false on it. Joining
  // before Ids() is read makes the log final.
  queue.Push({});
  receiver.join();
  EXPECT_EQ(log.Ids(), answered);
}

}  // namespace
