// Comparing two configurations field by field, with the page labels and value
// texts the user sees (the vocabulary's and the printout's texts).
#include "config/config_diff.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/report.h"

namespace bv {
namespace {

// A page label without its mnemonic and without a printout label's ": ".
wxString Label(const wxString& text)
{
    // Drops each '&' that has a following character and keeps that character, so "&&" leaves one
    // '&'. Then trailing blanks and one trailing ':' go. Example: "&Eingestellte Vorwahl: "
    // becomes "Eingestellte Vorwahl".
    wxString s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wxT('&') && i + 1 < text.size())
            ++i;
        s += text[i];
    }
    s.Trim();
    if (s.EndsWith(wxT(":")))
        s.RemoveLast();
    return s;
}
// Translates first and strips afterwards, so the translated text's mnemonic and colon go too.
wxString Label(const char* german) { return Label(BV_TR(german)); }

wxString Number(unsigned long n) { return wxString::Format(wxT("%lu"), n); }
// Zero-padded upper-case hex with a fixed digit count: Hex(0x30000, 8) gives "0x00030000".
wxString Hex(unsigned long n, int digits) { return wxString::Format(wxT("0x%0*lX"), digits, n); }
wxString Text(const std::string& cp1252) { return FromCp1252(cp1252); }

// The bytes of a block that differ outside the mask bits, as
// "0x011=05 0x184=12" (the first eight, then "...").
void ByteDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t size, const std::uint8_t* mask,
                     wxString* before, wxString* after)
{
    // A byte counts only when it differs in a bit the mask leaves clear: 0x05 against 0x07 under
    // mask 0x02 is no difference. The ninth difference appends " ..." to both texts and ends the
    // scan; with no difference both texts stay as given, and Add then shows nothing.
    int shown = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t ignored = mask ? mask[i] : 0;
        if (((a[i] ^ b[i]) & std::uint8_t(~ignored)) == 0)
            continue;
        if (shown == 8) {
            *before += wxT(" ...");
            *after += wxT(" ...");
            return;
        }
        const wxString sep = shown++ ? wxT(" ") : wxT("");
        *before += sep + wxString::Format(wxT("0x%03zX=%02X"), i, a[i]);
        *after += sep + wxString::Format(wxT("0x%03zX=%02X"), i, b[i]);
    }
}

// The header bytes that never count: the device's running state (its clock,
// the statistics of the last call and of all calls, the last attempted
// provider), which changes with every call and every read.
std::array<std::uint8_t, kHeaderSize> RunningStateMask()
{
    // Starts from all zero bytes; cover sets whole bytes to 0xFF so that ByteDifferences ignores
    // them. The second range runs from lastCallProvider up to, but not including, deviceType.
    std::array<std::uint8_t, kHeaderSize> m{};
    auto cover = [&m](std::size_t off, std::size_t n) { std::fill_n(m.begin() + off, n, std::uint8_t(0xFF)); };
    cover(hdr::deviceClock, 4);
    cover(hdr::lastCallProvider, hdr::deviceType - hdr::lastCallProvider);  // last call, totals
    cover(hdr::lastAttemptProvider, 2);
    return m;
}

// One provider tariff record by meaning.
struct Tariff
{
    wxString prefix, name;
    bool hidden = false;
};

// The records of one provider number, by tariff code; repeated codes keep
// their order.
using TariffMap = std::map<std::pair<unsigned, int>, Tariff>;

std::map<unsigned, TariffMap> ProvidersByNumber(const DeviceConfig& c)
{
    std::map<unsigned, TariffMap> out;
    std::map<std::pair<unsigned, unsigned>, int> seen;
    for (int i = 0; i < c.GetProviderCount(); ++i) {
        const unsigned n = c.GetProviderNumber(i), flags = c.GetProviderFlags(i);
        // The low 15 bits of the flags are the tariff code, and the top bit marks a record passed
        // over in the choice.
        const unsigned code = flags & 0x7FFF;
        Tariff t;
        t.prefix = c.GetProviderPrefix(i);
        t.name = c.GetProviderName(i);
        t.hidden = (flags & 0x8000) != 0;
        // seen counts the earlier records with the same number and code, so a second record with
        // code 3 gets key (3, 1) instead of replacing (3, 0).
        out[n][{code, seen[{n, code}]++}] = t;
    }
    return out;
}

// The provider page's text of the chosen tariff.
wxString TariffChoiceText(const DeviceConfig& c, unsigned n)
{
    // Codes 0 and 1 are texted without a record. Other codes take the name of this number's first
    // record with that code, and a code with no record shows as two digits, for example "07".
    const unsigned chosen = c.GetProviderTariff(int(n));
    if (chosen <= 1)
        return GetTariffChoiceText(chosen, wxString());
    for (int i = 0; i < c.GetProviderCount(); ++i)
        if (c.GetProviderNumber(i) == n && (c.GetProviderFlags(i) & 0x7FFF) == chosen)
            return GetTariffChoiceText(chosen, c.GetProviderName(i));
    return wxString::Format(wxT("%02u"), chosen);
}

