/*
 * Fits box colliders to widgets, and switches, names and walks the objects in the tree. The
 * collider calls look a box up through WidgetCollider, which passes over a component already
 * queued for destruction, so a replaced collider and its successor can share an object until the
 * frame ends. Adding, resizing and upgrading all finish in the same fitting routine. The other
 * helpers work on transforms or type names and keep no state.
 */
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Math/Random.h"

namespace UI
{
namespace
{
// Matches on instance ID and callback together, so another delayed call on the same collider
// doesn't count. Without a call manager nothing can be pending.
bool DestructionScheduled(const Collider& collider)
{
    const DelayedCallManager* calls = GetDelayedCallManagerPtr();
    return calls != nullptr && calls->IsCallDelayed(collider.GetInstanceID(), &DestroyDelayedCallback);
}

// The object's collider, passing over one whose destruction waits for the
// end of the frame: the box that replaces it is found in its place until then.
Collider* WidgetCollider(const GameObject& go)
{
    Collider* first = go.QueryComponent<Collider>();
    if (first == nullptr || !DestructionScheduled(*first))
        return first;
    // The first collider is on its way out, so the components are scanned in order for one that
    // stays.
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (auto* col = dynamic_cast<Collider*>(go.GetComponentPtrAtIndex(i)); col != nullptr && !DestructionScheduled(*col))
            return col;
    return nullptr;
}

BoxCollider* WidgetBox(const GameObject* go)
{
    return go != nullptr ? dynamic_cast<BoxCollider*>(WidgetCollider(*go)) : nullptr;
}
} // namespace

BoxCollider* WexelTools::AddWidgetCollider(GameObject* go, bool considerInactive)
{
    if (go == nullptr)
        return nullptr;
    Collider* col = WidgetCollider(*go);
    // A collider of another shape casts to null here and is replaced below, while an existing box
    // keeps its trigger setting and is just refitted.
    auto* box = dynamic_cast<BoxCollider*>(col);
    if (box == nullptr)
    {
        // While playing the engine's destruction waits for the end of the
        // frame; without a frame to wait for (no delayed calls) it is at once.
        if (col != nullptr && UIBehaviour::isPlaying() && GetDelayedCallManagerPtr() != nullptr)
            ScheduleDelayedDestroy(col, 0.0f);
        else if (col != nullptr)
            DestroyObjectWithChecks(col, true);
        box = static_cast<BoxCollider*>(AddComponentByName(*go, "BoxCollider", nullptr));
        if (box == nullptr)
            return nullptr;
        box->SetIsTrigger(true);
        if (UIWidget* widget = UIBehaviour::Get<UIWidget>(go))
            widget->autoResizeBoxCollider = true;
    }
    UpdateWidgetCollider(box, considerInactive);
    return box;
}

void WexelTools::UpdateWidgetCollider(GameObject* go, bool considerInactive)
{
    UpdateWidgetCollider(WidgetBox(go), considerInactive);
}

void WexelTools::UpdateWidgetCollider(BoxCollider* box, bool considerInactive)
{
    if (box == nullptr)
        return;
    GameObject* go = box->GetGameObjectPtr();
    if (UIWidget* w = UIBehaviour::Get<UIWidget>(go))
    {
        // Read as left, bottom, right and top: (-50, -20, 50, 30) gives centre (0, 5) and size
        // (100, 50).
        const Vector4 d = w->drawingDimensions();
        box->SetCenter(Vector3f((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0));
        box->SetSize(Vector3f(d.z - d.x, d.w - d.y, 0));
        return;
    }
    Transform* t = static_cast<Transform*>(go->GetTransform());
    // Without a widget the box covers the widgets' bounds, measured relative to this same
    // transform. The size is flattened to depth 0, but the centre keeps its z.
    const Bounds b = WexelMath::CalculateRelativeWidgetBounds(t, t, considerInactive);
    box->SetCenter(Vector3f(b.center().x, b.center().y, b.center().z));
    box->SetSize(Vector3f(b.size().x, b.size().y, 0));
}

bool UIWidget::hasBoxCollider() const
{
    return WidgetBox(gameObject()) != nullptr;
}

void UIWidget::ResizeCollider()
{
    if (!WexelTools::GetActive(this))
        return;
    if (BoxCollider* box = WidgetBox(gameObject()))
        WexelTools::UpdateWidgetCollider(box, true);
}

void UIWidget::UpgradeFrom265()
{
    // The scale holds the size here: (-100.4, 40, 1) becomes 100 by 40, the sign being dropped.
    // Both numbers are stored before the collider is refitted to the widget.
    const Vector3 scale = LocalScale(*cachedTransform());
    mWidth = Mathf::Abs(Mathf::RoundToInt(scale.x));
    mHeight = Mathf::Abs(Mathf::RoundToInt(scale.y));
    if (hasBoxCollider())
        WexelTools::AddWidgetCollider(gameObject(), true);
}

// Passes max + 1 as the upper bound, so 1 and 6 ask for Range(1, 7); equal ends return at once
// without drawing a number.
int WexelTools::RandomRange(int min, int max)
{
    return min == max ? min : VelkoEngine::Random::Range(min, max + 1);
}

std::string WexelTools::GetTypeName(const char* typeName)
{
    if (typeName == nullptr)
        return "Null";
    const std::string s = typeName;
    // At most one prefix goes: UIButton gives Button, and VelkoEngine.Transform loses the 12
    // characters up to and including the dot.
    if (s.rfind("UI", 0) == 0)
        return s.substr(2);
    if (s.rfind("VelkoEngine.", 0) == 0)
        return s.substr(12);
    return s;
}

std::string WexelTools::GetTypeName(const UIWidget* obj)
{
    return obj != nullptr ? GetTypeName(obj->typeName()) : "Null";
}

std::string WexelTools::GetTypeName(const Object* obj)
{
    return obj != nullptr ? GetTypeName(obj->GetClassName()) : "Null";
}

GameObject* WexelTools::GetRoot(GameObject* go)
{
    if (go == nullptr)
        return nullptr;
    const Transform* t = static_cast<const Transform*>(go->GetTransform());
    while (t->GetParent() != nullptr)
        t = t->GetParent();
    return UIBehaviour::ObjectOf(t);
}

// Children are switched on just when none of them has its own flag set. With children off and on
// nothing more changes; with off and off both are activated, and the same test repeats below each.
void WexelTools::Activate(Transform* t)
{
    if (t == nullptr)
        return;
    SetActiveSelf(UIBehaviour::ObjectOf(t), true);
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        if (UIBehaviour::ObjectOf(&t->GetChild(i))->IsSelfActive())
            return;
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        Activate(&t->GetChild(i));
}

void WexelTools::Deactivate(Transform* t)
{
    if (t != nullptr)
        SetActiveSelf(UIBehaviour::ObjectOf(t), false);
}

void WexelTools::SetActiveSelf(GameObject* go, bool state)
{
    if (go != nullptr)
        UIBehaviour::SetActive(*go, state);
}

// Leaves the object's own flag alone. Switching on goes through Activate and may reach deeper
// levels, while switching off clears the flags of the direct children.
void WexelTools::SetActiveChildren(GameObject* go, bool state)
{
    if (go == nullptr)
        return;
    Transform* t = static_cast<Transform*>(go->GetTransform());
    for (int i = 0; i < t->GetChildrenCount(); ++i)
        if (state)
            Activate(&t->GetChild(i));
        else
            Deactivate(&t->GetChild(i));
}
} // namespace UI
