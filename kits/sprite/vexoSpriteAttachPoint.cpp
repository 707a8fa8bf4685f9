/*
 * Keeps child objects in step with the attach points of the sprite being shown. The kit class does
 * the placement on plain child records; the script component of the same name copies its child
 * transforms into such records, runs that placement, writes the result back and makes objects for
 * records that were added. Both place the children once in Awake and then listen for sprite
 * changes between OnEnable and OnDisable, so a sprite has to be set by the time OnEnable runs. One
 * static list of marks serves every kit instance, which means one update must finish before
 * another begins.
 */
#include "kits/sprite/vexoSpriteAttachPoint.h"

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoKit
{
// Starts with 32 entries and grows in HandleSpriteChanged. Between updates every entry is false,
// which is why an update that finds the list long enough can use it without clearing it first.
std::vector<bool> vexoSpriteAttachPoint::attachPointUpdated(32, false);

void vexoSpriteAttachPoint::Awake(vexoBaseSprite* ownSprite)
{
    // A sprite assigned beforehand wins over the one passed in. With neither, nothing is placed
    // and OnEnable does not subscribe.
    if (sprite == nullptr)
        sprite = ownSprite;
    if (sprite != nullptr)
        HandleSpriteChanged(*sprite);
}

void vexoSpriteAttachPoint::OnEnable()
{
    // The flag keeps a second OnEnable from adding the callback again, which would run the
    // placement more than once per change.
    if (sprite != nullptr && !m_Subscribed)
    {
        sprite->AddSpriteChanged(&Changed, this);
        m_Subscribed = true;
    }
}

void vexoSpriteAttachPoint::OnDisable()
{
    // Also reached from the destructor, so the sprite must still exist while the subscription
    // does. An instance that never subscribed, such as the temporary placers further down, passes
    // through without touching its sprite.
    if (sprite != nullptr && m_Subscribed)
    {
        sprite->RemoveSpriteChanged(&Changed, this);
        m_Subscribed = false;
    }
}

void vexoSpriteAttachPoint::UpdateAttachPointTransform(const vexoSpriteDefinition::AttachPoint& point, vexoAttachChild& child) const
{
    Vector3 s = sprite != nullptr ? sprite->scale() : Vector3(1, 1, 1);
    child.localPosition = Vector3::Scale(point.position, s);
    child.localScale = s;
    // Mirroring on one axis reverses the turn, mirroring on both restores it. With scale (-1, 1,
    // 1) an angle of 30 becomes -30 and a position of (2, 1, 0) becomes (-2, 1, 0); with scale
    // (-1, -1, 1) the angle stays 30. A scale of zero counts as positive.
    float sx = s.x >= 0.0f ? 1.0f : -1.0f, sy = s.y >= 0.0f ? 1.0f : -1.0f;
    child.localEulerAngles = Vector3(0, 0, point.angle * sx * sy);
}

// Pairs points with children by name, appends a child for each point left over, then reads the
// marks to switch children on or off. Entries are never removed or reordered, so an index stays
// good for the whole update.
void vexoSpriteAttachPoint::HandleSpriteChanged(vexoBaseSprite& changed)
{
    const vexoSpriteDefinition* def = changed.CurrentSprite();
    // Leaves before any mark is set: the children stay as they are and the marks stay all false.
    if (def == nullptr)
        return;
    const auto& points = def->attachPoints;
    // Sized for the list after every point appends a child.
    size_t needed = attachPoints.size() + points.size();
    // Three children and two points need five entries, since both points may append. Replacing the
    // contents loses nothing, because no mark is set at this stage.
    if (attachPointUpdated.size() < needed)
        attachPointUpdated.assign(needed, false);
    for (const auto& point : points)
    {
        bool found = false;
        // The search goes on after a match, so all children with the same name are placed. If two
        // points share a name, the second finds the child made for the first and its values win.
        for (size_t j = 0; j < attachPoints.size(); ++j)
        {
            vexoAttachChild* child = attachPoints[j].get();
            if (child != nullptr && child->name == point.name)
            {
                attachPointUpdated[j] = true;
                UpdateAttachPointTransform(point, *child);
                found = true;
            }
        }
        if (!found)
        {
            auto child = std::make_unique<vexoAttachChild>();
            child->name = point.name;
            UpdateAttachPointTransform(point, *child);
            // The size before push_back is the index the new child is about to get. Without this
            // mark the loop below would switch the child off again when unused children are
            // deactivated.
            attachPointUpdated[attachPoints.size()] = true;
            attachPoints.push_back(std::move(child));
        }
    }
    for (size_t j = 0; j < attachPoints.size(); ++j)
    {
        vexoAttachChild* child = attachPoints[j].get();
        // With the option off, the active state is left alone, even for a child that an earlier
        // update switched off.
        if (deactivateUnusedAttachPoints && child != nullptr)
        {
            if (attachPointUpdated[j] && !child->active)
                child->active = true;
            else if (!attachPointUpdated[j] && child->active)
                child->active = false;
        }
        // Cleared after every update: marks left set would tell the next
        // update (of any component) that children were placed that were not.
        attachPointUpdated[j] = false;
    }
}
} // namespace VexoKit