class Comparer
{
public:
    Comparer(const DeviceConfig& a, const DeviceConfig& b, const MoneyConventions& money, const DiffOptions& options)
        : m_a(a), m_b(b), m_money(money), m_options(options), m_headerMask(RunningStateMask())
    {
        // Only when both sides have a comparable store are the telephone-system pages compared by
        // meaning. The mask starts with the running state and grows as lines cover their bytes.
        m_bothStores = StoreComparable(a) && StoreComparable(b);
    }

    std::vector<ConfigDifference> Run();

private:
    bool Add(DiffPage page, const wxString& item, const wxString& before, const wxString& after,
             DiffKind kind = DiffKind::Setting)
    {
        // Equal texts add no line, even when the bytes behind them differ; the result tells the
        // caller whether a line was added.
        if (before == after)
            return false;
        m_out.push_back({page, item, before, after, kind});
        return true;
    }
    // Compares one value taken from each side by the same function.
    template <class F>
    bool Field(DiffPage page, const wxString& item, F value)
    {
        return Add(page, item, value(m_a), value(m_b));
    }
    // A value of the header: when its line is there, its bytes (the bits of
    // `bits` in each) are accounted for; otherwise they are compared as bytes.
    template <class F>
    void HeaderField(DiffPage page, const wxString& item, F value, std::size_t offset, std::size_t size,
                     std::uint8_t bits = 0xFF)
    {
        // Bytes are covered only when a line was added, so bytes that differ behind an equal text
        // are left for HeaderBytes.
        if (Field(page, item, value))
            Cover(offset, size, bits);
    }
    void Cover(std::size_t offset, std::size_t size, std::uint8_t bits = 0xFF)
    {
        // Ranges are clipped at the header's end.
        for (std::size_t i = offset; i < offset + size && i < kHeaderSize; ++i)
            m_headerMask[i] |= bits;
    }
    // A flag of routerFlags.
    void RouterFlag(DiffPage page, const char* label, unsigned mask)
    {
        // Every flag shown lives in the low byte.
        HeaderField(page, Label(label), [mask](const DeviceConfig& c) { return GetYesNoText(c.GetRouterFlag(mask)); },
                    hdr::routerFlags, 1, std::uint8_t(mask));
    }
    wxString Amount(unsigned amount) const { return FormatPageAmount(amount, m_money); }
    bool Sending() const { return m_options.scope == DiffScope::Send; }
    // A dial-plan store that can be read by meaning: the type has one and it
    // passes its check (a damaged one would read as empty).
    static bool StoreComparable(const DeviceConfig& c)
    {
        const DialPlanStore& s = c.GetDialPlanStore();
        // A type without a store geometry, or a store that fails its check, leaves the main block
        // to be compared as bytes.
        return s.HasBlock() && DialPlanStore::GeometryFor(c.GetDeviceType()) && s.CheckInvariants();
    }
    // Whether both have a dial-plan store, so the telephone-system pages are
    // compared.
    bool BothStores() const { return m_bothStores; }

    void DeviceInfo();
    void RouterSettings();
    void Charges();
    void Numbers();
    void TariffChoices();
    void HeaderBytes();
    void MainBlock();
    void ProviderList();
    void WordTable();
    void Extensions();
    void NumberingPlan();
    void PbxSettings();
    void PbxHeaderFields();
    void Msns();
    void NumberSlots(DiffPage page);

    const DeviceConfig& m_a;
    const DeviceConfig& m_b;
    const MoneyConventions& m_money;
    const DiffOptions m_options;
    bool m_bothStores = false;
    std::array<std::uint8_t, kHeaderSize> m_headerMask;
    std::vector<ConfigDifference> m_out;
};

void Comparer::DeviceInfo()
{
    const DiffPage p = DiffPage::DeviceInfo;
    // Shows "name (code)", or the bare code when the type has no name.
    HeaderField(p, Label("Gerätetyp"), [](const DeviceConfig& c) {
        const wxString name = c.GetDeviceTypeName();
        const wxString code = Number(c.GetDeviceType());
        return name.empty() ? code : name + wxT(" (") + code + wxT(")");
    }, hdr::deviceType, 2);
    // The text names bits 2 and 3; the others are compared as bytes.
    HeaderField(p, Label("Leistungsmerkmale"), [](const DeviceConfig& c) { return c.GetFeatureText(); },
                hdr::featureFlags, 1, 0x0C);
    HeaderField(p, Label("Interne Seriennummer"), [](const DeviceConfig& c) { return c.GetSerialNumber(); },
                hdr::serialNumber, hdr::pstringSlot);
    // %x uses only the locale's date picture, so a date whose time of day alone differs adds no
    // line, and its bytes are left for HeaderBytes.
    HeaderField(p, Label("Produktionsdatum (wenn bekannt)"),
                [](const DeviceConfig& c) { return c.GetProductionDate().Format(L"%x"); }, hdr::productionDate, 4);
    HeaderField(p, Label("Letztes Update"), [](const DeviceConfig& c) { return c.GetLastUpdateDate().Format(L"%x"); },
                hdr::lastUpdateDate, 4);
}

