#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/Controller.h"

namespace kinemo
{
// Compiles a controller description into its constant: the content
// builder's and the tests' way to make controllers (one layer, one state
// machine, one motion set).
struct ConditionDescription
{
    uint32_t mode = kConditionIf;
    uint32_t parameter = 0;
    float threshold = 0.0f;
};

struct TransitionDescription
{
    uint32_t destination = 0;
    float duration = 0.0f;
    float offset = 0.0f;
    float exitTime = 0.0f;
    bool hasExitTime = false;
    bool fixedDuration = false;
    uint32_t interruptionSource = kInterruptNone;
    bool orderedInterruption = false;
    bool canTransitionToSelf = false;
    std::vector<ConditionDescription> conditions;
};

// A blend tree node: a leaf names a clip ID; an inner node blends its
// children by one or two float parameters (positions for 2D).
struct BlendNodeDescription
{
    uint32_t type = kBlend1D;
    uint32_t parameterX = 0;
    uint32_t parameterY = 0;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<float2> positions;
    uint32_t clipID = kNoIndex;
    float duration = 1.0f;
};

struct StateDescription
{
    uint32_t nameID = 0;
    float speed = 1.0f;
    uint32_t speedParameter = 0;
    bool writeDefaultValues = true;
    std::vector<BlendNodeDescription> tree;
    std::vector<TransitionDescription> transitions;
};

struct ParameterDescription
{
    uint32_t id = 0;
    uint32_t type = kFloatType;
    float defaultValue = 0.0f;
};

// The entry or exit node of a sub-state machine: a transition whose
// destination is kSelectorStateEncoding + its index passes it and goes on by
// the first of its transitions whose conditions hold (only destinations and
// conditions count).
struct SelectorDescription
{
    uint32_t fullPathID = 0;
    bool isEntry = true;
    std::vector<TransitionDescription> transitions;
};

struct ControllerDescription
{
    std::vector<SelectorDescription> selectors;
    std::vector<ParameterDescription> parameters;
    std::vector<StateDescription> states;
    std::vector<TransitionDescription> anyStateTransitions;
    uint32_t defaultState = 0;
};

// `clipOrder` receives the clip IDs in the order the clip evaluation set
// holds them (every state's leaves in turn).
ControllerConstant* BuildControllerConstant(const ControllerDescription& description, memory::Allocator& allocator,
                                            std::vector<uint32_t>* clipOrder);
} // namespace kinemo
