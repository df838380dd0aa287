#pragma once
#include <cstddef>

namespace bv {

// A file compiled into the program (pictures, icons). data is null when the
// name is unknown.
struct Resource
{
    const unsigned char* data;
    std::size_t size;
    explicit operator bool() const { return data != nullptr; }
};

Resource FindResource(const char* name);

} // namespace bv
