/*
 * Checks the event centre, where handlers subscribe under an event name with an owner and an
 * optional number, and Broadcast runs them in order. Most handlers here append a word to one list,
 * so comparing that list shows both which handlers ran and in what sequence. The first tests cover
 * plain subscribing, removing and argument types. The later ones change the subscriptions from
 * inside a running handler, by adding, removing, broadcasting again or resetting the whole process
 * state.
 */
#include "engine/events/EventCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

using engine::EventCenter;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class EventCenterTest : public ::testing::Test {
protected:
    // Owners are only identities; any distinct addresses do.
    int ownerA = 0, ownerB = 0;
    std::vector<std::string> calls;
    // The handler keeps a copy of the name but only a pointer to the fixture, so it may run only
    // while the test that made it is alive.
    std::function<void()> Record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

TEST_F(EventCenterTest, HandlersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    EventCenter::AddListener("OnUpdate", &ownerA, Record("a1"));
    EventCenter::AddListener("OnUpdate", &ownerB, Record("b"));
    EventCenter::AddListener("OnUpdate", &ownerA, Record("a2"));
    EventCenter::AddListener("Other", &ownerA, Record("other"));
    EventCenter::Broadcast("OnUpdate");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b", "a2"}));
    EXPECT_EQ(EventCenter::ListenerCount("OnUpdate"), 3);
    // Passing an owner narrows the count: a1 and a2 belong to ownerA, b does not.
    EXPECT_EQ(EventCenter::ListenerCount("OnUpdate", &ownerA), 2);

    calls.clear();
    EventCenter::Broadcast("Nobody listens");  // no listeners: nothing happens
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, OneRemoveTakesOffTheMostRecentMatchingSubscription) {
    EventCenter::AddListener("E", &ownerA, Record("first"));
    EventCenter::AddListener("E", &ownerA, Record("tagged"), 7);
    EventCenter::AddListener("E", &ownerA, Record("second"));
    EventCenter::AddListener("E", &ownerB, Record("b"));

    // Takes off "second", the newest one of ownerA. The handler "b" is newer still but has another
    // owner.
    EXPECT_TRUE(EventCenter::RemoveListener("E", &ownerA));
    EventCenter::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "tagged", "b"}));

    calls.clear();
    // The number 7 picks out "tagged". The next call takes "first", which leaves ownerA with
    // nothing, so the one after it returns false.
    EXPECT_TRUE(EventCenter::RemoveListener("E", &ownerA, 7));
    EXPECT_TRUE(EventCenter::RemoveListener("E", &ownerA));
    EXPECT_FALSE(EventCenter::RemoveListener("E", &ownerA));       // none left
    EXPECT_FALSE(EventCenter::RemoveListener("Unknown", &ownerA));  // never subscribed
    EventCenter::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EventCenterTest, TypedArgumentsReachMatchingHandlersAndMismatchesAreSkippedWithAnError) {
    std::vector<int> ints;
    std::vector<std::string> texts;
    // One event may have handlers with different parameter types. The type is compared when a
    // broadcast arrives, not when the handler is added.
    EventCenter::AddListener<int>("Coins", &ownerA, [&](int v) { ints.push_back(v); });
    EventCenter::AddListener<std::string>("Coins", &ownerB, [&](std::string v) { texts.push_back(v); });
    EventCenter::AddListener<const std::string&>("Name", &ownerA, [&](const std::string& v) { texts.push_back(v); });
    EventCenter::AddListener("Coins", &ownerB, Record("no-arg"));

    LogCapture log;
    // Only the int handler fits. The other two are skipped and log one error each, and the
    // broadcast still completes.
    EventCenter::Broadcast("Coins", 5);
    EXPECT_EQ(ints, (std::vector<int>{5}));
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);  // the text and the no-argument handlers
    EXPECT_TRUE(log.Contains("\"Coins\"", LogLevel::Error));

    log.Clear();
    // A std::string argument fits the handler that takes a const std::string&, so this adds no
    // error.
    EventCenter::Broadcast("Name", std::string("Kettle"));
    EventCenter::Broadcast("Coins");  // no argument: only the no-argument handler fits
    EXPECT_EQ(texts, (std::vector<std::string>{"Kettle"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"no-arg"}));
    // Both errors come from the second "Coins" broadcast, which has no value for the int and text
    // handlers.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Changes made by handlers while a broadcast runs.
