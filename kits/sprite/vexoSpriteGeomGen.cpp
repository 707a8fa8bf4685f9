/*
 * Writes sprite and collider geometry into arrays owned by the caller. For the plain, sliced,
 * clipped and tiled kinds, a GeomDesc method gives the vertex and index counts, then a Geom method
 * fills positions and texture coordinates and an Indices method fills the triangles. These calls
 * must get the same definition and dimensions, or their counts won't agree. Offsets let several
 * sprites share one array, and a block that doesn't fit is skipped as a whole. The box scale
 * matrix is the one piece of shared mutable state.
 */
#include "kits/sprite/vexoSpriteGeomGen.h"

#include <cmath>

namespace VexoKit
{
namespace
{
// The sum is made in size_t after the sign tests, so large ints can't overflow. For 20 elements,
// offset 16 with count 4 fits exactly and offset 17 doesn't. A count of zero fits even at the very
// end.
template <class T> bool GeomFits(std::span<T> array, int offset, int count)
{
    return offset >= 0 && count >= 0 && static_cast<size_t>(offset) + static_cast<size_t>(count) <= array.size();
}

// The fraction is held to 0..1, so the result stays between the two ends and partial quads can't
// reach outside the sprite's texture area.
float LerpClamped(float a, float b, float t)
{
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Texture coordinates of a part of a quad given as fractions: a sprite
// stored turned in its atlas swaps the texture axes.
void WritePartialUvs(std::span<Vector2> uv, int offset, const vexoSpriteDefinition& def, const Vector2& fbl, const Vector2& ftr)
{
    // Corners 0 and 3 are opposite, so they span the whole texture rectangle. The caller must have
    // checked that there are four coordinates.
    Vector2 a = def.uvs[0];
    Vector2 b = def.uvs[3];
    bool turned = def.flipped == vexoSpriteDefinition::FlipMode::Vexo || def.flipped == vexoSpriteDefinition::FlipMode::TPackerCW;
    if (!turned)
    {
        Vector2 g(LerpClamped(a.x, b.x, fbl.x), LerpClamped(a.y, b.y, fbl.y));
        Vector2 h(LerpClamped(a.x, b.x, ftr.x), LerpClamped(a.y, b.y, ftr.y));
        uv[offset + 0] = Vector2(g.x, g.y);
        uv[offset + 1] = Vector2(h.x, g.y);
        uv[offset + 2] = Vector2(g.x, h.y);
        uv[offset + 3] = Vector2(h.x, h.y);
    }
    else
    {
        // Sprite x runs along texture y here. Keeping the left half, `ftr` = (0.5, 1), takes the
        // full u range and half the v range; the second vertex, lower right, then differs from the
        // first in v instead of u.
        Vector2 g(LerpClamped(a.x, b.x, fbl.y), LerpClamped(a.y, b.y, fbl.x));
        Vector2 h(LerpClamped(a.x, b.x, ftr.y), LerpClamped(a.y, b.y, ftr.x));
        uv[offset + 0] = Vector2(g.x, g.y);
        uv[offset + 1] = Vector2(g.x, h.y);
        uv[offset + 2] = Vector2(h.x, g.y);
        uv[offset + 3] = Vector2(h.x, h.y);
    }
}

// A tiled or sliced rectangle's tile count on one axis; nothing for a
// size that gives no number (zero tile size, NaN).
constexpr int kMaxTilesPerSprite = 16384;

int TileCount(float texel, float dimension, float untrimmed)
{
    // Rounded up so that a part tile gets a quad of its own: texel 0.5, dimension 5 and tile size
    // 1 give 2.5, hence 3 tiles. The finite test has to precede the cast, because casting NaN or
    // infinity to int is undefined.
    double n = std::ceil(static_cast<double>(texel * dimension / untrimmed));
    if (!std::isfinite(n) || n <= 0.0)
        return 0;
    return n > kMaxTilesPerSprite ? kMaxTilesPerSprite : static_cast<int>(n);
}

void TileCounts(const vexoSpriteDefinition& def, const Vector2& dimensions, int& nx, int& ny)
{
    // The x count is kept and y gives way. 200 by 100 tiles would be 20000, so y drops to 16384 /
    // 200 = 81 and 16200 tiles remain. `nx` is itself capped, so the quotient is at least 1.
    Vector3 u = def.UntrimmedSize();
    nx = TileCount(def.texelSize.x, dimensions.x, u.x);
    ny = TileCount(def.texelSize.y, dimensions.y, u.y);
    // Both axes together stay within one mesh's reach.
    if (nx > 0 && ny > kMaxTilesPerSprite / nx)
        ny = kMaxTilesPerSprite / nx;
}

// Exactly four positions, because the builders take them as the corners of a rectangle; a sprite
// with a mesh of its own can't be cut that way.
bool IsPlainQuad(const vexoSpriteDefinition& def)
{
    return def.positions.size() == 4 && def.uvs.size() >= 4;
}

// Nine cells of six indices over a 4 by 4 grid, where a vertex number is row * 4 + column. The
// centre cell (5, 9, 6, 6, 9, 10) must stay last: a border-only sprite simply stops after the
// first 48.
const int32_t kSlicedIndices[54] = {0, 4,  1,  1, 4,  5, 1, 5,  2,  2, 5,  6,  2,  6,  3,  3,  6,  7,  4,  8,  5,  5, 8, 9, 6, 10, 7,
                                    7, 10, 11, 8, 12, 9, 9, 12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15, 5, 9, 6, 6, 9,  10};
} // namespace

// The corner number is 4 for +y plus 2 for +x plus 1 for +z, so corner 6 is (1, 1, -1). The index
// lists depend on this order. The cube reaches from -1 to 1, which is why it is scaled by half
// sizes.
const Vector3 vexoSpriteGeomGen::boxUnitVertices[8] = {Vector3(-1, -1, -1), Vector3(-1, -1, 1), Vector3(1, -1, -1), Vector3(1, -1, 1),
                                                       Vector3(-1, 1, -1),  Vector3(-1, 1, 1),  Vector3(1, 1, -1),  Vector3(1, 1, 1)};
const int32_t vexoSpriteGeomGen::boxIndicesFwd[36] = {2, 1, 0, 3, 1, 2, 4, 5, 6, 6, 5, 7, 6, 7, 3, 6, 3, 2,
                                                      1, 5, 4, 0, 1, 4, 0, 4, 6, 2, 0, 6, 3, 7, 1, 1, 7, 5};
// The same twelve triangles as the forward list, each with its corners in reverse order.
const int32_t vexoSpriteGeomGen::boxIndicesBack[36] = {0, 1, 2, 2, 1, 3, 6, 5, 4, 7, 5, 6, 3, 7, 6, 2, 3, 6,
                                                       4, 5, 1, 4, 1, 0, 6, 4, 0, 6, 0, 2, 1, 7, 3, 5, 7, 1};
// A scratch matrix kept between calls. Just its diagonal and its translation column are rewritten,
// so the rest must stay as in the identity. Two threads building boxes at once would overwrite
// each other's values.
Matrix4x4 vexoSpriteGeomGen::boxScaleMatrix = Matrix4x4::identity();

void vexoSpriteGeomGen::SetSpriteColors(std::span<Color32> dest, int offset, int numVertices, const Color& color, bool premulAlpha)
{
    if (!GeomFits(dest, offset, numVertices))
        return;
    Color c = color;
    // Done in floats before the conversion to bytes, so rounding happens once. (1, 0.5, 0) at
    // alpha 0.5 becomes (0.5, 0.25, 0), with the alpha unchanged.
    if (premulAlpha)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    Color32 c32(c);
    for (int i = 0; i < numVertices; ++i)
        dest[offset + i] = c32;
}

Vector2 vexoSpriteGeomGen::GetAnchorOffset(Anchor anchor, float width, float height)
{
    int column = AnchorColumn(anchor);
    int row = AnchorRow(anchor);
    // An anchor outside the grid has no column and gets no offset.
    if (column < 0)
        return Vector2(0.0f, 0.0f);
    // The cast cuts off the fraction so that the offset is whole: a centred width of 5 gives 2,
    // not 2.5.
    float x = column == 0 ? 0.0f : static_cast<float>(static_cast<int>(column == 1 ? width * 0.5f : width));
    // Measured downward from the upper edge.
    float y = row == 2 ? 0.0f : static_cast<float>(static_cast<int>(row == 1 ? height * 0.5f : height));
    return Vector2(x, y);
}

void vexoSpriteGeomGen::GetSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def)
{
    numVertices = static_cast<int>(def.positions.size());
    numIndices = static_cast<int>(def.indices.size());
}

// The four arrays are tested one by one: one that is too short is skipped while the others are
// still written. Empty spans for normals or tangents mean the caller doesn't want them. Just the
// positions are scaled.
void vexoSpriteGeomGen::SetSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, std::span<Vector3> norm, std::span<Vector4> tang,
                                      int offset, const vexoSpriteDefinition& def, const Vector3& scale)
{
    int n = static_cast<int>(def.positions.size());
    if (GeomFits(pos, offset, n))
        for (int i = 0; i < n; ++i)
            pos[offset + i] = Vector3::Scale(def.positions[i], scale);
    int nuv = static_cast<int>(def.uvs.size());
    if (GeomFits(uv, offset, nuv))
        for (int i = 0; i < nuv; ++i)
            uv[offset + i] = def.uvs[i];
    int nn = static_cast<int>(def.normals.size());
    if (!norm.empty() && nn > 0 && GeomFits(norm, offset, nn))
        for (int i = 0; i < nn; ++i)
            norm[offset + i] = def.normals[i];
    int nt = static_cast<int>(def.tangents.size());
    if (!tang.empty() && nt > 0 && GeomFits(tang, offset, nt))
        for (int i = 0; i < nt; ++i)
            tang[offset + i] = def.tangents[i];
}

