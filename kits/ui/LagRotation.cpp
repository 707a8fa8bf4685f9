/*
 * Makes an object's rotation trail its parent's. OnEnable records the local offset and world
 * rotation; Update slerps that stored rotation, not the transform's, which the parent has already
 * turned.
 */
#include "kits/ui/LagRotation.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/UISprings.h"

namespace UI
{
void LagRotation::OnEnable()
{
    mTrans = transform();
    mRelative = LocalRotation(*mTrans);
    mAbsolute = Rotation(*mTrans);
}

void LagRotation::Update()
{
    Transform* parent = mTrans->GetParent();
    if (parent == nullptr)
        return;
    const float delta = UIFrameTime(ignoreTimeScale);
    mAbsolute = Quaternion::Slerp(mAbsolute, Rotation(*parent) * mRelative, delta * speed);
    SetWorldRotation(*mTrans, mAbsolute);
}

namespace
{
const ClassAttributes<LagRotation> s_LagRotationClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Lag Rotation")};
} // namespace
} // namespace UI