namespace VexoScripts
{
// ---- attach points -------------------------------------------------------------

namespace
{
::Transform* NativeTransform(VelkoEngine::Transform* transform)
{
    return NativeOf<::Transform>(transform);
}

Vector3f AttachVector(const VelkoEngine::Vector3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

void vexoSpriteAttachPoint::Awake()
{
    if (sprite == nullptr)
        sprite = VelkoEngine::GetComponent<vexoBaseSprite>(this);
    if (sprite != nullptr)
        HandleSpriteChanged(sprite);
}

void vexoSpriteAttachPoint::Changed(Trellis::ScriptObject* target, vexoBaseSprite* changed)
{
    // The cast is unchecked and relies on OnEnable having passed this component as the target.
    static_cast<vexoSpriteAttachPoint*>(target)->HandleSpriteChanged(changed);
}

void vexoSpriteAttachPoint::OnEnable()
{
    if (sprite != nullptr)
        sprite->add_SpriteChanged(vexoSpriteChangedCallback::New(&Changed, this));
}

void vexoSpriteAttachPoint::OnDisable()
{
    // Built from the same function and target as the callback added in OnEnable, since that pair
    // is what identifies this component's subscription.
    if (sprite != nullptr)
        sprite->remove_SpriteChanged(vexoSpriteChangedCallback::New(&Changed, this));
}

void vexoSpriteAttachPoint::UpdateAttachPointTransform(const VexoKit::vexoSpriteDefinition::AttachPoint& point,
                                                       VelkoEngine::Transform* transform)
{
    ::Transform* native = NativeTransform(transform);
    if (native == nullptr)
        return;
    // A temporary kit object supplies the placement arithmetic, so both classes share one set of
    // rules. It never subscribes, and its destructor therefore leaves the sprite alone.
    VexoKit::vexoSpriteAttachPoint placer;
    placer.sprite = sprite != nullptr ? sprite->m_Body : nullptr;
    VexoKit::vexoAttachChild child;
    placer.UpdateAttachPointTransform(point, child);
    native->SetLocalPosition(AttachVector(child.localPosition));
    native->SetLocalScale(AttachVector(child.localScale));
    native->SetLocalEulerAngles(AttachVector(child.localEulerAngles));
}

// Takes the scale from the sprite passed in, not from the sprite field, and works on every listed
// child at once so that the kit's matching by name can run unchanged.
void vexoSpriteAttachPoint::HandleSpriteChanged(vexoBaseSprite* changed)
{
    if (changed == nullptr || changed->m_Body == nullptr)
        return;
    // The kit's placement over the listed children: read in, placed, written
    // back where it changed them; new children are made for it.
    VexoKit::vexoSpriteAttachPoint placer;
    placer.sprite = changed->m_Body;
    placer.deactivateUnusedAttachPoints = deactivateUnusedAttachPoints;
    const size_t listed = attachPoints != nullptr ? attachPoints->Length() : 0;
    for (size_t j = 0; j < listed; ++j)
    {
        ::Transform* native = NativeTransform(attachPoints->At(j));
        ::GameObject* go = native != nullptr ? native->GetGameObjectPtr() : nullptr;
        // An empty entry still takes its place in the list; dropping it would shift later records
        // away from the transforms they came from.
        if (go == nullptr)
        {
            placer.attachPoints.push_back(nullptr);
            continue;
        }
        auto child = std::make_unique<VexoKit::vexoAttachChild>();
        // The object's name is the key that points are matched by, so a child renamed in the scene
        // no longer matches and a new one is made for its point.
        child->name = go->GetName();
        child->active = go->IsSelfActive();
        const Vector3f p = native->GetLocalPosition(), sc = native->GetLocalScale();
        child->localPosition = VelkoEngine::Vector3(p.x, p.y, p.z);
        child->localScale = VelkoEngine::Vector3(sc.x, sc.y, sc.z);
        // Not read: a child the placement leaves keeps its rotation as it is.
        child->localEulerAngles = VelkoEngine::Vector3(std::nanf(""), 0, 0);
        placer.attachPoints.push_back(std::move(child));
    }
    placer.HandleSpriteChanged(*changed->m_Body);

    ::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this);
    ::Transform* own =
        self != nullptr && self->GetGameObjectPtr() != nullptr ? self->GetGameObjectPtr()->QueryComponent<::Transform>() : nullptr;
    const size_t total = placer.attachPoints.size();
    // The placer only ever appends, so records from index listed onward are new and never null.
    // The larger array has to replace the field before the last loop, which reads the new
    // transforms from it.
    if (total > listed)
    {
        auto* grown = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Transform*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Transform>(), intptr_t(total)));
        for (size_t j = 0; j < listed; ++j)
            grown->At(j) = attachPoints->At(j);
        for (size_t j = listed; j < total; ++j)
        {
            ::GameObject* go = CreateGameObjectWithHideFlags(placer.attachPoints[j]->name.c_str(), true, 0, "Transform", nullptr);
            ::Transform* made = go != nullptr ? go->QueryComponent<::Transform>() : nullptr;
            // Whatever local values the parenting leaves are overwritten in the last loop, which
            // counts every new child as placed.
            if (made != nullptr && own != nullptr)
                made->SetParent(own, kWorldPositionStays);
            grown->At(j) = made != nullptr ? static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(made)) : nullptr;
        }
        attachPoints = grown;
    }
    for (size_t j = 0; j < total; ++j)
    {
        const VexoKit::vexoAttachChild* child = placer.attachPoints[j].get();
        ::Transform* native = child != nullptr ? NativeTransform(attachPoints->At(j)) : nullptr;
        if (native == nullptr)
            continue;
        // A placed child has its angles set; the others keep their own.
        const bool placed = j >= listed || !std::isnan(child->localEulerAngles.x);
        // Placement writes 0 to the x angle, so a NaN still found there means that no point
        // matched. Skipping such a child also keeps the NaN out of its transform.
        if (placed)
        {
            native->SetLocalPosition(AttachVector(child->localPosition));
            native->SetLocalScale(AttachVector(child->localScale));
            native->SetLocalEulerAngles(AttachVector(child->localEulerAngles));
        }
        ::GameObject* go = native->GetGameObjectPtr();
        // Runs for children that were not placed too, as those are the ones that may have to be
        // switched off. Comparing first leaves objects already in the right state alone.
        if (go != nullptr && go->IsSelfActive() != child->active)
        {
            if (child->active)
                go->Activate();
            else
                go->Deactivate(kNormalDeactivate);
        }
    }
}

