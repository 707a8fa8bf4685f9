#pragma once

class AnimationClip;

// Bakes the clip's animator curves (float curves of class 95: root, motion,
// goal and muscle curves and controller parameters) into its muscle clip,
// with a generic binding per curve: how the content builder makes the
// clips the animator plays. Nothing for a legacy clip or one whose muscle
// clip is already baked; false then.
bool BakeMuscleClipFromCurves(AnimationClip& clip);
