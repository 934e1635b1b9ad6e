#include "runtime/event_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tev/tev_crt.hpp"

namespace tev {
namespace {

// What an entry is, in a few words, for comparing whole queues in one assertion.
std::string describe(const EventQueue::Entry& entry) {
    if (const PostedEvent* event = std::get_if<PostedEvent>(&entry)) {
        return "event " + std::to_string(event->code) + " " + event->mp1.toString();
    }
    const InputEvent& input = std::get<InputEvent>(entry);
    return "input " + std::to_string(static_cast<int>(input.kind)) + " " + std::to_string(input.x) +
           "," + std::to_string(input.y);
}

std::vector<std::string> drain(EventQueue& queue) {
    std::vector<std::string> taken;
    while (!queue.empty()) {
        taken.push_back(describe(queue.take()));
    }
    return taken;
}

TEST(EventQueuePieceTest, EntriesComeOutInArrivalOrderWithFirstOnesAhead) {
    TevCrt window("queue");
    EventQueue queue;
    queue.post({7, 1, {}, &window});
    queue.pushInput({InputEvent::Kind::Press, 3, 4});
    queue.pushInputs({{InputEvent::Kind::Move, 5, 6}, {InputEvent::Kind::Release, 5, 6}});
    queue.post({7, 2, {}, &window});
    queue.postFirst({9, 0, {}, &window});
    EXPECT_EQ(queue.size(), 6u);
    EXPECT_EQ(drain(queue), (std::vector<std::string>{
                                "event 9 number 0",
                                "event 7 number 1",
                                "input 0 3,4",
                                "input 1 5,6",
                                "input 2 5,6",
                                "event 7 number 2",
                            }));
}

// Forgetting a window drops only the events addressed to it; input stays, as it is addressed
// to nobody until it is taken.
TEST(EventQueuePieceTest, ForgettingAWindowDropsItsEventsOnly) {
    TevCrt gone("gone");
    TevCrt kept("kept");
    EventQueue queue;
    queue.post({1, 1, {}, &gone});
    queue.post({1, 2, {}, &kept});
    queue.pushInput({InputEvent::Kind::Move, 1, 1});
    queue.post({1, 3, {}, &gone});
    queue.forget(gone);
    EXPECT_EQ(drain(queue), (std::vector<std::string>{"event 1 number 2", "input 1 1,1"}));
}

// After a flood the queue works on as before, and an empty queue answers empty.
TEST(EventQueuePieceTest, AFloodDrainsInOrderAndTheQueueWorksOnAfterIt) {
    TevCrt window("flood");
    EventQueue queue;
    constexpr int kFlood = 20000;
    for (int i = 0; i < kFlood; ++i) {
        queue.post({1, i, {}, &window});
    }
    for (int i = 0; i < kFlood; ++i) {
        const EventQueue::Entry entry = queue.take();
        ASSERT_EQ(std::get<PostedEvent>(entry).mp1, MessageParam(i));
    }
    EXPECT_TRUE(queue.empty());
    queue.post({2, 5, {}, &window});
    EXPECT_EQ(drain(queue), (std::vector<std::string>{"event 2 number 5"}));
}

}  // namespace
}  // namespace tev
