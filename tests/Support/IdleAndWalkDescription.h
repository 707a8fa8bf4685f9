#pragma once

#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"

// Two states, "idle" playing clip 0 and "walk" playing clip 1; the trigger
// "go" takes "idle" to `goDestination` (by default "walk").
inline kinemo::ControllerDescription IdleAndWalkDescription(uint32_t goDestination = 1)
{
    kinemo::ControllerDescription description;
    description.parameters = {{kinemo::ComputeCRC32("go"), kinemo::kTriggerType, 0.0f}};
    kinemo::StateDescription idle;
    idle.nameID = kinemo::ComputeCRC32("idle");
    kinemo::BlendNodeDescription leaf;
    leaf.clipID = 0;
    idle.tree = {leaf};
    kinemo::TransitionDescription go;
    go.destination = goDestination;
    go.conditions = {{kinemo::kConditionIf, kinemo::ComputeCRC32("go"), 0.0f}};
    idle.transitions = {go};
    kinemo::StateDescription walk;
    walk.nameID = kinemo::ComputeCRC32("walk");
    leaf.clipID = 1;
    walk.tree = {leaf};
    description.states = {idle, walk};
    return description;
}
