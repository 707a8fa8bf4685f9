#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Vector.h"

// The script face of the navigation agent: a destination to walk to, a
// direct move, and whether the agent turns its object. Called on a null or
// dead agent, members raise the null-reference error and change nothing.
namespace VelkoEngine
{
struct NavMeshAgent : Behaviour
{
    // False, with the agent's error, when it is not placed.
    bool SetDestination(const Vector3& target);
    void Move(const Vector3& offset);
    bool updateRotation();
    void set_updateRotation(bool value);
};
} // namespace VelkoEngine

void RegisterNavigationInternalCalls();
