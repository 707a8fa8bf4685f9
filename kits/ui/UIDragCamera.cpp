/*
 * Relays pointer input on one widget to a UIDraggableCamera and keeps no drag state of its own.
 * Awake looks for the camera among the parents when none was assigned, and OnUIEvent turns a named
 * event into the matching call on it.
 */
#include "kits/ui/UIDragCamera.h"
#include "kits/ui/UIDraggableCamera.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIDragCamera::Awake()
{
    if (draggableCamera == nullptr)
        draggableCamera = WexelTools::FindInParents<UIDraggableCamera>(gameObject());
}

void UIDragCamera::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled() || !WexelTools::GetActive(gameObject()) || draggableCamera == nullptr)
        return;
    // The held type is checked together with the name, so an event with another kind of argument
    // is ignored and std::get cannot throw.
    if (name == "OnPress" && std::holds_alternative<bool>(arg))
        draggableCamera->Press(std::get<bool>(arg));
    else if (name == "OnDrag" && std::holds_alternative<Vector2>(arg))
        draggableCamera->Drag(std::get<Vector2>(arg));
    else if (name == "OnScroll" && std::holds_alternative<float>(arg))
        draggableCamera->Scroll(std::get<float>(arg));
}

namespace
{
const ClassAttributes<UIDragCamera> s_UIDragCameraClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag Camera"),
                                                                  VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
