#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

class BillboardAsset;
class Camera;
class Mesh;
namespace Velko
{
class Material;
}

// Groups billboard assets whose materials agree into batches of at most four
// assets and 32 images, gives each batch a material carrying every member's
// sizes and image coordinates and each asset an outline mesh, keeps them in
// step with the assets (by hashes, once per camera), and draws runs of
// billboard instances of one batch as one dynamic batch. Main thread only.
class BillboardBatchManager
{
public:
    static constexpr int kSlotsPerBatch = 4;
    static constexpr int kMaxImages = 32;

    // What the manager last copied of an asset.
    struct AssetCopy
    {
        float width = 0.0f, bottom = 0.0f, height = 0.0f;
        std::vector<Vector4f> imageTexCoords;
        std::vector<uint8_t> rotated;
        std::vector<Vector2f> vertices;
        std::vector<uint16_t> indices;
        int32_t materialID = 0;
    };
    struct Batch;
    struct Entry
    {
        int32_t assetID = 0;
        int32_t referenceCount = 0;
        uint32_t imageHash = 0, geometryHash = 0;
        Batch* batch = nullptr;
        AssetCopy copy;
        Mesh* mesh = nullptr;
        int fence = 0;
    };
    struct Batch
    {
        uint32_t key = 0;
        Velko::Material* rendererMaterial = nullptr;
        Velko::Material* treeMaterial = nullptr;
        bool rendererMaterialDirty = true;
        bool treeMaterialDirty = true;
        std::vector<Entry*> slots;
    };

    BillboardBatchManager();
    ~BillboardBatchManager();
    BillboardBatchManager(const BillboardBatchManager&) = delete;
    BillboardBatchManager& operator=(const BillboardBatchManager&) = delete;

    void AcquireBillboard(int32_t assetID);
    void ReleaseBillboard(int32_t assetID);
    // The batch's material for billboard renderers or for the terrain's
    // trees, rebuilt first when dirty; null without a batch.
    Velko::Material* GetRendererMaterial(int32_t assetID) { return GetBatchMaterial(assetID, false); }
    Velko::Material* GetTreeMaterial(int32_t assetID) { return GetBatchMaterial(assetID, true); }
    Mesh* GetBillboardMesh(int32_t assetID) const;

    // Instances of one batch between these, drawn in one call at the end.
    bool BeginBatch(Velko::Material* material, const ChannelAssigns& channels);
    void AddInstance(int32_t assetID, const Vector3f& position, float widthScale, float heightScale, float angle, float extra);
    void EndBatch();

    void OnCameraPreRender(Camera& camera);
    void PurgeUnused();
    void RefreshBatches();
    bool AssignToBatch(Entry& entry);
    void RemoveFromBatch(Entry& entry);
    void BuildBatchMaterial(Batch& batch, bool tree);

    const Entry* FindEntry(int32_t assetID) const;
    const std::list<Batch>& GetBatches() const { return m_Batches; }
    size_t GetCollectedFloatCount() const { return m_Instances.size(); }
    uint32_t GetCollectedVertexCount() const { return m_VertexTotal; }

    // The camera-facing values, applied by users before they draw.
    PropertyBlock m_SharedProperties;

private:
    Velko::Material* GetBatchMaterial(int32_t assetID, bool tree);
    Entry* FindEntryForEdit(int32_t assetID);
    void EraseBatch(Batch& batch);

    std::map<int32_t, Entry> m_Entries;
    std::list<Batch> m_Batches;
    Batch* m_CurrentBatch = nullptr;
    ChannelAssigns m_CurrentChannels;
    std::vector<float> m_Instances;
    uint32_t m_VertexTotal = 0;
    uint32_t m_IndexTotal = 0;
    bool m_LastFaceCameraPosition = false;
};

// The batch key of a material: its checksum with the per-batch values
// zeroed, taken on a copy of its saved values (the material is untouched).
uint32_t BillboardMaterialKey(const Velko::Material* material);
uint32_t BillboardImageHash(const BillboardBatchManager::AssetCopy& copy);
uint32_t BillboardGeometryHash(const BillboardBatchManager::AssetCopy& copy);
void CopyBillboardAsset(const BillboardAsset& asset, BillboardBatchManager::AssetCopy& out);
// "_BillboardTangent", "_BillboardNormal" and "_CameraXZAngle" of the camera.
void SetBillboardCameraProperties(PropertyBlock& block, const Camera& camera);
// Position, colour, uv0 and a four-component uv1.
constexpr uint32_t kBillboardChannelMask = 29;
VertexDeclaration* GetBillboardVertexDeclaration();

// Made at the camera area's start, destroyed at its clean-up.
void CreateBillboardBatchManager();
void DestroyBillboardBatchManager();
BillboardBatchManager& GetBillboardBatchManager();
BillboardBatchManager* GetBillboardBatchManagerPtr();
