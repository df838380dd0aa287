#pragma once
// Comparing two configurations by meaning: each difference names the page
// that shows the value, the item under the label the user sees there, and
// both values formatted as the page shows them (money, dates, choice texts).
// The running state of a device (its clock, the call statistics, the trace
// text) is not part of the configuration and never reported. Bytes no page
// shows are compared too and reported as one line per block, so two
// configurations without differences carry the same settings.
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

struct ConfigDifference
{
    DiffPage page;
    wxString item;    // e.g. "Wiederholungen pro Anbieter", "Durchwahl 21: ANKLOPFEN"
    wxString before;  // value in the first configuration; see NotPresentText()
    wxString after;   // value in the second
};

// The tree label of a page (translated); the device-information page is
// labelled by the device type of the configuration (isPbx).
wxString GetDiffPageLabel(DiffPage page, bool isPbx);
// A stable English key of the page for machine-readable output.
const char* GetDiffPageKey(DiffPage page);
// The value text of an item that exists in one configuration only.
wxString NotPresentText();

// The differences from a to b, grouped by page in tree order. Two device
// types: the first line says so and only what both types share is compared
// (the dial plan needs 1025/1026 on both sides).
std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b,
                                             const MoneyConventions& money);
// The same with the process locale's money conventions.
std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b);

// The differences as text, one line each under a line naming the page
// (the labels of `a`'s device type); nothing for no differences.
wxString FormatDifferences(const std::vector<ConfigDifference>& diffs, bool isPbx);

} // namespace bv
