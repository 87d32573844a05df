/*
 * Checks a relay that hands messages to their receivers one at a time. Enqueue posts at once when
 * the relay is idle and makes it busy; later messages wait until PostNext releases the next, and a
 * PostNext with nothing waiting makes it idle again. The receiver's callback writes each arrival
 * as its frame, type and payload, so one string shows order, timing and contents together. The
 * frame count runs on through a test, which is why the expected frame numbers depend on every
 * earlier Runs call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/ui/message_relay.h"
#include "engine/core/util/engine_util.h"
#include "engine/tests/support/facade_fixture.h"

namespace {

// Whoever gets a message with a payload must take it over exactly once: the callback does so into
// a unique_ptr, which frees it when the callback returns. A p1 of 0 means no payload, and p2
// carries its size.
class MessageRelayTest : public FacadeTest {
 protected:
  MessageRelayTest() {
    relay_ = new CMessageRelay;
    module_->AddObject(relay_, nullptr);
    receiver_->on_message = [this](const ObjectMessage& m) {
      std::string entry = std::to_string(frame_) + ":" + std::to_string(m.type);
      if (m.p1 != 0) {
        std::unique_ptr<ObjectPayload> payload = AdoptPayload(m.p1);
        entry += "[" + payload->bytes + "/" + std::to_string(m.p2) + "]";
      }
      arrivals_.push_back(entry);
      return 1;
    };
  }

  CMessageRelay* relay_ = nullptr;
};

TEST_F(MessageRelayTest, OneMessageAtATimeInOrder) {
  const int to = receiver_->GetId();
  for (int type : {80000101, 80000102, 80000103})
    EXPECT_EQ(relay_->Enqueue(to, type, nullptr, 0), 1);
  Runs(3);
  EXPECT_EQ(TakeArrivals(), "1:80000101");
  // Three frames have passed, so the second message arrives in frame 4. Each PostNext returns 1
  // when it sends a message and 0 when none is left, and that last call is what clears the busy
  // state.
  EXPECT_EQ(relay_->PostNext(), 1);
  Runs(2);
  EXPECT_EQ(TakeArrivals(), "4:80000102");
  EXPECT_EQ(relay_->PostNext(), 1);
  EXPECT_EQ(relay_->PostNext(), 0);  // the third is out already: nothing left
  EXPECT_FALSE(relay_->IsBusy());
  Runs(1);
  EXPECT_EQ(TakeArrivals(), "6:80000103");
  // Idle: the next one goes at once.
  relay_->Enqueue(to, 80000104, nullptr, 0);
  Runs(1);
  EXPECT_EQ(TakeArrivals(), "7:80000104");
}

// The same buffer is overwritten after each Enqueue, so a relay that kept the pointer would
// deliver the later text. A size of 0 gives no payload at all, even with a buffer passed.
TEST_F(MessageRelayTest, PayloadsAreCopiesOfTheSendersBytes) {
  char buffer[8];
  std::memcpy(buffer, "first", 6);
  relay_->Enqueue(receiver_->GetId(), 80000109, buffer, 6);
  std::memcpy(buffer, "other", 6);
  relay_->Enqueue(receiver_->GetId(), 80000109, buffer, 5);
  std::memcpy(buffer, "gone!", 6);
  relay_->Enqueue(receiver_->GetId(), 80000116, buffer, 0);
  for (int i = 0; i < 3; ++i) {
    Runs(1);
    relay_->PostNext();
  }
  EXPECT_EQ(TakeArrivals(),
            std::string("1:80000109[first") + '\0' + "/6] 2:80000109[other/5] 3:80000116");
}

// SetBusy stands in for a message already out: the first Enqueue waits even though nothing was
// posted before it.
TEST_F(MessageRelayTest, SetBusyHoldsTheNextMessage) {
  relay_->SetBusy();
  relay_->Enqueue(receiver_->GetId(), 80000027, "x", 1);
  Runs(2);
  EXPECT_EQ(TakeArrivals(), "");
  EXPECT_EQ(relay_->PostNext(), 1);
  Runs(1);
  EXPECT_EQ(TakeArrivals(), "3:80000027[x/1]");
}

// Type 1 was posted on its Enqueue and is out of the relay's hands; 2 and 3 were waiting and are
// dropped. After the reset the relay is idle, so 4 goes at once and arrives in the same frame as
// 1.
TEST_F(MessageRelayTest, ResetDropsTheWaitingMessages) {
  relay_->Enqueue(receiver_->GetId(), 1, "a", 1);
  relay_->Enqueue(receiver_->GetId(), 2, "b", 1);
  relay_->Enqueue(receiver_->GetId(), 3, "c", 1);
  relay_->Reset();
  EXPECT_FALSE(relay_->IsBusy());
  EXPECT_EQ(relay_->GetWaitingCount(), 0u);
  relay_->Enqueue(receiver_->GetId(), 4, "d", 1);
  Runs(1);
  // The one posted before the reset still arrives; the reset ones never do.
  EXPECT_EQ(TakeArrivals(), "1:1[a/1] 1:4[d/1]");
}

TEST_F(MessageRelayTest, PayloadsOfMessagesNobodyGetsAreFreed) {
  TestObject* gone = Add(0, 0, 1, 1);
  relay_->Enqueue(gone->GetId(), 80000109, "lost", 4);
  relay_->Enqueue(gone->GetId(), 80000109, "waiting", 7);
  facade_->DestroyObject(gone, 0);
  Runs(1);
  // Returns 1 although the receiver is gone: the relay posts without regard to whether anyone is
  // there. It is busy again after this, so the message queued below stays inside it.
  EXPECT_EQ(relay_->PostNext(), 1);
  Runs(1);
  // The relay itself goes with one message still waiting (the leak check sees the rest).
  relay_->Enqueue(receiver_->GetId(), 80000109, "queued", 6);
  facade_->DestroyObject(relay_, 0);
  Runs(1);
  EXPECT_EQ(TakeArrivals(), "");
}

TEST_F(MessageRelayTest, ALongBusySpellIsLoggedOnce) {
  relay_->Enqueue(receiver_->GetId(), 80000101, nullptr, 0);
  Runs(1);
  // A single run longer than the stall limit, with no PostNext after the first message, so the
  // relay is still busy when the next two are queued. Both come after the limit, yet one log entry
  // is allowed.
  Runs(1, CMessageRelay::kStallLogMs + 1);
  relay_->Enqueue(receiver_->GetId(), 80000102, nullptr, 0);
  relay_->Enqueue(receiver_->GetId(), 80000103, nullptr, 0);
  std::ifstream log(GetExePath(GameLogFileName()));
  std::stringstream text;
  text << log.rdbuf();
  const std::string lines = text.str();
  const size_t first = lines.find("message relay");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(lines.find("message relay", first + 1), std::string::npos);
}

}  // namespace
