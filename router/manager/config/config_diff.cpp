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
wxString Label(const char* german) { return Label(BV_TR(german)); }

wxString Number(unsigned long n) { return wxString::Format(wxT("%lu"), n); }
wxString Hex(unsigned long n, int digits) { return wxString::Format(wxT("0x%0*lX"), digits, n); }
wxString Text(const std::string& cp1252) { return FromCp1252(cp1252); }

// The bytes of a block that differ, as "0x011=05 0x184=12" (first eight).
void ByteDifferences(const std::uint8_t* a, const std::uint8_t* b, std::size_t size, wxString* before,
                     wxString* after)
{
    int shown = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] == b[i])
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

// The header with every field a page shows (and the running state: clock,
// statistics) cleared: what is left is carried unchanged and compared as
// bytes.
std::array<std::uint8_t, kHeaderSize> CarriedHeaderBytes(const DeviceConfig& c, bool bothStores)
{
    std::array<std::uint8_t, kHeaderSize> h;
    std::copy_n(c.GetHeaderBlock(), kHeaderSize, h.begin());
    auto clear = [&h](std::size_t off, std::size_t n) { std::fill_n(h.begin() + off, n, std::uint8_t(0)); };
    clear(hdr::lcrActive, 1);
    clear(hdr::displayMode, 1);
    clear(hdr::routingProfile, 2);
    clear(hdr::trunkPrefixChar, 2);
    clear(hdr::chargeUnitPrice, 2);
    clear(hdr::deviceClock, 4);
    clear(hdr::featureFlags, 1);
    clear(hdr::serialNumber, hdr::pstringSlot);
    clear(hdr::contractNumber, hdr::pstringSlot);
    clear(hdr::programmingMsn, hdr::pstringSlot);
    clear(hdr::providerTariff, kProviderTariffCount);
    clear(hdr::lastCallProvider, hdr::deviceType - hdr::lastCallProvider);  // last call, totals
    clear(hdr::deviceType, 2);
    if (bothStores)  // shown on the telephone-system page
        clear(hdr::announcementLanguage, 1);
    clear(hdr::productionDate, 4);
    clear(hdr::lastUpdateDate, 4);
    clear(hdr::maxAttempts, 2);
    clear(hdr::commandPrefix, hdr::pstringSlot);
    clear(hdr::lastAttemptProvider, 2);
    clear(hdr::areaCode, hdr::pstringSlot);
    const unsigned shown = rflag::announceProvider | rflag::lineMultiDevice | rflag::linePointToPoint |
                           rflag::noDefaultPrefix | rflag::deactivateBus | rflag::ignoreIsdnTime;
    h[hdr::routerFlags] &= std::uint8_t(~shown);
    return h;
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
        const unsigned code = flags & 0x7FFF;
        Tariff t;
        t.prefix = c.GetProviderPrefix(i);
        t.name = c.GetProviderName(i);
        t.hidden = (flags & 0x8000) != 0;
        out[n][{code, seen[{n, code}]++}] = t;
    }
    return out;
}

// The provider page's text of the chosen tariff.
wxString TariffChoiceText(const DeviceConfig& c, unsigned n)
{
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
    Comparer(const DeviceConfig& a, const DeviceConfig& b, const MoneyConventions& money)
        : m_a(a), m_b(b), m_money(money)
    {
    }

    std::vector<ConfigDifference> Run();

private:
    void Add(DiffPage page, const wxString& item, const wxString& before, const wxString& after)
    {
        if (before != after)
            m_out.push_back({page, item, before, after});
    }
    // Compares one value taken from each side by the same function.
    template <class F>
    void Field(DiffPage page, const wxString& item, F value)
    {
        Add(page, item, value(m_a), value(m_b));
    }
    wxString Money(unsigned amount) const { return FormatMoney(amount, m_money); }
    // Whether both have a dial-plan store, so the telephone-system pages are
    // compared.
    bool BothStores() const { return m_a.GetDialPlanStore().HasBlock() && m_b.GetDialPlanStore().HasBlock(); }

    void DeviceInfo();
    void RouterSettings();
    void Charges();
    void Numbers();
    void Providers();
    void Extensions();
    void NumberingPlan();
    void PbxSettings();
    void Msns();
    void NumberSlots(DiffPage page);

    const DeviceConfig& m_a;
    const DeviceConfig& m_b;
    const MoneyConventions& m_money;
    std::vector<ConfigDifference> m_out;
};

