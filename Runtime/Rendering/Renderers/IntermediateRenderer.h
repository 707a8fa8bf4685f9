#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"

class Mesh;

// A renderer that lives for one frame: a material drawn at a fixed matrix
// without a game object (text, canvas and detail meshes). It counts as
// visible from its creation and is destroyed when its list is cleared.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Layers outside 0..31 become 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int layer, int castShadows, bool receiveShadows);

    // The renderer's own shader values, applied before each of its draws;
    // the hash keeps draws with other values out of its pass set-up.
    void SetProperties(const PropertyBlock& properties);
    const PropertyBlock* GetCustomPropertiesIfAny() const { return m_Properties.IsEmpty() ? nullptr : &m_Properties; }
    uint32_t GetCustomPropertiesHash() const override { return m_Properties.IsEmpty() ? 0 : m_Properties.GetHash(); }

    uint32_t GetLayer() const override { return uint32_t(m_Layer); }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterialInstanceID(int) const override { return m_Material; }
    int GetSubsetIndex(int slot) const override { return slot; }
    // The matrix is fixed at creation.
    void UpdateTransformInfo() override {}
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    // The mesh it draws; none for a renderer of another kind.
    virtual Mesh* GetMesh() const { return nullptr; }

private:
    int32_t m_Material = 0;
    PropertyBlock m_Properties;
    int32_t m_Layer = 0;
};

// One-frame renderers with their scene nodes and bounds, index-aligned.
class OneFrameRendererList
{
public:
    OneFrameRendererList();
    ~OneFrameRendererList();
    OneFrameRendererList(const OneFrameRendererList&) = delete;
    OneFrameRendererList& operator=(const OneFrameRendererList&) = delete;

    // Takes ownership.
    void Add(std::unique_ptr<IntermediateRenderer> renderer);
    // Destroys the renderers from `startIndex` on.
    void Clear(int startIndex = 0);
    int GetCount() const { return int(m_Nodes.size()); }
    CullingNodeList GetNodeList() const { return CullingNodeList{m_Bounds.data(), m_Nodes.data(), GetCount()}; }

private:
    std::vector<RendererNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<std::unique_ptr<IntermediateRenderer>> m_Renderers;
};

// The scene-wide list, seen by every camera of the frame and emptied at its end.
OneFrameRendererList& GetSceneFrameRenderers();
