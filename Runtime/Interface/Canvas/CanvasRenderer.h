#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Interface/Canvas/CanvasBatchBuilder.h"

class Transform;

namespace UI
{
class Canvas;
struct CanvasBatchData;

// Where a renderer's element lies in its canvas's element array.
struct ElementHandle
{
    CanvasBatchData* owner = nullptr;
    int32_t elementIndex = -1;
    int32_t handleSlot = -1;

    bool IsAttached() const { return owner != nullptr; }
};

// What the canvas must copy into a renderer's elements.
enum CanvasRendererDirtyBits : uint16_t
{
    kCanvasDirtyRect = 0x001,
    kCanvasDirtyMatrix = 0x002,
    kCanvasDirtyLocalBounds = 0x004,
    kCanvasDirtyMaterial = 0x008,
    kCanvasDirtyKind = 0x010,
    kCanvasDirtyVertices = 0x020,
    kCanvasDirtyColor = 0x040,
    kCanvasDirtyGroupAlpha = 0x080,
    kCanvasDirtyDrawAfter = 0x100,
    kCanvasDirtyEvenInactive = 0x200,
};

// One game object's UI geometry (quads of UIVertex, a material, a texture, a
// colour, an optional mask role), handed to the nearest canvas above it. It
// never draws by itself: it owns one or two elements of its canvas and keeps
// them current through dirty bits that the canvas applies in its update.
class CanvasRenderer : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(CanvasRenderer, Component)

public:
    CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;

    // Copies the dirty fields into the elements (called by the canvas).
    void ApplyDirtyFlags();
    // Finds the canvas on this object or above; when it is `rebuilding`,
    // attaches a new element (which: 0 or 1 the main one, 2 the mask end).
    Canvas* RegisterWithCanvas(Canvas& rebuilding, int which);
    // No geometry, white, no material or texture.
    void ResetRenderer();

    // Setters of the fields the system fills only through Reset; each sets
    // the dirty bits of what it changes.
    void SetVertices(const UIVertex* vertices, int count);
    void SetMaterial(int32_t materialID);
    void SetTexture(int32_t textureID);
    void SetColor(const ColorRGBAf& color);
    void SetIsMask(bool isMask);

    const ColorRGBAf& GetColor() const { return m_Color; }
    int32_t GetMaterial() const { return m_Material; }
    int32_t GetTexture() const { return m_Texture; }
    int32_t GetStencilWriteMaterial() const { return m_StencilWriteMaterial; }
    int32_t GetStencilRestoreMaterial() const { return m_StencilRestoreMaterial; }
    bool GetIsMask() const { return m_IsMask; }
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    Canvas* GetCanvas() const { return m_Canvas; }
    const ElementHandle& GetMainHandle() const { return m_MainHandle; }
    const ElementHandle& GetMaskEndHandle() const { return m_MaskEndHandle; }
    int GetVertexCount() const { return int(m_Vertices.size()); }

    void OnTransformChanged(int mask);
    void OnCanvasGroupChanged();
    // Copies of the material for the mask and mask-end elements.
    void UpdateStencilMaterials();
    // Drops the stencil copies (and makes new ones for a mask).
    void MaterialChanged(int32_t oldMaterial);
    void MarkDirty(uint16_t bits);
    // Called by the canvas that clears its element list.
    void DetachHandles();
    // A canvas leaving its manager: the renderer no longer names it.
    void ForgetCanvas(const Canvas& canvas);

private:
    void ApplyBit(uint16_t bit, ElementHandle& handle, bool maskEnd);
    void FindCanvasAndMarkHierarchy();

    ColorRGBAf m_Color{1, 1, 1, 1};
    std::vector<UIVertex> m_Vertices;
    int32_t m_Material = 0;
    int32_t m_StencilWriteMaterial = 0;
    int32_t m_StencilRestoreMaterial = 0;
    int32_t m_Texture = 0;
    uint16_t m_DirtyFlags = 0;
    bool m_IsMask = false;
    Canvas* m_Canvas = nullptr;
    ElementHandle m_MainHandle;
    ElementHandle m_MaskEndHandle;
};

// Multiplies the alpha of everything under it and carries the interaction
// flags of a UI subtree.
class CanvasGroup : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(CanvasGroup, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(CanvasGroup)

public:
    CanvasGroup(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    float GetAlpha() const { return m_Alpha; }
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    // Setters tell the subtree, as a change of the group does.
    void SetAlpha(float alpha);
    void SetInteractable(bool value) { m_Interactable = value; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    void SetIgnoreParentGroups(bool value);

    // Broadcasts "OnCanvasGroupChanged" to the active subtree.
    void NotifyGroupChanged();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `from` up to, not
// including, `stop`, times `inherited` unless a group ignores its parents.
float GroupAlphaBetween(Transform* from, Transform* stop, float inherited);

VELKO_DECLARE_CLASS_CALLBACKS(CanvasRenderer)
VELKO_DECLARE_CLASS_CALLBACKS(CanvasGroup)
} // namespace UI
