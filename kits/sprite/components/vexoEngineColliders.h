#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "kits/sprite/vexoSpriteColliders.h"

class GameObject;

namespace VexoScripts
{
// The physics components of a kit sprite's game object. References are
// kept by instance ID; they are not stored with the sprite: on waking it
// takes the object's own components in their order (the sprite only ever
// adds components, so these are the ones it made), so loading a scene
// never adds a second set.
class vexoEngineColliders final : public VexoKit::vexoColliderHost
{
public:
    // The sprite component whose game object holds the colliders.
    Trellis::ScriptObject* owner = nullptr;

    // The object's own polygon and edge colliders become the outline lists.
    void Wake();
    // Destroys the collider mesh the sprite made.
    void Release();

    bool Box2DPresent() override;
    void TakeOrAddBox2D() override;
    bool Box2DEnabled() override;
    void SetBox2DEnabled(bool enabled) override;
    void SetBox2D(const VexoKit::Vector2& offset, const VexoKit::Vector2& size) override;
    void DestroyBox2D() override;
    int OutlineCount(OutlineKind kind) override;
    bool OutlinePresent(OutlineKind kind, int index) override;
    void AddOutline(OutlineKind kind, int index) override;
    bool OutlineEnabled(OutlineKind kind, int index) override;
    void SetOutlineEnabled(OutlineKind kind, int index, bool enabled) override;
    void SetOutlinePoints(OutlineKind kind, int index, const std::vector<VexoKit::Vector2>& points) override;
    bool Box3DPresent() override;
    bool Mesh3DPresent() override;
    bool HasAnyCollider3D() override;
    void TakeObjectColliders3D() override;
    void TakeOrAddBox3D() override;
    void AddBox3D() override;
    VexoKit::Vector3 Box3DCenter() override;
    VexoKit::Vector3 Box3DSize() override;
    void SetBox3D(const VexoKit::Vector3& center, const VexoKit::Vector3& size) override;
    void DestroyBox3D() override;
    void AddMesh3D() override;
    void SetMesh3D(const std::vector<VexoKit::Vector3>& vertices, const std::vector<int32_t>& triangles, bool convex,
                   bool smoothSphereCollisions) override;
    void ZeroRigidbodyCentreOfMass() override;
    void TakeObjectBoxes() override;
    bool ApplicationPlaying() override;
    std::string ObjectName() override;

    int32_t m_Box2D = 0, m_Box3D = 0, m_Mesh3D = 0, m_ColliderMesh = 0;
    std::vector<int32_t> m_Outlines[2];

private:
    GameObject* Object() const;
};
} // namespace VexoScripts