void Comparer::RouterSettings()
{
    const DiffPage p = DiffPage::RouterSettings;
    HeaderField(p, Label("&Least-Cost-Router aktiv"),
                [](const DeviceConfig& c) { return GetYesNoText(c.IsLcrActive()); }, hdr::lcrActive, 1);
    HeaderField(p, Label("Aktiviert, Benutzer-Profil"),
                [](const DeviceConfig& c) { return GetRoutingProfileName(c.GetRoutingProfileIndex()); },
                hdr::routingProfile, 2);
    HeaderField(p, Label("&Wiederholungen pro Anbieter"),
                [](const DeviceConfig& c) { return Number(c.GetMaxAttempts()); }, hdr::maxAttempts, 2);
    HeaderField(p, Label("Anzeige&funktion (Anbieter etc.)"),
                [](const DeviceConfig& c) { return GetDisplayModeName(c.GetDisplayMode()); }, hdr::displayMode, 1);
    RouterFlag(p, "A&nbieter bei Anwahl ansagen", rflag::announceProvider);
    RouterFlag(p, "&ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen", rflag::ignoreIsdnTime);
    HeaderField(p, Label("&Kommando-Einleitung (999)"), [](const DeviceConfig& c) { return c.GetCommandPrefix(); },
                hdr::commandPrefix, hdr::pstringSlot);
    HeaderField(p, Label("Amt-Präfi&x (leer = direktes Amt)"), [](const DeviceConfig& c) { return c.GetTrunkPrefix(); },
                hdr::trunkPrefixChar, 2);
    // The line type is two bits of routerFlags, and this line covers only those two.
    HeaderField(p, Label("Ans&chlusstyp"), [](const DeviceConfig& c) { return GetLineTypeName(c.GetLineType()); },
                hdr::routerFlags, 1, std::uint8_t(rflag::lineMultiDevice | rflag::linePointToPoint));
    RouterFlag(p, "Präfix des &Standardanbieters nicht vorwählen (Std: Aus)", rflag::noDefaultPrefix);
    // The telephone-system page shows it when both have one.
    if (!BothStores())
        RouterFlag(p, "ISDN-Bus wenn möglich d&eaktivieren (Standard: Aus).", rflag::deactivateBus);
}

void Comparer::Charges()
{
    const DiffPage p = DiffPage::Charges;
    // Both lines read the same two price bytes; Field does not cover them, so they are covered
    // below when either line appears.
    bool shown = Field(p, Label("Ge&bührenübertragung"), [](const DeviceConfig& c) {
        return GetChargeModeName(GetChargeModeOfPrice(c.GetChargeUnitPrice()));
    });
    shown |= Field(p, Label("&Euro je Puls"), [this](const DeviceConfig& c) {
        const unsigned price = c.GetChargeUnitPrice();
        // Prices 0 and 0xFFFF show as an empty amount.
        return price == 0 || price == 0xFFFF ? wxString() : Amount(price);
    });
    if (shown)
        Cover(hdr::chargeUnitPrice, 2);
}

void Comparer::Numbers()
{
    const DiffPage p = DiffPage::Numbers;
    HeaderField(p, Label("&Eingestellte Vorwahl"), [](const DeviceConfig& c) { return c.GetAreaCode(); }, hdr::areaCode,
                hdr::pstringSlot);
    HeaderField(p, Label("&Vertrags-Rufnummer"), [](const DeviceConfig& c) { return c.GetContractNumber(); },
                hdr::contractNumber, hdr::pstringSlot);
    HeaderField(p, Label("Programmier-MSN"), [](const DeviceConfig& c) { return c.GetProgrammingMsn(); },
                hdr::programmingMsn, hdr::pstringSlot);
}

// The provider label of a provider number: "Anbieter 12 (01012)" with the
// prefix of the first record found on either side.
wxString ProviderLabel(const DeviceConfig& a, const DeviceConfig& b, unsigned n)
{
    // The prefix comes from the first record with this number and a non-empty prefix, searched in
    // the first configuration before the second.
    wxString provider = wxString::Format(BV_TR("Anbieter %u"), n);
    for (const DeviceConfig* c : {&a, &b})
        for (int i = 0; i < c->GetProviderCount(); ++i)
            if (c->GetProviderNumber(i) == n && !c->GetProviderPrefix(i).empty())
                return provider + wxT(" (") + c->GetProviderPrefix(i) + wxT(")");
    return provider;
}

