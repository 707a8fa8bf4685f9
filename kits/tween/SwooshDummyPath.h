#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/tween/SwooshTypes.h"

namespace SwooshKit
{
// A path's nodes kept in a scene, drawn in the scene view as a guide while
// it is authored; code builds a spline from `nodes`.
struct SwooshDummyPath : VelkoEngine::TrellisBehaviour
{
    // Authoring data only.
    Trellis::ScriptString* pathName = nullptr;
    Color pathColor = Color::magenta();
    // Two zero nodes when the scene gives none.
    Trellis::ScriptArrayOf<Vector3>* nodes = nullptr;
    bool useStandardHandles = false;
    bool forceStraightLinePath = false;
    int32_t pathResolution = 50;

    void Awake();
    void OnDrawGizmos();
};
} // namespace SwooshKit
