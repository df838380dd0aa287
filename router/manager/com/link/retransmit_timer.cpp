/*
 * Runs a one-shot timeout on a thread of its own. SetTimeout stores the milliseconds and bumps a
 * generation count under the mutex. Run waits on the condition variable until that deadline passes
 * or a newer generation appears. When a deadline passes unchanged, Run clears the timeout and
 * calls the callback with the mutex released.
 */
#include "com/link/retransmit_timer.h"

#include <chrono>

namespace bv {

RetransmitTimer::RetransmitTimer(Callback callback) : m_callback(std::move(callback))
{
    m_thread = std::thread([this] { Run(); });
}

RetransmitTimer::~RetransmitTimer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        ++m_generation;
    }
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RetransmitTimer::SetTimeout(unsigned ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeout = ms;
    ++m_generation;
    m_cond.notify_all();
}

void RetransmitTimer::CancelTimeout()
{
    SetTimeout(0);
}

void RetransmitTimer::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_running) {
        const unsigned long generation = m_generation;
        if (m_timeout == 0) {
            m_cond.wait(lock, [&] { return !m_running || m_generation != generation; });
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeout);
        // A set or cancel (a new generation) restarts the wait with the new value;
        // spurious wake-ups do not.
        const bool signalled = m_cond.wait_until(lock, deadline,
            [&] { return !m_running || m_generation != generation; });
        if (signalled)
            continue;
        // Clearing the timeout before the callback makes the timer fire once. A SetTimeout made
        // from inside the callback arms it again, because Run re-reads m_timeout after relocking.
        m_timeout = 0;
        lock.unlock();
        if (m_callback)
            m_callback();
        lock.lock();
    }
}

} // namespace bv
