// The application loop without a window: message order, one view per batch, tasks, streams with
// back-pressure and cancellation, subscriptions recomputed from the state, close requests,
// dialogs answered by the test double, and an idle loop that costs nothing.
#include "toolkit/headless_application.hpp"
#include "toolkit/test_dialogs.hpp"
#include "toolkit/toolkit.hpp"

#include "eventually.hpp"
#include "sleeping_thread.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>

using namespace toolkit;
using namespace std::chrono_literals;
using toolkit::testing::eventually;

namespace {

template <class S, class M>
using Headless = HeadlessApplication<S, M>;

// For tests that look at messages and not at the view. Written as blank_view<Log>, it names one
// function that can be passed as the view.
Element<int> blank_view(const auto&) { return Element<int>(space()); }

// Holds the messages in the order in which update received them.
struct Log {
  std::vector<int> applied;
};

}  // namespace

// Three finished futures are batched at boot, so their messages are waiting before the first
// process call. That call has to apply 1, 2 and 3 and build one view for them, not three.
TEST(Application, AppliesQueuedMessagesInOrderAndRebuildsTheViewOncePerBatch) {
  int views = 0;
  auto app = Application<Log, int>(
      [] {
        std::vector<Task<int>> first;
        for (int i = 1; i <= 3; ++i) first.push_back(Task<int>::perform(ready(i), [](int v) { return v; }));
        return std::pair(Log{}, Task<int>::batch(std::move(first)));
      },
      [](Log& log, int m) {
        log.applied.push_back(m);
        // A task returned by an update starts after it; its message comes in a later batch.
        return m == 2 ? Task<int>::perform(ready(20), [](int v) { return v; }) : Task<int>::none();
      },
      [&views](const Log&) {
        ++views;
        return Element<int>(space());
      });
  // The lambda above refers to views, which is declared first and so outlives the harness.
  Headless<Log, int> h(std::move(app));
  EXPECT_EQ(views, 1) << "the first view is built at boot";

  EXPECT_TRUE(h.process());
  EXPECT_EQ(h.state().applied, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(views, 2);
  // The count includes the view built at boot, so one batch brings it to 2.
  EXPECT_EQ(h.program().rebuild_count(), 2u);

  // Message 2 returned a task whose result, 20, makes the fourth entry. It was missing from the
  // batch checked above, so it costs a rebuild of its own, the third.
  EXPECT_TRUE(h.run_until([](const Log& l) { return l.applied.size() == 4; }));
  EXPECT_EQ(h.state().applied.back(), 20);
  EXPECT_EQ(views, 3);
  EXPECT_FALSE(h.process()) << "nothing queued: no update, no rebuild";
  EXPECT_EQ(views, 3);
}

// The boot task's messages arrive before a window exists to install its waker; they wake the
// loop as soon as it does, rather than waiting for the window's first input event.
TEST(Application, BootMessagesWakeAWakerInstalledAfterBoot) {
  auto app =
      Application<Log, int>([] { return std::pair(Log{}, Task<int>::perform(ready(5), [](int v) { return v; })); },
                            [](Log& log, int m) { log.applied.push_back(m); }, blank_view<Log>);
  Headless<Log, int> h(std::move(app));
  int wakes = 0;
  h.program().set_waker([&wakes] { ++wakes; });
  // Message 5 was queued before there was anything to wake, so installing the waker has to call it
  // straight away.
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(h.process());
  EXPECT_EQ(h.state().applied, std::vector<int>{5});
  // Two messages with no process call between them form one batch. The first one wakes the loop
  // and the second finds it already woken, so the count goes from 1 to 2 and not to 3.
  h.program().queue(6);
  h.program().queue(7);
  EXPECT_EQ(wakes, 2) << "once more for the next batch";
}

TEST(Application, WidgetMessagesOfOneEventBatchShareOneRebuild) {
  int views = 0;
  auto app = Application<Log, int>(
      [] { return Log{}; }, [](Log& l, int m) { l.applied.push_back(m); },
      [&views](const Log&) {
        ++views;
        return Element<int>(button<int>(text("+")).on_press(7).width(Fixed(100)).height(Fixed(40)));
      });
  Headless<Log, int> h(std::move(app));
  const Event press = mouse::Event{mouse::ButtonPressed{mouse::Button::Left}};
  const Event release = mouse::Event{mouse::ButtonReleased{mouse::Button::Left}};
  // The middle of the 100 by 40 button, so the presses below hit it.
  h.move_to({50, 20});
  // Read after the move, so that a rebuild caused by the pointer would not be counted against the
  // clicks.
  const int before = views;
  h.send({press, release, press, release});
  // Two press and release pairs make two messages, applied together after the events.
  EXPECT_EQ(h.state().applied, (std::vector<int>{7, 7}));
  EXPECT_EQ(views, before + 1);
}

namespace {
struct Received {
  std::vector<int> items;
};
}  // namespace

// The body runs on its own thread and could produce far faster than the loop applies. The test
// first leaves the loop idle to see where the body stops, then drains the stream and checks order
// and lead.
TEST(Application, StreamDeliversEveryMessageThroughItsBoundedChannel) {
  constexpr int total = 10'000;
  // Atomic because the body's thread and the test's thread both use them.
  std::atomic<int> sent{0}, applied{0}, most_ahead{0};
  std::atomic<pid_t> body_thread{0};
  auto app = Application<Received, int>(
      [&] {
        auto body = [&](StreamSender<int> out) {
          // Published so that the test can wait for this very thread to fall asleep.
          body_thread = test_support::this_thread_id();
          for (int i = 0; i < total; ++i) {
            // A false result means that nobody receives any more, so the body gives up.
            if (!out.send(i)) return;
            // Counted once send has returned, so an item still waiting for room is not part of the
            // lead.
            const int ahead = ++sent - applied;
            // A plain compare and store is enough, since the body's thread is the sole writer.
            if (ahead > most_ahead) most_ahead = ahead;
          }
        };
        return std::pair(
            Received{}, Task<int>::run(stream::channel<int>(STREAM_CHANNEL_CAPACITY, body), [](int i) { return i; }));
      },
      [&](Received& r, int i) {
        r.items.push_back(i);
        ++applied;
      },
      blank_view<Received>);
  Headless<Received, int> h(std::move(app));

  // Nothing is applied yet: the body fills the channel and then waits for room. Once its thread
  // sleeps (waiting, or back in the pool had it sent everything), it has sent what it could.
  ASSERT_TRUE(test_support::wait_until_sleeping(body_thread));
  // The body is stuck in the send after the last one that fitted. That send has not returned, so
  // the count equals the capacity exactly.
  EXPECT_EQ(sent, int(STREAM_CHANNEL_CAPACITY));

  // Applying messages makes room and lets the body go on; the long limit is there for slow
  // machines and is not a wait in the normal case.
  ASSERT_TRUE(h.run_until([&](const Received& r) { return r.items.size() == std::size_t(total); }, 60s));
  // Item i must be the number i, which rules out loss, duplicates and reordering at once.
  for (int i = 0; i < total; ++i) ASSERT_EQ(h.state().items[std::size_t(i)], i);
  // In the channel, plus the one being applied.
  EXPECT_LE(most_ahead, int(STREAM_CHANNEL_CAPACITY) + 1);
}

// What a view shows can change when a stream ends although it sent nothing (a page's Run stays
// disabled until its operation's flag clears, after the run's last message): the end rebuilds.
TEST(Application, AStreamThatEndsWithoutAMessageRebuildsTheViewOnce) {
  std::atomic<bool> release{false};
  int views = 0;
  auto app = Application<Received, int>(
      [&] {
        // The body blocks while the flag is false and then returns without having used its sender.
        auto body = [&](StreamSender<int>) { release.wait(false); };
        return std::pair(
            Received{}, Task<int>::run(stream::channel<int>(STREAM_CHANNEL_CAPACITY, body), [](int i) { return i; }));
      },
      [](Received& r, int i) { r.items.push_back(i); },
      [&views](const Received&) {
        ++views;
        return Element<int>(text("x"));
      });
  Headless<Received, int> h(std::move(app));
  const int before = views;
  EXPECT_FALSE(h.process());
  EXPECT_EQ(views, before) << "nothing happened yet";
  release = true;
  // An atomic wait needs a notification; storing true alone need not wake the body.
  release.notify_all();
  // Waiting on the program without processing shows that the end of the stream itself signals the
  // loop.
  ASSERT_TRUE(h.program().wait_until(std::chrono::steady_clock::now() + 60s)) << "the end wakes the loop";
  // The result tells whether messages were applied, not whether the view was rebuilt, so it is
  // false here although the next line expects one more view.
  EXPECT_FALSE(h.process()) << "no message was applied";
  EXPECT_EQ(views, before + 1);
  EXPECT_TRUE(h.state().items.empty());
  // A second pass finds the end already dealt with and must not build the view again.
  EXPECT_FALSE(h.process());
  EXPECT_EQ(views, before + 1);
}

TEST(Application, CancelledStreamStopsAndItsQueuedMessagesStillArrive) {
  // The body and update both own the token, so it lasts as long as either of them.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  std::atomic<int> built{0};
  std::atomic<bool> ended{false};
  auto app = Application<Received, int>(
      [&] {
        auto body = [&, cancel](StreamSender<int> out) {
          for (int i = 0; !cancel->load(); ++i) {
            // Set before the send, so the number covers an item that is still waiting for room
            // when the cancel comes.
            built = i + 1;
            if (!out.send(i)) break;
          }
          ended = true;
        };
        return std::pair(
            Received{}, Task<int>::run(stream::channel<int>(STREAM_CHANNEL_CAPACITY, body), [](int i) { return i; }));
      },
      [cancel](Received& r, int i) {
        r.items.push_back(i);
        // Numbers start at 0, so this is the 101st item. The body sees the token at its next loop
        // check, not in the middle of a send.
        if (i == 100) cancel->store(true);
      },
      blank_view<Received>);
  Headless<Received, int> h(std::move(app));
  ASSERT_TRUE(h.run_until([](const Received& r) { return r.items.size() > 100; }));
  // The body ends by itself once it sees the token; its last messages may still be queued.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Keep processing while waiting: the body may be blocked on a full channel and reaches its check
  // of the token once there is room.
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    h.process();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(ended);
  // The body may have sent its last items after the final pass of the loop above, so drain once
  // more before counting.
  h.process();
  const auto& items = h.state().items;
  EXPECT_EQ(items.size(), std::size_t(built.load())) << "every message built before the cancel arrives";
  for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i], int(i));
  EXPECT_GE(items.size(), 101u);
  // Only what was queued or being sent when the body saw the token follows the cancel.
  EXPECT_LE(items.size(), 101u + STREAM_CHANNEL_CAPACITY + 1);
  EXPECT_FALSE(h.process());
}

