#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Animation: clips and the evaluation core.
extern const EngineModule kAnimationModule;

// The frame's animation steps; the player loop calls them while the module
// runs. Each fixed step, before the physics: the animators evaluate, then the
// legacy animations step.
void AnimationFixedUpdate();
// Each fixed step, after the 2D physics: the animators write their results.
void AnimatorFixedWrite();
// Once a frame after the scripts' Update: the animators evaluate, the legacy
// animations step, the animators write.
void AnimationUpdate();
