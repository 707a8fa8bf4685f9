#include "kits/ui/ExampleDragDropItem.h"
#include "kits/ui/UIExamples.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIExampleMotion.h"
#include "kits/ui/WexelTools.h"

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
