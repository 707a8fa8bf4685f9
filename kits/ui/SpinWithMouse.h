/*
 * Declares a component that receives UI events and turns a transform by horizontal drag.
 */
#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
// Turned by dragging.
class SpinWithMouse : public UIBehaviour, public UIEventReceiver
{
public:
    Transform* target = nullptr;
    // Multiplies the half degree turned per unit of drag; a negative value reverses the turn.
    float speed = 1.0f;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
