#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Trellis
{
// After a full collection, the address ranges of the collector's heap that
// hold objects still reachable (whole pages, neighbouring ones joined), in
// address order. In builds with the address sanitizer they become roots of
// its leak check at exit, which does not scan the collector's heap.
std::vector<std::pair<const void*, size_t>> ReachableHeapRanges();
} // namespace Trellis