TEST(Application, EndingTheLoopReleasesAStreamBlockedOnAFullChannel) {
  // These live outside the inner block because the body still writes to them after the harness is
  // gone.
  std::atomic<int> sent{0};
  std::atomic<bool> send_failed{false};
  std::atomic<pid_t> body_thread{0};
  {
    auto app = Application<Received, int>(
        [&] {
          auto body = [&](StreamSender<int> out) {
            body_thread = test_support::this_thread_id();
            // The loop has no condition of its own, so a failed send is the one way out of it.
            for (int i = 0;; ++i) {
              if (!out.send(i)) break;
              ++sent;
            }
            send_failed = true;
          };
          return std::pair(Received{}, Task<int>::run(stream::channel<int>(4, body), [](int i) { return i; }));
        },
        [](Received&, int) {}, blank_view<Received>);
    Headless<Received, int> h(std::move(app));
    // The loop ends once the body waits for room for its fifth item.
    ASSERT_TRUE(test_support::wait_until_sleeping(body_thread));
    EXPECT_EQ(sent, 4);
    // The fifth send is still waiting and has not been refused. This is checked before the block
    // ends, because its end destroys the harness and with it the loop.
    EXPECT_FALSE(send_failed);
  }
  // The body notices the end on its own thread, so its flag is polled with a limit instead of
  // being read at once.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!send_failed && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(send_failed);
  // The released send reported failure, so its item was not added to the four.
  EXPECT_EQ(sent, 4);
}

