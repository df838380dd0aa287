/*
 * Runs in-process links under test control. Each VirtualClock timer holds a deadline on the
 * clock's own time, and that time moves forward only when FireNext runs the armed timer with the
 * earliest deadline. FaultyLine::Push logs each byte unchanged, applies the planned and random
 * faults by the byte's position, and queues the bytes that survive; Pump then hands the queue to a
 * sink.
 */
#include "support/devsim/sim_line.h"

#include <algorithm>
#include <limits>

namespace bvsim {

void VirtualClock::Timer::SetTimeout(unsigned ms)
{
    // A zero timeout only disarms; the last timeout and the old deadline stay as they were.
    if (ms == 0) {
        m_armed = false;
        return;
    }
    m_lastTimeout = ms;
    m_deadline = m_clock.m_now + ms;
    m_armed = true;
}

VirtualClock::Timer& VirtualClock::CreateTimer(std::function<void()> callback)
{
    m_timers.push_back(std::make_unique<Timer>(*this, std::move(callback)));
    return *m_timers.back();
}

bool VirtualClock::FireNext()
{
    Timer* next = nullptr;
    // The strict comparison means that, of timers with equal deadlines, the one created first
    // fires.
    for (auto& t : m_timers)
        if (t->m_armed && (!next || t->m_deadline < next->m_deadline))
            next = t.get();
    if (!next)
        return false;
    // The max keeps the clock from moving backwards.
    m_now = std::max(m_now, next->m_deadline);
    // The timer is disarmed before its callback runs, so the callback can arm it again with
    // SetTimeout.
    next->m_armed = false;
    if (next->m_callback)
        next->m_callback();
    return true;
}

void FaultyLine::Push(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i, ++m_position) {
        std::uint8_t b = data[i];
        m_log.push_back(b);
        // A byte can be both scheduled to drop and flipped; the log already holds it unchanged.
        bool drop = m_drop.count(m_position) != 0;
        auto flip = m_flip.find(m_position);
        if (flip != m_flip.end())
            b ^= flip->second;
        if (m_random) {
            std::uniform_real_distribution<double> u(0.0, 1.0);
            if (u(m_rng) < m_dropRate)
                drop = true;
            else if (u(m_rng) < m_flipRate)
                b ^= static_cast<std::uint8_t>(1u << (m_rng() % 8));
        }
        // A fault is counted only when the byte is dropped or actually changed, so a flip mask of
        // 0 counts nothing.
        if (drop || b != data[i])
            ++m_faults;
        if (!drop)
            m_queue.push_back(b);
    }
}

std::size_t FaultyLine::Pump(const Sink& sink, bool byteByByte)
{
    std::vector<std::uint8_t> bytes;
    // Swapping empties the queue before the sink runs, so bytes the sink pushes back into this
    // line wait for the next Pump.
    bytes.swap(m_queue);
    if (bytes.empty())
        return 0;
    if (byteByByte) {
        for (std::uint8_t b : bytes)
            sink(&b, 1);
    } else {
        sink(bytes.data(), bytes.size());
    }
    return bytes.size();
}

void FaultyLine::SetRandomFaults(std::uint32_t seed, double dropRate, double flipRate)
{
    m_random = true;
    m_rng.seed(seed);
    m_dropRate = dropRate;
    m_flipRate = flipRate;
}

} // namespace bvsim
