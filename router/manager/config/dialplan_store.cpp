#include "config/dialplan_store.h"

namespace bv {

namespace {
const DialPlanStore::Geometry kPbxGeometry = {20, 100, 1536, 1536, 25};
} // namespace

const DialPlanStore::Geometry* DialPlanStore::GeometryFor(unsigned deviceType)
{
    return deviceType == 1025 || deviceType == 1026 ? &kPbxGeometry : nullptr;
}

DialPlanStore::DialPlanStore() = default;

DialPlanStore::DialPlanStore(std::uint8_t* block, std::size_t size, const Geometry& geometry, bool* modified)
    : m_geo(geometry), m_modified(modified)
{
    if (block && geometry.TotalWords() * 2 <= size) {
        m_block = block;
        m_size = size;
    }
}

// Templates follow with the store operations.
const DialPlanStore::Template* DialPlanStore::TemplateFor(unsigned) { return nullptr; }
bool DialPlanStore::InitFromTemplate(const Template&) { return false; }

} // namespace bv