// Work a page starts in the background answers even when it throws, so the page's "loading"
// flag clears instead of staying set for ever.
TEST(Application, WorkThatThrowsStillAnswersItsTask) {
  // The flag clears with the third answer, so a task that failed silently would leave it set and
  // run_until would time out.
  struct Page {
    bool loading = true;
    std::vector<int> answers;
  };
  // The value is read after completed() has confirmed it; work that threw is turned into -1, which
  // none of the tasks returns.
  const auto answer = [](Completion<int> c) { return c.completed() ? *c : -1; };
  auto app = Application<Page, int>(
      [answer] {
        std::vector<Task<int>> loads;
        // Three kinds of work: one that throws directly, one that throws inside blocking with a
        // different exception type, and one that succeeds.
        loads.push_back(Task<int>::perform([]() -> int { throw std::runtime_error("unreadable"); }, answer));
        loads.push_back(Task<int>::perform(blocking([]() -> int { throw std::bad_alloc(); }), answer));
        loads.push_back(Task<int>::perform([] { return 7; }, answer));
        return std::pair(Page{}, Task<int>::batch(std::move(loads)));
      },
      [](Page& p, int m) {
        p.answers.push_back(m);
        p.loading = p.answers.size() < 3;
      },
      blank_view<Page>);
  Headless<Page, int> h(std::move(app));
  ASSERT_TRUE(h.run_until([](const Page& p) { return !p.loading; }));
  std::vector<int> answers = h.state().answers;
  // The tasks may finish in any order, so the answers are compared sorted.
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<int>{-1, -1, 7}));
}

