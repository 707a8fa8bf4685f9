#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/ClipMuscle.h"
#include "Runtime/Simulation/Animation/kinemo/Controller.h"
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"

namespace kinemo
{
// Which clip curve drives each value slot of the animated values, per kind
// (-1 = none).
struct ClipBinding
{
    int16_t* m_PositionBindings = nullptr;
    int16_t* m_QuaternionBindings = nullptr;
    int16_t* m_ScaleBindings = nullptr;
    int16_t* m_FloatBindings = nullptr;
    int16_t* m_IntBindings = nullptr;
    // The clip's object-reference table: its integer values are indices into
    // it and come out as the instance IDs it holds (0 outside it). Null: the
    // integers come out as they are.
    const int32_t* m_ObjectReferences = nullptr;
    uint32_t m_ObjectReferenceCount = 0;
    // When every float slot s is driven by curve m_FloatRun + s, the floats
    // copy as one block (-1: they do not).
    int32_t m_FloatRun = -1;
};

// Sets the binding's float run from its float slots.
void FindClipBindingRuns(ClipBinding& binding, uint32_t floatSlots);

struct ClipRecord
{
    const ClipMuscleConstant* m_Clip = nullptr;
    uint32_t m_ClipID = 0;
    int32_t m_BindingIndex = -1;
    ClipBinding m_Binding;
    // The clip's root-motion constants, found when the clip is bound.
    ClipMotionConstants m_Motion;
    // The curves its bound values need: those past it are constants that
    // no value takes from this clip.
    uint32_t m_UsedCurveCount = 0;
};

// The clips a controller plays, in the order its leaves index them.
struct ClipEvaluationSet
{
    uint32_t m_MaxBlendedClipCount = 2;
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    ClipRecord* m_Clips = nullptr;
    // Per controller value, the animated float value that drives it (-1).
    uint32_t m_ValueCount = 0;
    int32_t* m_ValueToAnimatedValue = nullptr;
    // Per layer, the animated values it may drive (null: every one); owned.
    ValueArrayMask** m_LayerMasks = nullptr;
    // The animated value of the gravity weight curve (-1 none).
    int32_t m_GravityWeightIndex = -1;
    // Object-reference tables are read 4 bytes a step.
    uint32_t m_ReferenceStride = 4;
    // Some clip has motion curves.
    bool m_HasRootMotion = false;
};

// Twice the most leaves any blend tree of the controller weights at once
// (the current and the next state of a transition), at least 2.
ClipEvaluationSet* CreateClipEvaluationSet(const ControllerConstant* controller, uint32_t clipCount, memory::Allocator& allocator);
// The bare record: no layers, clips or values.
ClipEvaluationSet* AllocateClipEvaluationSet(memory::Allocator& allocator);
void DestroyClipEvaluationSet(ClipEvaluationSet* set, memory::Allocator& allocator);
// Stop minus start of the clip at the position; 0 when there is none.
float GetClipLength(const ClipEvaluationSet* set, uint32_t index);

// The values a layer may drive: transform channels whose path its skeleton
// mask holds with a weight above 0 (every one without a mask), and every
// other value. Null for a controller without layers.
ValueArrayMask* CreateLayerSkeletonMask(const LayerConstant& layer, const ValueArrayConstant& animatedValues, memory::Allocator& allocator);
// Whether the layer's skeleton mask lets it drive the root motion of a
// generic avatar: a layer without a mask does; otherwise the first entry of
// the root-motion bone's ID (0 without a bone) must weigh above 0.
bool LayerDrivesRootMotion(const LayerConstant& layer, uint32_t rootMotionBoneID);

// Binds the clip's curves to the animated values by (ID, type ID).
void BuildClipBinding(ClipRecord& record, const ValueArrayConstant& animatedValues, memory::Allocator& allocator);
void DestroyClipBinding(ClipRecord& record, memory::Allocator& allocator);

// One clip memory per clip and one sample buffer of the largest curve count.
struct ClipMemorySet
{
    uint32_t m_Count = 0;
    ClipMemory** m_Memories = nullptr;
    float* m_Output = nullptr;
    uint32_t m_OutputCount = 0;
};
// With `useReducedCurveCounts` (the bindings left out every value held
// constant) a clip samples only the curves its bound values use; the sample
// buffer still holds the largest clip whole, so a bound read never leaves it.
// The sample buffer, used only by a clip set too large for the stack,
// comes from `rarelyRead`.
ClipMemorySet* CreateClipMemories(const ClipEvaluationSet& set, bool useReducedCurveCounts, memory::Allocator& allocator, memory::Allocator& rarelyRead);
inline ClipMemorySet* CreateClipMemories(const ClipEvaluationSet& set, bool useReducedCurveCounts, memory::Allocator& allocator)
{
    return CreateClipMemories(set, useReducedCurveCounts, allocator, allocator);
}
void DestroyClipMemories(ClipMemorySet* memories, memory::Allocator& allocator);
} // namespace kinemo
