#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Random.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Simulation/Terrain/Heightmap.h"
#include "Runtime/Simulation/Terrain/OwnedObject.h"

class GameObject;
class Mesh;
class Texture2D;
namespace Velko
{
class Material;
}
class TerrainData;

// What changed in a terrain data, as its users are told.
enum TerrainChangedFlags : int32_t
{
    kTerrainHeightmap = 1,
    kTerrainTreeInstances = 2,
    kTerrainDelayedHeightmapUpdate = 4,
    kTerrainFlushEverythingImmediately = 8,
    kTerrainRemoveDirtyDetailsImmediately = 16,
    kTerrainWillBeDestroyed = 256,
};

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};
    Vector4f specularMetallic{0.0f, 0.0f, 0.0f, 0.0f};
    float smoothness = 0.0f;

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kCompoundValueMetaFlag);
        transfer.Transfer(tileOffset, "tileOffset", kCompoundValueMetaFlag);
        transfer.Transfer(specularMetallic, "specularMetallic", kCompoundValueMetaFlag);
        transfer.Transfer(smoothness, "smoothness");
    }
};

struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBAf dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int32_t renderMode = 2;
    int32_t usePrototypeMesh = 0;
    // Filled from the prototype's mesh at run time, never stored.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct DetailPatch
{
    AABB bounds;
    dynamic_array<uint8_t> layerIndices;
    dynamic_array<uint8_t> numberOfObjects;
    // The renderer's state beside the stored fields.
    bool dirty = true;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Transfer(numberOfObjects, "numberOfObjects");
    }
};

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

struct TreeInstance
{
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;
    ColorRGBA32 color{255, 255, 255, 255};
    ColorRGBA32 lightmapColor{255, 255, 255, 255};
    int32_t index = 0;
    // Written by the tree renderer, never stored.
    float temporaryDistance = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

// The texture layers of a terrain and the maps that blend them: the alpha
// textures weight four layers each; the base map is their blend for distant
// patches, with a smaller specular or metallic map beside it.
class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;
    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool Validate(const char* assetName, std::string* error) const;

    // All alpha textures in one buffer: the weight of layer j at pixel p is
    // byte p * n + j (n layers). False when the buffer cannot be made.
    bool GetAlphamaps(std::vector<uint8_t>& weights, bool loadingThread = false);
    // On the loading thread only the pixels are made; the main thread's load
    // step makes, registers and uploads the textures.
    void RecalculateBasemap(bool loadingThread = false);
    bool HasPendingBasemap() const { return m_PendingBasemap != nullptr; }
    void UpdateBasemapIfDirty();
    Texture2D* GetBasemap();
    Texture2D* GetSpecularMetallicMap();
    Texture2D* GetAlphaTexture(int index) const;
    int GetAlphaTextureCount() const { return int(m_AlphaTextures.size()); }
    void SetMaterialRequiresMetallic(bool value);
    void SetMaterialRequiresSmoothness(bool value);
    void CreateMissingAlphaTextures();
    void AwakeAfterRead();
    void AwakeAfterLoad();
    void CleanupBeforeDelete();
    bool IsBasemapDirty() const { return m_BasemapDirty; }

    TerrainData* m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    int32_t m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;

private:
    struct BasemapPixels;
    void UploadBasemap(const BasemapPixels& pixels);

    OwnedObject<Texture2D> m_Basemap;
    OwnedObject<Texture2D> m_SpecularMetallicMap;
    std::unique_ptr<BasemapPixels> m_PendingBasemap;
    bool m_BasemapDirty = true;
};

class TerrainTreeDatabase;

// The generator that places detail objects: xorshift128, reseeded per cell,
// its draws in 0..1 by steps of 2^-23.
struct DetailRandom
{
    RandomState state;
    void Seed(uint32_t seed) { RandomSeed(state, seed); }
    float Next() { return float(RandomNext(state) & 0x7FFFFFu) * (1.0f / 8388608.0f); }
};

// The 8 x 8 ordered dither that rounds fractional object counts.
int DetailDither(int x, int y);

class Mesh;

// Grass and detail meshes in square patches, with the waving-grass settings.
// The tree arrays are stored among its fields.
class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TerrainTreeDatabase* trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;
    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool Validate(const char* assetName, std::string* error) const;
    // Removes entries naming a layer without prototype, one error a layer.
    void RemoveInvalidLayers();
    void AwakeAfterLoad(int mode);
    void CleanupBeforeDelete();

    bool IsPatchEmpty(int x, int z) const;
    bool IsPatchDirty(int x, int z) const;
    // Marks the prototypes dirty and packs the preload list's textures when
    // they are all loaded (the read step, maybe on the loading thread).
    void SetDirty();
    void PreloadAtlas();
    bool HasPreloadedAtlas() const { return !m_PreloadedRects.empty(); }
    void RefreshPrototypes();
    void UpdateIfDirty();
    Texture2D* GetAtlas() const;
    // Instances, vertices and indices of a patch and render mode.
    void CountPatch(int x, int z, int mode, float density, int& vertices, int& indices) const;
    // The patch's mesh of that mode (hidden, owned by the caller), or null.
    Mesh* CreatePatchMesh(int x, int z, int mode, const Vector3f& size, float density);

    TerrainData* m_Owner;
    TerrainTreeDatabase* m_TreeDatabase;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    bool m_RefreshMark = true;