// Two maps are stacked on a batch that holds both a single result and a stream. The stream's own
// function runs first, then the maps from the inside out: 2 becomes 20, then "n20", then "<n20>".
TEST(Application, MappedTasksWrapEveryMessage) {
  using Text = std::string;
  auto inner = [] {
    std::vector<Task<int>> parts;
    parts.push_back(Task<int>::perform(ready(1), [](int v) { return v; }));
    // The second send is skipped if the first one fails.
    parts.push_back(Task<int>::run(stream::channel<int>(2, [](StreamSender<int> out) { out.send(2) && out.send(3); }),
                                   [](int v) { return v * 10; }));
    return Task<int>::batch(std::move(parts));
  };
  struct Texts {
    std::vector<Text> got;
  };
  auto app = Application<Texts, Text>(
      [&] {
        return std::pair(Texts{}, inner().map([](int v) { return "n" + std::to_string(v); }).map([](Text t) {
          return "<" + t + ">";
        }));
      },
      [](Texts& t, Text m) { t.got.push_back(std::move(m)); }, [](const Texts&) { return Element<Text>(space()); });
  Headless<Texts, Text> h(std::move(app));
  ASSERT_TRUE(h.run_until([](const Texts& t) { return t.got.size() == 3; }));
  // The order is part of the check: the finished future's message comes before those of the
  // stream, and the stream keeps its own order.
  EXPECT_EQ(h.state().got, (std::vector<Text>{"<n1>", "<n20>", "<n30>"}));
}

namespace {
enum class Mode { First, Second };
// Carries the mode its listener was created with, which shows which of two successive listeners
// heard the key.
struct KeyHeard {
  Mode mode;
};
struct CloseHeard {};
struct Typed {
  std::string text;
};
struct StatusSeen {
  EventStatus status;
};
using Msg = std::variant<KeyHeard, CloseHeard, Typed, StatusSeen>;

// The first two fields decide which listeners exist and the others record what arrived. Tests may
// set the deciding fields directly, but that takes effect with the next batch.
struct Listening {
  Mode mode = Mode::First;
  bool listen_for_close = true;
  std::vector<Mode> keys;
  std::vector<EventStatus> statuses;
  std::string field;
  int closes = 0;
};

std::optional<Msg> close_filter() { return Msg{CloseHeard{}}; }
// The mode is an argument handed over with the subscription, so a new value makes a different
// listener.
std::optional<Msg> key_filter(const keyboard::KeyPressed&, Mode mode) { return Msg{KeyHeard{mode}}; }
std::optional<Msg> status_filter(const Event& e, EventStatus status) {
  // Without this, pointer events would also produce messages and fill the recorded statuses.
  if (!event_as<keyboard::KeyPressed>(e)) return std::nullopt;
  return Msg{StatusSeen{status}};
}

// Three parts with the default state and two once closing is no longer listened for. The mode
// passed here is copied, which is what the replacement test depends on.
Subscription<Msg> listening_subscription(const Listening& s) {
  std::vector<Subscription<Msg>> parts;
  if (s.listen_for_close) parts.push_back(subscription::on_close_request<Msg>(close_filter));
  parts.push_back(subscription::on_key_press<Msg>(key_filter, s.mode));
  parts.push_back(subscription::on_event<Msg>(status_filter));
  return Subscription<Msg>::batch(std::move(parts));
}

// The first key switches the mode for good, and the second close request returns the exit task.
// The remaining branches just record.
Task<Msg> listening_update(Listening& s, Msg m) {
  if (auto* k = std::get_if<KeyHeard>(&m)) {
    s.keys.push_back(k->mode);
    s.mode = Mode::Second;
  } else if (std::holds_alternative<CloseHeard>(m)) {
    if (++s.closes == 2) return Task<Msg>::exit();
  } else if (auto* t = std::get_if<Typed>(&m)) {
    s.field = t->text;
  } else if (auto* st = std::get_if<StatusSeen>(&m)) {
    s.statuses.push_back(st->status);
  }
  return {};
}

// The field lies at the top with 200 of empty space below, so a click at y 10 lands on it and one
// at y 150 misses it.
Element<Msg> listening_view(const Listening& s) {
  return column<Msg>(
      text_input<Msg>("", s.field).on_input([](std::string t) { return Msg{Typed{std::move(t)}}; }).width(Fixed(200)),
      space().height(Fixed(200)));
}

auto listening_app() {
  return Application<Listening, Msg>([] { return Listening{}; }, listening_update, listening_view)
      .subscription(listening_subscription);
}

// The last "x" is the text the key types, which is what a field inserts; the key alone would not
// change it.
const Event key_x = keyboard::Event{keyboard::KeyPressed{keyboard::Key::character("x"), {}, "x"}};
}  // namespace

