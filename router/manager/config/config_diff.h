#pragma once
// Comparing two configurations by meaning: each difference names the page
// that shows the value, the item under the label the user sees there, and
// both values formatted as the page shows them (amounts, dates, choice
// texts). The running state of a device (its clock, the call statistics, the
// trace text) is not part of the configuration and never reported.
//
// After the meaning the bytes: whatever differs in a block without a line
// of its own (a routing profile stored as 2 instead of 3, bytes behind a
// counted string's end, another layout of the dial-plan store) is reported
// as one "Weitere Bytes" line per block. So no differences means the blocks
// hold the same bytes, apart from the running state.
//
// Two scopes. DiffScope::Send compares exactly what a send transfers: the
// header block and, for a telephone system (the first configuration's type),
// the main block; the first configuration is the one sent. DiffScope::All
// adds what a read brings and no page edits nor a send transfers (provider
// list, word table with the OS version): listed after the settings as
// DiffKind::ReadOnly lines, folded into one line per block unless unfolded.
//
// One comparison serves bvtool diff and backup, the manager's compare dialog
// and the check before sending.
#include <string>
#include <vector>

#include <wx/string.h>

#include "config/vocabulary.h"

namespace bv {

class DeviceConfig;

// The pages in the order of the navigation tree.
enum class DiffPage
{
    Extensions,      // "Durchwahlen"
    PbxSettings,     // "Anlagenkonfiguration"
    SpeedDials,      // "Kurzwahlen"
    BlockedNumbers,  // "Sperrnummern"
    DeviceInfo,      // "Least Cost Router" (telephone systems) or "Information"
    RouterSettings,  // "Konfiguration"
    Charges,         // "Gebühreneinstellungen"
    Numbers,         // "Rufnummern"
    Providers,       // "Anbieter-Einstellungen"
};

// Settings (and their bytes) come first; data that no page edits and no
// send transfers follows.
enum class DiffKind
{
    Setting,
    ReadOnly,
};

struct ConfigDifference
{
    DiffPage page;
    wxString item;    // e.g. "Wiederholungen pro Anbieter", "Durchwahl 21: ANKLOPFEN"
    wxString before;  // value in the first configuration; see NotPresentText()
    wxString after;   // value in the second
    DiffKind kind = DiffKind::Setting;
};

enum class DiffScope
{
    All,   // everything a read brings (settings, provider list, word table)
    Send,  // what a send of the first configuration transfers
};

struct DiffOptions
{
    DiffScope scope = DiffScope::All;
    // The read-only blocks line by line instead of one line each.
    bool unfold = false;
};

// The tree label of a page (translated); the device-information page is
// labelled by the device type of the configuration (isPbx).
wxString GetDiffPageLabel(DiffPage page, bool isPbx);
// A stable English key of the page for machine-readable output.
const char* GetDiffPageKey(DiffPage page);
// The value text of an item that exists in one configuration only.
wxString NotPresentText();

// The group label of a line: the page's tree label, for read-only data
// followed by "(nur gelesen)" (no page edits it and no send transfers it).
wxString GetDiffGroupLabel(const ConfigDifference& diff, bool isPbx);

// The differences from a to b, grouped by page in tree order, read-only data
// last. Two device types: the first line says so; the dial plan is compared
// by meaning only with 1025/1026 on both sides, otherwise as bytes. A
// dial-plan store that fails its check is compared as bytes only (callers
// refuse such a file first: see IsDialPlanStoreSendable).
std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b,
                                             const MoneyConventions& money, const DiffOptions& options = {});
// The same with the process locale's money conventions.
std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b,
                                             const DiffOptions& options = {});

// The differences as text, one line each under a line naming its group
// (the labels of `a`'s device type); nothing for no differences.
wxString FormatDifferences(const std::vector<ConfigDifference>& diffs, bool isPbx);

} // namespace bv