// The tariff chosen per provider number: a byte of the header, compared as
// that byte (its text names each side's own tariff).
void Comparer::TariffChoices()
{
    for (std::size_t n = 0; n < std::size_t(kProviderTariffCount); ++n) {
        // The raw tariff bytes decide: equal bytes give no line here, even when the records behind
        // them differ.
        if (m_a.GetProviderTariff(int(n)) == m_b.GetProviderTariff(int(n)))
            continue;
        wxString before = TariffChoiceText(m_a, unsigned(n)), after = TariffChoiceText(m_b, unsigned(n));
        if (before == after) {  // the same text for other bytes: say the codes
            before += wxString::Format(wxT(" (%02u)"), m_a.GetProviderTariff(int(n)));
            after += wxString::Format(wxT(" (%02u)"), m_b.GetProviderTariff(int(n)));
        }
        Add(DiffPage::Providers, ProviderLabel(m_a, m_b, unsigned(n)) + wxT(": ") + Label("Tarif"), before, after);
        // Each differing tariff byte is covered here, so HeaderBytes does not repeat it.
        Cover(hdr::providerTariff + n, 1);
    }
}

void Comparer::HeaderBytes()
{
    wxString before, after;
    // Run calls this after every header line, so the mask then holds the running state plus every
    // byte already shown.
    ByteDifferences(m_a.GetHeaderBlock(), m_b.GetHeaderBlock(), kHeaderSize, m_headerMask.data(), &before, &after);
    Add(DiffPage::DeviceInfo, BV_TR("Weitere Bytes (Kopfblock)"), before, after);
}

// The main block: by meaning where both hold a dial-plan store, then as
// bytes where no line accounts for the difference. A send transfers it only
// for the telephone-system types.
void Comparer::MainBlock()
{
    // On a send, only the first configuration's type decides whether the main block counts.
    if (Sending() && !m_a.IsPbx())
        return;
    // The line count before the store pages tells whether they found anything.
    const std::size_t lines = m_out.size();
    if (BothStores()) {
        Extensions();
        NumberingPlan();
        PbxSettings();
        NumberSlots(DiffPage::SpeedDials);
        NumberSlots(DiffPage::BlockedNumbers);
    }
    if (m_out.size() != lines)
        return;  // the store's lines account for its bytes
    wxString before, after;
    ByteDifferences(m_a.GetMainBlock(), m_b.GetMainBlock(), kMainSize, nullptr, &before, &after);
    // Without stores on both sides, the byte line goes under device info.
    Add(BothStores() ? DiffPage::PbxSettings : DiffPage::DeviceInfo, BV_TR("Weitere Bytes (Hauptblock)"), before,
        after);
}

// The provider list: read from the device, edited by no page and never sent.
void Comparer::ProviderList()
{
    const DiffPage p = DiffPage::Providers;
    const std::size_t first = m_out.size();
    // Records are grouped by provider number and keyed by (code, occurrence); every number and key
    // found on either side is compared.
    const auto pa = ProvidersByNumber(m_a), pb = ProvidersByNumber(m_b);
    std::set<unsigned> numbers;
    for (const auto& e : pa)
        numbers.insert(e.first);
    for (const auto& e : pb)
        numbers.insert(e.first);
    static const TariffMap none;
    const DiffKind k = DiffKind::ReadOnly;
    for (unsigned n : numbers) {
        const auto ia = pa.find(n), ib = pb.find(n);
        const TariffMap& ta = ia != pa.end() ? ia->second : none;
        const TariffMap& tb = ib != pb.end() ? ib->second : none;
        const wxString provider = ProviderLabel(m_a, m_b, n);
        std::set<std::pair<unsigned, int>> codes;
        for (const auto& e : ta)
            codes.insert(e.first);
        for (const auto& e : tb)
            codes.insert(e.first);
        for (const auto& code : codes) {
            const wxString item = provider + wxString::Format(BV_TR(", Tarif %02u"), code.first);
            const auto ra = ta.find(code), rb = tb.find(code);
            auto whole = [](const Tariff& t) { return t.prefix + wxT(" / ") + t.name; };
            // A record on one side only gives a single "prefix / name" line against
            // NotPresentText.
            if (ra == ta.end() || rb == tb.end()) {
                Add(p, item, ra == ta.end() ? NotPresentText() : whole(ra->second),
                    rb == tb.end() ? NotPresentText() : whole(rb->second), k);
                continue;
            }
            Add(p, item + wxT(": ") + BV_TR("Name"), ra->second.name, rb->second.name, k);
            Add(p, item + wxT(": ") + BV_TR("Präfix"), ra->second.prefix, rb->second.prefix, k);
            Add(p, item + wxT(": ") + BV_TR("Bei der Auswahl übergangen"), GetYesNoText(ra->second.hidden),
                GetYesNoText(rb->second.hidden), k);
        }
    }
    // Then the records as bytes: their order (the first record of a number
    // is the one a lookup finds), bytes behind the texts.
    if (m_out.size() == first) {
        wxString before, after;
        int shown = 0;
        const int count = std::min(m_a.GetProviderCount(), m_b.GetProviderCount());
        // Compares records at equal positions, up to the shorter list. The ninth differing byte
        // appends " ..." and ends both loops, since shown then exceeds 8. Records are numbered
        // from 1, for example "2:0x05=41".
        for (int i = 0; i < count && shown <= 8; ++i) {
            const auto& ra = *m_a.GetProviderRecord(i);
            const auto& rb = *m_b.GetProviderRecord(i);
            for (std::size_t off = 0; off < kProviderRecordSize && shown <= 8; ++off) {
                if (ra[off] == rb[off])
                    continue;
                if (shown++ == 8) {
                    before += wxT(" ...");
                    after += wxT(" ...");
                    break;
                }
                const wxString sep = before.empty() ? wxT("") : wxT(" ");
                before += sep + wxString::Format(wxT("%d:0x%02zX=%02X"), i + 1, off, ra[off]);
                after += sep + wxString::Format(wxT("%d:0x%02zX=%02X"), i + 1, off, rb[off]);
            }
        }
        Add(p, BV_TR("Weitere Bytes (Anbieter-Liste)"), before, after, k);
    }
    // With unfold set, or when nothing was found, the lines stay as they are.
    if (m_options.unfold || m_out.size() == first)
        return;
    // Folded: one line for the block.
    const std::size_t n = m_out.size() - first;
    // Folded, the block's lines are replaced by one line that gives their count, with each side's
    // record count as the before and after texts.
    m_out.resize(first);
    auto entries = [](const DeviceConfig& c) { return wxString::Format(BV_TR("Einträge: %d"), c.GetProviderCount()); };
    m_out.push_back({p, wxString::Format(BV_TR("Anbieter-Liste: %zu Unterschiede"), n), entries(m_a), entries(m_b), k});
}

