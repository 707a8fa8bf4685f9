#pragma once

#include <cstdint>

#include "Core/Math/Vector3.h"

// The two corner arrays (lowest and highest point of each vertex over its
// blend shapes) that ComputeBoneBounds works in: on the stack while each
// takes under 2000 bytes with its alignment slack, from the temporary
// allocator above, so that small meshes allocate nothing.
class BoneBoundsCorners
{
public:
    // count x 12 + 15 bytes must stay below 2000 for the stack.
    static constexpr uint32_t kMaxStackCount = (1999 - 15) / 12;

    explicit BoneBoundsCorners(uint32_t count);
    ~BoneBoundsCorners();
    BoneBoundsCorners(const BoneBoundsCorners&) = delete;
    BoneBoundsCorners& operator=(const BoneBoundsCorners&) = delete;

    Vector3f* lo;
    Vector3f* hi;

private:
    alignas(16) unsigned char m_Stack[2][kMaxStackCount * sizeof(Vector3f)];
    void* m_Allocated = nullptr;
};