void Comparer::DeviceInfo()
{
    const DiffPage p = DiffPage::DeviceInfo;
    Field(p, Label("Gerätetyp"), [](const DeviceConfig& c) {
        const wxString name = c.GetDeviceTypeName();
        const wxString code = Number(c.GetDeviceType());
        return name.empty() ? code : name + wxT(" (") + code + wxT(")");
    });
    Field(p, Label("Leistungsmerkmale"), [](const DeviceConfig& c) { return c.GetFeatureText(); });
    Field(p, Label("Interne Seriennummer"), [](const DeviceConfig& c) { return c.GetSerialNumber(); });
    Field(p, Label("Betriebssystem-Versionsnummer"), [](const DeviceConfig& c) { return Number(c.GetOsVersion()); });
    Field(p, Label("Produktionsdatum (wenn bekannt)"),
          [](const DeviceConfig& c) { return c.GetProductionDate().Format(L"%x"); });
    Field(p, Label("Letztes Update"), [](const DeviceConfig& c) { return c.GetLastUpdateDate().Format(L"%x"); });
    for (std::size_t w = 0; w < kWordCount; ++w) {
        if (w == kOsVersionWord)
            continue;
        Field(p, wxString::Format(BV_TR("Wort %d der Worttabelle"), int(w)),
              [w](const DeviceConfig& c) { return Number(c.GetWord(w)); });
    }
    const auto ha = CarriedHeaderBytes(m_a, BothStores()), hb = CarriedHeaderBytes(m_b, BothStores());
    wxString before, after;
    ByteDifferences(ha.data(), hb.data(), kHeaderSize, &before, &after);
    Add(p, BV_TR("Weitere Gerätedaten (Kopfblock)"), before, after);
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    if (!sa.HasBlock() && !sb.HasBlock()) {
        before.clear();
        after.clear();
        ByteDifferences(m_a.GetMainBlock(), m_b.GetMainBlock(), kMainSize, &before, &after);
        Add(p, BV_TR("Weitere Gerätedaten (Hauptblock)"), before, after);
    }
}

void Comparer::RouterSettings()
{
    const DiffPage p = DiffPage::RouterSettings;
    auto flag = [this, p](const char* label, unsigned mask) {
        Field(p, Label(label), [mask](const DeviceConfig& c) { return GetYesNoText(c.GetRouterFlag(mask)); });
    };
    Field(p, Label("&Least-Cost-Router aktiv"), [](const DeviceConfig& c) { return GetYesNoText(c.IsLcrActive()); });
    Field(p, Label("Aktiviert, Benutzer-Profil"),
          [](const DeviceConfig& c) { return GetRoutingProfileName(c.GetRoutingProfileIndex()); });
    Field(p, Label("&Wiederholungen pro Anbieter"), [](const DeviceConfig& c) { return Number(c.GetMaxAttempts()); });
    Field(p, Label("Anzeige&funktion (Anbieter etc.)"),
          [](const DeviceConfig& c) { return GetDisplayModeName(c.GetDisplayMode()); });
    flag("A&nbieter bei Anwahl ansagen", rflag::announceProvider);
    flag("&ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen", rflag::ignoreIsdnTime);
    Field(p, Label("&Kommando-Einleitung (999)"), [](const DeviceConfig& c) { return c.GetCommandPrefix(); });
    Field(p, Label("Amt-Präfi&x (leer = direktes Amt)"), [](const DeviceConfig& c) { return c.GetTrunkPrefix(); });
    Field(p, Label("Ans&chlusstyp"), [](const DeviceConfig& c) { return GetLineTypeName(c.GetLineType()); });
    flag("Präfix des &Standardanbieters nicht vorwählen (Std: Aus)", rflag::noDefaultPrefix);
    // The telephone-system page shows it when both have one.
    if (!BothStores())
        flag("ISDN-Bus wenn möglich d&eaktivieren (Standard: Aus).", rflag::deactivateBus);
}

void Comparer::Charges()
{
    const DiffPage p = DiffPage::Charges;
    Field(p, Label("Ge&bührenübertragung"), [](const DeviceConfig& c) {
        return GetChargeModeName(GetChargeModeOfPrice(c.GetChargeUnitPrice()));
    });
    Field(p, Label("&Euro je Puls"), [this](const DeviceConfig& c) {
        const unsigned price = c.GetChargeUnitPrice();
        return price == 0 || price == 0xFFFF ? wxString() : Money(price);
    });
}

void Comparer::Numbers()
{
    const DiffPage p = DiffPage::Numbers;
    Field(p, Label("&Eingestellte Vorwahl"), [](const DeviceConfig& c) { return c.GetAreaCode(); });
    Field(p, Label("&Vertrags-Rufnummer"), [](const DeviceConfig& c) { return c.GetContractNumber(); });
    Field(p, Label("Programmier-MSN"), [](const DeviceConfig& c) { return c.GetProgrammingMsn(); });
}

