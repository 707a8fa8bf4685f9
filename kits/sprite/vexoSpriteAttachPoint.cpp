#include "kits/sprite/vexoSpriteAttachPoint.h"

namespace VexoKit
{
std::vector<bool> vexoSpriteAttachPoint::attachPointUpdated(32, false);

void vexoSpriteAttachPoint::Awake(vexoBaseSprite* ownSprite)
{
    if (sprite == nullptr)
        sprite = ownSprite;
    if (sprite != nullptr)
        HandleSpriteChanged(*sprite);
}

void vexoSpriteAttachPoint::OnEnable()
{
    if (sprite != nullptr && !m_Subscribed)
    {
        sprite->AddSpriteChanged(&Changed, this);
        m_Subscribed = true;
    }
}

void vexoSpriteAttachPoint::OnDisable()
{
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
    float sx = s.x >= 0.0f ? 1.0f : -1.0f, sy = s.y >= 0.0f ? 1.0f : -1.0f;
    child.localEulerAngles = Vector3(0, 0, point.angle * sx * sy);
}

void vexoSpriteAttachPoint::HandleSpriteChanged(vexoBaseSprite& changed)
{
    const vexoSpriteDefinition* def = changed.CurrentSprite();
    if (def == nullptr)
        return;
    const auto& points = def->attachPoints;
    // Sized for the list after every point appends a child.
    size_t needed = attachPoints.size() + points.size();
    if (attachPointUpdated.size() < needed)
        attachPointUpdated.assign(needed, false);
    for (const auto& point : points)
    {
        bool found = false;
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
            attachPointUpdated[attachPoints.size()] = true;
            attachPoints.push_back(std::move(child));
        }
    }
    for (size_t j = 0; j < attachPoints.size(); ++j)
    {
        vexoAttachChild* child = attachPoints[j].get();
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
