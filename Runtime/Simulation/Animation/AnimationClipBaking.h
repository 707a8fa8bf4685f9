#pragma once

class AnimationClip;

// Bakes the clip's float curves into its muscle clip, with a generic
// binding per curve: the animator's own curves (class 95: root, motion, goal
// and muscle curves and controller parameters) and the properties of the
// objects at their paths (fields by the hash of their name, or values an
// area binds itself, as blend-shape weights "blendShape.<channel>"). How the
// content builder makes the clips the animator plays. Nothing for a legacy
// clip or one whose muscle clip is already baked; false then.
bool BakeMuscleClipFromCurves(AnimationClip& clip);
