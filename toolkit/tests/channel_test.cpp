// Bounded channels: order, bounds, the empty/disconnected distinction and closing from either end.
#include "toolkit/channel.hpp"

#include "eventually.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace toolkit;
using namespace std::chrono_literals;
using toolkit::testing::eventually;

// Drives a bounded channel from one or two threads and checks what each end sees. Senders can be
// copied, and the receiver sees the end only once no sender is left; closing or dropping the
// receiver makes sends return false. Tests with a blocked sender poll waiting_sends first, so they
// go on only when the producer is really waiting.
TEST(Channel, TryRecvTellsEmptyFromDisconnected) {
  struct Case {
    const char* name;
    bool queue_one;
    bool drop_sender;
    std::variant<int, TryRecvError> expected;
  };
  const Case cases[] = {
      {"empty with a sender", false, false, TryRecvError::Empty},
      {"empty, sender gone", false, true, TryRecvError::Disconnected},
      {"value queued, sender gone", true, true, 7},
      {"value queued", true, false, 7},
  };
  for (const Case& c : cases) {
    auto [tx, rx] = channel<int>(4);
    if (c.queue_one) {
      ASSERT_TRUE(tx.send(7));
    }
    if (c.drop_sender) tx.reset();
    EXPECT_EQ(rx.try_recv(), c.expected) << c.name;
  }
}

TEST(Channel, KeepsOrderAndEndsAfterTheLastSender) {
  auto [tx, rx] = channel<int>(3);
  Sender<int> second = tx;
  std::thread producer([tx = std::move(tx)]() mutable {
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(i));
  });
  // The loop below ends when the queue is drained and no sender is left. The producer's sender
  // goes with its thread, but this copy would keep recv() waiting forever.
  second.reset();
  std::vector<int> got;
  while (auto v = rx.recv()) got.push_back(*v);
  producer.join();
  ASSERT_EQ(got.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(got[std::size_t(i)], i);
}

TEST(Channel, FullChannelMakesTheSenderWait) {
  auto [tx, rx] = channel<int>(2);
  std::atomic<int> sent{0};
  std::thread producer([&, tx = tx] {
    for (int i = 0; i < 3; ++i) {
      tx.send(i);
      ++sent;
    }
  });
  ASSERT_TRUE(eventually([&] { return rx.activity().waiting_sends == 1; })) << "the third send must wait for room";
  // sent counts sends that have returned: 0 and 1 fill the two slots, while the send of 2 still
  // waits before its increment.
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(rx.size(), 2u);
  EXPECT_EQ(rx.recv(), 0);
  producer.join();
  EXPECT_EQ(sent, 3);
}

TEST(Channel, ClosedReceiverFailsWaitingAndLaterSends) {
  auto [tx, rx] = channel<int>(1);
  ASSERT_TRUE(tx.send(1));
  std::atomic<bool> finished{false};
  // A plain bool is enough because it is read only after join(); finished is read while the thread
  // runs, so it is atomic.
  bool result = true;
  std::thread blocked([&, tx = tx] {
    result = tx.send(2);  // waits: the channel is full
    finished = true;
  });
  ASSERT_TRUE(eventually([&] { return rx.activity().waiting_sends == 1; }));
  EXPECT_FALSE(finished);
  rx.close();
  blocked.join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(tx.is_closed());
  EXPECT_FALSE(tx.send(3));
}

TEST(Channel, DroppedReceiverClosesTheChannel) {
  auto [tx, rx] = channel<std::string>(8);
  { Receiver<std::string> gone = std::move(rx); }
  EXPECT_FALSE(tx.send("late"));
}
