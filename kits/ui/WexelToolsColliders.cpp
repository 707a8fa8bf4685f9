#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Math/Random.h"

namespace UI
{
BoxCollider* WexelTools::AddWidgetCollider(GameObject* go, bool considerInactive)
{
    if (go == nullptr)
        return nullptr;
    Collider* col = go->QueryComponent<Collider>();
    auto* box = dynamic_cast<BoxCollider*>(col);
    if (box == nullptr)
    {
        if (col != nullptr)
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
    if (go != nullptr)
        UpdateWidgetCollider(dynamic_cast<BoxCollider*>(go->QueryComponent<Collider>()), considerInactive);
}

void WexelTools::UpdateWidgetCollider(BoxCollider* box, bool considerInactive)
{
    if (box == nullptr)
        return;
    GameObject* go = box->GetGameObjectPtr();
    if (UIWidget* w = UIBehaviour::Get<UIWidget>(go))
    {
        const Vector4 d = w->drawingDimensions();
        box->SetCenter(Vector3f((d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f, 0));
        box->SetSize(Vector3f(d.z - d.x, d.w - d.y, 0));
        return;
    }
    Transform* t = static_cast<Transform*>(go->GetTransform());
    const Bounds b = WexelMath::CalculateRelativeWidgetBounds(t, t, considerInactive);
    box->SetCenter(Vector3f(b.center().x, b.center().y, b.center().z));
    box->SetSize(Vector3f(b.size().x, b.size().y, 0));
}

bool UIWidget::hasBoxCollider() const
{
    return gameObject() != nullptr && dynamic_cast<BoxCollider*>(gameObject()->QueryComponent<Collider>()) != nullptr;
}

void UIWidget::ResizeCollider()
{
    if (!WexelTools::GetActive(this))
        return;
    if (auto* box = dynamic_cast<BoxCollider*>(gameObject()->QueryComponent<Collider>()))
        WexelTools::UpdateWidgetCollider(box, true);
}

void UIWidget::UpgradeFrom265()
{
    const Vector3 scale = LocalScale(*cachedTransform());
    mWidth = Mathf::Abs(Mathf::RoundToInt(scale.x));
    mHeight = Mathf::Abs(Mathf::RoundToInt(scale.y));
    if (dynamic_cast<BoxCollider*>(gameObject()->QueryComponent<Collider>()) != nullptr)
        WexelTools::AddWidgetCollider(gameObject(), true);
}

int WexelTools::RandomRange(int min, int max)
{
    return min == max ? min : VelkoEngine::Random::Range(min, max + 1);
}

std::string WexelTools::GetTypeName(const char* typeName)
{
    if (typeName == nullptr)
        return "Null";
    const std::string s = typeName;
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
