/*
 * Turns an object at a rate given in revolutions per second. Update and FixedUpdate make the same
 * check for a live rigid body and act on opposite answers, so one of them does the turning at a
 * time. Both hand their time step to ApplyDelta.
 */
#include "kits/ui/Spin.h"

#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/UISprings.h"

namespace UI
{
void Spin::Start()
{
    mTrans = transform();
    ::Rigidbody* body = gameObject()->QueryComponent<::Rigidbody>();
    mRb = body != nullptr ? body->GetInstanceID() : 0;
}

::Rigidbody* Spin::Body() const
{
    return mRb != 0 ? dynamic_cast<::Rigidbody*>(Object::IDToPointer(mRb)) : nullptr;
}

void Spin::Update()
{
    if (Body() == nullptr)
        ApplyDelta(UIFrameTime(ignoreTimeScale));
}

void Spin::FixedUpdate()
{
    // ignoreTimeScale is not consulted for a body.
    if (Body() != nullptr)
        ApplyDelta(UIFrameTime(false));
}

void Spin::ApplyDelta(float delta)
{
    // At 0.1 revolutions per second, a step of 0.02 seconds gives 0.1 * 0.02 * 360 = 0.72 degrees.
    const Quaternion r = Quaternion::Euler(rotationsPerSecond * (delta * 360.0f));
    if (::Rigidbody* body = Body())
    {
        const Quaternionf q = body->GetRotation();
        // Multiplying on the right turns about the body's own axes.
        const Quaternion next = Quaternion(q.x, q.y, q.z, q.w) * r;
        body->MoveRotation(Quaternionf(next.x, next.y, next.z, next.w));
        return;
    }
    Transform& t = mTrans != nullptr ? *mTrans : *transform();
    SetWorldRotation(t, Rotation(t) * r);
}

namespace
{
const ClassAttributes<Spin> s_SpinClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Spin")};
} // namespace
} // namespace UI