// `offset` counts indices and `vStart` counts vertices. For a second quad in the same mesh they
// are 6 and 4, and the definition's 0, 3, 1 become 4, 7, 5.
void vexoSpriteGeomGen::SetSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def)
{
    int n = static_cast<int>(def.indices.size());
    if (!GeomFits(indices, offset, n))
        return;
    for (int i = 0; i < n; ++i)
        indices[offset + i] = vStart + def.indices[i];
}

// Spreads the four corner normals and tangents over any number of vertices by their place between
// `pmin` and `pmax`. The two must differ in x and y, since the size is a divisor. Definitions
// without exactly four corner values leave the output untouched.
void vexoSpriteGeomGen::SetSpriteVertexNormals(std::span<const Vector3> pos, const Vector3& pmin, const Vector3& pmax,
                                               std::span<const Vector3> spriteNormals, std::span<const Vector4> spriteTangents,
                                               std::span<Vector3> normals, std::span<Vector4> tangents)
{
    Vector3 size = pmax - pmin;
    bool spreadNormals = spriteNormals.size() == 4;
    bool spreadTangents = spriteTangents.size() == 4;
    for (size_t i = 0; i < pos.size(); ++i)
    {
        float u = (pos[i].x - pmin.x) / size.x;
        float v = (pos[i].y - pmin.y) / size.y;
        // Bilinear weights in the corner order lower left, lower right, upper left, upper right.
        // They sum to 1: at the lower left corner the first is 1 and the rest 0, in the middle
        // each is 0.25. The blended normals aren't brought back to unit length.
        float w0 = (1.0f - u) * (1.0f - v);
        float w1 = u * (1.0f - v);
        float w2 = (1.0f - u) * v;
        float w3 = u * v;
        if (spreadNormals && i < normals.size())
            normals[i] = spriteNormals[0] * w0 + spriteNormals[1] * w1 + spriteNormals[2] * w2 + spriteNormals[3] * w3;
        if (spreadTangents && i < tangents.size())
        {
            const Vector4* t = spriteTangents.data();
            tangents[i] =
                Vector4(t[0].x * w0 + t[1].x * w1 + t[2].x * w2 + t[3].x * w3, t[0].y * w0 + t[1].y * w1 + t[2].y * w2 + t[3].y * w3,
                        t[0].z * w0 + t[1].z * w1 + t[2].z * w2 + t[3].z * w3, t[0].w * w0 + t[1].w * w1 + t[2].w * w2 + t[3].w * w3);
        }
    }
}

