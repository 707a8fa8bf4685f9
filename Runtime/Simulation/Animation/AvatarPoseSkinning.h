#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/Skeleton.h"

class Transform;
struct AnimatorSkinJob;

// The transform under `root` (itself included) that best matches the
// skeleton's root: with a transform hierarchy the one under which most
// skeleton paths are found, without one the one whose children carry most
// skeleton node names. Null when nothing matches.
Transform* FindAvatarRoot(const kinemo::Skeleton& skeleton, const uint32_t* nodeNameHashes, Transform& root, bool hasTransformHierarchy);

// The skinning hook: each bone's matrix from its node of the animator's
// pose; with mesh data also the root node's inverse before and the bind pose
// after. Frees the job.
void SkinBonesFromAnimatorPose(AnimatorSkinJob* job);