TEST(Application, SubscriptionIsRecomputedFromTheStateAfterEveryBatch) {
  Headless<Listening, Msg> h(listening_app());
  // The close, key and event listeners, all present before any message.
  EXPECT_EQ(h.program().listener_count(), 3u);

  h.send(key_x);
  // The key was heard by the listener made at boot, although applying its message changed the
  // mode.
  EXPECT_EQ(h.state().keys, (std::vector<Mode>{Mode::First}));
  // The key listener's copied mode changed, so it was replaced; the others kept running.
  auto changes = h.program().last_subscription_changes();
  // Kept are the close and event listeners. The key listener counts once as stopped and once as
  // started.
  EXPECT_EQ(changes.kept, 2u);
  EXPECT_EQ(changes.started, 1u);
  EXPECT_EQ(changes.stopped, 1u);

  h.send(key_x);
  // The replacement reports the mode it was given. The state then stays at Second, so the next
  // comparison finds nothing to change.
  EXPECT_EQ(h.state().keys, (std::vector<Mode>{Mode::First, Mode::Second}));
  changes = h.program().last_subscription_changes();
  EXPECT_EQ(changes.kept, 3u);
  EXPECT_EQ(changes.started, 0u);
}

TEST(Application, FocusedTextInputConsumesKeyPresses) {
  Headless<Listening, Msg> h(listening_app());
  h.click({20, 10});  // focuses the field
  h.send(key_x);
  // The typed text went through on_input and update, and not just into the widget.
  EXPECT_EQ(h.state().field, "x");
  EXPECT_TRUE(h.state().keys.empty()) << "captured presses never reach key-press listeners";
  // The event listener gets the same press with its status, unlike the key listener, which is
  // passed over.
  EXPECT_EQ(h.state().statuses, (std::vector<EventStatus>{EventStatus::Captured}));

  h.click({20, 150});  // away from the field: it loses the focus
  h.send(key_x);
  EXPECT_EQ(h.state().field, "x");
  EXPECT_EQ(h.state().keys.size(), 1u);
  // The same key now goes unused by the view, so both listeners hear it.
  EXPECT_EQ(h.state().statuses.back(), EventStatus::Ignored);
}

// The update function exits on the second request it hears, so the first one has to leave the loop
// running.
TEST(Application, CloseRequestsReachUpdateAndOnlyTheExitTaskEndsTheLoop) {
  Headless<Listening, Msg> h(listening_app());
  const Event close = window::Event{window::CloseRequested{}};
  h.send(close);
  EXPECT_EQ(h.state().closes, 1);
  EXPECT_FALSE(h.exited());

  // Changing the state from outside applies no message, so the subscription stays as it is until
  // the key below causes a batch.
  h.state().listen_for_close = false;
  h.send(key_x);  // a batch, so the subscription is recomputed without the close listener
  h.send(close);
  EXPECT_EQ(h.state().closes, 1) << "without a listener a close request does nothing";

  h.state().listen_for_close = true;
  h.send(key_x);
  h.send(close);
  // The request sent while nobody listened was not stored for later, so this one is the second and
  // ends the loop.
  EXPECT_EQ(h.state().closes, 2);
  EXPECT_TRUE(h.exited());
  // Taken after the exit, as the keys sent above were recorded too.
  const std::size_t keys = h.state().keys.size();
  h.send(key_x);
  EXPECT_EQ(h.state().keys.size(), keys) << "nothing is applied after the exit";
}

namespace {
struct Files {
  std::vector<std::string> got;
};
std::optional<std::string> file_filter(const window::Event& e, std::string tag) {
  if (auto* h = std::get_if<window::FileHovered>(&e)) return tag + " hovered " + h->path;
  if (auto* d = std::get_if<window::FileDropped>(&e)) return tag + " dropped " + d->path;
  if (std::holds_alternative<window::FilesHoveredLeft>(e)) return tag + " left";
  // Would appear in the results if an event that has nothing to do with files got this far.
  return tag + " other";
}
}  // namespace