void vexoSpriteGeomGen::SetBoxMeshData(std::span<Vector3> pos, std::span<int32_t> indices, int posOffset, int indicesOffset, int vStart,
                                       const Vector3& origin, const Vector3& extents, const Matrix4x4& mat, const Vector3& baseScale)
{
    // Both arrays are tested before either is written, so vertices never appear without their
    // triangles.
    if (!GeomFits(pos, posOffset, 8) || !GeomFits(indices, indicesOffset, 36))
        return;
    // Translation in the last column and half sizes on the diagonal turn the unit cube into the
    // wanted box. Origin 2 and extent 3 on x, at base scale 1, span -1 to 5.
    boxScaleMatrix(0, 3) = origin.x * baseScale.x;
    boxScaleMatrix(1, 3) = origin.y * baseScale.y;
    boxScaleMatrix(2, 3) = origin.z * baseScale.z;
    boxScaleMatrix(0, 0) = extents.x * baseScale.x;
    boxScaleMatrix(1, 1) = extents.y * baseScale.y;
    boxScaleMatrix(2, 2) = extents.z * baseScale.z;
    // The box is sized and placed first and `mat` is applied to the result; the other order would
    // scale the translation in `mat` as well.
    Matrix4x4 combined = mat * boxScaleMatrix;
    for (int i = 0; i < 8; ++i)
        pos[posOffset + i] = combined.MultiplyPoint3x4(boxUnitVertices[i]);
    // A negative product means mirroring, which reverses the winding, so the other list is taken
    // to keep faces outward. Just the diagonal of `mat` is looked at.
    float handedness = mat(0, 0) * mat(1, 1) * mat(2, 2) * baseScale.x * baseScale.y * baseScale.z;
    const int32_t* list = handedness >= 0.0f ? boxIndicesFwd : boxIndicesBack;
    for (int j = 0; j < 36; ++j)
        indices[indicesOffset + j] = vStart + list[j];
}

