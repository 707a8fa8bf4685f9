#include "kits/ui/UIDragCamera.h"
#include "kits/ui/UIDragObject.h"
#include "kits/ui/UIDraggableCamera.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRayPlane.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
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
