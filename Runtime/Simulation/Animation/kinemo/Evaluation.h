#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/AvatarConstant.h"
#include "Runtime/Simulation/Animation/kinemo/DataSet.h"
#include "Runtime/Simulation/Animation/kinemo/HumanPose.h"
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"
#include "Runtime/Simulation/Animation/kinemo/StateMachine.h"

// The evaluation of one animator over a controller: its state machines,
// then its layers, whose leaf clips are sampled, bound to the animated
// values and blended with their root motion and, on a humanoid avatar,
// their human poses; then the human pose passes (skeleton pose, IK, twist).
namespace kinemo
{
// What the animated values are and where clips and defaults come from,
// shared by every animator of one controller and binding.
struct ControllerBindings
{
    const ControllerConstant* m_Controller = nullptr;
    const ValueArrayConstant* m_Values = nullptr;
    const ValueArray* m_DefaultValues = nullptr;
    ClipEvaluationSet* m_Clips = nullptr;
    // The clips' motion curves move the root (a generic root motion).
    bool m_RootMotion = false;
    // The avatar; null plays without one (no skeleton, no human).
    const AvatarConstant* m_Avatar = nullptr;
    // Per controller parameter, the animated value that drives it (-1 none).
    const int32_t* m_ParameterToValue = nullptr;
    // Per layer, the values its skeleton mask lets it drive (null: all).
    ValueArrayMask* const* m_LayerSkeletonMasks = nullptr;
    // Per avatar skeleton node, the values that animate it (null: none
    // bound); a generic avatar's root-motion bone is rebased through it.
    const AvatarNodeBindings* m_NodeBindings = nullptr;
    // Per layer, whether it drives a generic avatar's root motion (null:
    // every layer does).
    const uint8_t* m_LayerRootMotion = nullptr;
    // No value held constant by the clips is bound: each clip samples only
    // the curves its bound values use.
    bool m_ReducedCurveCounts = false;
};

// The animator's memory records link through self-relative offsets, as the
// constants do: a tree laid out in one block can be copied byte for byte.
// The records of a bound animator are separate allocations, though, so its
// own tree is not moved.
struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    // Null without root motion.
    OffsetPtr<RootMotionRecord> m_MotionBlending;
    // Null without a human avatar.
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0.0f;
    // Every flag of the mask is set, as it stays once the state holds a
    // result: the mask is not read again.
    bool m_EveryFlagSet = false;
};
static_assert(sizeof(BlendingState) == 72);

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<BlendingState> m_BlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    uint32_t m_FirstEval = 0;
    // Bytes of the block of records every evaluation reads, which this
    // record starts (0: the records were made one by one).
    uint32_t m_PackedBytes = 0;
};
static_assert(sizeof(ControllerMemory) == 104 && alignof(ControllerMemory) == 8);
// Per layer its default weight and two blending states of the values
// constant (`values`) with a root-motion record (`rootMotion`) and a human
// pose (human avatar); the parameters at their defaults; a memory per state
// machine.
// The interrupted transitions' states and the masks an evaluation does not
// read again come from `rarelyRead`.
ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                         const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator,
                                         memory::Allocator& rarelyRead);
inline ControllerMemory* CreateControllerMemory(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                                const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator)
{
    return CreateControllerMemory(controller, avatar, clips, values, rootMotion, allocator, allocator);
}
// Reads nothing of the constant: it may be gone already.
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);

// A layer's sources, one slot per blended clip: values, a root-motion
// record (root motion only), a human pose (human only) and a weight.
struct BlendingArrays
{
    uint32_t m_Count = 0;
    ValueArray** m_Values = nullptr;
    RootMotionRecord* m_Motion = nullptr;
    HumanPose* m_Poses = nullptr;
    float* m_Weights = nullptr;
};
// Values of the values constant in each slot.
// The slots' values, motion and poses come from `slots`, the weights from
// `allocator`.
BlendingArrays CreateBlendingArrays(const ValueArrayConstant* values, uint32_t count, bool human, bool rootMotion, memory::Allocator& allocator,
                                    memory::Allocator& slots);
inline BlendingArrays CreateBlendingArrays(const ValueArrayConstant* values, uint32_t count, bool human, bool rootMotion, memory::Allocator& allocator)
{
    return CreateBlendingArrays(values, count, human, rootMotion, allocator, allocator);
}
void DestroyBlendingArrays(BlendingArrays& arrays, memory::Allocator& allocator);