void vexoSpriteGeomGen::SetSpriteDefinitionMeshData(std::span<Vector3> pos, std::span<int32_t> indices, int posOffset, int indicesOffset,
                                                    int vStart, const vexoSpriteDefinition& def, const Matrix4x4& mat,
                                                    const Vector3& baseScale)
{
    // Vertices and indices are tested apart, unlike in SetBoxMeshData, so one can be written
    // without the other when an array is too short. The counts come from the definition's collider
    // data, not from its visible mesh.
    int n = static_cast<int>(def.colliderVertices.size());
    if (GeomFits(pos, posOffset, n))
        for (int i = 0; i < n; ++i)
            pos[posOffset + i] = mat.MultiplyPoint3x4(Vector3::Scale(def.colliderVertices[i], baseScale));
    const std::vector<int32_t>& list = mat(0, 0) * mat(1, 1) * mat(2, 2) >= 0.0f ? def.colliderIndicesFwd : def.colliderIndicesBack;
    int m = static_cast<int>(list.size());
    if (GeomFits(indices, indicesOffset, m))
        for (int j = 0; j < m; ++j)
            indices[indicesOffset + j] = vStart + list[j];
}

// ---- sliced ----------------------------------------------------------------

void vexoSpriteGeomGen::GetSlicedSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def, bool borderOnly)
{
    // Sixteen vertices form a 4 by 4 grid with nine cells of six indices, 54 in total, or 48
    // without the centre. A definition that isn't four vertices gives zero counts.
    bool quad = def.positions.size() == 4;
    numVertices = quad ? 16 : 0;
    numIndices = quad ? (borderOnly ? 48 : 54) : 0;
}

