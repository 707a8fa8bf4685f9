#pragma once

#include "Core/Misc/EngineModule.h"

// Animation: clips and the evaluation core.
extern const EngineModule kAnimationModule;

// The frame's animation steps; the player loop calls them while the module
// runs. Each fixed step, before the physics: the animators that follow the
// physics evaluate, then the legacy animations step; after the 2D physics
// those animators write their results.
void AnimatorFixedEvaluate();
void AnimatorFixedWrite();
// Once a frame after the scripts' Update: the other animators evaluate, the
// legacy animations step, the animators write.
void AnimatorEvaluate();
void AnimatorWrite();
// The legacy animations' one step: the time manager picks the list of those
// that follow the physics inside a fixed step, the frame's list outside.
void AnimationFixedUpdate();
