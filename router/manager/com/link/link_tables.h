#pragma once
// The link's tables as data: the transitions and the actions' steps.
#include <cstdint>

#include "com/link/link_control.h"

namespace bv::linktab {

// Steps of the actions, applied in the order listed.
enum Step : std::uint8_t {
    End = 0,
    VrInc,        // V(R)+1
    RrF,          // RR response with the final bit, N(R) = V(R)
    RejF,         // REJ response with the final bit
    Rej,          // REJ response
    Ua,           // UA response
    Dm,           // DM response
    Disc,         // DISC command
    Sabm,         // SABM command
    RrPoll,       // RR command with the poll bit
    Retries0,
    RetriesInc,
    StopT1,
    RestartT1,
    Ack,          // free acknowledged payloads up to the frame's N(R), V(A) = N(R)
    Next,         // next queued payload if the window allows, else an RR response
    Deliver,      // hand the information bytes up
    Up,
    Down,
    Reset,        // V(S), V(A), V(R), retries 0; k = 2
    Discard,      // free the send queue and the unacknowledged list
    ZeroVars,     // V(S), V(A), V(R) 0
    FreeUnacked,  // free the unacknowledged list
    GoBack,       // unacknowledged payloads back to the queue front, V(S) = N(R)
};

constexpr int kActionCount = 43;
constexpr int kNoAction = -1;
constexpr int kMaxSteps = 7;

// Steps of action A<n>, terminated by End. A22 is the abort row (event 6).
extern const Step kActions[kActionCount][kMaxSteps];

// Next-state codes besides the states 0..6.
enum Next : std::int8_t {
    Same = -1,
    Clear = -2,       // RR/REJ: 2,3 → 2; 4,5 → 4
    Busy = -3,        // RNR: 2,3 → 3; 4,5 → 5
    RejSent = -4,     // 2 → 4, 3 → 5
    RejCleared = -5,  // 2,4 → 2; 3,5 → 3
};

constexpr std::uint8_t S(int s) { return static_cast<std::uint8_t>(1u << s); }
constexpr std::uint8_t kS23 = S(2) | S(3);
constexpr std::uint8_t kS45 = S(4) | S(5);
constexpr std::uint8_t kS25 = kS23 | kS45;

struct Transition
{
    LinkEvent event;
    std::uint8_t states;  // bit mask of states the row applies to
    std::int8_t selector; // -1: any
    std::int8_t action;   // kNoAction: nothing
    std::int8_t next;     // 0..6 or a Next code
};

extern const Transition kTransitions[];
extern const int kTransitionCount;

// The row for (event, state, selector), or null when the event is ignored.
const Transition* Find(LinkEvent event, int state, int selector);
// The next state a row gives from a state.
int NextState(std::int8_t next, int state);

} // namespace bv::linktab
