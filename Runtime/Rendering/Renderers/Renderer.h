#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Device/Lighting/OwnedListNode.h"
#include "Runtime/Device/Lighting/RenderTypesSerialize.h"

class LODGroup;
class PropertyBlock;
namespace Velko
{
class Material;
}
class Renderer;
class Transform;

// The link of a renderer waiting for its scene update.
typedef OwnedListNode<Renderer> PendingRendererNode;

// The component base of everything that draws a game object's geometry with
// materials. It keeps its node in the renderer scene in step with its enabled
// state, its game object's activity, bounds and layer, and turns culling
// results into "OnBecameVisible" and "OnBecameInvisible". Additions to the
// scene wait in the pending list until the next update; removals are at once.
class Renderer : public Component, public BaseRenderer
{
    VELKO_DECLARE_OBJECT_CLASS(Renderer, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Renderer)

public:
    Renderer(uint8_t rendererType, MemLabelIdentifier label, ObjectCreationMode mode);
    ~Renderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // A new renderer has one material slot (empty: the default material).
    void Reset() override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void WillDestroyComponent() override;

    // BaseRenderer
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    uint32_t GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int32_t GetMaterialInstanceID(int slot) const override { return m_Materials[size_t(slot)].GetInstanceID(); }
    int GetSubsetIndex(int slot) const override;
    void UpdateTransformInfo() override;
    int32_t GetRendererInstanceID() const override { return GetInstanceID(); }
    int32_t GetProbeAnchorInstanceID() const override { return m_ProbeAnchor.GetInstanceID(); }
    void SetProbeAnchorInstanceID(int32_t id) { m_ProbeAnchor.SetInstanceID(id); }
    // The hash of the custom properties, 0 without them.
    uint32_t GetCustomPropertiesHash() const override;

    // Shader values of this renderer alone, over its materials' values:
    // made empty on first use.
    PropertyBlock& GetCustomProperties();
    const PropertyBlock* GetCustomPropertiesIfAny() const { return m_CustomProperties.get(); }
    // Copies the source's entries and values (get-or-create), then rehashes.
    void SetCustomProperties(const PropertyBlock& source);
    void ClearCustomProperties();

    // Subclasses recompute the local bounds here.
    virtual void UpdateLocalAABB() {}
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled != 0; }
    void SetVisibleInScene(bool visible);
    bool ShouldBeInScene() const;
    int GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int handle) { m_SceneHandle = handle; }

    void BoundsChanged();
    void TransformChanged();
    void LayerChanged();

    void SetMaterialCount(int count);
    void SetMaterialInstanceID(int32_t instanceID, int index) { m_Materials[size_t(index)].SetInstanceID(instanceID); }
    // The renderer's own copy of the material at the index (the default
    // material for an empty slot), made on first access and stored in the
    // slot, which grows the list when needed. `allowedOutsidePlay` silences
    // the edit-mode warning.
    Velko::Material* GetMaterialInstance(int index, bool allowedOutsidePlay)
    {
        // Scripts ask on every property they set: slot 0's own copy is kept
        // at hand while it lives and the slot still names it.
        if (index == 0 && m_OwnMaterial != nullptr && !m_Materials.empty() && m_Materials[0].GetInstanceID() == m_OwnMaterialID)
            return m_OwnMaterial;
        return FindMaterialInstance(index, allowedOutsidePlay);
    }
    void SetSubsetIndex(int index, int value);
    void SyncSubsetIndicesToMaterials();
    void ClearSubsetIndices();
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    // The static batch root, the identity transform for a root-less batch,
    // else the game object's transform.
    Transform* GetTransformForRendering() const;

    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    // The layer of that name; an empty or unknown name is the default layer.
    void SetSortingLayerName(const std::string& name);
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetLocalAABB(const AABB& bounds);

    void RefreshSceneNode();
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    // Set and cleared by the LOD group that lists the renderer.
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    // Runs each pending renderer's update once, the most recently queued first.
    static void UnlinkPendingRendererList();
    bool IsPendingUpdate() const { return m_PendingNode.IsLinked(); }
    // Queues the renderer for the next pending update, or takes it off.
    void SetPendingUpdate(bool pending);

    static void InitializeClass();
    static void CleanupClass();

protected:
    void RebuildGlobalLayeringData();
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }

private:
    void LinkPending();
    Velko::Material* FindMaterialInstance(int index, bool allowedOutsidePlay);
    // The kept copy: dropped when the material is destroyed (its destroy
    // event) or when the renderer is.
    void KeepOwnMaterial(Velko::Material* material);
    void ForgetOwnMaterial();
    static void OwnMaterialEvent(void* userData, Object* sender, int eventCode);

    int32_t m_SceneHandle = -1;
    std::vector<PPtr<Velko::Material>> m_Materials;
    Velko::Material* m_OwnMaterial = nullptr;
    int32_t m_OwnMaterialID = 0;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    PendingRendererNode m_PendingNode;
    // The pending walk that last updated the renderer.
    uint32_t m_PendingWalk = 0;
    uint8_t m_Enabled = 1;
    uint8_t m_VisibleInScene = 1;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    uint16_t m_SortingLayer = 0;
    PPtr<Transform> m_ProbeAnchor;
    std::unique_ptr<PropertyBlock> m_CustomProperties;
};

VELKO_DECLARE_CLASS_CALLBACKS(Renderer)

// Before a frame or a cubemap is drawn: the frame's pending particle work
// is finished, then the renderers whose scene membership changed are
// brought up to date.
void ProcessPendingRendererUpdates();
