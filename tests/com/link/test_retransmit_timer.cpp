// The real retransmission timer thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "com/link/retransmit_timer.h"

using namespace std::chrono;

TEST(RetransmitTimer, FiresOnceAfterTheTimeout)
{
    std::atomic<int> fired{0};
    bv::RetransmitTimer t([&] { ++fired; });
    const auto start = steady_clock::now();
    t.SetTimeout(30);
    while (fired == 0 && steady_clock::now() - start < seconds(5))
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_EQ(fired, 1);
    EXPECT_GE(steady_clock::now() - start, milliseconds(30));
    std::this_thread::sleep_for(milliseconds(80));
    EXPECT_EQ(fired, 1) << "one shot";
}

TEST(RetransmitTimer, SetRestartsAndCancelStops)
{
    std::atomic<int> fired{0};
    bv::RetransmitTimer t([&] { ++fired; });
    // Generous margins: a loaded machine may oversleep.
    t.SetTimeout(300);
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(milliseconds(20));
        t.SetTimeout(300);  // restarted before it runs out
    }
    EXPECT_EQ(fired, 0);
    t.CancelTimeout();
    std::this_thread::sleep_for(milliseconds(400));
    EXPECT_EQ(fired, 0);
}

TEST(RetransmitTimer, CallbackMayTakeALockHeldByACallerOfSetTimeout)
{
    // The link holds its lock while it arms the timer, and the timer's
    // callback takes the link lock: the callback must run without the timer
    // mutex held, or this deadlocks.
    std::recursive_mutex linkLock;
    std::atomic<int> fired{0};
    bv::RetransmitTimer* self = nullptr;
    bv::RetransmitTimer t([&] {
        std::lock_guard<std::recursive_mutex> g(linkLock);
        ++fired;
        if (fired < 5)
            self->SetTimeout(1);  // re-arm from inside, as the link's T1 action does
    });
    self = &t;
    t.SetTimeout(1);
    const auto start = steady_clock::now();
    // The caller arms the timer under the link lock and keeps the lock past
    // the deadline, so the callback is due (and waits for the lock) while the
    // caller arms again; then the lock is let go long enough for the callback
    // to run. Re-arming in a tight loop instead would move the deadline ahead
    // for ever and starve the timer on a busy machine.
    while (fired < 5 && steady_clock::now() - start < seconds(5)) {
        {
            std::lock_guard<std::recursive_mutex> g(linkLock);
            t.SetTimeout(1);
            std::this_thread::sleep_for(milliseconds(3));
            t.SetTimeout(1);
        }
        std::this_thread::sleep_for(milliseconds(3));
    }
    EXPECT_GE(fired, 5);
}

TEST(RetransmitTimer, DestroyingAnArmedTimerDoesNotFire)
{
    std::atomic<int> fired{0};
    {
        bv::RetransmitTimer t([&] { ++fired; });
        t.SetTimeout(10000);
    }
    EXPECT_EQ(fired, 0);
}