TEST(Application, FileEventsReachTheirListenerOnePerPath) {
  auto app =
      Application<Files, std::string>([] { return Files{}; }, [](Files& f, std::string m) { f.got.push_back(m); },
                                      [](const Files&) { return Element<std::string>(space()); })
          .subscription([](const Files&) {
            return subscription::on_file_event<std::string>(file_filter, std::string("merge"));
          });
  Headless<Files, std::string> h(std::move(app));
  // Six events are sent and five answers expected. Focused is the odd one out and must be held
  // back by the subscription, since the filter would answer "merge other".
  h.send({window::Event{window::FileHovered{"/a.pdf"}}, window::Event{window::FileHovered{"/b.txt"}},
          window::Event{window::FilesHoveredLeft{}}, window::Event{window::Focused{}},
          window::Event{window::FileDropped{"/a.pdf"}}, window::Event{window::FileDropped{"/b.txt"}}});
  EXPECT_EQ(h.state().got, (std::vector<std::string>{"merge hovered /a.pdf", "merge hovered /b.txt", "merge left",
                                                     "merge dropped /a.pdf", "merge dropped /b.txt"}));
}

namespace {
// The thread is kept beside the answers to show where the result was turned into a message.
struct Dialogs {
  std::vector<std::string> answers;
  std::thread::id mapped_on;
};
struct Ask {
  int which;
};
struct Answered {
  std::string text;
  std::thread::id on;
};
using DialogMsg = std::variant<Ask, Answered>;

std::string describe(const std::optional<std::filesystem::path>& p) { return p ? p->string() : "none"; }
std::string describe(const std::vector<std::filesystem::path>& ps) {
  std::string s = "[";
  // The opening bracket makes the length 1, so the first path gets no comma. Two paths give
  // "[a,b]" and an empty list gives "[]".
  for (const auto& p : ps) s += (s.size() > 1 ? "," : "") + p.string();
  return s + "]";
}
std::string describe(bool yes) { return yes ? "yes" : "no"; }

// The result type of the future picks the describe overload, so one template serves the four kinds
// of result.
template <class T>
Task<DialogMsg> answer_task(Future<T> future) {
  return Task<DialogMsg>::perform(std::move(future), [](const T& v) {
    // The thread is read inside the mapping function, so it names the thread the mapping ran on
    // and not the one that called answer_task.
    return DialogMsg{Answered{describe(v), std::this_thread::get_id()}};
  });
}

const dialog::FileFilter pdf{"PDF", {"pdf"}};

// The numbers are those in the first column of the case table; a number without a case of its own
// asks the yes or no question.
Task<DialogMsg> open_dialog(int which) {
  switch (which) {
    case 0: return answer_task(dialog::open_file({"Select a PDF file", pdf}));
    case 1: return answer_task(dialog::open_files({"Select PDF files", pdf}));
    case 2: return answer_task(dialog::pick_folder("Select the output folder"));
    case 3: return answer_task(dialog::save_file({"Save as", pdf}));
    default: return answer_task(dialog::ask_yes_no({"Clear settings", "Reset every option?"}));
  }
}
}  // namespace

