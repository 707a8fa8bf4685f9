#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/OwnedListNode.h"

class BillboardAsset;
class Mesh;

// Draws one billboard asset standing upright at its game object, scaled by
// the transform and turned by its yaw (in the shader), with the batch
// material and outline mesh the billboard batching service gives the asset:
// the renderers of the assets of one batch draw in one call.
class BillboardRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(BillboardRenderer)

public:
    BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~BillboardRenderer() override;

    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterialInstanceID(int slot) const override;
    void UpdateRenderer() override;
    void AddToScene() override;
    void RemoveFromScene() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return m_BatchMaterial != nullptr; }
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns& channels) override;

    void SetBillboard(PPtr<BillboardAsset> billboard);
    PPtr<BillboardAsset> GetBillboard() const { return m_Billboard; }
    bool IsRegistered() const { return m_Registered; }
    Velko::Material* GetBatchMaterial() const { return m_BatchMaterial; }
    Mesh* GetBillboardMesh() const { return m_BillboardMesh; }
    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetAngle() const { return m_Angle; }

    void Register();
    void Unregister();
    // Pushes every asset's current batch material and mesh to its renderers.
    static void OnCameraPreRender();
    static void PurgeEmptyRecords();
    static size_t GetRecordCount();
    static void InitializeClass();
    static void CleanupClass();

private:
    void DrawSingle(const ChannelAssigns& channels);
    void RenderRun(const BatchInstance* instances, int count, const ChannelAssigns& channels);

    PPtr<BillboardAsset> m_Billboard;
    bool m_Registered = false;
    Velko::Material* m_BatchMaterial = nullptr;
    Mesh* m_BillboardMesh = nullptr;
    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    float m_Angle = 0.0f;
    float m_Extra = 0.0f;
    OwnedListNode<BillboardRenderer> m_ListNode;
};

VELKO_DECLARE_CLASS_CALLBACKS(BillboardRenderer)

// Where a run of billboards starting at `first` ends: one element each
// without dynamic batching; else before the element that would take the
// index sum above 32000 or the vertex sum above 65535 (the run's indices are
// 16 bits), an element past a limit on its own being a run of one.
// `counts(i, vertices, indices)` gives element i's mesh sizes.
template <class Counts> int FindBillboardRunEnd(int count, int first, bool dynamicBatching, Counts counts)
{
    if (!dynamicBatching)
        return first + 1;
    uint32_t indexSum = 0, vertexSum = 0;
    int end = first;
    for (; end < count; ++end)
    {
        uint32_t vertices = 0, indices = 0;
        counts(end, vertices, indices);
        if (end > first && (indexSum + indices > 32000u || vertexSum + vertices > 65535u))
            break;
        indexSum += indices;
        vertexSum += vertices;
    }
    return end;
}
