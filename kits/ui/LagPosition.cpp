/*
 * Makes an object trail its parent, each axis closing a share of the gap per frame. With speed 10
 * and a frame of 0.02 s, the share is 0.2.
 */
#include "kits/ui/LagPosition.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/UISprings.h"

namespace UI
{
void LagPosition::OnEnable()
{
    mTrans = transform();
    // The world position is kept apart from the transform, since a moving parent carries its child
    // along and would hide the lag.
    mAbsolute = Position(*mTrans);
    mRelative = LocalPosition(*mTrans);
}

void LagPosition::Update()
{
    Transform* parent = mTrans->GetParent();
    if (parent == nullptr)
        return;
    const float delta = UIFrameTime(ignoreTimeScale);
    const Vector3 target = Position(*parent) + Rotation(*parent) * mRelative;
    mAbsolute.x = Mathf::Lerp(mAbsolute.x, target.x, ExampleClamp01(delta * speed.x));
    mAbsolute.y = Mathf::Lerp(mAbsolute.y, target.y, ExampleClamp01(delta * speed.y));
    mAbsolute.z = Mathf::Lerp(mAbsolute.z, target.z, ExampleClamp01(delta * speed.z));
    SetPosition(*mTrans, mAbsolute);
}

namespace
{
const ClassAttributes<LagPosition> s_LagPositionClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Lag Position")};
} // namespace
} // namespace UI
