#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/vexoSprite.h"

namespace VexoKit
{
// A child of the sprite's object standing for one attach point (the engine
// binding mirrors it onto a child transform).
struct vexoAttachChild
{
    std::string name;
    Vector3 localPosition;
    Vector3 localScale = Vector3(1, 1, 1);
    Vector3 localEulerAngles;
    bool active = true;
};

// Keeps one child per attach point of the sprite shown, placed, turned and
// scaled as the point says, updated whenever the sprite changes.
class vexoSpriteAttachPoint
{
public:
    vexoBaseSprite* sprite = nullptr;
    // Null entries stand for children that went away.
    std::vector<std::unique_ptr<vexoAttachChild>> attachPoints;
    bool deactivateUnusedAttachPoints = false;
    // Marks shared by every attach-point component, valid within one update:
    // entry j set means list entry j was placed.
    static std::vector<bool> attachPointUpdated;

    ~vexoSpriteAttachPoint() { OnDisable(); }
    void Awake(vexoBaseSprite* ownSprite);
    void OnEnable();
    void OnDisable();
    void HandleSpriteChanged(vexoBaseSprite& changed);
    void UpdateAttachPointTransform(const vexoSpriteDefinition::AttachPoint& point, vexoAttachChild& child) const;

private:
    static void Changed(void* user, vexoBaseSprite& changed) { static_cast<vexoSpriteAttachPoint*>(user)->HandleSpriteChanged(changed); }
    bool m_Subscribed = false;
};
} // namespace VexoKit

namespace VexoScripts
{
// Keeps a child transform per attach point of the sprite shown, placed,
// turned and scaled as the point says, updated on every sprite change.
struct vexoSpriteAttachPoint : VelkoEngine::TrellisBehaviour
{
    vexoBaseSprite* sprite = nullptr;
    Trellis::ScriptArrayOf<VelkoEngine::Transform*>* attachPoints = nullptr;
    bool deactivateUnusedAttachPoints = false;

    void Awake();
    void OnEnable();
    void OnDisable();
    void HandleSpriteChanged(vexoBaseSprite* changed);
    void UpdateAttachPointTransform(const VexoKit::vexoSpriteDefinition::AttachPoint& point, VelkoEngine::Transform* transform);

    static void Changed(Trellis::ScriptObject* target, vexoBaseSprite* changed);
};
} // namespace VexoScripts