// The word table with the OS version: read from the device, edited by no
// page and never sent.
void Comparer::WordTable()
{
    const DiffPage p = DiffPage::DeviceInfo;
    const DiffKind k = DiffKind::ReadOnly;
    std::vector<std::size_t> differing;
    for (std::size_t w = 0; w < kWordCount; ++w)
        if (m_a.GetWord(w) != m_b.GetWord(w))
            differing.push_back(w);
    if (differing.empty())
        return;
    // Unfolded: one line per differing word, with the OS version word under its own label.
    if (m_options.unfold) {
        for (std::size_t w : differing) {
            const wxString item = w == kOsVersionWord ? Label("Betriebssystem-Versionsnummer")
                                                      : wxString::Format(BV_TR("Wort %d der Worttabelle"), int(w));
            Add(p, item, Number(m_a.GetWord(w)), Number(m_b.GetWord(w)), k);
        }
        return;
    }
    wxString before, after;
    // Folded: up to six "index=value" pairs, then " ..."; the item counts all differing words and
    // notes whether the OS version word is among them.
    for (std::size_t i = 0; i < differing.size(); ++i) {
        if (i == 6) {
            before += wxT(" ...");
            after += wxT(" ...");
            break;
        }
        const std::size_t w = differing[i];
        const wxString sep = i ? wxT(" ") : wxT("");
        before += sep + wxString::Format(wxT("%zu=%u"), w, unsigned(m_a.GetWord(w)));
        after += sep + wxString::Format(wxT("%zu=%u"), w, unsigned(m_b.GetWord(w)));
    }
    wxString item = wxString::Format(BV_TR("Worttabelle: %zu Unterschiede"), differing.size());
    if (std::find(differing.begin(), differing.end(), kOsVersionWord) != differing.end())
        item += wxT(" ") + BV_TR("(mit BS-Version)");  // word 120
    // differing is not empty here, so the texts differ, and the line is pushed without Add's
    // equality check.
    m_out.push_back({p, item, before, after, k});
}

// The numbering-plan entries of one number as the printout shows them:
// internal numbers by port ("Analog 1", "ISDN [ZENTRALE]", "FERNÄNDERN"),
// the others by kind ("Amtsholung (Analog 1)", "Kennziffer 15").
wxString EntriesText(const DeviceConfig& c, const std::string& n, bool internal)
{
    // Sorted by port, then kind, so the text does not depend on the store's order.
    std::vector<std::pair<int, int>> entries;
    c.GetDialPlanStore().ListEntries(n, entries);
    std::sort(entries.begin(), entries.end(),
              [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
                  return std::make_pair(x.second, x.first) < std::make_pair(y.second, y.first);
              });
    wxString text;
    for (const auto& [kind, port] : entries) {
        // Keeps only the requested group: internal kinds for Extensions and the others for
        // NumberingPlan.
        if (DialPlanStore::IsInternalKind(kind) != internal)
            continue;
        // Port 0 means no port, and the entry is then named by its kind alone.
        const wxString portName = port ? c.GetPortName(port) : wxString();
        wxString entry;
        if (kind == DialPlanStore::kRemoteConfig)
            entry = BV_TR("FERNÄNDERN") + (port ? wxT(" ") + portName : wxString());
        else if (kind == DialPlanStore::kExtension)
            entry = port ? portName : GetEntryKindName(kind);
        else if (kind == DialPlanStore::kOperator)
            entry = (port ? portName + wxT(" ") : wxString()) + BV_TR("[ZENTRALE]");
        else {
            entry = GetEntryKindName(kind);
            // A kind without a name shows its number, for example "Kennziffer 15".
            if (entry.empty())
                entry = wxString::Format(BV_TR("Kennziffer %d"), kind);
            if (port)
                entry += wxT(" (") + portName + wxT(")");
        }
        text += (text.empty() ? wxT("") : wxT(", ")) + entry;
    }
    return text;
}

