#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Turns smoothly to face a target.
class LookAtTarget : public UIBehaviour
{
public:
    int level = 0;
    Transform* target = nullptr;
    float speed = 8.0f;
    void LateUpdate() override;
};
} // namespace UI
