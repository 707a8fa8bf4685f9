#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"

class TerrainData;
class Heightmap;

// The side of the tree collider grid for n trees: about 64 trees a cell,
// sqrt(n / 64) rounded up (1 to 64 trees give one cell), 0 for none.
int TerrainTreeColliderGridSize(size_t treeCount);

// A terrain's physics: one static height-field shape from its heightmap and,
// while the world plays, static actors holding the tree prototypes'
// colliders at every tree.
class TerrainCollider : public Collider
{
    VELKO_DECLARE_OBJECT_CLASS(TerrainCollider, Collider)
    VELKO_DECLARE_OBJECT_SERIALIZE(TerrainCollider)

public:
    TerrainCollider(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TerrainCollider() override;
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void SetIsTrigger(bool trigger) override;
    void Cleanup() override;
    void TransformChanged(int mask) override;

    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    void SetTerrainData(PPtr<TerrainData> data);
    bool GetEnableTreeColliders() const { return m_EnableTreeColliders; }
    void SetEnableTreeColliders(bool enable);
    // The heightmap's height field was rebuilt.
    void RecreateFromHeightmap();
    // The heightmap is going away.
    void ForgetHeightmap() { m_Heightmap = nullptr; }
    const dynamic_array<PhysicsKit::RigidActor*>& GetTreeActors() const { return m_TreeActors; }
    const Vector3f& GetInverseTerrainSize() const { return m_InverseSize; }
    void UpdatePose();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;

protected:
    PhysicsKit::Geometry ScaledGeometry() const override;
    void WorldPose(Vector3f& position, Quaternionf& rotation) const override;
    void Create() override;

private:
    void CreateTreeColliders();
    void DestroyTreeActors();
    void Unlink();

    Heightmap* m_Heightmap = nullptr;
    dynamic_array<PhysicsKit::RigidActor*> m_TreeActors;
    Vector3f m_InverseSize{1.0f, 1.0f, 1.0f};
};

VELKO_DECLARE_CLASS_CALLBACKS(TerrainCollider)

template <class TransferFunction> void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_EnableTreeColliders, "m_EnableTreeColliders");
}

// Adds terrain colliders to new terrain game objects.
class TerrainPhysicsModule : public ITerrainPhysics
{
public:
    void CreateTerrainCollider(GameObject& gameObject, TerrainData* data) override;
};