void Comparer::Providers()
{
    const DiffPage p = DiffPage::Providers;
    const auto pa = ProvidersByNumber(m_a), pb = ProvidersByNumber(m_b);
    std::set<unsigned> numbers;
    for (const auto& e : pa)
        numbers.insert(e.first);
    for (const auto& e : pb)
        numbers.insert(e.first);
    for (std::size_t n = 0; n < std::size_t(kProviderTariffCount); ++n)
        if (m_a.GetProviderTariff(int(n)) != m_b.GetProviderTariff(int(n)))
            numbers.insert(unsigned(n));
    static const TariffMap none;
    for (unsigned n : numbers) {
        const auto ia = pa.find(n), ib = pb.find(n);
        const TariffMap& ta = ia != pa.end() ? ia->second : none;
        const TariffMap& tb = ib != pb.end() ? ib->second : none;
        const TariffMap& named = ta.empty() ? tb : ta;
        wxString provider = wxString::Format(BV_TR("Anbieter %u"), n);
        if (!named.empty() && !named.begin()->second.prefix.empty())
            provider += wxT(" (") + named.begin()->second.prefix + wxT(")");
        if (n < unsigned(kProviderTariffCount))
            Add(p, provider + wxT(": ") + Label("Tarif"), TariffChoiceText(m_a, n), TariffChoiceText(m_b, n));
        std::set<std::pair<unsigned, int>> codes;
        for (const auto& e : ta)
            codes.insert(e.first);
        for (const auto& e : tb)
            codes.insert(e.first);
        for (const auto& code : codes) {
            const wxString item = provider + wxString::Format(BV_TR(", Tarif %02u"), code.first);
            const auto ra = ta.find(code), rb = tb.find(code);
            auto whole = [](const Tariff& t) { return t.prefix + wxT(" / ") + t.name; };
            if (ra == ta.end() || rb == tb.end()) {
                Add(p, item, ra == ta.end() ? NotPresentText() : whole(ra->second),
                    rb == tb.end() ? NotPresentText() : whole(rb->second));
                continue;
            }
            Add(p, item + wxT(": ") + BV_TR("Name"), ra->second.name, rb->second.name);
            Add(p, item + wxT(": ") + BV_TR("Präfix"), ra->second.prefix, rb->second.prefix);
            Add(p, item + wxT(": ") + BV_TR("Bei der Auswahl übergangen"), GetYesNoText(ra->second.hidden),
                GetYesNoText(rb->second.hidden));
        }
    }
}

