#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

namespace VelkoEngine
{
// A bit set of layers: bit n is layer n.
struct LayerMask
{
    int32_t m_Mask;

    constexpr LayerMask() : m_Mask(0) {}
    constexpr LayerMask(int32_t mask) : m_Mask(mask) {}
    constexpr operator int32_t() const { return m_Mask; }

    int32_t value() const;
    void set_value(int32_t value);
    static int32_t op_Implicit(LayerMask mask);
    static LayerMask op_Implicit(int32_t intVal);

    // The name of layer 0 to 31 (possibly empty); another number reports
    // "Layer index out of bounds" and gives the empty string.
    static Trellis::ScriptString* LayerToName(int32_t layer);
    // -1 for a name no layer has.
    static int32_t NameToLayer(Trellis::ScriptString* layerName);
    // The bits of the named layers. A name of layer 0 adds nothing and a name
    // that is not a layer (-1) sets bit 31, as NameToLayer's answer masked to
    // five bits. A null array raises the null-reference error.
    static int32_t GetMask(Trellis::ScriptArrayOf<Trellis::ScriptString*>* layerNames);
};
static_assert(sizeof(LayerMask) == 4, "one 32-bit field");
} // namespace VelkoEngine
