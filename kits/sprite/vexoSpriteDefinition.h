/*
 * Describes a finished sprite as data that the geometry and collider code reads: vertex arrays,
 * bounds, collider shape and attach points. Arrays that belong together are matched by index, and
 * some change meaning with an enum beside them, as `colliderVertices` does with `colliderType`.
 * The size record at the end states how many pixels fill which world height, either explicitly or
 * as pixels per metre, and its two getters hide which form is in use.
 */
#pragma once

#include <string>
#include <vector>

#include "kits/sprite/vexoTypes.h"

namespace VelkoEngine
{
// Declared without a body because the header holds nothing but pointers to it.
struct Material;
}

namespace VexoKit
{
// A 2D outline in the sprite's unscaled local units.
struct vexoCollider2DData
{
    std::vector<Vector2> points;
};

// One sprite of a collection: its ready-made mesh, material, bounds,
// collider shape and attach points. The sprite id is its index.
struct vexoSpriteDefinition
{
    // Both modes other than None mean the sprite lies turned in the atlas; the partial-quad code
    // treats them alike and swaps the texture axes.
    enum class FlipMode : int32_t
    {
        None = 0,
        Vexo = 1,
        TPackerCW = 2,
    };
    enum class PhysicsEngine : int32_t
    {
        Physics3D = 0,
        Physics2D = 1,
    };
    // Unset and None differ: Unset leaves existing colliders as they are, None puts them out of
    // action.
    enum class ColliderType : int32_t
    {
        Unset = 0,
        None = 1,
        Box = 2,
        Mesh = 3,
    };

    struct AttachPoint
    {
        std::string name;
        Vector3 position;
        float angle = 0.0f;

        void CopyFrom(const AttachPoint& other)
        {
            name = other.name;
            position = other.position;
            angle = other.angle;
        }
        // Floats are compared exactly, so a tiny rounding difference counts as a change.
        bool CompareTo(const AttachPoint& other) const { return name == other.name && position == other.position && angle == other.angle; }
    };

    std::string name;
    // [0] centre, [1] size.
    std::vector<Vector3> boundsData;
    // Same layout as `boundsData`, but for the sprite before its transparent margins were cut off.
    // Clipping and tiling measure against this size.
    std::vector<Vector3> untrimmedBoundsData;
    Vector2 texelSize;
    // For a plain quad the order is lower left, lower right, upper left, upper right; the sliced,
    // clipped and tiled builders rely on it.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uvs;
    // Two triangles, 0-3-1 and 2-3-0, which together cover a quad in the order of `positions`.
    std::vector<int32_t> indices{0, 3, 1, 2, 3, 0};
    // Held for the collector by the collection's gc-allocated definition list.
    VelkoEngine::Material* material = nullptr;
    VelkoEngine::Material* materialInst = nullptr;
    int32_t materialId = 0;
    std::string sourceTextureGUID;
    bool extractRegion = false;
    int32_t regionX = 0;
    int32_t regionY = 0;
    int32_t regionW = 0;
    int32_t regionH = 0;
    FlipMode flipped = FlipMode::None;
    bool complexGeometry = false;
    PhysicsEngine physicsEngine = PhysicsEngine::Physics3D;
    ColliderType colliderType = ColliderType::Unset;
    // For a box, entry 0 is the centre and entry 1 the half size; for a mesh, these are its
    // vertices.
    std::vector<Vector3> colliderVertices;
    std::vector<int32_t> colliderIndicesFwd;
    // The list chosen when the scale mirrors the sprite, so that the faces still point outward.
    std::vector<int32_t> colliderIndicesBack;
    bool colliderConvex = false;
    bool colliderSmoothSphereCollisions = false;
    std::vector<vexoCollider2DData> polygonCollider2D;
    std::vector<vexoCollider2DData> edgeCollider2D;
    std::vector<AttachPoint> attachPoints;

    // The name alone decides; mesh and material aren't looked at.
    bool Valid() const { return !name.empty(); }
    // A missing entry reads as zero.
    Vector3 BoundsCenter() const { return boundsData.size() > 0 ? boundsData[0] : Vector3(); }
    Vector3 BoundsSize() const { return boundsData.size() > 1 ? boundsData[1] : Vector3(); }
    Vector3 UntrimmedCenter() const { return untrimmedBoundsData.size() > 0 ? untrimmedBoundsData[0] : Vector3(); }
    Vector3 UntrimmedSize() const { return untrimmedBoundsData.size() > 1 ? untrimmedBoundsData[1] : Vector3(); }
    Bounds GetBounds() const { return Bounds(BoundsCenter(), BoundsSize()); }
    Bounds GetUntrimmedBounds() const { return Bounds(UntrimmedCenter(), UntrimmedSize()); }
};

// The size a collection is built for.
struct vexoSpriteCollectionSize
{
    enum class Type : int32_t
    {
        Explicit = 0,
        PixelsPerMeter = 1,
    };
    Type type = Type::PixelsPerMeter;
    float orthoSize = 10.0f;
    float pixelsPerMeter = 100.0f;
    float width = 960.0f;
    float height = 640.0f;

    static vexoSpriteCollectionSize Explicit(float orthographicSize, float targetHeight)
    {
        // The height is passed as the width too; OrthoSize and TargetHeight don't read the width.
        return ForResolution(orthographicSize, targetHeight, targetHeight);
    }
    static vexoSpriteCollectionSize ForResolution(float orthographicSize, float w, float h)
    {
        vexoSpriteCollectionSize s;
        s.type = Type::Explicit;
        s.orthoSize = orthographicSize;
        s.width = w;
        s.height = h;
        return s;
    }
    static vexoSpriteCollectionSize PixelsPerMeter(float pixelsPerMeter)
    {
        vexoSpriteCollectionSize s;
        s.type = Type::PixelsPerMeter;
        s.pixelsPerMeter = pixelsPerMeter;
        return s;
    }
    static vexoSpriteCollectionSize ForVexoCamera() { return PixelsPerMeter(1.0f); }
    static vexoSpriteCollectionSize Default() { return PixelsPerMeter(100.0f); }
    // Sets just the fields that the chosen type reads. The others, `width` among them, keep their
    // earlier values.
    void CopyFromLegacy(bool useCamera, float orthographicSize, float targetHeight)
    {
        if (useCamera)
        {
            type = Type::PixelsPerMeter;
            pixelsPerMeter = 1.0f;
        }
        else
        {
            type = Type::Explicit;
            height = targetHeight;
            orthoSize = orthographicSize;
        }
    }
    void CopyFrom(const vexoSpriteCollectionSize& other) { *this = other; }
    // Two times this over TargetHeight is the world size of one pixel. At 100 pixels per metre
    // that is 1 / 100 = 0.01; an explicit size of 10 at height 640 gives 20 / 640 = 0.03125.
    float OrthoSize() const { return type == Type::PixelsPerMeter ? 0.5f : orthoSize; }
    float TargetHeight() const { return type == Type::PixelsPerMeter ? pixelsPerMeter : height; }
};
} // namespace VexoKit
