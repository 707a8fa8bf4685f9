#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Remembers the last value given to each uniform slot of one program (up to
// 16 floats a slot), so that an unchanged value costs no GL call.
class UniformValueCacheGLES
{
public:
    // True when the value differs from the last one (and stores it).
    bool Update(size_t slot, const float* values, int count);
    // The slot's last value; null before one is given.
    const float* Find(size_t slot) const { return slot < m_Valid.size() && m_Valid[slot] != 0 ? &m_Values[slot * 16] : nullptr; }
    void Clear()
    {
        m_Values.clear();
        m_Valid.clear();
    }

private:
    std::vector<float> m_Values;
    std::vector<uint8_t> m_Valid;
};