// One clip played by a layer in an evaluation: for the animator's events.
struct ClipPlayRecord
{
    int32_t m_ClipID = -1;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Time = 0.0f;
    float m_Speed = 1.0f;
    uint32_t m_StatePathHash = 0;
    uint8_t m_FirstEval = 0;
};
// `count` records at `alignment` (at least their own); null for none or
// when the allocator gives nothing.
ClipPlayRecord* CreateLayerClipRecords(uint32_t count, size_t alignment, memory::Allocator& allocator);
void DestroyLayerClipRecords(ClipPlayRecord* records, uint32_t count, memory::Allocator& allocator);

struct ControllerScratch
{
    uint32_t m_StateMachineCount = 0;
    StateMachineScratch** m_StateMachineScratch = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    float* m_MotionSetWeights = nullptr;
    // Every blended clip, plus the held or interrupted pose.
    BlendingArrays m_Sources;
    ValueArray* m_BlendedValues = nullptr;
    RootMotionRecord* m_BlendedMotion = nullptr;
    HumanPose* m_BlendedPose = nullptr;
    uint32_t m_ClipPlayCount = 0;
    uint32_t m_ClipPlayCapacity = 0;
    ClipPlayRecord* m_ClipPlays = nullptr;
    ValueArrayMask* m_LeafMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_UntouchedMask = nullptr;
    uint8_t* m_TriggerConsumed = nullptr;
    // The start and stop values of additive and loop-blended clips.
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArrayMask* m_DeltaMask = nullptr;
    uint32_t m_DeltaCapacity = 0;
    float* m_DeltaStart = nullptr;
    float* m_DeltaStop = nullptr;
    // The animator's per-step job switches: the step's first retarget is
    // still to run, IK is to be solved, the values are to be written.
    uint8_t m_FirstRetarget = 0;
    uint8_t m_IKPending = 0;
    uint8_t m_WritePending = 0;
    // The sources' values go into the evaluating thread's records: fixed by
    // the layout at creation, and kept here so that an evaluation does not
    // read the set's own source records (not among the lines it reads) to
    // learn it.
    uint8_t m_SourcesOnThread = 0;
};
// Sized from the constants: per state machine its scratch and output, the
// sources and blended records, a clip record per layer and blended clip, the
// start and stop values and the masks of the values constant, a flag per
// bool or trigger parameter. What an evaluation of the layout does not read
// comes from `rarelyRead`: the start and stop records, the leaf and delta
// masks, the blended records of a single layer, the sources that go into
// the evaluating thread's records, a small tree's scratch.
ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                           const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator,
                                           memory::Allocator& rarelyRead);
inline ControllerScratch* CreateControllerScratch(const ControllerConstant& controller, const AvatarConstant* avatar, const ClipEvaluationSet& clips,
                                                  const ValueArrayConstant* values, bool rootMotion, memory::Allocator& allocator)
{
    return CreateControllerScratch(controller, avatar, clips, values, rootMotion, allocator, allocator);
}
void DestroyControllerScratch(ControllerScratch* scratch, memory::Allocator& allocator);

