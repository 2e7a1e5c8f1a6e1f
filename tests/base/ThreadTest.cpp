// The thread type: the work runs on another thread, owns what it was given, and has ended once the
// owner has joined it, by Join, by a second Start or by the owner's end.
#include "base/Thread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>

namespace {

TEST(Thread, TheWorkHasEndedOnceTheOwnerHasJoinedIt)
{
    enum class JoinedBy {
        Join,
        SecondStart,
        OwnersEnd
    };
    const JoinedBy cases[] = {JoinedBy::Join, JoinedBy::SecondStart, JoinedBy::OwnersEnd};
    for (JoinedBy by : cases) {
        SCOPED_TRACE(static_cast<int>(by));
        std::atomic<bool> ended(false);
        std::atomic<DWORD> ranOn(0);
        {
            Thread thread;
            ASSERT_TRUE(thread.Start([&] {
                ::Sleep(200);
                ranOn = ::GetCurrentThreadId();
                ended = true;
            }));
            EXPECT_TRUE(thread.IsStarted());
            if (by == JoinedBy::Join) thread.Join();
            if (by == JoinedBy::SecondStart) {
                ASSERT_TRUE(thread.Start([] {}));
            }
            if (by != JoinedBy::OwnersEnd) {
                EXPECT_TRUE(ended);
            }
        }
        EXPECT_TRUE(ended);
        EXPECT_NE(ranOn.load(), ::GetCurrentThreadId());
    }
}

TEST(Thread, TheWorkOwnsWhatItWasGiven)
{
    auto kept = std::make_shared<int>(7);
    std::weak_ptr<int> watch = kept;
    std::atomic<int> seen(0);
    Thread thread;
    ASSERT_TRUE(thread.Start([kept, &seen] { seen = *kept; }, 64 * 1024));
    kept.reset();
    thread.Join();
    EXPECT_EQ(seen.load(), 7);
    // Gone with the work, once it has run.
    EXPECT_TRUE(watch.expired());
    // A thread never started joins at once.
    Thread idle;
    EXPECT_FALSE(idle.IsStarted());
    idle.Join();
}

}  // namespace
