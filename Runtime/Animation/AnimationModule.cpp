#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/kinemo/NameHash.h"
#include "Runtime/BaseClasses/ObjectsModule.h"

namespace
{
void RegisterAnimationClasses()
{
    RegisterClassCallbacks_Motion();
    RegisterClassCallbacks_AnimationClip();
}

// The curve-name table exists before any clip is read.
void StartAnimationEarly()
{
    kinemo::BuildMuscleCurveTable();
}

void CleanupAnimation()
{
    kinemo::ClearMuscleCurveTable();
}

const EngineModule* const kAnimationNeeds[] = {&kObjectsModule};
} // namespace

const EngineModule kAnimationModule = {
    .name = "Animation",
    .needs = kAnimationNeeds,
    .registerClasses = &RegisterAnimationClasses,
    .startEarly = &StartAnimationEarly,
    .cleanup = &CleanupAnimation,
};