namespace
{
const KitScript<vexoSpriteAttachPoint> s_VexoAttachPointScript(kVexoAssemblyName, "", "vexoSpriteAttachPoint",
                                                               [](auto& c)
                                                               {
                                                                   // Not serialized, so after loading the field is
                                                                   // empty and Awake looks the sprite up again.
                                                                   c.Field("sprite", &vexoSpriteAttachPoint::sprite,
                                                                           Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                                   c.Field("attachPoints", &vexoSpriteAttachPoint::attachPoints);
                                                                   c.Field("deactivateUnusedAttachPoints",
                                                                           &vexoSpriteAttachPoint::deactivateUnusedAttachPoints);
                                                                   AddScriptApiMethods<vexoSpriteAttachPoint>(c);
                                                               });
const VelkoEngine::ClassAttributes<vexoSpriteAttachPoint> s_VexoAttachPointScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteAttachPoint"), VelkoEngine::RunsInEditMode()};
} // namespace

// The body is empty because registration happens when the static objects around it are
// initialised. A call from elsewhere makes a linker include this object file, and those objects
// with it, when it sits in a static library.
void RegisterSpriteAttachPointKitScript() {}

static const ScriptApiRows<vexoSpriteAttachPoint> s_VexoSpriteAttachPointRows{
    ScriptApiRow::Method<&vexoSpriteAttachPoint::HandleSpriteChanged>("HandleSpriteChanged"),
};

} // namespace VexoScripts