private:
    void SetupPrototypes(std::vector<Texture2D*>& textures);
    void GenerateMesh(Mesh& mesh, int patchX, int patchZ, int mode, int vertexBudget, int indexBudget, const Vector3f& size, float density);

    bool m_PrototypesDirty = true;
    OwnedObject<Texture2D> m_Atlas;
    // Packed by PreloadAtlas, one rectangle per preload entry, until the
    // prototypes are refreshed.
    std::vector<Rectf> m_PreloadedRects;
    DetailRandom m_Random;
};

class BillboardRenderer;
class LODGroup;

// What the tree renderers read of one prototype, derived from its prefab.
struct TreeRuntimePrototype
{
    enum Kind
    {
        kUnusable = 0,
        kMeshTree = 1,
        kLODGroupTree = 2,
    };
    PPtr<GameObject> prefab;
    int kind = kUnusable;
    PPtr<LODGroup> lodGroup;
    PPtr<BillboardRenderer> billboardRenderer;
    PPtr<Mesh> mesh;
    // Per material of a mesh tree.
    std::vector<float> halfOverCutoffs;
    std::vector<int32_t> materials;
    std::vector<ColorRGBAf> colors;
    std::vector<int32_t> billboardMaterials;
    float treeHeight = 1.0f;
    float treeVisibleHeight = 1.0f;
    float treeWidth = 1.0f;
    float treeAspect = 1.0f;
    AABB bounds;
    float bendFactor = 0.0f;

    bool IsValid() const { return kind != kUnusable; }
};

class TerrainTreeDatabase
{
public:
    explicit TerrainTreeDatabase(TerrainData* owner) : m_Owner(owner) {}
    ~TerrainTreeDatabase();
    TerrainTreeDatabase(const TerrainTreeDatabase&) = delete;
    TerrainTreeDatabase& operator=(const TerrainTreeDatabase&) = delete;
    // Clamps positions to 0..1 and removes instances of missing prototypes.
    void ValidateTreeInstances();
    // Derives every prototype's record from its prefab again.
    void RefreshPrototypes();
    void DestroyPrototypeMaterials();
    void CleanupBeforeDelete() { DestroyPrototypeMaterials(); }
    const std::vector<TreeRuntimePrototype>& GetRuntimePrototypes() const { return m_RuntimePrototypes; }
    bool HasValidPrototype() const;

    TerrainData* m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;

private:
    bool SetupPrototype(TreeRuntimePrototype& record, GameObject* prefab, float bendFactor);
    bool SetupMaterials(TreeRuntimePrototype& record, size_t index, Velko::Material& material);

    std::vector<TreeRuntimePrototype> m_RuntimePrototypes;
};

// Instance matrix of a tree at world position p: turned about y by its
// rotation only for LOD-group prototypes.
Matrix4x4f TreeInstanceMatrix(const TreeInstance& tree, const Vector3f& p, bool rotate);

// The asset behind terrains: heights, texture layers, details and trees,
// shared by the game objects that use it.
class TerrainData : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(TerrainData, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(TerrainData)

public:
    TerrainData(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TerrainData() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    // The after-read steps, run at the end of every read transfer.
    void AwakeAfterRead();

    bool RegisterUser(GameObject* user);
    bool UnregisterUser(GameObject* user);
    bool IsUsedBy(const GameObject* user) const;
    void NotifyUsers(int32_t flags);
    const dynamic_array<int32_t>& GetUsers() const { return m_Users; }

    // Whether the stored sizes agree; a refused data is emptied with an error
    // naming it.
    bool ValidateStoredData();

    SplatDatabase m_SplatDatabase;
    TerrainTreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;

private:
    size_t LowerBound(int32_t id) const;
    dynamic_array<int32_t> m_Users;
};

VELKO_DECLARE_CLASS_CALLBACKS(TerrainData)

template <class TransferFunction> void DetailPrototype::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor", kCompoundValueMetaFlag);
    transfer.Transfer(dryColor, "dryColor", kCompoundValueMetaFlag);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (transfer.IsVersionSmallerOrEqual(1))
            usePrototypeMesh = prototype.Get() != nullptr ? 1 : 0;
}

template <class TransferFunction> void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
    transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
    transfer.Align();
}

template <class TransferFunction> void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kCompoundValueMetaFlag);
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->m_TreeInstances, "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->m_TreePrototypes, "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
