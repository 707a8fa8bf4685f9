#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIScrollView.h"

namespace UI
{
class UIDraggableCamera;

// Passes its widget's presses, drags and wheel to a draggable camera.
class UIDragCamera : public UIBehaviour, public UIEventReceiver
{
public:
    UIDraggableCamera* draggableCamera = nullptr;

    void Awake() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
