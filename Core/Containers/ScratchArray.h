#pragma once

#include <cstddef>

#include "Core/Containers/dynamic_array.h"

// Scratch room for count elements within one call: up to N on the stack,
// more in the temporary memory label, so short work never reaches the heap.
template <class T, size_t N> class ScratchArray
{
public:
    explicit ScratchArray(size_t count) : m_Large(kMemTempAlloc)
    {
        if (count > N)
        {
            m_Large.resize(count);
            m_Data = m_Large.data();
        }
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }

private:
    T m_Small[N];
    dynamic_array<T> m_Large;
    T* m_Data = m_Small;
};
