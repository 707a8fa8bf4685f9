#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"

class Mesh;
class PropertyBlock;

namespace UI
{
// The vertex of canvas renderers and of the batched meshes, 60 bytes.
struct UIVertex
{
    Vector3f position{0, 0, 0};
    Vector3f normal{0, 0, -1};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0, 0};
    Vector2f uv1{0, 0};
    Vector4f tangent{1, 0, 0, -1};
};
static_assert(sizeof(UIVertex) == 60, "the canvas vertex layout");

enum CanvasElementKind
{
    kCanvasElementOrdinary = 0,
    kCanvasElementMask = 1,
    kCanvasElementMaskEnd = 2,
};

// One draw of a canvas renderer, or the placeholder of a nested canvas, in
// its canvas's element array.
struct CanvasElement
{
    int32_t material = 0;
    int32_t texture = 0;
    // The element this one must follow: its own index, the mask's for a
    // mask end, 0 for a nested canvas.
    int32_t drawAfterIndex = 0;
    // The renderer's world matrix in the root canvas's space.
    Matrix4x4f matrix;
    MinMaxAABB localBounds;
    // localBounds through matrix, on x and y: the overlap tests' rectangle.
    Rectf rect;
    ColorRGBAf color{1, 1, 1, 1};
    float groupAlpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t kind = kCanvasElementOrdinary;
    bool nestedCanvas = false;
};

// One batched mesh of a canvas: a sub-mesh per run of one material and
// texture, or a slot where a nested canvas draws.
struct CanvasBatch
{
    CanvasBatch();
    ~CanvasBatch();
    CanvasBatch(CanvasBatch&&) noexcept;
    CanvasBatch& operator=(CanvasBatch&&) noexcept;

    std::vector<int32_t> materials;
    // Null, or the sub-mesh's texture under "_MainTex".
    std::vector<std::unique_ptr<PropertyBlock>> parameterBlocks;
    Mesh* mesh = nullptr;
    int32_t meshInstanceID = 0;
    std::vector<uint8_t> nestedSlots;

    int GetSubMeshCount() const { return int(nestedSlots.size()); }
};

typedef std::map<uint32_t, CanvasBatch> CanvasBatchMap;

constexpr int kMaxCanvasBatchVertices = 65535;

// Rebuilds every batch of a canvas from its elements. `count` is 0 for a
// fully transparent canvas; `canvasAlpha` is the canvas's inherited alpha.
void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatchMap& batches, float canvasAlpha);
// Destroys the meshes and parameter blocks; the entries stay.
void ClearCanvasBatches(CanvasBatchMap& batches);
CanvasBatch& GetOrCreateCanvasBatch(CanvasBatchMap& batches, uint32_t index);
void EnsureBatchMesh(CanvasBatch& batch);

// The drawable elements in draw order (copied into `out`, which has room for
// `count`); returns how many.
int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* out);

// Whether two rectangles overlap, touching edges included.
inline bool CanvasRectsOverlap(const Rectf& a, const Rectf& b)
{
    return a.x + a.width >= b.x && b.x + b.width >= a.x && a.y + a.height >= b.y && b.y + b.height >= a.y;
}

// The overlap rectangle of a box seen through a matrix.
Rectf CanvasRectOfBounds(const MinMaxAABB& localBounds, const Matrix4x4f& matrix);
} // namespace UI