// The numbers both lists name, first's order, then the second's new ones.
std::vector<std::string> Union(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    // A union that keeps order; a number repeated within one list is also kept only once.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto* list : {&a, &b})
        for (const std::string& n : *list)
            if (seen.insert(n).second)
                out.push_back(n);
    return out;
}

void Comparer::Extensions()
{
    const DiffPage p = DiffPage::Extensions;
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    std::vector<std::string> la, lb;
    sa.ListInternalNumbers(la);
    sb.ListInternalNumbers(lb);
    std::uint32_t known = 0;
    // Collects the bits that have a label; the label with a negative bit stands for the two-bit
    // permission at bits 16 and 17 (0x30000).
    for (const ExtensionFlagLabel& f : ExtensionFlagLabels())
        known |= f.bit < 0 ? 0x30000u : 1u << f.bit;
    for (const std::string& n : Union(la, lb)) {
        const wxString number = wxString::Format(BV_TR("Durchwahl %s"), Text(n));
        const wxString ea = EntriesText(m_a, n, true), eb = EntriesText(m_b, n, true);
        // A number with entries on one side only gives a single line, and its detail lines are
        // skipped.
        if (ea.empty() || eb.empty()) {
            Add(p, number, ea.empty() ? NotPresentText() : ea, eb.empty() ? NotPresentText() : eb);
            continue;
        }
        Add(p, number, ea, eb);
        const wxString prefix = number + wxT(": ");
        const std::uint32_t fa = sa.GetExtensionFlags(n), fb = sb.GetExtensionFlags(n);
        for (const ExtensionFlagLabel& f : ExtensionFlagLabels()) {
            if (f.bit < 0)
                Add(p, prefix + Label(f.label), GetPermissionName(int((fa >> 16) & 3)),
                    GetPermissionName(int((fb >> 16) & 3)));
            else
                Add(p, prefix + Label(f.label), GetYesNoText((fa >> f.bit) & 1), GetYesNoText((fb >> f.bit) & 1));
        }
        // Flags that no label names are compared as one hex value of the remaining bits.
        Add(p, prefix + BV_TR("weitere Merkmale"), Hex(fa & ~known, 8), Hex(fb & ~known, 8));
        Add(p, prefix + Label(EmergencyLabel()), Text(sa.GetTextAttribute(n, DialPlanStore::kAttrEmergency)),
            Text(sb.GetTextAttribute(n, DialPlanStore::kAttrEmergency)));
        Add(p, prefix + Label(OutgoingMsnLabel()), Text(sa.GetTextAttribute(n, DialPlanStore::kAttrOutgoingMsn)),
            Text(sb.GetTextAttribute(n, DialPlanStore::kAttrOutgoingMsn)));
        // Diversion types 0, 1 and 2, each with its own label.
        for (int type = 0; type < 3; ++type)
            Add(p, prefix + Label(DiversionLabel(type)), Text(sa.GetDiversion(n, type)), Text(sb.GetDiversion(n, type)));
    }
}

void Comparer::NumberingPlan()
{
    std::vector<std::string> la, lb;
    m_a.GetDialPlanStore().ListOtherNumbers(la);
    m_b.GetDialPlanStore().ListOtherNumbers(lb);
    for (const std::string& n : Union(la, lb)) {
        const wxString ea = EntriesText(m_a, n, false), eb = EntriesText(m_b, n, false);
        // Numbering-plan lines are filed under the Extensions page.
        Add(DiffPage::Extensions, wxString::Format(BV_TR("Rufnummernplan %s"), Text(n)),
            ea.empty() ? NotPresentText() : ea, eb.empty() ? NotPresentText() : eb);
    }
}

