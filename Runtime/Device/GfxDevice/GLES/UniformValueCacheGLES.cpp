/*
 * Skips redundant uniform uploads by comparing each value with the copy kept for its slot.
 */
#include "Runtime/Device/GfxDevice/GLES/UniformValueCacheGLES.h"

#include <cstring>

bool UniformValueCacheGLES::Update(size_t slot, const float* values, int count)
{
    const size_t start = slot * 16;
    if (m_Valid.size() <= slot)
    {
        m_Values.resize(start + 16, 0.0f);
        m_Valid.resize(slot + 1, 0);
    }
    float* stored = &m_Values[start];
    const size_t bytes = sizeof(float) * static_cast<size_t>(count < 0 ? 0 : (count > 16 ? 16 : count));
    // The comparison is by bytes, so 0.0 and -0.0 count as a change.
    if (m_Valid[slot] != 0 && std::memcmp(stored, values, bytes) == 0)
        return false;
    std::memcpy(stored, values, bytes);
    m_Valid[slot] = 1;
    return true;
}
