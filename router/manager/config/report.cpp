// The configuration printout. The text is built in cp1252, one byte per
// column, so widths are counted exactly as the printout shows them.
#include "config/report.h"

#include <algorithm>

#include <wx/config.h>

#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"

namespace bv {
namespace {

std::string Cp(const wxString& s) { return ToCp1252(s); }

// A device date in the locale's picture, without a zone and without
// passing the fields through any time-zone arithmetic.
std::string FormatDate(const DeviceTime& t, const wchar_t* format)
{
    return Cp(t.Format(format));
}

// Collects lines; a line is built field by field from column 2.
class Writer
{
public:
    std::vector<std::string> lines;

    // Pads or cuts the label to w-1 columns with dots and adds one blank, so a label always fills
    // exactly w columns; "TYP" at w=20 becomes "TYP", 16 dots and a blank.
    void Label(const std::string& text, std::size_t w)
    {
        std::string t = text.substr(0, w - 1);
        t.resize(w - 1, '.');
        m_line += t;
        m_line += ' ';
    }
    // A value is never cut: a text longer than its field widens it (the
    // line then runs past 80 characters, its "*" right after the text).
    void Value(const std::string& text, std::size_t w)
    {
        std::string t = text;
        if (t.size() < w)
            t.resize(w, ' ');
        m_line += t;
    }
    // A text of parts joined by blanks in a field of width w: when it is
    // longer, it breaks between parts onto continuation lines that start at
    // the field's column (a part longer than the field is kept whole).
    void Wrapped(const std::vector<std::string>& parts, std::size_t w)
    {
        // End resets the line to the two-column "* " border, so column-2 blanks on a continuation
        // line put its text back under this field's first column.
        const std::size_t column = m_line.size();
        std::string text;
        for (const std::string& part : parts) {
            if (part.empty())
                continue;
            // A break happens only after some text is collected, so a first part longer than w
            // stays on this line whole. With w=56, 50 collected columns and a 10-column part give
            // 61 > 56, so the part starts a continuation line.
            if (!text.empty() && text.size() + 1 + part.size() > w) {
                Value(text, w);
                End();
                Raw(std::string(column - 2, ' '));
                text.clear();
            }
            text += (text.empty() ? "" : " ") + part;
        }
        // Writes the last collected piece; when every part is empty this writes w blanks.
        Value(text, w);
    }
    void YesNo(bool yes, std::size_t w) { Value(Cp(GetYesNoText(yes)), w); }
    void Raw(const std::string& text) { m_line += text; }
    // True when nothing follows the "* " border.
    bool Empty() const { return m_line.size() <= 2; }
    // A line shorter than 79 is padded so the closing '*' lands in column 80; a longer line keeps
    // its text and gets the '*' right after it.
    void End()
    {
        if (m_line.size() < 79)
            m_line.resize(79, ' ');
        m_line += '*';
        lines.push_back(m_line);
        m_line = "* ";
    }
    void Heading(const std::string& text)
    {
        Value(text, 60);
        End();
    }
    // Blank, Dash and Title push whole 80-column lines directly and leave the line in progress
    // untouched; any pending fields end up on the next End line.
    void Blank() { lines.push_back("*" + std::string(78, ' ') + "*"); }
    void Dash() { lines.push_back("* " + std::string(76, '-') + " *"); }
    void SectionBreak()
    {
        Blank();
        Dash();
        Blank();
    }
    // Centres the text between stars. "ENDE" gives n = 37: 37 stars, " ENDE ", then stars up to 80
    // columns. A text of 78 or more columns gets no leading stars and no padding.
    void Title(const std::string& text)
    {
        int n = std::max(0, (78 - int(text.size())) / 2);
        std::string t = std::string(std::size_t(n), '*') + " " + text + " ";
        if (t.size() < 80)
            t.resize(80, '*');
        lines.push_back(t);
    }

private:
    std::string m_line = "* ";
};

// Integer value of a number's digits without leading zeros, compared
// exactly (length first, then digits), whatever its length.
std::string IntegerKey(const std::string& number)
{
    // Takes only the leading run of digits and drops its leading zeros: "0042a" gives end=4,
    // start=2 and the key "42". A number starting with a non-digit gives an empty key.
    std::size_t end = 0;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    std::size_t start = 0;
    while (start < end && number[start] == '0')
        ++start;
    return number.substr(start, end - start);
}

bool IntegerLess(const std::string& a, const std::string& b)
{
    std::string x = IntegerKey(a), y = IntegerKey(b);
    // Because keys carry no leading zeros, a shorter key is the smaller number ("9" before "10").
    // Equal keys such as "007" and "7" compare equal, so stable_sort keeps their store order.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

class ReportBuilder
{
public:
    ReportBuilder(const DeviceConfig& c, const MoneyConventions& money, wxConfigBase* settings)
        : m_c(c), m_money(money), m_settings(settings), m_store(c.GetDialPlanStore())
    {
    }

    std::vector<std::string> Build();

private:
    // Amounts are formatted by FormatMoney with the conventions given to the builder, then
    // converted to cp1252.
    std::string Money(std::uint32_t amount) const { return Cp(FormatMoney(amount, m_money)); }
    void Head();
    void PbxSection();
    void MsnTable();
    void NumberBlock(const std::string& number, std::uint32_t pbxFlags);
    void NumberTable(bool speedDials);
    void Statistics();
    void RouterBlock();
    void ProviderCells();

    const DeviceConfig& m_c;
    const MoneyConventions& m_money;
    wxConfigBase* m_settings;
    const DialPlanStore& m_store;
    Writer m_w;
};

void ReportBuilder::Head()
{
    m_w.Title("Brindeval Manager / " + Cp(BV_TR("Konfigurationsausdruck")));
    m_w.Blank();
    m_w.Label(Cp(BV_TR("TYP")), 20);
    m_w.Value(Cp(m_c.GetDeviceTypeName()), 55);
    m_w.End();
    m_w.Label(Cp(BV_TR("PRODUKTIONSDATUM")), 20);
    m_w.Value(FormatDate(m_c.GetProductionDate(), L"%x"), 20);
    m_w.Label(Cp(BV_TR("SERIENNUMMER")), 20);
    m_w.Value(Cp(m_c.GetSerialNumber()), 16);  // the whole slot (15 characters)
    m_w.End();
    m_w.Label(Cp(BV_TR("OS-VERSION")), 20);
    m_w.Value(std::to_string(m_c.GetOsVersion()), 20);
    m_w.Label(Cp(BV_TR("LETZTES UPDATE")), 20);
    m_w.Value(FormatDate(m_c.GetLastUpdateDate(), L"%x"), 16);
    m_w.End();
    m_w.Label(Cp(BV_TR("LEISTUNGSMERKMALE")), 20);
    m_w.Value(Cp(m_c.GetFeatureText()), 55);
    m_w.End();
    m_w.SectionBreak();
}

void ReportBuilder::PbxSection()
{
    // Bit 0 picks the layout: set shows the main number and standard extensions, clear shows the
    // MSN table. The yes/no rows read bits 1 and 2 inverted and bits 17 and 21 as they are.
    const std::uint32_t f = m_store.GetPbxFlags();
    std::vector<std::string> internal;
    m_store.ListInternalNumbers(internal);
    if (f & 0x1) {
        m_w.Heading(Cp(BV_TR("ANLAGENANSCHLUSS:")));
        m_w.Blank();
        m_w.Label(Cp(BV_TR("STAMM-NUMMER")), 35);
        m_w.Value(m_store.GetMainNumber(), 20);
        m_w.End();
        m_w.Blank();
        if (!internal.empty()) {
            bool first = true;
            for (const std::string& n : internal) {
                int kind = 0, port = 0;
                // FindInternalNumber reports the last matching entry, so a number is listed here
                // only when that entry is an operator entry. Only the first listed number gets the
                // label; later ones are indented 35 blanks to line up under it.
                if (!m_store.FindInternalNumber(n, &kind, &port) || kind != DialPlanStore::kOperator)
                    continue;
                if (first)
                    m_w.Label(Cp(BV_TR("STANDARD-DURCHWAHLEN")), 35);
                else
                    m_w.Raw(std::string(35, ' '));
                first = false;
                m_w.Value(n, 20);
                m_w.End();
            }
            m_w.Blank();
        }
    } else {
        m_w.Heading(Cp(BV_TR("MEHRGERÄTEANSCHLUSS:")));
        m_w.Blank();
        MsnTable();
    }
    m_w.Label(Cp(BV_TR("INTERNER RUFTON")), 20);
    m_w.YesNo(!(f & 0x2), 20);
    m_w.Label(Cp(BV_TR("HALTEN IM AMT")), 20);
    m_w.YesNo((f & (1u << 17)) != 0, 16);
    m_w.End();
    m_w.Label(Cp(BV_TR("WARTEMUSIK")), 20);
    m_w.YesNo(!(f & 0x4), 20);
    m_w.Label(Cp(BV_TR("MFV CLIP")), 20);
    m_w.YesNo((f & (1u << 21)) != 0, 16);
    m_w.End();
    m_w.Label(Cp(BV_TR("GEBÜHRENEINHEIT")), 20);
    m_w.Value(Money(m_store.GetChargeUnit()), 20);
    m_w.End();
    m_w.SectionBreak();

    m_w.Heading(Cp(BV_TR("DURCHWAHLEN:")));
    m_w.Blank();
    // Each internal number gets its own block, in the order ListInternalNumbers returns them.
    for (const std::string& n : internal)
        NumberBlock(n, f);
    m_w.Dash();
    m_w.Blank();

    m_w.Heading(Cp(BV_TR("KURZWAHLEN:")));
    m_w.Blank();
    NumberTable(true);
    m_w.SectionBreak();
    m_w.Heading(Cp(BV_TR("SPERRNUMMERN:")));
    m_w.Blank();
    NumberTable(false);
    m_w.SectionBreak();
}

void ReportBuilder::MsnTable()
{
    struct Msn
    {
        std::string label;
        std::vector<std::string> assigned;
        bool busy;
        std::size_t h;
    };
    std::vector<std::string> names;
    m_store.ListMsns(names);
    if (names.empty())
        return;
    std::vector<Msn> msns;
    std::size_t total = 0;
    for (const std::string& m : names) {
        Msn e;
        e.label = Cp(wxString::Format(BV_TR("MSN %s"), FromCp1252(m)));
        m_store.ListAssigned(m, e.assigned);
        std::stable_sort(e.assigned.begin(), e.assigned.end(), IntegerLess);
        e.busy = (m_store.GetMsnBusy(m) & 1) != 0;
        // A busy MSN needs a second row for its "BESETZT MELDEN" line even when fewer than two
        // numbers are assigned.
        e.h = std::max<std::size_t>(e.assigned.size(), e.busy ? 2 : 1);
        // The extra row counted per MSN is the blank row that separates blocks.
        total += e.h + 1;
        msns.push_back(e);
    }
    // The left column takes the first MSNs until half the rows are reached.
    const std::size_t half = total / 2;
    std::size_t k = 0, sum = 0;
    // The left column takes MSNs until their rows reach half the total. Heights 1, 3, 1 give total
    // 8 and half 4; sums go 2, then 6, so k=2 and the right column gets only the third. k is at
    // least 1, so the left column is never empty.
    while (k < msns.size() && sum < half)
        sum += msns[k++].h + 1;
    k = std::max<std::size_t>(k, 1);

    struct Column
    {
        std::size_t next, end, r;
        std::size_t valueWidth;
        std::size_t extraRows;  // blank rows after a block beyond the first
    };
    // Left: 20-column label plus 20-column value; right: 20 plus 16. With the "* " border that is
    // 78 columns, and End closes the line at column 80.
    Column cols[2] = {{0, k, 0, 20, 0}, {k, msns.size(), 0, 16, 1}};
    while (cols[0].next < cols[0].end || cols[1].next < cols[1].end) {
        for (Column& col : cols) {
            if (col.next >= col.end) {
                // An exhausted column still writes its full width in blanks, so the other column
                // keeps its position.
                m_w.Raw(std::string(20 + col.valueWidth, ' '));
                continue;
            }
            const Msn& m = msns[col.next];
            if (col.r == 0)
                m_w.Label(m.label, 20);
            else if (col.r == 1 && m.busy)
                m_w.Value("   " + Cp(BV_TR("BESETZT MELDEN")), 20);
            else
                m_w.Raw(std::string(20, ' '));
            bool hasValue = col.r < m.assigned.size();
            m_w.Value(hasValue ? m.assigned[col.r] : std::string(), col.valueWidth);
            // A block ends on the first row past its values with r >= h + extraRows. For h=1 with
            // one number, the left column uses rows 0 and 1, i.e. h+1 rows as counted in total;
            // the right column's extraRows of 1 makes it use h+2.
            if (!hasValue && col.r >= m.h + col.extraRows) {
                ++col.next;
                col.r = 0;
            } else {
                ++col.r;
            }
        }
        // Each round of the outer loop writes one printed line holding one row of each column.
        m_w.End();
    }
}

void ReportBuilder::NumberBlock(const std::string& n, std::uint32_t pbxFlags)
{
    m_w.Value(n, 16);
    // A remote-configuration number shows only that label and a blank line, with no ports or
    // attribute cells.
    if (m_store.HasEntry(n, DialPlanStore::kRemoteConfig, 0)) {
        m_w.Value(Cp(BV_TR("FERNÄNDERN")), 22);
        m_w.End();
        m_w.Blank();
        return;
    }
    bool analog = false;
    // Both branches fill 22 columns. analog is overwritten on every matching port, so the last
    // port holding the number decides whether analog-only flags are shown.
    for (int p = 1; p <= m_c.GetPortCount(); ++p) {
        if (m_store.HasEntry(n, DialPlanStore::kExtension, p)) {
            m_w.Value(Cp(m_c.GetPortName(p)), 22);
        } else if (m_store.HasEntry(n, DialPlanStore::kOperator, p)) {
            m_w.Value(Cp(m_c.GetPortName(p)), 10);
            m_w.Value(Cp(BV_TR("[ZENTRALE]")), 12);
        } else {
            continue;
        }
        analog = m_c.GetPortKind(p) == PortKind::Analog;
    }
    m_w.End();

    const std::uint32_t x = m_store.GetExtensionFlags(n);
    auto bit = [x](int b) { return (x >> b) & 1u; };
    std::vector<std::string> cells;
    auto cell = [&cells](bool cond, const std::string& text) {
        if (cond)
            cells.push_back(text);
    };
    for (const ExtensionFlagLabel& f : ExtensionFlagLabels()) {
        // The table row with a negative bit is always printed; its value is the permission name
        // from bits 16 and 17 of the flags.
        if (f.bit < 0)
            cell(true, Cp(BV_TR(f.label)) + Cp(GetPermissionName(int((x >> 16) & 3))));
        else
            cell((analog || !f.analogOnly) && bit(f.bit), Cp(BV_TR(f.label)));
    }
    std::string emergency = m_store.GetTextAttribute(n, DialPlanStore::kAttrEmergency);
    cell(!emergency.empty(), Cp(EmergencyLabel()) + emergency);
    std::string outgoing = m_store.GetTextAttribute(n, DialPlanStore::kAttrOutgoingMsn);
    // The outgoing MSN appears only under the MSN-table layout (bit 0 of the system flags clear).
    cell(!(pbxFlags & 1) && !outgoing.empty(), Cp(OutgoingMsnLabel()) + outgoing);
    for (int type = 0; type < 3; ++type) {
        std::string target = m_store.GetDiversion(n, type);
        cell(!target.empty(), Cp(DiversionLabel(type)) + target);
    }
    // Two cells a line; a cell longer than its 36 columns (a long
    // diversion target) gets a line of its own.
    for (std::size_t i = 0; i < cells.size();) {
        m_w.Raw("    ");
        m_w.Value(cells[i], 36);
        // Cells A (20 columns), B (40), C (10): A and B cannot pair because B exceeds 36, so A, B
        // and C each get a line of their own. Two paired cells take 4+36+36 = 76 columns.
        const bool pair = i + 1 < cells.size() && cells[i].size() <= 36 && cells[i + 1].size() <= 36;
        if (pair)
            m_w.Value(cells[i + 1], 36);
        m_w.End();
        i += pair ? 2 : 1;
    }
    m_w.Blank();
}

void ReportBuilder::NumberTable(bool speedDials)
{
    // The slot counts are fixed here. Names are read from the settings group of the table, keyed
    // by the number; BuildReportLines restores the caller's settings path afterwards.
    const int n = speedDials ? 100 : 20;
    if (m_settings)
        m_settings->SetPath(speedDials ? wxT("/Kurzwahlen") : wxT("/Sperrnummern"));
    auto number = [&](int i) { return speedDials ? m_store.GetSpeedDial(i) : m_store.GetBlockedNumber(i); };
    auto name = [&](const std::string& num) {
        if (num.empty() || !m_settings)
            return std::string();
        return Cp(m_settings->Read(FromCp1252(num), wxString()));
    };
    // Two slots a line, a slot "%02d: number" in 10 columns and its name in
    // 28; when a number or a name does not fit, one slot a line with the
    // number's field as wide as the longest.
    std::size_t longest = 0, longestName = 0;
    // A first pass over every slot finds the widest number and name so one layout can be chosen
    // for the whole table.
    for (int i = 0; i < n; ++i) {
        longest = std::max(longest, number(i).size());
        longestName = std::max(longestName, name(number(i)).size());
    }
    auto slot = [&](int j, std::size_t numberWidth, std::size_t nameWidth) {
        const std::string num = number(j);
        char index[16];
        // For indices below 100 the "%02d: " prefix is exactly 4 columns, which is the 4 the width
        // tests add to the number's length.
        std::snprintf(index, sizeof index, "%02d: ", j);
        m_w.Value(index + num, numberWidth);
        m_w.Value(name(num), nameWidth);
    };
    // Two slots of 10+28 columns make 76 per line. n is even, so the pairs cover every slot.
    if (4 + longest <= 10 && longestName <= 28) {
        for (int i = 0; i + 1 < n; i += 2) {
            slot(i, 10, 28);
            slot(i + 1, 10, 28);
            m_w.End();
        }
        return;
    }
    // The extra column keeps a blank between number and name. A 12-digit number gives width 17 and
    // a 59-column name field, 76 in all.
    const std::size_t width = std::max<std::size_t>(10, 4 + longest + 1);
    for (int i = 0; i < n; ++i) {
        slot(i, width, width < 76 ? 76 - width : 0);
        m_w.End();
    }
}

void ReportBuilder::Statistics()
{
    CallStatistics last = m_c.GetLastCall();
    // A negative index means the provider was not found: the text stays empty and Wrapped writes a
    // blank 56-column field.
    int p = m_c.FindProvider(last.provider);
    m_w.Label(Cp(BV_TR("LETZTER ANRUF")), 20);
    // Each amount stays with its label when a long provider name makes the
    // line break.
    auto amounts = [this](const CallStatistics& s) {
        return std::vector<std::string>{Cp(BV_TR("D:")) + " " + Cp(FormatDuration(s.duration)),
                                        Cp(BV_TR("G:")) + " " + Money(s.charges),
                                        Cp(BV_TR("E:")) + " " + Money(s.savings)};
    };
    std::vector<std::string> text;
    if (p >= 0) {
        text = amounts(last);
        // The provider part goes first, so when the line breaks the amounts move to continuation
        // lines and keep their labels.
        text.insert(text.begin(), Cp(m_c.GetProviderPrefix(p)) + " / " + Cp(m_c.GetProviderName(p)) + ":");
    }
    m_w.Wrapped(text, 56);
    m_w.End();

    CallStatistics all = m_c.GetTotals();
    m_w.Label(Cp(BV_TR("ALLE ANRUFE")), 20);
    m_w.Wrapped(amounts(all), 56);
    m_w.End();

    int a = m_c.FindProvider(m_c.GetLastAttemptProvider());
    m_w.Label(Cp(BV_TR("L. VERSUCHTER ANB")), 20);
    m_w.Wrapped({a >= 0 ? Cp(m_c.GetProviderPrefix(a)) + " / " + Cp(m_c.GetProviderName(a)) : std::string()}, 56);
    m_w.End();
    m_w.SectionBreak();
}

void ReportBuilder::RouterBlock()
{
    const unsigned rf = m_c.GetRouterFlags();
    // Each row is 20+16+20+20 = 76 columns, so End closes it at column 80 unless a value is longer
    // than its field.
    auto row = [this](const wxString& l1, const std::string& v1, const wxString& l2, const std::string& v2) {
        m_w.Label(Cp(l1), 20);
        m_w.Value(v1, 16);
        m_w.Label(Cp(l2), 20);
        m_w.Value(v2, 20);
        m_w.End();
    };
    auto yn = [](bool b) { return Cp(GetYesNoText(b)); };
    // The locale's date and its time of day with seconds ("%c" is longer
    // than the field in most locales and its zone is no part of a device time).
    row(BV_TR("AKTIVIERT"), yn(m_c.IsLcrActive()), BV_TR("DATUM / UHRZEIT"), FormatDate(m_c.GetDeviceClock(), L"%x %X"));
    row(BV_TR("KOMMANDO-PRÄFIX"), Cp(m_c.GetCommandPrefix()), BV_TR("AMTPRÄFIX"), Cp(m_c.GetTrunkPrefix()));
    row(BV_TR("ISDN-ZEIT IGNORIER."), yn(rf & rflag::ignoreIsdnTime), BV_TR("STD-ANB. NICHT WÄHL"), yn(rf & rflag::noDefaultPrefix));
    row(BV_TR("ISDN-BUS DEAKTIV."), yn(rf & rflag::deactivateBus), BV_TR("ANBIETER ANSAGEN"), yn(rf & rflag::announceProvider));
    row(BV_TR("MAX. VERSUCHE"), std::to_string(m_c.GetMaxAttempts()), BV_TR("VERTRAGSRUFNUMMER"), Cp(m_c.GetContractNumber()));
    row(BV_TR("VORWAHL"), Cp(m_c.GetAreaCode()), BV_TR("PROGRAMMIER-MSN"), Cp(m_c.GetProgrammingMsn()));
    row(BV_TR("WÄHRUNG"), Cp(m_c.GetCurrencyName()), BV_TR("GEBÜHRENTEILER"), Money(m_c.GetChargeUnitPrice()));
    m_w.SectionBreak();
}

void ReportBuilder::ProviderCells()
{
    m_w.Heading(Cp(BV_TR("ANBIETER-EINSTELLUNGEN:")));
    m_w.Blank();
    std::vector<std::string> cells;
    // Numbers are scanned in ascending order and the inner loop stops at the first provider with
    // that number whose low 15 flag bits are not all zero. Cells therefore come out sorted by
    // number, at most one per number.
    for (unsigned n = 1; n <= 199; ++n) {
        for (int i = 0; i < m_c.GetProviderCount(); ++i) {
            if (m_c.GetProviderNumber(i) != n || (m_c.GetProviderFlags(i) & 0x7FFF) == 0)
                continue;
            char cell[64];
            std::snprintf(cell, sizeof cell, "%-7s : %02u", Cp(m_c.GetProviderPrefix(i)).c_str(),
                          m_c.GetProviderTariff(int(n)));
            cells.push_back(cell);
            break;
        }
    }
    for (std::size_t i = 0; i < cells.size(); i += 4) {
        const std::string empty;
        auto at = [&](std::size_t j) -> const std::string& { return j < cells.size() ? cells[j] : empty; };
        char line[256];
        // Twelve-column cells plus the fixed blanks and borders make exactly 80 columns; a longer
        // cell pushes the closing '*' further right.
        std::snprintf(line, sizeof line, "* %-12s        %-12s      %-12s        %-12s       *", at(i).c_str(),
                      at(i + 1).c_str(), at(i + 2).c_str(), at(i + 3).c_str());
        m_w.lines.push_back(line);
    }
    m_w.Blank();
}

// The telephone-system part appears only for a PBX device; every other section is always printed,
// and the report closes with an "ENDE" title line.
std::vector<std::string> ReportBuilder::Build()
{
    Head();
    if (m_c.IsPbx())
        PbxSection();
    Statistics();
    RouterBlock();
    ProviderCells();
    m_w.Title("ENDE");
    return m_w.lines;
}

} // namespace

const std::vector<ExtensionFlagLabel>& ExtensionFlagLabels()
{
    // Each entry holds the flag bit, the label and whether the cell is shown only for an analog
    // port; -1 marks the permission entry. The order of the table is the order cells are printed.
    static const std::vector<ExtensionFlagLabel> labels = {
        {27, BV_TRN("RUHE VOR DEM TELEFON"), false},
        {22, BV_TRN("EXTERNE RUFE SIGNALISIEREN"), false},
        {21, BV_TRN("ANKLOPFEN"), false},
        {6, BV_TRN("RUFNR. GEHEND ÜBERTRAGEN (CLIP)"), false},
        {13, BV_TRN("RUFNR. ANZEIGEN (ANALOG CLIP)"), true},
        {7, BV_TRN("RUFNR. KOMMEND ÜBERTRAGEN (COLP)"), false},
        {-1, BV_TRN("BERECHTIGUNG: "), false},
        {15, BV_TRN("AUTOMATISCHE AMTSHOLUNG"), false},
        {14, BV_TRN("DIENSTEKENNUNG FAX VERWENDEN"), true},
        {25, BV_TRN("LEAST COST ROUTER VERWENDEN"), false},
        {20, BV_TRN("GEBÜHRENPULS ERZEUGEN"), true},
        {26, BV_TRN("SPERRNUMMERNLISTE GILT"), false},
        {24, BV_TRN("ÜBERNAHME DES GESPRÄCHS ERL."), false},
        {11, BV_TRN("STANDARD-TEILN. FÜR ANSCHLUSS"), false},
    };
    return labels;
}

wxString DiversionLabel(int type)
{
    switch (type) {
    case 0: return BV_TR("UML. IMMER: ");
    case 1: return BV_TR("UML. BEI BESETZT: ");
    default: return BV_TR("UML. KEINE ANTWORT: ");
    }
}

wxString EmergencyLabel() { return BV_TR("NOTRUF: "); }
wxString OutgoingMsnLabel() { return BV_TR("GEHENDE MSN: "); }

wxString FormatDuration(std::uint32_t seconds)
{
    // Placeholders are replaced by name, so a translation may reorder them. 90061 seconds gives 1
    // day, and its remaining 3661 seconds give 01:01:01.
    wxString f = BV_TR("%D Tag(e), %H:%M:%S");
    f.Replace(wxT("%D"), wxString::Format(wxT("%u"), seconds / 86400));
    f.Replace(wxT("%H"), wxString::Format(wxT("%02u"), seconds / 3600 % 24));
    f.Replace(wxT("%M"), wxString::Format(wxT("%02u"), seconds / 60 % 60));
    f.Replace(wxT("%S"), wxString::Format(wxT("%02u"), seconds % 60));
    return f;
}

std::vector<std::string> BuildReportLines(const DeviceConfig& config, const MoneyConventions& money,
                                          wxConfigBase* settings)
{
    // The report only visits groups of the settings store; the caller's
    // current group is put back.
    wxString savedPath = settings ? settings->GetPath() : wxString();
    std::vector<std::string> lines = ReportBuilder(config, money, settings).Build();
    if (settings)
        settings->SetPath(savedPath);
    return lines;
}

std::string DeviceConfig::BuildReportBytes() const
{
    std::string text;
    // Get(false) returns the current global settings object without creating one, so it may be
    // null, and then no names are printed. Every line, the last included, ends with '\n'.
    for (const std::string& line : bv::BuildReportLines(*this, CurrentMoneyConventions(), wxConfigBase::Get(false))) {
        text += line;
        text += '\n';
    }
    return text;
}

// The report is built as cp1252 bytes and converted back only as a whole, so column widths are
// those of the byte text.
wxString DeviceConfig::BuildReport() const { return FromCp1252(BuildReportBytes()); }

std::vector<wxString> DeviceConfig::BuildReportLines() const
{
    std::vector<wxString> out;
    for (const std::string& line : bv::BuildReportLines(*this, CurrentMoneyConventions(), wxConfigBase::Get(false)))
        out.push_back(FromCp1252(line));
    return out;
}

} // namespace bv
