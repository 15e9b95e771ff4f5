/*
 * Checks when CopyQueue starts a copy, what it counts and what it logs, using a fake copier. A
 * Request starts a copy if the queue is idle and otherwise leaves one more copy due; CopyEnded
 * takes the result and starts the copy that is due. Nothing runs in the background: the tests call
 * CopyEnded themselves, so each state between two copies can be checked.
 */
#include "engine/platform/WebStorage.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

using engine::CopyQueue;

// A copier that starts nothing by itself: the test ends each copy.
struct FakeCopier {
    int started = 0;
    bool endAtOnce = false;  // a copier that finishes inside its start
    // The lambda captures this, so a FakeCopier has to stay where it was built. With endAtOnce
    // set, CopyEnded is called while the queue is still inside the call that started the copy.
    CopyQueue queue{[this] {
        ++started;
        if (endAtOnce) queue.CopyEnded(true);
    }};
};

TEST(CopyQueue, ChangesDuringACopyShareOneMoreCopy) {
    FakeCopier c;
    EXPECT_TRUE(c.queue.Idle());
    c.queue.Request();
    EXPECT_EQ(c.started, 1);
    EXPECT_FALSE(c.queue.Idle());
    for (int i = 0; i < 3; ++i) c.queue.Request();  // may have missed the running copy
    EXPECT_EQ(c.started, 1) << "one copy at a time";
    c.queue.CopyEnded(true);
    EXPECT_EQ(c.started, 2) << "one more copy takes the changes that came meanwhile";
    EXPECT_FALSE(c.queue.Idle());
    c.queue.CopyEnded(true);
    EXPECT_EQ(c.started, 2) << "nothing came during the second";
    EXPECT_TRUE(c.queue.Idle());
    EXPECT_EQ(c.queue.Copies(), 2);
    c.queue.Request();
    EXPECT_EQ(c.started, 3) << "a change after the last copy starts a new one";
}

TEST(CopyQueue, AChangeDuringTheFollowUpCopyGetsAnotherOne) {
    FakeCopier c;
    c.queue.Request();
    c.queue.Request();
    c.queue.CopyEnded(true);  // the follow-up starts
    c.queue.Request();        // and misses this one
    c.queue.CopyEnded(true);
    // One for the first request, one for the request during it, and one for the request during the
    // follow-up.
    EXPECT_EQ(c.started, 3);
    c.queue.CopyEnded(true);
    EXPECT_TRUE(c.queue.Idle());
    EXPECT_EQ(c.queue.Copies(), 3);
}

TEST(CopyQueue, AFailedCopyIsReportedOnceAndTheNextChangeCopiesAgain) {
    engine::LogCapture log;
    FakeCopier c;
    c.queue.Request();
    c.queue.Request();
    c.queue.CopyEnded(false);
    EXPECT_EQ(c.started, 2) << "the waiting change still gets its copy";
    c.queue.CopyEnded(false);
    EXPECT_TRUE(c.queue.Idle());
    // Both failed copies are counted although only one error is logged. Copies leaves failures
    // out, so it reads 1 after the later success.
    EXPECT_EQ(c.queue.Failures(), 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "one error for a run of failures";
    EXPECT_TRUE(log.Contains("browser's storage", engine::LogLevel::Error));
    c.queue.Request();
    c.queue.CopyEnded(true);
    EXPECT_EQ(c.queue.Copies(), 1);
    EXPECT_TRUE(log.Contains("works again", engine::LogLevel::Info));
}

TEST(CopyQueue, StrayEndsAndCopiersThatFinishAtOnce) {
    FakeCopier c;
    // No copy is running, so this end changes neither the count nor the idle state.
    c.queue.CopyEnded(true);  // from a copy started before a reset
    EXPECT_EQ(c.queue.Copies(), 0);
    EXPECT_TRUE(c.queue.Idle());
    c.endAtOnce = true;
    c.queue.Request();
    c.queue.Request();
    // Each copy ends inside its own Request, so the second Request finds the queue idle and starts
    // a copy directly.
    EXPECT_EQ(c.started, 2);
    EXPECT_EQ(c.queue.Copies(), 2);
    EXPECT_TRUE(c.queue.Idle());
    CopyQueue none;  // no copier: a desktop's saved files need no copy
    none.Request();
    EXPECT_TRUE(none.Idle());
    EXPECT_EQ(none.Copies(), 0);
}

}  // namespace
