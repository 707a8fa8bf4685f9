/*
 * Carries a tree's wind into a renderer's property block. Property ids are interned once in a
 * shared table; building lays out the entries with zeros, and filling replaces their values from
 * the wind's shader table and rehashes. The full form mixes in the renderer's own phases, while
 * the reduced form keeps three vectors and leaves the phases out.
 */
#include "Runtime/Simulation/Wind/WindParameters.h"

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Simulation/Wind/TreeWind.h"
#include "Runtime/Simulation/Wind/TreeWindManager.h"

namespace
{
// The wind vectors in the order of the shader table, then the two others.
const char* const kWindVectorNames[] = {
    "_ST_WindVector",        "_ST_WindGlobal",      "_ST_WindBranch",      "_ST_WindBranchTwitch", "_ST_WindBranchWhip",
    "_ST_WindBranchAnchor",  "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple", "_ST_WindLeaf1Tumble",
    "_ST_WindLeaf1Twitch",   "_ST_WindLeaf2Ripple", "_ST_WindLeaf2Tumble", "_ST_WindLeaf2Twitch",  "_ST_WindFrondRipple",
};

struct WindPropertyNames
{
    int vectors[15];
    int animation;
    int enabled;
};

const WindPropertyNames& WindProperties()
{
    // A function-local static is set up on the first call, so code that runs during static
    // initialisation also finds the table filled.
    static const WindPropertyNames names = [] {
        WindPropertyNames n{};
        for (int i = 0; i < 15; ++i)
            n.vectors[i] = FastPropertyName::FindOrCreate(kWindVectorNames[i]);
        n.animation = FastPropertyName::FindOrCreate("_ST_WindAnimation");
        n.enabled = FastPropertyName::FindOrCreate("_WindEnabled");
        return n;
    }();
    return names;
}

// Interned at start-up, in their order.
[[maybe_unused]] const WindPropertyNames& s_WindPropertyNamesInterned = WindProperties();

// Indices into kWindVectorNames: _ST_WindVector, _ST_WindGlobal and _ST_WindBranchAdherences. The
// fill function spells out the same three numbers, so both places must change together.
const int kReducedVectors[3] = {0, 1, 6};

// Where each phase goes: (vector, component).
const int kPhaseSlots[10][2] = {{1, 0}, {2, 0}, {2, 2}, {8, 0}, {9, 0}, {10, 2}, {11, 0}, {12, 0}, {13, 2}, {14, 0}};
} // namespace

void BuildWindParameterBlock(PropertyBlock& block, bool reduced)
{
    const WindPropertyNames& names = WindProperties();
    block.Clear();
    block.AddFloat(names.enabled, 0.0f);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (reduced)
        for (int v : kReducedVectors)
            block.AddVector(names.vectors[v], zero);
    else
        for (int v = 0; v < 15; ++v)
            block.AddVector(names.vectors[v], zero);
}

void FillWindParameterBlock(PropertyBlock& block, bool built, bool reduced, const TreeWind* wind, const WindPhaseRecord& record)
{
    const WindPropertyNames& names = WindProperties();
    if (!built)
        BuildWindParameterBlock(block, reduced);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (wind == nullptr)
    {
        // Values of an earlier wind would otherwise stay in the block, so the vectors are zeroed
        // as well as the switch. In the reduced form just the three vectors it was built with are
        // touched.
        block.ReplaceFloat(names.enabled, 0.0f);
        for (int v = 0; v < 15; ++v)
            if (!reduced || v == 0 || v == 1 || v == 6)
                block.ReplaceVector(names.vectors[v], zero);
        block.ComputeHash();
        return;
    }
    const float* table = wind->GetShaderTable();
    block.ReplaceFloat(names.enabled, 1.0f);
    if (reduced)
    {
        block.ReplaceVector(names.vectors[0], table);
        // Component 0 of this vector is the slot of phase 0. It is written as 0 here, so the
        // reduced block does not depend on the renderer's record.
        const float global[4] = {0.0f, table[4 + 1], table[4 + 2], table[4 + 3]};
        block.ReplaceVector(names.vectors[1], global);
        block.ReplaceVector(names.vectors[6], table + 6 * 4);
    }
    else
    {
        // The table belongs to a wind that several renderers may share, so the phases are put into
        // a local copy.
        float values[60];
        std::copy(table, table + 60, values);
        // Phase 2, for example, has the slot (2, 2) and lands in values[2 * 4 + 2], which is
        // values[10].
        for (int c = 0; c < 10; ++c)
            values[kPhaseSlots[c][0] * 4 + kPhaseSlots[c][1]] = record.phases[c];
        for (int v = 0; v < 15; ++v)
            block.ReplaceVector(names.vectors[v], values + v * 4);
    }
    block.ComputeHash();
}

void CopyWindParameterBlockToSimple(PropertyBlock& destination, const PropertyBlock& source)
{
    const WindPropertyNames& names = WindProperties();
    // The rebuild zeroes the entries first, so whatever the source lacks stays 0.
    BuildWindParameterBlock(destination, true);
    if (const float* enabled = source.FindFloat(names.enabled))
        destination.ReplaceFloat(names.enabled, *enabled);
    for (int v : kReducedVectors)
        if (const float* vector = source.FindVector(names.vectors[v]))
            destination.ReplaceVector(names.vectors[v], vector);
    // A full block holds phase 0 in this component; clearing it gives the same vector as the
    // reduced fill.
    destination.ReplacePartialFloat(names.vectors[1], 4, 0, 0.0f);
}
