#pragma once
// One-shot timeout timers. TimeoutTimer is what the link (and the direct CAPI
// supervision) arm and disarm; RetransmitTimer is the real one: a thread of
// its own with a mutex and a condition variable that calls its callback only
// after releasing its own mutex, so the caller's lock (the link lock) and the
// timer mutex are never taken in opposite orders.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace bv {

class TimeoutTimer
{
public:
    virtual ~TimeoutTimer() = default;
    // Arms the timer for ms milliseconds from now (0 disarms), replacing any
    // running timeout.
    virtual void SetTimeout(unsigned ms) = 0;
    virtual void CancelTimeout() = 0;
};

class RetransmitTimer : public TimeoutTimer
{
public:
    using Callback = std::function<void()>;

    // The thread starts at once and waits for a timeout.
    explicit RetransmitTimer(Callback callback);
    // Stops the thread and waits for it. Must not be called from the callback.
    ~RetransmitTimer() override;

    void SetTimeout(unsigned ms) override;
    void CancelTimeout() override;

private:
    void Run();

    Callback m_callback;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    unsigned m_timeout = 0;        // ms, 0 = none
    unsigned long m_generation = 0;  // bumped by every set or cancel
    bool m_running = true;
    std::thread m_thread;
};

} // namespace bv