TEST(Application, DialogTasksAreAnsweredByTheTestDouble) {
  struct Case {
    int which;
    dialog::Kind kind;
    std::vector<std::filesystem::path> chosen;  // empty: cancelled
    bool yes;
    const char* expected;
  };
  // Each dialog appears with an answer and with a refusal. A name such as report.v2 already has an
  // extension and stays as it is, while the dot in /out.d belongs to the folder and does not
  // count.
  const Case cases[] = {
      {0, dialog::Kind::OpenFile, {"/in/a.pdf"}, false, "/in/a.pdf"},
      {0, dialog::Kind::OpenFile, {}, false, "none"},
      {1, dialog::Kind::OpenFiles, {"/in/a.pdf", "/in/b.pdf"}, false, "[/in/a.pdf,/in/b.pdf]"},
      {1, dialog::Kind::OpenFiles, {}, false, "[]"},
      {2, dialog::Kind::PickFolder, {"/out"}, false, "/out"},
      // A save target gets the filter's extension only when its name has none.
      {3, dialog::Kind::SaveFile, {"/out/new"}, false, "/out/new.pdf"},
      {3, dialog::Kind::SaveFile, {"/out/new.pdf"}, false, "/out/new.pdf"},
      {3, dialog::Kind::SaveFile, {"/out/NEW.PDF"}, false, "/out/NEW.PDF"},
      {3, dialog::Kind::SaveFile, {"/out/report.v2"}, false, "/out/report.v2"},
      {3, dialog::Kind::SaveFile, {"/out.d/new"}, false, "/out.d/new.pdf"},
      {3, dialog::Kind::SaveFile, {}, false, "none"},
      {4, dialog::Kind::YesNo, {}, true, "yes"},
      {4, dialog::Kind::YesNo, {}, false, "no"},
  };
  for (const Case& c : cases) {
    // A new double and a new application for each case, so the last request cannot come from an
    // earlier one. The double is not handed to the application; dialogs reach it while it exists.
    dialog::TestDialogs dialogs;
    auto app = Application<Dialogs, DialogMsg>([] { return Dialogs{}; },
                                               [](Dialogs& d, DialogMsg m) -> Task<DialogMsg> {
                                                 if (auto* ask = std::get_if<Ask>(&m)) return open_dialog(ask->which);
                                                 auto& a = std::get<Answered>(m);
                                                 d.answers.push_back(a.text);
                                                 d.mapped_on = a.on;
                                                 return {};
                                               },
                                               [](const Dialogs&) { return Element<DialogMsg>(space()); });
    Headless<Dialogs, DialogMsg> h(std::move(app));
    h.dispatch(DialogMsg{Ask{c.which}});
    // The request need not have arrived when dispatch returns, and back() on an empty list would
    // be undefined behaviour.
    ASSERT_TRUE(dialogs.wait_for_open()) << c.expected;
    const dialog::Request request = dialogs.requests().back();
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_FALSE(request.title.empty());
    const bool has_filter =
        c.kind == dialog::Kind::OpenFile || c.kind == dialog::Kind::OpenFiles || c.kind == dialog::Kind::SaveFile;
    // Picking a folder and asking a question carry no file filter.
    EXPECT_EQ(request.filter, has_filter ? std::optional(pdf) : std::nullopt);
    // The question is the one kind with a description, so emptiness must match every other kind.
    EXPECT_EQ(request.description.empty(), c.kind != dialog::Kind::YesNo);

    // While the dialog is open the loop goes on; the answer comes as a later message.
    EXPECT_FALSE(h.process());
    EXPECT_TRUE(h.state().answers.empty());
    // A refused question has no chosen paths either, so it goes through cancel and is expected to
    // answer "no".
    if (c.yes) dialogs.answer_yes();
    else if (c.chosen.empty()) dialogs.cancel();
    else dialogs.choose(c.chosen);
    ASSERT_TRUE(h.run_until([](const Dialogs& d) { return d.answers.size() == 1; })) << c.expected;
    EXPECT_EQ(h.state().answers[0], c.expected);
    // This is the test's own thread, which drives the loop, so the mapping must have run
    // elsewhere.
    EXPECT_NE(h.state().mapped_on, std::this_thread::get_id()) << "dialog tasks run on the executor";
  }
}

// No test double exists here. The task must still finish, with the same empty list as a cancelled
// dialog, or the page that started it would wait for ever.
TEST(Application, DialogWithoutAServiceAnswersNothing) {
  auto app = Application<Dialogs, DialogMsg>(
      [] { return std::pair(Dialogs{}, open_dialog(1)); },
      [](Dialogs& d, DialogMsg m) { d.answers.push_back(std::get<Answered>(m).text); },
      [](const Dialogs&) { return Element<DialogMsg>(space()); });
  Headless<Dialogs, DialogMsg> h(std::move(app));
  ASSERT_TRUE(h.run_until([](const Dialogs& d) { return d.answers.size() == 1; }));
  EXPECT_EQ(h.state().answers[0], "[]");
}

namespace {
struct Waiting {
  std::vector<int> got;
};
}  // namespace