// The numbering-plan entries of one number as the printout shows them:
// internal numbers by port ("Analog 1", "ISDN [ZENTRALE]", "FERNÄNDERN"),
// the others by kind ("Amtsholung (Analog 1)", "Kennziffer 15").
wxString EntriesText(const DeviceConfig& c, const std::string& n, bool internal)
{
    std::vector<std::pair<int, int>> entries;
    c.GetDialPlanStore().ListEntries(n, entries);
    std::sort(entries.begin(), entries.end(),
              [](const std::pair<int, int>& x, const std::pair<int, int>& y) {
                  return std::make_pair(x.second, x.first) < std::make_pair(y.second, y.first);
              });
    wxString text;
    for (const auto& [kind, port] : entries) {
        if (DialPlanStore::IsInternalKind(kind) != internal)
            continue;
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
    for (const ExtensionFlagLabel& f : ExtensionFlagLabels())
        known |= f.bit < 0 ? 0x30000u : 1u << f.bit;
    for (const std::string& n : Union(la, lb)) {
        const wxString number = wxString::Format(BV_TR("Durchwahl %s"), Text(n));
        const wxString ea = EntriesText(m_a, n, true), eb = EntriesText(m_b, n, true);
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
        Add(p, prefix + BV_TR("weitere Merkmale"), Hex(fa & ~known, 8), Hex(fb & ~known, 8));
        Add(p, prefix + Label(EmergencyLabel()), Text(sa.GetTextAttribute(n, DialPlanStore::kAttrEmergency)),
            Text(sb.GetTextAttribute(n, DialPlanStore::kAttrEmergency)));
        Add(p, prefix + Label(OutgoingMsnLabel()), Text(sa.GetTextAttribute(n, DialPlanStore::kAttrOutgoingMsn)),
            Text(sb.GetTextAttribute(n, DialPlanStore::kAttrOutgoingMsn)));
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
    auto line = [](std::uint32_t f) { return Label(f & 1 ? "&Anlagenanschluss" : "&Mehrgeräte-Anschluss"); };
    Add(p, Label("Externer Anschluss"), line(fa), line(fb));
    Add(p, Label("&Stamm-Nummer (ohne Durchwahl)"), Text(sa.GetMainNumber()), Text(sb.GetMainNumber()));
    struct Bit
    {
        const char* label;
        std::uint32_t mask;
        bool inverted;
    };
    static const Bit bits[] = {{BV_TRN("INTERNER RUFTON"), 0x2, true},
                               {BV_TRN("HALTEN IM AMT"), 1u << 17, false},
                               {BV_TRN("WARTEMUSIK"), 0x4, true},
                               {BV_TRN("MFV CLIP"), 1u << 21, false}};
    std::uint32_t known = 1;
    for (const Bit& b : bits) {
        known |= b.mask;
        Add(p, Label(b.label), GetYesNoText(((fa & b.mask) != 0) != b.inverted),
            GetYesNoText(((fb & b.mask) != 0) != b.inverted));
    }
    Add(p, Label("Einheit &für einen Gebührenpuls (z.B. 0,06)"), Money(sa.GetChargeUnit()), Money(sb.GetChargeUnit()));
    // The PIN is secret: only whether it changed.
    if (sa.GetPin() != sb.GetPin())
        Add(p, Label("&PIN eingeben"), wxT("****"), BV_TR("geändert"));
    Field(p, Label("Ansa&gen-Sprache"),
          [](const DeviceConfig& c) { return GetAnnouncementLanguageName(c.GetAnnouncementLanguage()); });
    Field(p, Label("Interne(n) ISDN-&Bus(se) wenn möglich deaktivieren"),
          [](const DeviceConfig& c) { return GetYesNoText(c.GetRouterFlag(rflag::deactivateBus)); });
    // Words 3 to 11 and the flags no page shows are carried unchanged.
    wxString before = Hex(fa & ~known, 8), after = Hex(fb & ~known, 8);
    for (std::size_t w = 3; w <= 11; ++w) {
        before += wxT(" ") + Hex(sa.Word(w), 4);
        after += wxT(" ") + Hex(sb.Word(w), 4);
    }
    Add(p, BV_TR("Weitere Anlagen-Einstellungen"), before, after);
    Msns();
}

void Comparer::Msns()
{
    const DiffPage p = DiffPage::PbxSettings;
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    std::vector<std::string> la, lb;
    sa.ListMsns(la);
    sb.ListMsns(lb);
    const std::set<std::string> ina(la.begin(), la.end()), inb(lb.begin(), lb.end());
    auto assigned = [](const DialPlanStore& s, const std::string& msn) {
        std::vector<std::string> list;
        s.ListAssigned(msn, list);
        std::sort(list.begin(), list.end());
        wxString text;
        for (const std::string& n : list)
            text += (text.empty() ? wxT("") : wxT(", ")) + Text(n);
        return text;
    };
    for (const std::string& m : Union(la, lb)) {
        const wxString msn = wxString::Format(BV_TR("MSN %s"), Text(m));
        if (!ina.count(m) || !inb.count(m)) {
            Add(p, msn, ina.count(m) ? assigned(sa, m) : NotPresentText(),
                inb.count(m) ? assigned(sb, m) : NotPresentText());
            continue;
        }
        Add(p, msn + wxT(": ") + Label("&Zugeordnete Teiln."), assigned(sa, m), assigned(sb, m));
        Add(p, msn + wxT(": ") + Label("Bese&tzt melden"), GetYesNoText(sa.GetMsnBusy(m) & 1),
            GetYesNoText(sb.GetMsnBusy(m) & 1));
    }
}

void Comparer::NumberSlots(DiffPage page)
{
    const DialPlanStore& sa = m_a.GetDialPlanStore();
    const DialPlanStore& sb = m_b.GetDialPlanStore();
    const bool speed = page == DiffPage::SpeedDials;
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
    if (BothStores()) {
        Extensions();
        NumberingPlan();
        PbxSettings();
        NumberSlots(DiffPage::SpeedDials);
        NumberSlots(DiffPage::BlockedNumbers);
    }
    DeviceInfo();
    RouterSettings();
    Charges();
    Numbers();
    Providers();
    // Tree order; within a page the order of the comparison. The device type
    // goes first, so two types are said before anything else.
    std::stable_sort(m_out.begin(), m_out.end(), [](const ConfigDifference& x, const ConfigDifference& y) {
        return x.page < y.page;
    });
    auto type = std::find_if(m_out.begin(), m_out.end(),
                             [](const ConfigDifference& d) { return d.page == DiffPage::DeviceInfo && d.item == Label("Gerätetyp"); });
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

std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b,
                                             const MoneyConventions& money)
{
    return Comparer(a, b, money).Run();
}

std::vector<ConfigDifference> CompareConfigs(const DeviceConfig& a, const DeviceConfig& b)
{
    return CompareConfigs(a, b, CurrentMoneyConventions());
}

wxString FormatDifferences(const std::vector<ConfigDifference>& diffs, bool isPbx)
{
    wxString text;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        if (i == 0 || diffs[i].page != diffs[i - 1].page)
            text += GetDiffPageLabel(diffs[i].page, isPbx) + wxT("\n");
        text += wxT("  ") + diffs[i].item + wxT(": ") + diffs[i].before + wxT(" -> ") + diffs[i].after + wxT("\n");
    }
    return text;
}

} // namespace bv