void vexoSpriteGeomGen::SetSlicedSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter,
                                            Vector3& boundsExtents, const vexoSpriteDefinition& def, const Vector3& scale,
                                            const Vector2& dimensions, const Vector2& borderBottomLeft, const Vector2& borderTopRight,
                                            Anchor anchor, float colliderOffsetZ, float colliderExtentZ)
{
    // Cleared before the checks, so an early return leaves an empty box instead of whatever the
    // caller had in there.
    boundsCenter = Vector3::zero();
    boundsExtents = Vector3::zero();
    if (!IsPlainQuad(def) || !GeomFits(pos, offset, 16) || !GeomFits(uv, offset, 16))
        return;
    float tx = def.texelSize.x;
    float ty = def.texelSize.y;
    // The quad's own width and height in local units. Borders are fractions of these, so they keep
    // their size when the dimensions grow.
    float sw = def.positions[1].x - def.positions[0].x;
    float sh = def.positions[2].y - def.positions[0].y;
    Vector2 uv0 = def.uvs[0];
    // The edges of the texture rectangle as vectors from corner 0. A sprite turned in its atlas
    // needs no case of its own here, because the turn is already in the vectors.
    Vector2 du = def.uvs[1] - def.uvs[0];
    Vector2 dv = def.uvs[2] - def.uvs[0];

    float left = borderBottomLeft.x, bottom = borderBottomLeft.y;
    float right = borderTopRight.x, top = borderTopRight.y;
    // Dimensions are in pixels; the texel size brings them to local units before the scale.
    float W = tx * dimensions.x;
    float H = ty * dimensions.y;
    float L = sw * left, R = sw * right, B = sh * bottom, T = sh * top;

    // The shift is in whole pixels first.
    float ax = 0.0f, ay = 0.0f;
    switch (AnchorColumn(anchor))
    {
    case 1:
        // Half of a width of 5 shifts by 2 pixels, not 2.5, which keeps the sprite on the pixel
        // grid. The texel size is multiplied in after the switches; doing it earlier would make
        // the truncation act on local units.
        ax = -std::trunc(dimensions.x * 0.5f);
        break;
    case 2:
        ax = -std::trunc(dimensions.x);
        break;
    // Column 0 lands here, as do anchors without a column; both leave the left edge at the origin.
    default:
        break;
    }
    switch (AnchorRow(anchor))
    {
    case 1:
        ay = -std::trunc(dimensions.y * 0.5f);
        break;
    case 2:
        ay = -std::trunc(dimensions.y);
        break;
    default:
        break;
    }
    ax *= tx;
    ay *= ty;

    // The centre is half the size plus the anchor shift, with the scale applied. The z values are
    // passed through unscaled.
    boundsCenter = Vector3(scale.x * (W / 2 + ax), scale.y * (H / 2 + ay), colliderOffsetZ);
    boundsExtents = Vector3(scale.x * W / 2, scale.y * H / 2, colliderExtentZ);

    // Corners keep their size and the middle stretches. With `sw` 2, both side borders 0.25 and
    // `W` 10, the columns lie at 0, 0.5, 9.5 and 10, while the texture columns stay at 0, 0.25,
    // 0.75 and 1.
    const float rowY[4] = {0.0f, B, H - T, H};
    const float rowF[4] = {0.0f, bottom, 1.0f - top, 1.0f};
    const float colX[4] = {0.0f, L, W - R, W};
    const float colG[4] = {0.0f, left, 1.0f - right, 1.0f};
    for (int r = 0; r < 4; ++r)
    {
        Vector3 origin(ax, ay + rowY[r], 0.0f);
        Vector2 c = uv0 + dv * rowF[r];
        for (int k = 0; k < 4; ++k)
        {
            // Vertices are numbered row * 4 + column from the bottom row up, as the sliced index
            // table expects.
            pos[offset + r * 4 + k] = Vector3::Scale(origin + Vector3(colX[k], 0.0f, 0.0f), scale);
            uv[offset + r * 4 + k] = c + du * colG[k];
        }
    }
}