void Comparer::PbxSettings()
{
    const DiffPage p = DiffPage::PbxSettings;
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    const std::uint32_t fa = sa.GetPbxFlags(), fb = sb.GetPbxFlags();
    // Bit 0 of the PBX flags selects the external line type, which is why the known set below
    // starts at 1.
    auto line = [](std::uint32_t f) { return Label(f & 1 ? "&Anlagenanschluss" : "&Mehrgeräte-Anschluss"); };
    Add(p, Label("Externer Anschluss"), line(fa), line(fb));
    Add(p, Label("&Stamm-Nummer (ohne Durchwahl)"), Text(sa.GetMainNumber()), Text(sb.GetMainNumber()));
    struct Bit
    {
        const char* label;
        std::uint32_t mask;
        bool inverted;
    };
    // For an inverted bit, a set bit reads as "no": with 0x4 set, WARTEMUSIK shows no.
    static const Bit bits[] = {{BV_TRN("INTERNER RUFTON"), 0x2, true},
                               {BV_TRN("HALTEN IM AMT"), 1u << 17, false},
                               {BV_TRN("WARTEMUSIK"), 0x4, true},
                               {BV_TRN("MFV CLIP"), 1u << 21, false}};
    std::uint32_t known = 1;
    for (const Bit& b : bits) {
        known |= b.mask;
        // Comparing "bit set" with inverted flips the reading for the inverted bits.
        Add(p, Label(b.label), GetYesNoText(((fa & b.mask) != 0) != b.inverted),
            GetYesNoText(((fb & b.mask) != 0) != b.inverted));
    }
    Add(p, Label("Einheit &für einen Gebührenpuls (z.B. 0,06)"), Amount(sa.GetChargeUnit()), Amount(sb.GetChargeUnit()));
    // The PIN is secret: only whether it changed.
    if (sa.GetPin() != sb.GetPin())
        Add(p, Label("&PIN eingeben"), wxT("****"), BV_TR("geändert"));
    // Words 3 to 11 and the flags no page shows are carried unchanged.
    wxString before = Hex(fa & ~known, 8), after = Hex(fb & ~known, 8);
    // Words 3 to 11 follow the unknown flags as four-digit hex, so a change anywhere among them
    // gives one combined line.
    for (std::size_t w = 3; w <= 11; ++w) {
        before += wxT(" ") + Hex(sa.Word(w), 4);
        after += wxT(" ") + Hex(sb.Word(w), 4);
    }
    Add(p, BV_TR("Weitere Anlagen-Einstellungen"), before, after);
    // MSNs belong to the telephone-system page, so their lines follow its settings.
    Msns();
}

// The telephone-system page's settings that live in the header.
void Comparer::PbxHeaderFields()
{
    const DiffPage p = DiffPage::PbxSettings;
    HeaderField(p, Label("Ansa&gen-Sprache"),
                [](const DeviceConfig& c) { return GetAnnouncementLanguageName(c.GetAnnouncementLanguage()); },
                hdr::announcementLanguage, 1);
    HeaderField(p, Label("Interne(n) ISDN-&Bus(se) wenn möglich deaktivieren"),
                [](const DeviceConfig& c) { return GetYesNoText(c.GetRouterFlag(rflag::deactivateBus)); },
                hdr::routerFlags, 1, std::uint8_t(rflag::deactivateBus));
}

void Comparer::Msns()
{
    const DiffPage p = DiffPage::PbxSettings;
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    std::vector<std::string> la, lb;
    sa.ListMsns(la);
    sb.ListMsns(lb);
    // The sets tell whether an MSN exists on each side, and Union gives the order.
    const std::set<std::string> ina(la.begin(), la.end()), inb(lb.begin(), lb.end());
    auto assigned = [](const DialPlanStore& s, const std::string& msn) {
        std::vector<std::string> list;
        s.ListAssigned(msn, list);
        // Sorted, so the same assigned numbers in a different order give no line.
        std::sort(list.begin(), list.end());
        wxString text;
        for (const std::string& n : list)
            text += (text.empty() ? wxT("") : wxT(", ")) + Text(n);
        return text;
    };
    for (const std::string& m : Union(la, lb)) {
        const wxString msn = wxString::Format(BV_TR("MSN %s"), Text(m));
        // An MSN on one side only shows its assigned numbers against NotPresentText.
        if (!ina.count(m) || !inb.count(m)) {
            Add(p, msn, ina.count(m) ? assigned(sa, m) : NotPresentText(),
                inb.count(m) ? assigned(sb, m) : NotPresentText());
            continue;
        }
        Add(p, msn + wxT(": ") + Label("&Zugeordnete Teiln."), assigned(sa, m), assigned(sb, m));
        // Only bit 0 of the busy value is compared.
        Add(p, msn + wxT(": ") + Label("Bese&tzt melden"), GetYesNoText(sa.GetMsnBusy(m) & 1),
            GetYesNoText(sb.GetMsnBusy(m) & 1));
    }
}

void Comparer::NumberSlots(DiffPage page)
{
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    const bool speed = page == DiffPage::SpeedDials;
    // Slots are compared up to the smaller count; each line is labelled by its zero-based index,
    // for example "03".
    const int count = std::min(speed ? sa.GetSpeedDialCount() : sa.GetBlockedNumberCount(),
                               speed ? sb.GetSpeedDialCount() : sb.GetBlockedNumberCount());
    for (int i = 0; i < count; ++i) {
        const std::string x = speed ? sa.GetSpeedDial(i) : sa.GetBlockedNumber(i);
        const std::string y = speed ? sb.GetSpeedDial(i) : sb.GetBlockedNumber(i);
        Add(page, wxString::Format(wxT("%02d"), i), Text(x), Text(y));
    }
}

