// Dial-plan store: the templates of a new telephone-system configuration and
// their installation.
#include <array>
#include <memory>

#include "config/dialplan_impl.h"

namespace bv {
namespace {

struct PlanEntry
{
    const char* number;
    int kind;
    int port;
};

// Feature codes of the system (port 0), kinds 11 to 47.
const PlanEntry kFeatureCodes[] = {
    {"*70", 11, 0},  {"*71", 12, 0},  {"*72", 13, 0},  {"*73", 14, 0},  {"*80", 15, 0},
    {"*76", 16, 0},  {"*82", 17, 0},  {"*83", 18, 0},  {"*84", 19, 0},  {"*85", 20, 0},
    {"*86", 21, 0},  {"*77", 22, 0},  {"*78", 23, 0},  {"*20", 24, 0},  {"*74", 25, 0},
    {"*75", 26, 0},  {"#30", 27, 0},  {"#31", 28, 0},  {"#32", 29, 0},  {"#54", 30, 0},
    {"#57", 31, 0},  {"#580", 32, 0}, {"#581", 33, 0}, {"#582", 34, 0}, {"#590", 35, 0},
    {"#591", 36, 0}, {"#7", 37, 0},   {"#92", 38, 0},  {"*8083433569", 39, 0},
    {"*79", 40, 0},  {"*31*", 41, 0}, {"*21", 42, 0},  {"#21", 42, 0},  {"*67", 43, 0},
    {"#67", 43, 0},  {"*61", 44, 0},  {"#61", 44, 0},  {"*81#", 45, 0}, {"#81#", 45, 0},
    {"*87*", 46, 0}, {"*89*4711*0815*2342#", 47, 0},
};

constexpr std::uint32_t kAutoLineAccessFlags = 0x0663A0C0;  // default + automatic line access

// The words a fresh store starts with before the template is copied in.
void WriteHeaderDefaults(DialPlanStore::Impl& m)
{
    m.SetW(0, 0);
    m.SetW(1, 0x0002);  // pbxFlags: only bit 17, "Halten im Amt"
    m.SetW(2, 60);      // pbxChargeUnit
    m.SetW(3, 2);       // pbxWord3
    const char pin[4] = {'3', '9', '5', '2'};
    for (std::size_t i = 0; i < 4; ++i)
        m.SetW(12 + i, std::uint16_t(pin[i]));
}

// Builds a template by running the store's own operations on an empty store,
// so templates satisfy every invariant the operations keep.
std::unique_ptr<DialPlanStore::Template> BuildTemplate(unsigned type)
{
    const DialPlanStore::Geometry& g = *DialPlanStore::GeometryFor(type);
    std::vector<std::uint8_t> block(g.TotalWords() * 2, 0);
    DialPlanStore store(block.data(), block.size(), g);
    DialPlanStore::Impl m(store);
    for (int h = 0; h < 5; ++h)
        m.SetW(m.HeadPos(h), DialPlanStore::kNone);
    m.SetW(m.FreePos(), DialPlanStore::kNone);
    m.SetW(m.HeapUsedPos(), 1);   // word 0 holds the empty string
    m.SetW(m.HighWaterPos(), 4);  // node 0 is the empty string
    m.SetN(0, 0, DialPlanStore::kNone);

    store.AddEntry("0", DialPlanStore::kLineAccess, 1);
    for (int port = 1; port <= 4; ++port)
        store.AddEntry(std::to_string(20 + port), DialPlanStore::kExtension, port);
    for (int n = 40; n <= 49; ++n)
        store.AddEntry(std::to_string(n), DialPlanStore::kExtension, 5);
    if (type == 1025)
        for (int n = 50; n <= 59; ++n)
            store.AddEntry(std::to_string(n), DialPlanStore::kExtension, 6);
    store.AddEntry("29", DialPlanStore::kRemoteConfig, 0);
    for (const PlanEntry& e : kFeatureCodes)
        store.AddEntry(e.number, e.kind, e.port);
    if (type == 1025)
        for (int n = 50; n <= 59; ++n)
            store.SetExtensionFlags(std::to_string(n), kAutoLineAccessFlags);

    auto t = std::make_unique<DialPlanStore::Template>();
    for (int h = 0; h < 5; ++h)
        t->heads[h] = m.W(m.HeadPos(h));
    t->freeHead = m.W(m.FreePos());
    t->heapUsed = m.W(m.HeapUsedPos());
    t->highWater = m.W(m.HighWaterPos());
    for (std::size_t i = 0; i < t->highWater; ++i)
        t->nodes.push_back(m.W(m.pool + i));
    for (std::size_t i = 0; i < t->heapUsed; ++i)
        t->heap.push_back(m.W(m.heap + i));
    return t;
}

} // namespace

const DialPlanStore::Template* DialPlanStore::TemplateFor(unsigned deviceType)
{
    static const std::unique_ptr<Template> t1025 = BuildTemplate(1025);
    static const std::unique_ptr<Template> t1026 = BuildTemplate(1026);
    if (deviceType == 1025)
        return t1025.get();
    if (deviceType == 1026)
        return t1026.get();
    return nullptr;
}

bool DialPlanStore::InitFromTemplate(const Template& t)
{
    Impl m(*this);
    if (!m.Ok() || t.highWater > m.poolWords || t.heapUsed > m.heapWords || t.nodes.size() != t.highWater ||
        t.heap.size() != t.heapUsed)
        return false;
    std::vector<std::uint8_t> before(m_block, m_block + m.total * 2);
    for (std::size_t i = 0; i < m.total; ++i)
        m.SetW(i, 0);
    WriteHeaderDefaults(m);
    for (int h = 0; h < 5; ++h)
        m.SetW(m.HeadPos(h), t.heads[h]);
    // An empty free list is 0xFFFF: a zero here would hand out node 0.
    m.SetW(m.FreePos(), t.freeHead);
    m.SetW(m.HeapUsedPos(), t.heapUsed);
    m.SetW(m.HighWaterPos(), t.highWater);
    for (std::size_t i = 0; i < t.nodes.size(); ++i)
        m.SetW(m.pool + i, t.nodes[i]);
    for (std::size_t i = 0; i < t.heap.size(); ++i)
        m.SetW(m.heap + i, t.heap[i]);
    if (m_modified && !std::equal(before.begin(), before.end(), m_block))
        *m_modified = true;
    return true;
}

} // namespace bv
