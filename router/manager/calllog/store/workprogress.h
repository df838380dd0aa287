#pragma once
// Progress of long call-log work (an export, the rows of a printout, the
// delete of many rows, a re-sort): the work reports how far it is and asks
// whether to go on. The page shows a dialog with a cancel button behind this
// interface; bvtool and the tests use it without a window.
//
// Work that stops because Update returned false leaves everything as it was
// before: no export file, no flag set, no row deleted, the old order.
#include <cstdint>

namespace bv {

// From this many rows on, the page shows its progress dialog.
constexpr std::int64_t kProgressDialogRows = 20000;

class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // done of total units so far (total 0: not known yet). Returns false
    // when the work is to stop. Called often; implementations keep it cheap.
    virtual bool Update(std::int64_t done, std::int64_t total) = 0;
};

// Asks progress (may be null: always go on) every `every` units, and at the
// end of the work.
class ProgressTicker
{
public:
    ProgressTicker(WorkProgress* progress, std::int64_t total, std::int64_t every = 4096)
        : m_progress(progress), m_total(total), m_every(every), m_next(every)
    {
    }

    // One more unit done; false once the work is to stop.
    bool Step()
    {
        ++m_done;
        if (!m_progress || m_done < m_next)
            return !m_stopped;
        m_next = m_done + m_every;
        return Ask();
    }
    // Asks now (before the first unit or at the end).
    bool Ask()
    {
        if (m_progress && !m_stopped && !m_progress->Update(m_done, m_total))
            m_stopped = true;
        return !m_stopped;
    }
    bool Stopped() const { return m_stopped; }
    std::int64_t Done() const { return m_done; }

private:
    WorkProgress* m_progress;
    std::int64_t m_total;
    std::int64_t m_every;
    std::int64_t m_next;
    std::int64_t m_done = 0;
    bool m_stopped = false;
};

} // namespace bv