std::vector<ConfigDifference> Comparer::Run()
{
    // The settings, each by meaning; the header's remaining bytes after
    // them, since they are what no line accounts for.
    DeviceInfo();
    RouterSettings();
    Charges();
    Numbers();
    TariffChoices();
    if (BothStores())
        PbxHeaderFields();
    MainBlock();
    // Must follow every HeaderField, TariffChoices and PbxHeaderFields call, since it reports only
    // the bytes their lines left uncovered.
    HeaderBytes();
    // A send transfers neither the provider list nor the word table, so they are compared only in
    // other scopes.
    if (!Sending()) {
        ProviderList();
        WordTable();
    }
    // Settings in tree order, then the read-only data; within a page the
    // order of the comparison. The device type goes first, so two types are
    // said before anything else.
    std::stable_sort(m_out.begin(), m_out.end(), [](const ConfigDifference& x, const ConfigDifference& y) {
        // The sort is stable, so lines keep the comparison's order within each kind and page; kind
        // and page sort in their enum order.
        return std::make_pair(x.kind, x.page) < std::make_pair(y.kind, y.page);
    });
    auto type = std::find_if(m_out.begin(), m_out.end(),
                             [](const ConfigDifference& d) { return d.page == DiffPage::DeviceInfo && d.item == Label("Gerätetyp"); });
    // rotate moves the device-type line to the front and shifts the lines before it back by one,
    // in their order.
    if (type != m_out.end())
        std::rotate(m_out.begin(), type, type + 1);
    return m_out;
}

} // namespace

wxString GetDiffPageLabel(DiffPage page, bool isPbx)
{
    switch (page) {
    case DiffPage::Extensions: return BV_TR("Durchwahlen");
    case DiffPage::PbxSettings: return BV_TR("Anlagenkonfiguration");
    case DiffPage::SpeedDials: return BV_TR("Kurzwahlen");
    case DiffPage::BlockedNumbers: return BV_TR("Sperrnummern");
    // The device-info page takes a different caption for telephone-system types.
    case DiffPage::DeviceInfo: return isPbx ? BV_TR("Least Cost Router") : BV_TR("Information");
    case DiffPage::RouterSettings: return BV_TR("Konfiguration");
    case DiffPage::Charges: return BV_TR("Gebühreneinstellungen");
    case DiffPage::Numbers: return BV_TR("Rufnummern");
    case DiffPage::Providers: return BV_TR("Anbieter-Einstellungen");
    }
    return wxString();
}

const char* GetDiffPageKey(DiffPage page)
{
    switch (page) {
    case DiffPage::Extensions: return "extensions";
    case DiffPage::PbxSettings: return "pbx-settings";
    case DiffPage::SpeedDials: return "speed-dials";
    case DiffPage::BlockedNumbers: return "blocked-numbers";
    case DiffPage::DeviceInfo: return "device-info";
    case DiffPage::RouterSettings: return "router-settings";
    case DiffPage::Charges: return "charges";
    case DiffPage::Numbers: return "numbers";
    case DiffPage::Providers: return "providers";
    }
    return "";
}

wxString NotPresentText() { return BV_TR("(nicht vorhanden)"); }

wxString GetDiffGroupLabel(const ConfigDifference& diff, bool isPbx)
{
    const wxString page = GetDiffPageLabel(diff.page, isPbx);
    // Read-only data gets " (nur gelesen)" after the page label, which sets its group apart from
    // the same page's settings.
    if (diff.kind == DiffKind::ReadOnly)
        return page + wxT(" ") + BV_TR("(nur gelesen)");
    return page;
}

std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b,
                                             const MoneyConventions& money, const DiffOptions& options)
{
    // Each call builds a fresh Comparer, so the mask and the lines start over every time.
    return Comparer(a, b, money, options).Run();
}

std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b, const DiffOptions& options)
{
    // Amounts are formatted with the current money conventions.
    return CompareConfigs(a, b, CurrentMoneyConventions(), options);
}

wxString FormatDifferences(const std::vector<ConfigDifference>& diffs, bool isPbx)
{
    wxString text;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        // A group header is written whenever page or kind changes, so Run's sorted order gives one
        // header per group, for example "Rufnummern" followed by "  Programmier-MSN: 123 -> 456".
        if (i == 0 || diffs[i].page != diffs[i - 1].page || diffs[i].kind != diffs[i - 1].kind)
            text += GetDiffGroupLabel(diffs[i], isPbx) + wxT("\n");
        text += wxT("  ") + diffs[i].item + wxT(": ") + diffs[i].before + wxT(" -> ") + diffs[i].after + wxT("\n");
    }
    return text;
}

} // namespace bv
