#pragma once

#include <cstdint>
#include <string>

#include "Core/Serialize/TransferFlags.h"

// A byte range of a resource file, played or read straight from that file.
struct StreamedResource
{
    std::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }

    // One template for every transfer kind. The string aligns itself after
    // its characters, so no explicit Align is needed before the numbers.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", TransferMetaFlags(kFieldMetaFlags));
        transfer.Transfer(m_Offset, "m_Offset", TransferMetaFlags(kFieldMetaFlags));
        transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(kFieldMetaFlags));
    }

    // Meta flags of every field: they only travel into type trees.
    static constexpr uint32_t kFieldMetaFlags = 0x1;
};
