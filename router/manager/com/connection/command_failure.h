#pragma once
// Why a device command failed, as far as the connection could tell: one
// cause and a detail (a port's path, the group that owns it, the network's
// reason for clearing a call) and, for some causes, an extra text. The connection notes the first cause it sees
// during a command; the entry points put the cause's text below the
// command's error text, so the manager's windows and bvtool's error line
// tell the user what went wrong and what to do about it.
#include <cstdint>

#include <wx/string.h>

namespace bv {

enum class FailureCause {
    None,            // nothing known (the log has whatever there is)
    PortMissing,     // detail: the port's path
    PortPermission,  // detail: the port's path; extra: the group that owns it
    PortBusy,        // detail: the port's path
    PortUnusable,    // detail: the port's path; extra: the system's reason
    NoAnswer,        // the device never answered
    HungUp,          // the line hung up or the adapter was unplugged
    Stalled,         // the device answered, then stopped during the transfer
    DeviceRefused,   // the device ended or refused the link or the data channel
    Incomplete,      // the device ended a read before all of the data came
    CapiLibrary,     // detail: the loader's reason
    CapiController,  // detail: the CAPI info value or the controller number
    IsdnNotAnswered, // detail: the network's cause as text
    IsdnBusy,        // detail: the network's cause as text
    IsdnRejected,    // detail: the network's (or the adapter's) cause as text
};

struct CommandFailure
{
    FailureCause cause = FailureCause::None;
    wxString detail;
    wxString extra;

    bool Known() const { return cause != FailureCause::None; }
};

// The user's text of a cause: what happened, then what to do (translated;
// empty for FailureCause::None).
wxString DescribeFailure(const CommandFailure& failure);

// The command's error text with the cause's text below it.
wxString FailureText(const wxString& firstLine, const CommandFailure& failure);

// The network's reason of a DISCONNECT_IND (CAPI 0x34xx: an ISDN cause; 0x33xx:
// a protocol error of the line) or the adapter's info of a CONNECT_CONF, as a
// cause: busy, not answered or rejected, with a text naming the reason.
CommandFailure IsdnClearingFailure(std::uint16_t reason);

// A short name for a cause, for the log ("port missing", "no answer", ...).
const char* FailureCauseName(FailureCause cause);

} // namespace bv
