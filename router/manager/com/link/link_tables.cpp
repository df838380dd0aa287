/*
 * Holds the link's behaviour as data: kActions lists each action's steps, and kTransitions maps an
 * event, a set of states and a selector to an action and a next state. Find scans the rows in
 * order and returns the first match, and a selector of -1 matches any. NextState turns the
 * relative codes Same, Clear, Busy, RejSent and RejCleared into a state from the current one;
 * other values are absolute states.
 */
#include "com/link/link_tables.h"

namespace bv::linktab {

// clang-format off
const Step kActions[kActionCount][kMaxSteps] = {
    /* A0  */ {VrInc, Retries0, StopT1, Ack, Next, Deliver},
    /* A1  */ {VrInc, RrF, Retries0, StopT1, Ack, Deliver},
    /* A2  */ {VrInc, Ack, RestartT1, Retries0, Next, Deliver},
    /* A3  */ {VrInc, RrF, RestartT1, Retries0, Ack, Deliver},
    /* A4  */ {VrInc, RrF, StopT1, Deliver, Down},
    /* A5  */ {RrF, Retries0, StopT1, Ack},
    /* A6  */ {RejF, Retries0, StopT1, Ack},
    /* A7  */ {RrF, RestartT1, Retries0, Ack},
    /* A8  */ {RejF, RestartT1, Retries0, Ack},
    /* A9  */ {Rej, Retries0, StopT1, Ack},
    /* A10 */ {Ua, Reset, StopT1, Up},
    /* A11 */ {Ua, Discard, ZeroVars, StopT1},
    /* A12 */ {Ua, Discard, StopT1, Down},
    /* A13 */ {Rej, RestartT1, Retries0, Ack},
    /* A14 */ {VrInc, StopT1, Deliver, Down},
    /* A15 */ {RrF, StopT1, Down},
    /* A16 */ {Retries0, StopT1, Ack},
    /* A17 */ {RestartT1, Retries0, Ack},
    /* A18 */ {RestartT1, Retries0, Ack, GoBack},
    /* A19 */ {Ua, FreeUnacked, ZeroVars, StopT1},
    /* A20 */ {Reset, StopT1, Up},
    /* A21 */ {Disc, Retries0, RestartT1},
    /* A22 */ {Discard, StopT1, Down},
    /* A23 */ {RrF, Retries0, Ack, GoBack},
    /* A24 */ {RejF, Retries0, Ack, GoBack},
    /* A25 */ {VrInc, Next, Deliver},
    /* A26 */ {VrInc, RrF, Deliver},
    /* A27 */ {Rej, StopT1, Down},
    /* A28 */ {Sabm, Retries0, RestartT1},
    /* A29 */ {Ua, Reset, Up},
    /* A30 */ {RejF, StopT1, Down},
    /* A31 */ {Sabm, RetriesInc, RestartT1},
    /* A32 */ {RrPoll, RetriesInc, RestartT1},
    /* A33 */ {Disc, RetriesInc, RestartT1},
    /* A34 */ {Retries0, Ack, GoBack},
    /* A35 */ {StopT1, Down},
    /* A36 */ {RejF},
    /* A37 */ {Ack, GoBack},
    /* A38 */ {RrF},
    /* A39 */ {Rej},
    /* A40 */ {Up},
    /* A41 */ {Down},
    /* A42 */ {Dm},
};

using E = LinkEvent;
// Mask of state 1, the kS25 states and state 6, used by rows that apply to every state but 0.
constexpr std::uint8_t kS1To6 = S(1) | kS25 | S(6);
// A row with X changes only the state; Raise runs no steps for it.
constexpr std::int8_t X = kNoAction;

// Rows are tried in order. Keep-alive round: T1Expired in state 2 with retries below N2 has
// selector 0, so A32 sends an RR poll, counts a retry and restarts T1. The peer's RR response with
// F=1 acknowledging everything has selector 4, so A16 sets retries 0, stops T1 and acknowledges,
// and Clear keeps state 2. The fourth expiry without an answer finds retries 3, selector 1, and
// A35 takes the link down.
const Transition kTransitions[] = {
    // event         states        sel  action next
    {E::Open,        S(0),         -1,  28,  1},
    {E::Open,        kS25,         -1,  40,  Same},
    {E::Close,       S(0),         -1,  41,  Same},
    {E::Close,       S(1) | kS25,  -1,  21,  6},
    {E::Abort,       kS1To6,       -1,  22,  0},
    {E::DataQueued,  S(0),         -1,  28,  1},
    {E::Sabm,        S(0),         -1,  29,  2},
    {E::Sabm,        S(1),         -1,  10,  2},
    {E::Sabm,        kS25,          0,  11,  2},
    {E::Sabm,        kS25,          1,  19,  2},
    {E::Ua,          S(1),         -1,  20,  2},
    {E::Ua,          S(6),         -1,  35,  0},
    {E::Dm,          S(6),         -1,  35,  0},
    {E::Disc,        S(0),         -1,  42,  Same},
    {E::Disc,        kS1To6,       -1,  12,  0},
    {E::T1Expired,   S(1),          0,  31,  Same},
    {E::T1Expired,   S(1),          1,  41,  0},
    {E::T1Expired,   kS25,          0,  32,  Same},
    {E::T1Expired,   kS25,          1,  35,  0},
    {E::T1Expired,   S(6),          0,  33,  Same},
    {E::T1Expired,   S(6),          1,  35,  0},

    // RR: selector = 8 × command + 4 × P/F + N(R) result
    {E::Rr,          kS25,          0,  16,  Clear},
    {E::Rr,          kS25,          4,  16,  Clear},
    {E::Rr,          kS25,          8,  16,  Clear},
    {E::Rr,          kS25,          1,  17,  Clear},
    {E::Rr,          kS25,          9,  17,  Clear},
    {E::Rr,          kS25,          5,  18,  Clear},
    {E::Rr,          kS25,          2,  X,   Clear},
    {E::Rr,          kS25,         10,  X,   Clear},
    {E::Rr,          kS25,          6,  37,  Clear},
    {E::Rr,          kS23,         12,   5,  Clear},
    {E::Rr,          kS45,         12,   6,  Clear},
    {E::Rr,          kS23,         13,   7,  Clear},
    {E::Rr,          kS45,         13,   8,  Clear},
    {E::Rr,          kS23,         14,  38,  Clear},
    {E::Rr,          kS45,         14,  36,  Clear},
    {E::Rr,          kS25,          3,  35,  0},
    {E::Rr,          kS25,          7,  35,  0},
    {E::Rr,          kS25,         11,  35,  0},
    {E::Rr,          kS25,         15,  15,  0},

    // RNR: as RR, remote busy
    {E::Rnr,         kS25,          0,  16,  Busy},
    {E::Rnr,         kS25,          4,  16,  Busy},
    {E::Rnr,         kS25,          8,  16,  Busy},
    {E::Rnr,         kS25,          1,  17,  Busy},
    {E::Rnr,         kS25,          9,  17,  Busy},
    {E::Rnr,         kS25,          5,  17,  Busy},
    {E::Rnr,         kS25,          2,  X,   Busy},
    {E::Rnr,         kS25,         10,  X,   Busy},
    {E::Rnr,         kS25,          6,  X,   Busy},
    {E::Rnr,         kS23,         12,   5,  Busy},
    {E::Rnr,         kS45,         12,   6,  Busy},
    {E::Rnr,         kS23,         13,   7,  Busy},
    {E::Rnr,         kS45,         13,   8,  Busy},
    {E::Rnr,         kS23,         14,  38,  Busy},
    {E::Rnr,         kS45,         14,  36,  Busy},
    {E::Rnr,         kS25,          3,  35,  0},
    {E::Rnr,         kS25,          7,  35,  0},
    {E::Rnr,         kS25,         11,  35,  0},
    {E::Rnr,         kS25,         15,  15,  0},

    // REJ: selector = 4 × (N(R) invalid) + 2 × command + P/F. An invalid
    // N(R) ends the link as it does for RR.
    {E::Rej,         kS25,          0,  34,  Clear},
    {E::Rej,         kS25,          1,  34,  Clear},
    {E::Rej,         kS25,          2,  34,  Clear},
    {E::Rej,         kS23,          3,  23,  Clear},
    {E::Rej,         kS45,          3,  24,  Clear},
    {E::Rej,         kS25,          4,  35,  0},
    {E::Rej,         kS25,          5,  35,  0},
    {E::Rej,         kS25,          6,  35,  0},
    {E::Rej,         kS25,          7,  15,  0},

    // I: selector = 4 × N(R) result + 2 × (N(S) = V(R)) + P
    {E::Info,        kS23,          0,   9,  RejSent},
    {E::Info,        kS45,          0,  16,  Same},
    {E::Info,        kS23,          1,   6,  RejSent},
    {E::Info,        kS45,          1,   5,  Same},
    {E::Info,        kS25,          2,   0,  RejCleared},
    {E::Info,        kS25,          3,   1,  RejCleared},
    {E::Info,        kS23,          4,  13,  RejSent},
    {E::Info,        kS45,          4,  17,  Same},
    {E::Info,        kS23,          5,   8,  RejSent},
    {E::Info,        kS45,          5,   7,  Same},
    {E::Info,        kS25,          6,   2,  RejCleared},
    {E::Info,        kS25,          7,   3,  RejCleared},
    {E::Info,        kS23,          8,  39,  RejSent},
    {E::Info,        kS45,          8,  X,   Same},
    {E::Info,        kS23,          9,  36,  RejSent},
    {E::Info,        kS45,          9,  38,  Same},
    {E::Info,        kS25,         10,  25,  RejCleared},
    {E::Info,        kS25,         11,  26,  RejCleared},
    {E::Info,        kS23,         12,  27,  0},
    {E::Info,        kS45,         12,  35,  0},
    {E::Info,        kS23,         13,  30,  0},
    {E::Info,        kS45,         13,  15,  0},
    {E::Info,        kS25,         14,  14,  0},
    {E::Info,        kS25,         15,   4,  0},
};
// clang-format on

const int kTransitionCount = static_cast<int>(sizeof(kTransitions) / sizeof(kTransitions[0]));

const Transition* Find(LinkEvent event, int state, int selector)
{
    // A state outside 0..6 matches nothing, so Raise ignores the event.
    if (state < 0 || state > 6)
        return nullptr;
    for (const Transition& t : kTransitions) {
        // The state must be in the row's mask, and a row's selector must equal the computed one
        // unless it is -1.
        if (t.event == event && (t.states & S(state)) && (t.selector < 0 || t.selector == selector))
            return &t;
    }
    return nullptr;
}

// Maps a row's next-state code to an actual state, given the state the event arrived in.
int NextState(std::int8_t next, int state)
{
    switch (next) {
    case Same:
        return state;
    // Leaves remote busy but keeps a sent reject: 5 becomes 4, 3 becomes 2.
    case Clear:
        return (state == 4 || state == 5) ? 4 : 2;
    // Enters remote busy and keeps a sent reject: 4 becomes 5, 2 becomes 3.
    case Busy:
        return (state == 4 || state == 5) ? 5 : 3;
    // Marks a reject as sent and keeps remote busy: 3 becomes 5, 2 becomes 4.
    case RejSent:
        return (state == 3) ? 5 : 4;
    // Clears a sent reject and keeps remote busy: 5 becomes 3, 4 becomes 2.
    case RejCleared:
        return (state == 3 || state == 5) ? 3 : 2;
    // Any other value is an absolute state, such as 0, 1, 2 or 6 in the rows.
    default:
        return next;
    }
}

} // namespace bv::linktab
