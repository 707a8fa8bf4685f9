#pragma once

#include "kits/ui/UIAnchor.h"

namespace UI
{
// Keeps its orthographic camera at half its viewport's pixel height, so one
// world unit is one pixel. A root above it turns it off.
class UIOrthoCamera : public UIBehaviour
{
public:
    void Start() override;
    void Update() override;

private:
    Camera* mCam = nullptr;
    Transform* mTrans = nullptr;
};
} // namespace UI