// What an evaluation works in on the avatar's side: the human pose passes'
// working pose and human skeleton poses (a human avatar), or a generic
// avatar's root-motion skeleton poses for the rebasing; the controller's
// scratch record; the avatar's place the evaluation moved it to.
struct alignas(16) AvatarScratch
{
    SkeletonPose* m_HumanLocal = nullptr;
    SkeletonPose* m_HumanGlobal = nullptr;
    SkeletonPose* m_HumanScratch = nullptr;
    SkeletonPose* m_RootMotionLocal = nullptr;
    SkeletonPose* m_RootMotionGlobal = nullptr;
    HumanPose* m_WorkingPose = nullptr;
    ControllerScratch* m_ControllerScratch = nullptr;
    xform m_AvatarX;
    bool m_IKOnFeet = false;
};
// Null avatar: a record without poses.
AvatarScratch* CreateAvatarScratch(const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyAvatarScratch(AvatarScratch* scratch, memory::Allocator& allocator);

struct AvatarInput
{
    GotoStateRequest* m_GotoRequests = nullptr; // one per layer
    float m_DeltaTime = 0.0f;
    // Target matching: the goal (0 root, 1 body, 2-5 the feet and hands;
    // -1 none) and the normalized state time at which it is to be reached.
    int32_t m_TargetIndex = -1;
    float m_TargetNormalizedTime = 1.0f;
    IStateMachineBehaviourSender* m_Sender = nullptr;
    float m_FeetPivotWeight = 1.0f;
    // Kept with the animator's setting; the output motion holds velocities
    // either way (the leaves make them), so the evaluation needs no switch.
    bool m_LinearVelocityBlending = false;
};
// Null when the allocator gives nothing.
AvatarInput* CreateAvatarInput(memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    RootMotionRecord* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBase = nullptr;
    HumanPose* m_HumanPose = nullptr;
    // The avatar skeleton's local pose written by the human passes.
    SkeletonPose* m_SkeletonPose = nullptr;
};
// The poses its avatar needs (null: no avatar): the human poses, and a
// skeleton pose for a human or without a transform hierarchy. The values and
// root motion come with the controller.
AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// What an animator keeps of its avatar from one evaluation to the next.
struct alignas(16) AvatarMemory
{
    // Null until a controller is bound.
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    // The avatar root's world placement, moved by each evaluation's motion.
    xform m_AvatarX;
    // The foot goals after the last IK solve.
    xform m_LeftFootX;
    xform m_RightFootX;
    // The feet pivot in avatar space.
    float4 m_Pivot{0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    // The first evaluation is still to come.
    bool m_FirstEval = true;
    // The output skeleton pose is already global.
    bool m_SkeletonPoseOutputReady = false;
};
static_assert(sizeof(AvatarMemory) == 192 && alignof(AvatarMemory) == 16);
// Null when the allocator gives nothing; freed as one block once its
// controller memory is destroyed.
AvatarMemory* CreateAvatarMemory(memory::Allocator& allocator);

// Everything one animator evaluates with, made once at bind.
struct ControllerDataSet
{
    const ControllerBindings* m_Bindings = nullptr;
    AvatarInput* m_Input = nullptr;
    AvatarOutput* m_Output = nullptr;
    AvatarMemory* m_AvatarMemory = nullptr;
    ControllerMemory* m_Memory = nullptr;
    ControllerScratch* m_Scratch = nullptr;
    AvatarScratch* m_AvatarScratch = nullptr;
    ClipMemorySet* m_ClipMemories = nullptr;
};

// The avatar's side, made whether or not a controller follows: the avatar
// memory, the input, the avatar scratch record and the output with the poses
// its avatar needs (null: no avatar): the human poses, and a skeleton pose
// for a human or without a transform hierarchy. Its destroy takes the
// controller's side first when it is there.
ControllerDataSet* CreateAvatarDataSet(const AvatarConstant* avatar, bool hasTransformHierarchy, memory::Allocator& allocator);
void DestroyAvatarDataSet(ControllerDataSet* set, memory::Allocator& allocator);
// The controller's side added to it: the controller memory (linked from the
// avatar memory), the controller scratch record (from the avatar scratch
// record), the clip memories, the output's values and root motion, and the
// per-layer state requests. Its destroy leaves the avatar's side. The
// records every evaluation reads lie together in one block of the
// allocator's, starting with the controller memory, in the order they are
// read: memory, scratch, clip memories, output.
void CreateControllerData(ControllerDataSet& set, const ControllerBindings& bindings, memory::Allocator& allocator);
void DestroyControllerData(ControllerDataSet& set, memory::Allocator& allocator);
// Both at once, with a transform hierarchy.
ControllerDataSet* CreateControllerDataSet(const ControllerBindings& bindings, memory::Allocator& allocator);
void DestroyControllerDataSet(ControllerDataSet* set, memory::Allocator& allocator);

// The cache lines of one animator's records that its last evaluation read:
// a bitmap over a window of lines around its data set record (lines outside
// it are left out). A loop over many animators keeps one beside each data
// set and reads the next animators' lines while one evaluates, so the frame
// does not wait on each record in turn.
struct EvaluationLines
{
    static constexpr uint32_t kWords = 8;
    // Lines before the data set record's own the window starts at.
    static constexpr uint32_t kLinesBefore = 128;
    // The controller memory the lines were noted with: a set bound again
    // has other records, and its old lines are not read.
    const ControllerMemory* m_Memory = nullptr;
    // What the evaluation played when the lines were noted (0: never).
    uint32_t m_Key = 0;
    uint64_t m_Bits[kWords] = {};
};
// After an evaluation of the set: the lines it read, noted again only when
// the clips it played, its transitions or its records changed, and stored
// only when they differ.
void NoteEvaluationLines(const ControllerDataSet& set, EvaluationLines& lines);
// Before one: reads the noted lines, so that they are in the cache when it
// runs (nothing when they were noted with other records). Plain reads of
// the set's records: not while another thread writes them.
void TouchEvaluationLines(const ControllerDataSet& set, const EvaluationLines& lines);
// Every set one step of delta time, as EvaluateController does each, with
// the lines of the set `distance` places ahead read before; `lines` holds
// one record per set.
void EvaluateControllers(ControllerDataSet* const* sets, EvaluationLines* lines, uint32_t count, float deltaTime, uint32_t distance = 2);

// Whether a layer's source values and mask, written and read only while
// the layers are evaluated, go into the evaluating thread's own records
// (which stay in its cache) instead of the set's `m_Sources.m_Values` and
// `m_LayerMask`: so for a small layout.
bool LayerValuesOnThread(const ControllerScratch& scratch);
// Whether the sources' root-motion records go there too instead of the
// set's `m_Sources.m_Motion`: so for a generic animator (a human's stay
// with it) that rebases no root-motion bone.
bool SourceMotionOnThread(const ControllerDataSet& set);

// Runs every state machine; false when the message sender became invalid.
bool EvaluateStateMachines(ControllerDataSet& set);
// The layer pass: values and root motion into the output.
void EvaluateLayers(ControllerDataSet& set);
// Both, then the root integrated and, on a humanoid, the human pose
// passes: one animator step of delta time.
void EvaluateController(ControllerDataSet& set, float deltaTime);
// The same without the human passes, which an animator runs later in its
// step (scripts set IK between them); false when the message sender became
// invalid. After the second pass, FinishHumanPasses (the first evaluation
// stays pending only through a step of no time). With
// `stateMachinesDone` the step was begun and its state machines evaluated
// before (on the thread that may send their messages).
bool EvaluateControllerFirstPass(ControllerDataSet& set, float deltaTime, bool stateMachinesDone = false);
// The first step of some time marks the controller memory's first
// evaluation (1); once that step's move phase is over it is done (2).
void BeginControllerStep(ControllerDataSet& set, float deltaTime);
void FinishControllerStep(ControllerDataSet& set);
// The step's root motion applied to the avatar's place (`m_AvatarX`), a
// human's translation at the human's scale; the first pass runs it after the
// layers whenever there is root motion.
void IntegrateAvatarRoot(ControllerDataSet& set);
void FinishHumanPasses(ControllerDataSet& set);

// The human passes: the human skeleton pose of the layers' pose; IK when a
// goal or look-at weight is set; twist shares and the write into the
// avatar skeleton pose. Nothing without a human.
void EvaluateHumanPosePass(ControllerDataSet& set);
// `firstRetarget`: the step's first solve, which also starts each goal's
// hint at its limb's mid bone.
void SolveHumanPoseIK(ControllerDataSet& set, bool firstRetarget = false);
void WriteHumanSkeletonPose(ControllerDataSet& set);

// Per skeleton node its position, rotation and scale value (-1: unbound).
// The pose's nodes into their bound slots.
void ValueArrayFromPose(uint32_t count, const SkeletonPose& pose, const AvatarNodeBindings* nodeIndices, ValueArray& values);
// Nodes `start` to `count` - 1 whose override entry is -1 (every one without
// overrides) from their bound slots, an unbound part (or slot) from the
// default pose; a rotation read is normalised. `defaultPose` may be `pose`.
void PoseFromValueArray(uint32_t count, const SkeletonPose& defaultPose, const ValueArray& values, const AvatarNodeBindings* nodeIndices,
                        SkeletonPose& pose, const int32_t* overrides, uint32_t start);

// Clip-local time of a normalized state time.
float ComputeClipTime(bool loop, float& outFraction, float& outWhole, bool timeNegative, float normalizedTime, float startTime, float stopTime,
                      float cycleOffset, float direction);
} // namespace kinemo
