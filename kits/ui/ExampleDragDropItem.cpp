#include "kits/ui/ExampleDragDropItem.h"
#include "kits/ui/UIExamples.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationState.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UIActiveAnimation.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITextList.h"
#include "kits/ui/UITexture.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelText.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
UIBehaviour* ExampleDragDropItem::CopyOnto(GameObject& target) const
{
    auto* copy = UIBehaviour::Add<ExampleDragDropItem>(target);
    CopyItemTo(*copy);
    copy->prefab = prefab;
    return copy;
}

void ExampleDragDropItem::OnDragDropRelease(GameObject* surface)
{
    ExampleDragDropSurface* dds = surface != nullptr ? UIBehaviour::Get<ExampleDragDropSurface>(surface) : nullptr;
    if (dds == nullptr)
    {
        UIDragDropItem::OnDragDropRelease(surface);
        return;
    }
    if (GameObject* child = WexelTools::AddChild(dds->gameObject(), prefab))
    {
        Transform& t = *static_cast<Transform*>(child->GetTransform());
        SetLocalScale(t, LocalScale(*dds->transform()));
        SetPosition(t, UICamera::lastHit.point);
        // The hit carries no normal: a flat surface faces back along its own z.
        if (dds->rotatePlacedObject)
            SetWorldRotation(t, Quaternion::LookRotation(Rotation(*dds->transform()) * Vector3(0, 0, -1)) * Quaternion::Euler(90, 0, 0));
    }
    // Not at once: the camera goes on to tell this object the press ended.
    UIBehaviour::DestroyAfterFrame(*gameObject());
}

namespace
{
const ClassAttributes<ExampleDragDropItem> s_ExampleDragDropItemClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Drag and Drop Item (Example)")};
} // namespace
} // namespace UI