TEST_F(EventCenterTest, ChangesDuringABroadcastFollowTheDocumentedRule) {
    int late = 0;
    EventCenter::AddListener("E", &ownerA, [&] {
        calls.push_back("adder");
        // Each run of this handler subscribes one more counter. The first broadcast adds one that
        // it does not call; the second calls that one and adds another, so late ends at 1.
        EventCenter::AddListener("E", &ownerB, [&] { ++late; });
    });
    EventCenter::AddListener("E", &ownerA, [&] {
        calls.push_back("remover");
        // The handler numbered 3 comes later in the same walk, so it must be skipped although it
        // was subscribed when the broadcast began.
        EventCenter::RemoveListener("E", &ownerA, 3);
    });
    EventCenter::AddListener("E", &ownerA, Record("removed"), 3);
    EventCenter::AddListener("E", &ownerA, [&] {
        calls.push_back("self-removing");
        EventCenter::RemoveListener("E", &ownerA, 4);  // removes itself while running
        // This line still uses what the handler captured, so a handler must stay alive until it
        // returns, even after its subscription is gone.
        calls.push_back("still running");
    }, 4);

    EventCenter::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "remover", "self-removing", "still running"}));
    EXPECT_EQ(late, 0);  // added during the broadcast: first called by the next one

    calls.clear();
    EventCenter::Broadcast("E");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "remover"}));
    EXPECT_EQ(late, 1);
}

TEST_F(EventCenterTest, ABroadcastFromAHandlerRunsNestedAndTheOuterOneContinues) {
    EventCenter::AddListener("Outer", &ownerA, [&] {
        calls.push_back("outer1");
        EventCenter::Broadcast("Inner");
    });
    EventCenter::AddListener("Outer", &ownerA, Record("outer2"));
    EventCenter::AddListener("Inner", &ownerB, [&] {
        calls.push_back("inner");
        // Drops both "Outer" handlers while the first is still on the call stack. The outer walk
        // must carry on from there and find nothing left to run.
        EventCenter::RemoveAllListeners(&ownerA);  // outer2 must not run now
    });
    EventCenter::Broadcast("Outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner"}));
}

TEST_F(EventCenterTest, TheSameEventBroadcastFromItsOwnHandlerKeepsBothWalksCorrect) {
    int depth = 0;
    EventCenter::AddListener("E", &ownerA, [&] {
        calls.push_back("first@" + std::to_string(depth));
        // Only the outermost call enters the branch. The nested one sees depth 1 and skips it,
        // which ends the recursion.
        if (depth++ == 0) {
            EventCenter::AddListener("E", &ownerB, Record("added"));
            EventCenter::Broadcast("E");  // sees "added"; the outer walk does not
            // Runs after the nested walk has already called this handler, so it appears once in
            // the list: the inner walk reaches it and the outer one does not.
            EventCenter::RemoveListener("E", &ownerA, 1);
        }
    });
    EventCenter::AddListener("E", &ownerA, Record("removed-by-outer"), 1);
    EventCenter::AddListener("E", &ownerA, Record("last"));
    EventCenter::Broadcast("E");
    // The outer walk gives "first@0", the nested one gives the next four, and the outer one ends
    // with "last". It leaves out "added", which was subscribed after it began.
    EXPECT_EQ(calls, (std::vector<std::string>{"first@0", "first@1", "removed-by-outer", "last", "added", "last"}));
    EXPECT_EQ(EventCenter::ListenerCount("E"), 3);
}

TEST_F(EventCenterTest, RemoveAllListenersAndResetDropSubscriptions) {
    EventCenter::AddListener("E1", &ownerA, Record("a1"));
    EventCenter::AddListener("E2", &ownerA, Record("a2"), 5);
    EventCenter::AddListener("E1", &ownerB, Record("b"));
    // Removes by owner across event names and numbers, so "a1" and the numbered "a2" both go and
    // only "b" is left.
    EventCenter::RemoveAllListeners(&ownerA);
    EventCenter::Broadcast("E1");
    EventCenter::Broadcast("E2");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    // The process reset from inside a broadcast: nothing later in that broadcast runs.
    calls.clear();
    EventCenter::AddListener("E1", &ownerA, [&] {
        calls.push_back("resetter");
        // Clears the subscriptions while the broadcast is walking them, including that of the
        // handler now running. The handler "b" subscribed earlier, so it has already run.
        engine::ProcessState::ResetAll();
    });
    EventCenter::AddListener("E1", &ownerA, Record("after reset"));
    EventCenter::Broadcast("E1");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "resetter"}));
    EXPECT_EQ(EventCenter::ListenerCount("E1"), 0);
}

}  // namespace