void vexoSpriteGeomGen::SetSlicedSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def,
                                               bool borderOnly)
{
    if (def.positions.size() != 4)
        return;
    int n = borderOnly ? 48 : 54;
    if (!GeomFits(indices, offset, n))
        return;
    // Both variants write the same 16 vertices; the border-only one merely leaves out the last six
    // indices.
    for (int i = 0; i < n; ++i)
        indices[offset + i] = vStart + kSlicedIndices[i];
}

// ---- clipped ---------------------------------------------------------------

void vexoSpriteGeomGen::GetClippedSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def)
{
    bool quad = def.positions.size() == 4;
    numVertices = quad ? 4 : 0;
    numIndices = quad ? 6 : 0;
}

void vexoSpriteGeomGen::SetClippedSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter,
                                             Vector3& boundsExtents, const vexoSpriteDefinition& def, const Vector3& scale,
                                             const Vector2& clipBottomLeft, const Vector2& clipTopRight, float colliderOffsetZ,
                                             float colliderExtentZ)
{
    // Also cleared ahead of the checks, so that a definition that can't be clipped reports an
    // empty box.
    boundsCenter = Vector3::zero();
    boundsExtents = Vector3::zero();
    if (!IsPlainQuad(def) || !GeomFits(pos, offset, 4) || !GeomFits(uv, offset, 4))
        return;
    Vector3 uc = def.UntrimmedCenter();
    Vector3 us = def.UntrimmedSize();
    // Clip fractions refer to the untrimmed sprite, so cut-off transparent margins still count and
    // sprites trimmed differently clip at the same place.
    Vector3 lo = uc - us * 0.5f;
    Vector3 hi = uc + us * 0.5f;
    float left = LerpClamped(lo.x, hi.x, clipBottomLeft.x);
    float right = LerpClamped(lo.x, hi.x, clipTopRight.x);
    float bottom = LerpClamped(lo.y, hi.y, clipBottomLeft.y);
    float top = LerpClamped(lo.y, hi.y, clipTopRight.y);

    Vector3 tc = def.BoundsCenter();
    Vector3 ts = def.BoundsSize();
    Vector3 tlo = tc - ts * 0.5f;
    // Turns the clip lines into fractions of the trimmed quad. If the untrimmed x range is 0 to
    // 10, the trimmed one 2 to 6 and the right clip 0.5, the line is at 5 and the fraction is (5 -
    // 2) / 4 = 0.75. A line in the cut-off margin is clamped to 0 or 1.
    Vector2 fbl(Clamp01((left - tlo.x) / ts.x), Clamp01((bottom - tlo.y) / ts.y));
    Vector2 ftr(Clamp01((right - tlo.x) / ts.x), Clamp01((top - tlo.y) / ts.y));

    Vector3 p0 = def.positions[0];
    Vector3 p3 = def.positions[3];
    Vector3 bl(LerpClamped(p0.x, p3.x, fbl.x) * scale.x, LerpClamped(p0.y, p3.y, fbl.y) * scale.y, p0.z * scale.z);
    Vector3 tr(LerpClamped(p0.x, p3.x, ftr.x) * scale.x, LerpClamped(p0.y, p3.y, ftr.y) * scale.y, p0.z * scale.z);

    // The box follows what is left after clipping, not the full sprite. The corners already
    // contain the scale, so it isn't applied again.
    boundsCenter = Vector3(bl.x + (tr.x - bl.x) / 2, bl.y + (tr.y - bl.y) / 2, colliderOffsetZ);
    boundsExtents = Vector3((tr.x - bl.x) / 2, (tr.y - bl.y) / 2, colliderExtentZ);

    pos[offset + 0] = Vector3(bl.x, bl.y, bl.z);
    pos[offset + 1] = Vector3(tr.x, bl.y, bl.z);
    pos[offset + 2] = Vector3(bl.x, tr.y, bl.z);
    pos[offset + 3] = Vector3(tr.x, tr.y, bl.z);
    // The fractions used for the corners are used for the texture as well, so the picture is cut
    // off rather than squeezed.
    WritePartialUvs(uv, offset, def, fbl, ftr);
}

