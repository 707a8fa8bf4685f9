#pragma once

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIBehaviour.h"

// Small motion helpers the example components share.
namespace UI
{
inline float ExampleClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

inline void SetWorldRotation(Transform& t, const Quaternion& q)
{
    Transform* parent = t.GetParent();
    SetLocalRotation(t, parent != nullptr ? Quaternion::Inverse(Rotation(*parent)) * q : q);
}
} // namespace UI
