#pragma once
// Test plumbing for links run in-process: a virtual clock whose timers fire
// only when the test advances it, and a one-way line that carries bytes and
// can drop or flip chosen bytes, or random ones with a fixed seed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "com/link/retransmit_timer.h"

namespace bvsim {

class VirtualClock
{
public:
    class Timer : public bv::TimeoutTimer
    {
    public:
        Timer(VirtualClock& clock, std::function<void()> callback) : m_clock(clock), m_callback(std::move(callback)) {}
        void SetTimeout(unsigned ms) override;
        void CancelTimeout() override { m_armed = false; }
        bool Armed() const { return m_armed; }
        std::uint64_t Deadline() const { return m_deadline; }
        unsigned LastTimeout() const { return m_lastTimeout; }
        void SetCallback(std::function<void()> cb) { m_callback = std::move(cb); }

    private:
        friend class VirtualClock;
        VirtualClock& m_clock;
        std::function<void()> m_callback;
        bool m_armed = false;
        std::uint64_t m_deadline = 0;
        unsigned m_lastTimeout = 0;
    };

    // The timer lives as long as the clock.
    Timer& CreateTimer(std::function<void()> callback = nullptr);
    std::uint64_t Now() const { return m_now; }
    // Advances to the earliest armed deadline and fires that timer (disarmed
    // first, as a one-shot). False when no timer is armed.
    bool FireNext();

private:
    std::uint64_t m_now = 0;
    std::vector<std::unique_ptr<Timer>> m_timers;
};

class FaultyLine
{
public:
    using Sink = std::function<void(const std::uint8_t*, std::size_t)>;

    // Bytes written into the line; faults are applied here by position
    // (0-based count of all bytes ever pushed).
    void Push(const std::uint8_t* data, std::size_t size);
    // Hands everything queued to the sink, one byte at a time when
    // byteByByte is set; returns the number of bytes handed over.
    std::size_t Pump(const Sink& sink, bool byteByByte = false);
    bool Empty() const { return m_queue.empty(); }

    void DropAt(std::size_t position) { m_drop.insert(position); }
    void FlipAt(std::size_t position, std::uint8_t mask = 0x01) { m_flip[position] = mask; }
    // Random faults per byte with a fixed seed.
    void SetRandomFaults(std::uint32_t seed, double dropRate, double flipRate);
    // Everything pushed so far, before faults (for checking the wire format).
    const std::vector<std::uint8_t>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    std::size_t Position() const { return m_position; }
    std::size_t Faults() const { return m_faults; }

private:
    std::vector<std::uint8_t> m_queue;
    std::vector<std::uint8_t> m_log;
    std::size_t m_position = 0;
    std::size_t m_faults = 0;
    std::set<std::size_t> m_drop;
    std::map<std::size_t, std::uint8_t> m_flip;
    bool m_random = false;
    std::mt19937 m_rng;
    double m_dropRate = 0, m_flipRate = 0;
};

} // namespace bvsim