TEST(Application, IdleLoopAndWaitingStreamCostNoCpu) {
  auto [source, source_end] = channel<int>(1);
  // Shared ownership lets the boot function and the body each hold the receiver by copy.
  auto shared_end = std::make_shared<Receiver<int>>(std::move(source_end));
  auto app = Application<Waiting, int>(
      [shared_end] {
        // The body waits on its source's condition variable until something comes.
        auto body = [shared_end](StreamSender<int> out) {
          // The loop ends when recv returns no value.
          while (auto v = shared_end->recv())
            if (!out.send(*v)) return;
        };
        return std::pair(
            Waiting{}, Task<int>::run(stream::channel<int>(STREAM_CHANNEL_CAPACITY, body), [](int v) { return v; }));
      },
      [](Waiting& w, int v) { w.got.push_back(v); }, blank_view<Waiting>);
  Headless<Waiting, int> h(std::move(app));
  h.process();
  // The counters below mean something once the body has settled into its wait; taken earlier, they
  // would include its start.
  ASSERT_TRUE(eventually([&] { return source.activity().receive_waiting; })) << "the body waits for its source";

  // A quiet stretch of the loop: it waits for its queue, and the body for its source.
  const std::size_t wakes = h.program().wake_count();
  const std::size_t looks = source.activity().receiver_looks;
  int passes = 0;
  // False means that the 300 ms passed without the condition coming true. The predicate counts its
  // own calls, which shows how often the loop looked.
  EXPECT_FALSE(h.run_until(
      [&passes](const Waiting& w) {
        ++passes;
        return !w.got.empty();
      },
      300ms));
  EXPECT_EQ(h.program().wake_count(), wakes) << "nothing woke the loop";
  EXPECT_LE(passes, 2) << "an idle loop looks at its queue once as it starts waiting and once when it gives up";
  // The body's side of the same check: its receiver was not examined again during the quiet time.
  EXPECT_EQ(source.activity().receiver_looks, looks) << "a waiting stream must not spin";
  EXPECT_TRUE(source.activity().receive_waiting);

  // The waiting chain still works: the value wakes the body, which passes it on, and that wakes
  // the loop.
  ASSERT_TRUE(source.send(5));
  ASSERT_TRUE(h.run_until([](const Waiting& w) { return w.got == std::vector<int>{5}; }));
  // One value costs one wake, measured from the count taken before the quiet stretch.
  EXPECT_EQ(h.program().wake_count(), wakes + 1);
  // Dropping the sender lets the body's recv loop end.
  source.reset();
}

// The pixel is read before and after a click, so it covers the whole way from the pointer event
// through update and the rebuilt view to the drawing.
TEST(Application, FrameShowsTheViewOfTheCurrentState) {
  struct Lit {
    bool on = false;
  };
  auto app = Application<Lit, int>(
      [] { return Lit{}; }, [](Lit& l, int) { l.on = !l.on; },
      [](const Lit& l) {
        // Full red and full green differ in two channels, so a stale frame cannot pass for a new
        // one.
        const Color fill = l.on ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1};
        return Element<int>(mouse_area<int>(container<int>(space().width(Fixed(100)).height(Fixed(100)))
                                                .style(ContainerStyle{std::nullopt, fill}))
                                .on_press(1));
      });
  Headless<Lit, int> h(std::move(app), {200, 200});
  // The point lies inside the 100 by 100 square, and the click below uses it as well.
  EXPECT_EQ(h.frame().at(50, 50), (Color{1, 0, 0, 1}));
  h.click({50, 50});
  EXPECT_TRUE(h.state().on);
  EXPECT_EQ(h.frame().at(50, 50), (Color{0, 1, 0, 1}));
}

namespace {
struct Prompted {
  bool open = false;
  std::string text;
};
// The field is part of the tree once open is set, so its focus request is made when that rebuild
// adds it. Messages are plain strings, with "text:" in front of the field's contents.
Element<std::string> prompted_view(const Prompted& s) {
  auto page = column<std::string>(button<std::string>(text("Unlock")).on_press("open").width(100).height(30));
  if (s.open)
    page.add(text_input<std::string>("", s.text)
                 .on_input([](std::string t) { return "text:" + t; })
                 .focus_on_appear()
                 .width(200));
  return page;
}
}  // namespace

// Letters typed right after a click that opens a field (which takes the focus as it appears) land
// in that field, also when they arrive in the same batch of events as the click.
TEST(Application, LettersTypedRightAfterTheClickThatOpensAFieldLandInIt) {
  auto app = Application<Prompted, std::string>([] { return Prompted{}; },
                                                [](Prompted& s, std::string m) {
                                                  // Everything but "open" comes from the field, so
                                                  // dropping the five characters of "text:" leaves its
                                                  // contents.
                                                  if (m == "open") s.open = true;
                                                  else s.text = m.substr(5);
                                                },
                                                prompted_view);
  Headless<Prompted, std::string> h(std::move(app), {400, 300});
  // The middle of the button; moving there first keeps the pointer move out of the batch under
  // test.
  h.move_to({50, 15});
  const auto letter = [](const char* c) {
    return Event{keyboard::Event{keyboard::KeyPressed{keyboard::Key::character(c), {}, std::string(c)}}};
  };
  // The letters can land once the click's message has been applied and the view rebuilt, so this
  // must happen between events of one batch. The second letter also needs the field to hold the
  // first, or the text would end as "w".
  h.send({mouse::Event{mouse::ButtonPressed{mouse::Button::Left}},
          mouse::Event{mouse::ButtonReleased{mouse::Button::Left}}, letter("p"), letter("w")});
  EXPECT_TRUE(h.state().open);
  EXPECT_EQ(h.state().text, "pw");
}
