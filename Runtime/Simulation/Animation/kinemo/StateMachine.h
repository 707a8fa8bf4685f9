#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/BlendTree.h"

class Object;
struct StateMachineBehaviourVectorDescription;

namespace kinemo
{
// Behaviour message flags of a state part (the animator sends them).
enum StateMessage
{
    kOnStateEnter = 1,
    kOnStateExit = 2,
    kOnStateUpdate = 4,
    kOnStateMove = 8,
    kOnStateIK = 16,
    kOnStateMachineEnter = 32,
    kOnStateMachineExit = 64,
    kStateMessageNone = 128,
    kStateEntered = kOnStateEnter | kOnStateMove | kOnStateIK,
    kStateLeft = kOnStateExit | kOnStateMove | kOnStateIK,
    kStateUpdated = kOnStateUpdate | kOnStateMove | kOnStateIK,
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_TransitionIndex = kNoIndex;
    uint32_t m_TransitionSourceStateIndex = kNoIndex;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
};

// A play or cross-fade request of the animator, and the start of the next
// state after a transition.
struct GotoStateRequest
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TimeOffset = 0.0f;
    bool m_FixedDuration = false;
};

// Sends the two state-machine messages while a transition passes an entry
// or exit node; absent inside the evaluation job.
// What the state machines ask of the animator they run for: whether it is
// still bound, its states' behaviours and which belong to which state, the
// animator itself, and the delivery of a state machine's message.
class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    virtual bool IsInitialized() const = 0;
    virtual const std::vector<int32_t>& GetBehaviourInstances() const = 0;
    virtual const ::StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const = 0;
    virtual ::Object* GetSenderAnimator() = 0;
    virtual void SendStateMachineMessage(uint32_t pathHash, uint32_t message) = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr;
    GotoStateRequest* m_GotoRequest = nullptr;
    int32_t m_FirstEval = 0;
    IStateMachineBehaviourSender* m_Sender = nullptr;
};

struct LeafList
{
    uint32_t m_Count = 0;
    uint32_t* m_ClipIndex = nullptr;
    float* m_Weight = nullptr;
    float* m_Speed = nullptr;
    uint8_t* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    LeafList* m_LeafLists = nullptr; // one per motion set
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_SpeedMultiplier = 1.0f;
    uint32_t m_FullPathID = 0;
    uint32_t m_Flags = kStateMessageNone;
    bool m_IKOnFeet = false;
    bool m_WriteDefaultValues = true;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0.0f;
    StateOutput m_Current;
    StateOutput m_Next;
    uint32_t m_MotionSetCount = 0;
    bool m_Interrupted = false;
};

struct StateMachineScratch
{
    uint32_t m_MotionSetCount = 0;
    BlendTreeInput* m_BlendTreeInputs = nullptr;
    BlendTreeOutput** m_BlendTreeOutputs = nullptr;
    BlendTreeScratch** m_BlendTreeScratch = nullptr;
    const ValueArrayConstant* m_Values = nullptr;
    uint8_t* m_TriggerConsumed = nullptr;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
// A tree small enough to weigh on the stack never reads its scratch, which
// then comes from `rarelyRead`.
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t maxBlendedClips, memory::Allocator& allocator,
                                               memory::Allocator& rarelyRead);
inline StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, uint32_t maxBlendedClips, memory::Allocator& allocator)
{
    return CreateStateMachineScratch(constant, maxBlendedClips, allocator, allocator);
}
void DestroyStateMachineScratch(StateMachineScratch* scratch, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& constant, uint32_t maxBlendedClips, memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// One step of one state machine.
void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineScratch& scratch, const ClipEvaluationSet* clips);

struct TransitionTest
{
    bool m_Holds = false;
    float m_Overshoot = 0.0f;
};
// Exit time and conditions over the window (previous, current) in
// normalized time.
TransitionTest EvaluateTransition(const TransitionConstant& transition, float previousTime, float currentTime,
                                  const ValueArrayConstant& valuesConstant, const ValueArray& values);
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& valuesConstant, const ValueArray& values);
// Whether every condition of a selector's transition holds (true for none).
bool EvaluateConditions(const SelectorTransitionConstant& transition, const ValueArrayConstant& valuesConstant, const ValueArray& values);
uint32_t FindStateIndex(const StateMachineConstant& constant, uint32_t id);
const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory);
} // namespace kinemo
