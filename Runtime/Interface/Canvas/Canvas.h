#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Interface/Canvas/CanvasBatchBuilder.h"

class Camera;
class RectTransform;
class Transform;

namespace UI
{
class CanvasRenderer;
struct ElementHandle;

enum CanvasRenderMode
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

// A canvas's elements with the handles that point into them.
struct CanvasBatchData
{
    // The world-to-local matrix of the root canvas's Transform.
    Matrix4x4f rootMatrix;
    std::vector<ElementHandle*> handleTable;
    std::vector<CanvasElement> elements;
    bool elementsDirty = false;
    bool hierarchyDirty = false;
};

// The root of a UI subtree: gathers the canvas renderers under it into its
// elements, keeps the scene's canvases in a tree (a nested canvas draws at
// its place in its parent's order unless it overrides sorting), fits a root
// canvas to the screen or a camera, and rebuilds its batches when something
// changed. All work happens in the frame hooks, never in setters.
class Canvas : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(Canvas, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Canvas)

public:
    Canvas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Canvas() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // --- Queries ---
    int GetRenderMode() const { return m_RenderMode; }
    // The root's mode; a camera mode without a camera counts as overlay.
    int GetEffectiveRenderMode() const;
    bool GetEffectivePixelPerfect() const;
    float GetAlpha() const;
    Canvas* GetRootCanvas();
    Matrix4x4f GetRootMatrix();
    Matrix4x4f GetRootWorldToLocal();
    Camera* GetCamera() const;
    Canvas* GetParentCanvas() const { return m_Parent; }
    const std::vector<Canvas*>& GetChildren() const { return m_Children; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    int GetSortingOrder() const { return m_SortingOrder; }
    int GetSortingLayerIndex() const { return m_SortingLayerIndex; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    float GetPlaceholderIndex() const { return m_PlaceholderIndex; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    const CanvasBatchMap& GetBatches() const { return m_Batches; }
    const Matrix4x4f& GetScreenMatrix() const { return m_ScreenMatrix; }

    // --- Setters (the stored data has none; each marks what it changes) ---
    void SetRenderMode(int mode);
    void SetCamera(Camera* camera);
    void SetPlaneDistance(float distance);
    void SetSortingOrder(int order);
    void SetSortingLayerID(int32_t id);
    void SetOverrideSorting(bool value);
    void SetScaleFactor(float factor);
    void SetPixelPerfect(bool value);

    // --- The update ---
    // Rebuilds what is dirty; true when any batch has a sub-mesh.
    bool UpdateCanvas();
    void RebuildElements();
    void ClearCanvasElements();
    void UpdateParentCanvas();
    void FitRootRectTransform(bool placeCamera);
    // Mask bits of what moved (1 position, 2 rotation).
    int PlaceInFrontOfCamera();
    void MarkHierarchyDirty() { m_BatchData.hierarchyDirty = true; }
    void MarkElementsDirty() { m_BatchData.elementsDirty = true; }
    void MarkBoundsDirtyUpwards();

    // --- Drawing ---
    void DrawImmediate();
    void EmitForCamera(Camera* camera, uint16_t& sequence);
    const MinMaxAABB& GetTreeBounds();
    MinMaxAABB GetOwnBounds() const;
    void SetOverlayMatrices();
    static void DrawSubMesh(const CanvasBatch& batch, int index);

    void OnTransformChanged(int mask);
    void OnCanvasHierarchyChanged();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    friend class CanvasManager;
    void InitNestedCanvasElement(Canvas& child, CanvasElement& element);
    void SortChildren();
    void Detach();
    void Attach(Canvas* parent);
    // Updates the canvas for a draw: false when nothing of its own is to
    // draw (its children were then handed to `child`).
    template <class Child> bool UpdateForDrawing(std::vector<Canvas*>& children, Child child);
    void EmitSubMesh(const CanvasBatch& batch, const Matrix4x4f& rootMatrix, int index, int layer, Camera* camera, uint16_t sequence);
    void RefreshSortingLayerIndex();
    void SettingsChanged();

    int32_t m_RenderMode = kCanvasWorldSpace;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_ScreenMatrix;
    CanvasBatchData m_BatchData;
    CanvasBatchMap m_Batches;
    Canvas* m_Parent = nullptr;
    float m_PlaceholderIndex = 0.0f;
    float m_ScaleFactor = 1.0f;
    bool m_PixelPerfect = false;
    bool m_OverridePixelPerfect = false;
    bool m_ReceivesEvents = true;
    float m_PlaneDistance = 100.0f;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    MinMaxAABB m_TreeBounds;
    bool m_BoundsDirty = true;
    int16_t m_SortingLayerIndex = 0;
    std::vector<Canvas*> m_Children;
};

// The root canvases in draw order and, per canvas, the renderers with
// pending changes. One instance, made by the Canvas class's start-up.
class CanvasManager
{
public:
    void AddRoot(Canvas& canvas);
    void RemoveRoot(Canvas& canvas);
    void SortRoots();
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void FlushDirtyRenderers(Canvas& canvas);

    const std::vector<Canvas*>& GetRoots() const { return m_Roots; }
    bool IsRoot(const Canvas& canvas) const;

    // The frame hooks.
    void DrawOverlayCanvases();
    void EmitWorldCanvases();
    void EmitCameraCanvases();
    void EmitCanvasesForCamera(Camera& camera);
    void FitRootCanvases();
    void PlaceCameraCanvases();

private:
    std::vector<Canvas*> m_Roots;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the Canvas class starts and after it is cleaned up.
CanvasManager* GetCanvasManagerPtr();

// The sorting key of a canvas's draws: sorting layer index and order, each
// shifted by 0x8000 so that they order as unsigned halves.
uint32_t CanvasSortingKey(int sortingLayerIndex, int sortingOrder);

VELKO_DECLARE_CLASS_CALLBACKS(Canvas)
} // namespace UI
