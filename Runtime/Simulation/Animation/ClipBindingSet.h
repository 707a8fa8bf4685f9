#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClipCurves.h"
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

class AnimationClip;

// Every value the clips of one controller animate, merged once for all the
// animators that play it: which values there are (varying ones first, then
// transform values that every clip holds at one constant), where each sits
// in the evaluation's value arrays, and for each clip where its curves land.
// An animator binds these values to its own hierarchy.
struct ClipBindingSetTransform
{
    uint32_t pathHash = 0;
    // 1 position, 2 rotation, 3 scale.
    uint32_t type = 0;
};

struct ClipBindingSet
{
    uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint32_t m_ObjectReferenceBindingCount = 0;
    GenericBinding* m_ObjectReferenceBindings = nullptr;
    // The transform values from this index on hold one constant in every clip.
    int32_t m_FirstConstantTransformIndex = 0;
    uint32_t m_TransformBindingCount = 0;
    ClipBindingSetTransform* m_TransformBindings = nullptr;
    // The constant transform values' components (3 per position or scale, 4
    // per rotation), in order.
    uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    kinemo::ClipEvaluationSet* m_ClipEvaluationSet = nullptr;
    // The values constant: the float, object-reference and transform values
    // in that order, each with its slot in the value arrays.
    kinemo::ValueArrayConstant* m_Values = nullptr;
    // Per clip of the evaluation set, its object-reference table (instance
    // IDs of the objects its reference curves select).
    std::vector<std::vector<int32_t>> m_ObjectReferenceTables;
};

// A clip of the controller in the order its leaves index the clips, with
// the clip ID the leaves name it by.
struct ClipBindingSetClip
{
    PPtr<AnimationClip> clip;
    uint32_t clipID = 0;
};

// A set in an allocator of its own, kept by the controller that built it and
// by every animator bound to it (an animator keeps its set when the
// controller builds a new one), with what it was built from.
struct SharedClipBindingSet
{
    struct ClipStamp
    {
        int32_t instanceID = 0;
        const void* muscleClip = nullptr;
        uint32_t modifications = 0;
    };
    // `bindings` (its owner's allocator: only a label, so the set may
    // outlive the owner) gives and frees each record; without one the set
    // carves them from blocks of its own.
    explicit SharedClipBindingSet(const kinemo::memory::KinemoAllocator* bindings = nullptr);
    SharedClipBindingSet(const SharedClipBindingSet&) = delete;
    SharedClipBindingSet& operator=(const SharedClipBindingSet&) = delete;
    ~SharedClipBindingSet();

    kinemo::memory::Allocator& GetAllocator();
    const kinemo::memory::Allocator& GetAllocator() const;

    kinemo::memory::ChainedAllocator allocator{8192};
    std::optional<kinemo::memory::KinemoAllocator> bindingsAllocator;
    ClipBindingSet* set = nullptr;
    const kinemo::ControllerConstant* constant = nullptr;
    std::vector<ClipStamp> clips;
};

// Null without a controller constant.
ClipBindingSet* BuildClipBindingSet(const kinemo::ControllerConstant* constant, const std::vector<ClipBindingSetClip>& clips,
                                    kinemo::memory::Allocator& allocator);
// Nothing for null.
void ReleaseClipBindingSet(ClipBindingSet* set, kinemo::memory::Allocator& allocator);

// The strict order of the set's values: transform bindings first, by
// attribute then path; the others by class, reference flag, custom type,
// path, script and attribute. Hashes compare unsigned.
bool ClipBindingLess(const GenericBinding& a, const GenericBinding& b);