void vexoSpriteGeomGen::SetClippedSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def)
{
    if (def.positions.size() != 4 || !GeomFits(indices, offset, 6))
        return;
    // A fixed order that fits the four corners as SetClippedSpriteGeom writes them; the
    // definition's own indices aren't consulted.
    const int32_t order[6] = {0, 3, 1, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        indices[offset + i] = vStart + order[i];
}

// ---- tiled -----------------------------------------------------------------

void vexoSpriteGeomGen::GetTiledSpriteGeomDesc(int& numVertices, int& numIndices, const vexoSpriteDefinition& def,
                                               const Vector2& dimensions)
{
    int nx = 0, ny = 0;
    // The same count function serves SetTiledSpriteGeom, so the arrays sized from here match what
    // is written there. With the tile limit, there are at most 65536 vertices.
    TileCounts(def, dimensions, nx, ny);
    numVertices = 4 * nx * ny;
    numIndices = 6 * nx * ny;
}

void vexoSpriteGeomGen::SetTiledSpriteGeom(std::span<Vector3> pos, std::span<Vector2> uv, int offset, Vector3& boundsCenter,
                                           Vector3& boundsExtents, const vexoSpriteDefinition& def, const Vector3& scale,
                                           const Vector2& dimensions, Anchor anchor, float colliderOffsetZ, float colliderExtentZ)
{
    boundsCenter = Vector3::zero();
    boundsExtents = Vector3::zero();
    if (def.positions.size() < 4 || def.uvs.size() < 4)
        return;
    int nx = 0, ny = 0;
    TileCounts(def, dimensions, nx, ny);
    // The whole tile block must fit, or nothing is written; there is no partial fill.
    if (!GeomFits(pos, offset, 4 * nx * ny) || !GeomFits(uv, offset, 4 * nx * ny))
        return;
    float tx = def.texelSize.x, ty = def.texelSize.y;
    // The full area with texel size and scale already in it, so the anchor shift and bounds below
    // need no further scaling.
    Vector2 T(dimensions.x * tx * scale.x, dimensions.y * ty * scale.y);
    // A tenth of a pixel of tolerance. `px` and `py` are running sums, and without it their
    // rounding could make the last whole tile look too long and get cut.
    Vector2 e(0.1f * tx * scale.x, 0.1f * ty * scale.y);

    float ax = 0.0f, ay = 0.0f;
    switch (AnchorColumn(anchor))
    {
    case 1:
        // Exact halves, unlike the sliced sprite, which shifts by whole pixels.
        ax = -T.x / 2;
        break;
    case 2:
        ax = -T.x;
        break;
    default:
        break;
    }
    switch (AnchorRow(anchor))
    {
    case 1:
        ay = -T.y / 2;
        break;
    case 2:
        ay = -T.y;
        break;
    default:
        break;
    }
    boundsCenter = Vector3(ax + T.x / 2, ay + T.y / 2, colliderOffsetZ);
    boundsExtents = Vector3(T.x / 2, T.y / 2, colliderExtentZ);

    const std::vector<Vector3>& p = def.positions;
    // Taking off the first corner puts the lower left of the first tile's quad exactly on the
    // anchored origin, wherever the definition's own anchor lies.
    Vector3 o = Vector3(ax, ay, 0.0f) - Vector3::Scale(p[0], scale);
    Vector3 us = def.UntrimmedSize();
    // The step from tile to tile is the untrimmed size, so transparent margins that were trimmed
    // away remain as gaps between tiles.
    Vector2 s(us.x * scale.x, us.y * scale.y);

    int write = offset;
    float py = 0.0f;
    for (int y = 0; y < ny; ++y)
    {
        float px = 0.0f;
        for (int x = 0; x < nx; ++x)
        {
            // A tile that would overrun is cut to the remainder. With `T.x` 2.5 and `s.x` 1 the
            // tiles start at 0, 1 and 2; the third would end at 3, so its fraction is fmod(2.5, 1)
            // / 1 = 0.5. The absolute values serve mirrored scales, where both sizes are negative
            // and the quotient is positive again.
            float fx = 1.0f, fy = 1.0f;
            if (std::fabs(px + s.x) > std::fabs(T.x) + e.x)
                fx = std::fmod(T.x, s.x) / s.x;
            if (std::fabs(py + s.y) > std::fabs(T.y) + e.y)
                fy = std::fmod(T.y, s.y) / s.y;
            Vector3 q = Vector3(px, py, 0.0f) + o;
            // Whole tiles copy the definition's corners and texture coordinates unchanged, so the
            // turned-sprite case matters just for cut tiles.
            if (fx == 1.0f && fy == 1.0f)
            {
                for (int k = 0; k < 4; ++k)
                {
                    pos[write + k] = q + Vector3::Scale(p[k], scale);
                    uv[write + k] = def.uvs[k];
                }
            }
            else
            {
                Vector3 bl(LerpClamped(p[0].x, p[3].x, 0.0f) * scale.x, LerpClamped(p[0].y, p[3].y, 0.0f) * scale.y, p[0].z * scale.z);
                Vector3 tr(LerpClamped(p[0].x, p[3].x, fx) * scale.x, LerpClamped(p[0].y, p[3].y, fy) * scale.y, p[0].z * scale.z);
                pos[write + 0] = q + Vector3(bl.x, bl.y, bl.z);
                pos[write + 1] = q + Vector3(tr.x, bl.y, bl.z);
                pos[write + 2] = q + Vector3(bl.x, tr.y, bl.z);
                pos[write + 3] = q + Vector3(tr.x, tr.y, bl.z);
                // A cut tile starts at its own lower left corner, so the cut falls on the side
                // away from it.
                WritePartialUvs(uv, write, def, Vector2(0.0f, 0.0f), Vector2(fx, fy));
            }
            write += 4;
            px += s.x;
        }
        // Rows go from the first edge onward and x starts again at zero in each; the vertex order
        // is therefore row by row, four per tile.
        py += s.y;
    }
}

void vexoSpriteGeomGen::SetTiledSpriteIndices(std::span<int32_t> indices, int offset, int vStart, const vexoSpriteDefinition& def,
                                              const Vector2& dimensions)
{
    if (def.indices.size() < 6)
        return;
    int numVertices = 0, numIndices = 0;
    // Counts the tiles from the dimensions again, so these must be the ones given to
    // SetTiledSpriteGeom, or the triangles would point at vertices of a different layout.
    GetTiledSpriteGeomDesc(numVertices, numIndices, def, dimensions);
    if (!GeomFits(indices, offset, numIndices))
        return;
    for (int i = offset; i < offset + numIndices; i += 6)
    {
        // Repeats the definition's first six indices for each tile; further ones are ignored.
        for (int k = 0; k < 6; ++k)
            indices[i + k] = def.indices[k] + vStart;
        // Moves on to the next tile's four vertices: starting from 0, the third tile uses 8 to 11.
        // `vStart` is a copy, so the caller's value doesn't change.
        vStart += 4;
    }
}
} // namespace VexoKit
