#pragma once

class Rigidbody;

#include "kits/ui/UICamera.h"

namespace UI
{
// Turns at a steady rate: its transform each frame, or its rigid body (found
// at start) each fixed step through the body's move-rotation.
class Spin : public UIBehaviour
{
public:
    Vector3 rotationsPerSecond = Vector3(0, 0.1f, 0);
    bool ignoreTimeScale = false;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void ApplyDelta(float delta);

private:
    ::Rigidbody* Body() const;
    Transform* mTrans = nullptr;
    // By ID: a body destroyed since reads as none.
    int32_t mRb = 0;
};
} // namespace UI
