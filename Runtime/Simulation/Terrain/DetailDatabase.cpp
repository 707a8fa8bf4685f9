/*
 * Turns a terrain's per-cell detail counts into patch meshes whose prototypes share one texture
 * atlas. RefreshPrototypes rebuilds the prototype geometry, packs the textures and moves the
 * texture coordinates into the atlas; prototypes, textures and rectangles correspond by index
 * throughout. PreloadAtlas can do the packing ahead, also off the main thread, and leaves its
 * rectangles for the next refresh to consume. CreatePatchMesh sizes a patch with CountPatch and
 * fills it with GenerateMesh. These two walk layers and cells in the same way and have to be
 * changed together.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/PerlinNoise.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Rendering/Sprites/TextureAtlas.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Cap for one patch mesh. It keeps vertex numbers within the 16-bit triangle indices, which end at
// 65535. With 4 vertices per instance it allows 12500 instances.
const int kDetailMaxVertices = 50000;

// Holds each value from 1 to 64 once, so (value - 0.5) / 64 stays between 0 and 1. Added before
// truncation, it rounds some cells up and others down, while whole numbers stay as they are.
const uint8_t kDetailDither[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},   {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},    {41, 25, 37, 21, 44, 28, 40, 24},
    {3, 51, 15, 63, 2, 50, 14, 62},   {35, 19, 47, 31, 34, 18, 46, 30}, {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22},
};

ColorRGBA32 DetailColour(const ColorRGBAf& c)
{
    return ColorRGBA32::FromColorRGBAf(c);
}
} // namespace

int DetailDither(int x, int y)
{
    // The masks repeat the pattern every 8 cells: (9, 0) gives the same 33 as (1, 0).
    return kDetailDither[x & 7][y & 7];
}

DetailDatabase::DetailDatabase(TerrainData* owner, TerrainTreeDatabase* trees) : m_Owner(owner), m_TreeDatabase(trees)
{
    m_Random.Seed(0);
}

DetailDatabase::~DetailDatabase() = default;

void DetailDatabase::CleanupBeforeDelete()
{
    m_Atlas.Destroy();
}

void DetailDatabase::AwakeAfterLoad(int)
{
    RefreshPrototypes();
}

Texture2D* DetailDatabase::GetAtlas() const
{
    return m_Atlas.Get();
}

bool DetailDatabase::IsPatchEmpty(int x, int z) const
{
    const size_t index = size_t(x) + size_t(z) * size_t(m_PatchCount);
    // A patch beyond the array counts as empty here, and as not dirty in IsPatchDirty.
    return index >= m_Patches.size() || m_Patches[index].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int z) const
{
    const size_t index = size_t(x) + size_t(z) * size_t(m_PatchCount);
    return index < m_Patches.size() && m_Patches[index].dirty;
}

void DetailDatabase::RemoveInvalidLayers()
{
    // Counts lie in one block of `area` values per layer, in the order of layerIndices, so an
    // index and its block must go together. With 8 samples the layer in place 2 owns counts 128 to
    // 191. Layers are visited from the last to the first, so that an erase does not move those
    // still to come.
    const size_t area = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
        for (size_t layer = patch.layerIndices.size(); layer-- > 0;)
        {
            const int index = patch.layerIndices[layer];
            if (index < int(m_DetailPrototypes.size()))
                continue;
            removed.insert(index);
            patch.layerIndices.erase(patch.layerIndices.begin() + layer);
            if (patch.numberOfObjects.size() >= (layer + 1) * area)
                patch.numberOfObjects.erase(patch.numberOfObjects.begin() + layer * area, patch.numberOfObjects.begin() + (layer + 1) * area);
        }
    // The set gives one message per bad index, however many patches used it.
    for (int index : removed)
        ErrorStringObject(FormatString("Detail removed: invalid detail layer %d", index).c_str(),
                          m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
}

// Resets each prototype's texture coordinates to those of its own texture and hands back one
// texture pointer per prototype. An unusable prototype ends with no vertices, which CountPatch and
// GenerateMesh take as the sign to skip it, but keeps its place so that the indices still match.
void DetailDatabase::SetupPrototypes(std::vector<Texture2D*>& textures)
{
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& p = m_DetailPrototypes[i];
        p.vertices.clear();
        p.uvs.clear();
        p.colors.clear();
        p.triangles.clear();
        bool ok = false;
        GameObject* object = p.prototype;
        if (p.usePrototypeMesh != 0 && object != nullptr)
        {
            Renderer* renderer = object->QueryComponent<Renderer>();
            MeshFilter* filter = object->QueryComponent<MeshFilter>();
            PPtr<Velko::Material> materialReference;
            // With any other number of materials the reference stays unset, and the prototype ends
            // up unusable.
            if (renderer != nullptr && renderer->GetMaterialCount() == 1)
                materialReference.SetInstanceID(renderer->GetMaterialInstanceID(0));
            Velko::Material* material = materialReference;
            Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
            if (material != nullptr && mesh != nullptr && mesh->GetVertexCount() > 0)
            {
                const uint32_t n = mesh->GetVertexCount();
                p.vertices.resize(n);
                mesh->GetVertices(p.vertices.data());
                // White, and the upward normal below, stand in for channels the mesh lacks, so
                // that GenerateMesh can read both arrays for each vertex.
                p.colors.assign(n, ColorRGBA32(255, 255, 255, 255));
                if (mesh->GetChannelMask() & (1u << kShaderChannelColor))
                    mesh->GetColors32(p.colors.data());
                p.normals.assign(n, Vector3f(0.0f, 1.0f, 0.0f));
                if (mesh->GetChannelMask() & (1u << kVertexChannelNormal))
                    mesh->GetNormals(p.normals.data());
                p.uvs.resize(n);
                mesh->GetUV(0, p.uvs.data());
                std::vector<uint32_t> triangles;
                mesh->GetTriangles(triangles);
                for (uint32_t t : triangles)
                    p.triangles.push_back(uint16_t(t));
                // Texture coordinates are required, as they place the prototype in its atlas
                // rectangle. A material without a main texture does not fail the prototype.
                ok = !p.triangles.empty() && (mesh->GetChannelMask() & (1u << kShaderChannelTexCoord0)) != 0;
                textures[i] = dynamic_cast<Texture2D*>(material->GetTexture(FastPropertyName::FindOrCreate("_MainTex")));
            }
        }
        else if (p.usePrototypeMesh == 0 && p.prototypeTexture.Get() != nullptr)
        {
            // A quad one unit wide and high, centred on x with its base at y 0. The lower corners
            // are darker and have alpha 0; GenerateMesh multiplies these colours with the
            // instance's own.
            p.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
            p.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(160, 160, 160, 0)};
            p.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            p.triangles = {0, 1, 2, 2, 3, 0};
            if (p.normals.size() != 4)
                p.normals.assign(4, Vector3f(0.0f, 1.0f, 0.0f));
            textures[i] = p.prototypeTexture;
            ok = true;
        }
        if (!ok)
        {
            p.vertices.clear();
            p.uvs.clear();
            p.colors.clear();
            p.triangles.clear();
            textures[i] = nullptr;
        }
    }
}

void DetailDatabase::SetDirty()
{
    // The rebuild itself waits for the next refresh; the preload only prepares the atlas for it,
    // and does nothing if there is one already.
    m_PrototypesDirty = true;
    PreloadAtlas();
}

void DetailDatabase::PreloadAtlas()
{
    // A database that has its atlas already refreshes it on the main thread.
    if (m_PreloadTextureAtlasData.empty() || m_Atlas.Get() != nullptr)
        return;
    // Only what is loaded already counts, as the reading thread sees it.
    const bool loadingThread = !CurrentThread::IsMainThread();
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        const int32_t id = reference.GetInstanceID();
        Object* object = id == 0 ? nullptr : (loadingThread ? Object::IDToPointerLocked(id, 1) : Object::IDToPointer(id));
        Texture2D* texture = dynamic_cast<Texture2D*>(object);
        // All or nothing: a texture left out would shift the rectangles of those after it. Without
        // a preload, RefreshPrototypes packs the textures itself.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Packed, not uploaded: the main thread's refresh uploads it.
    Texture2D* atlas = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    atlas->SetHideFlags(Object::kHideAndDontSave);
    atlas->SetName("Detail Atlas");
    std::vector<Rectf> rects(textures.size());
    if (!PackIntoAtlas(*atlas, 2048, int(textures.size()), textures.data(), rects.data(), 0, false))
    {
        DestroyObjectWithChecks(atlas, true);
        return;
    }
    m_Atlas.Reset(atlas);
    m_PreloadedRects = std::move(rects);
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    // Has to come first on both paths. It restores unmapped coordinates; otherwise a second
    // refresh would map values that already lie inside an atlas rectangle.
    SetupPrototypes(textures);
    if (!m_PreloadedRects.empty() && m_Atlas.Get() != nullptr)
    {
        // Packed while loading: the layers' coordinates move into their
        // rectangles and the atlas is uploaded (it stays readable).
        Texture2D* atlas = m_Atlas.Get();
        atlas->SetWrapMode(1);
        for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        {
            const Rectf r = i < m_PreloadedRects.size() ? m_PreloadedRects[i] : Rectf();
            for (Vector2f& uv : m_DetailPrototypes[i].uvs)
                uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
        }
        // The rectangles serve one refresh. Once they are gone, a later one packs again from the
        // current prototypes.
        m_PreloadedRects.clear();
        m_PreloadedRects.shrink_to_fit();
        FinishTextureAtlas(*atlas);
        m_PrototypesDirty = false;
        return;
    }
    // An existing atlas is refilled in place, so a pointer obtained from GetAtlas still refers to
    // the current one.
    Texture2D* atlas = m_Atlas.Get();
    if (atlas == nullptr)
    {
        atlas = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        atlas->SetHideFlags(Object::kHideAndDontSave);
        atlas->SetName("Detail Atlas");
        m_Atlas.Reset(atlas);
    }
    atlas->SetWrapMode(1);
    std::vector<Rectf> rects(textures.size());
    bool colourSpace = false;
    for (Texture2D* texture : textures)
        colourSpace = colourSpace || (texture != nullptr && texture->GetColorSpace() != 0);
    if (!textures.empty())
        PackIntoAtlas(*atlas, 2048, int(textures.size()), textures.data(), rects.data(), 0, true);
    // A rectangle at x 0.5 with width 0.25 maps u 0 to 0.5 and u 1 to 0.75.
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
    // A single texture with a nonzero colour space is enough to set 1 for the whole atlas.
    atlas->SetStoredColorSpaceNoApply(colourSpace ? 1 : 0);
    m_PrototypesDirty = false;
}

void DetailDatabase::UpdateIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::CountPatch(int x, int z, int mode, float density, int& vertices, int& indices) const
{
    vertices = indices = 0;
    const size_t index = size_t(x) + size_t(z) * size_t(m_PatchCount);
    if (index >= m_Patches.size())
        return;
    const DetailPatch& patch = m_Patches[index];
    const int s = m_PatchSamples;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const int layer = patch.layerIndices[k];
        if (layer >= int(m_DetailPrototypes.size()))
            continue;
        const DetailPrototype& p = m_DetailPrototypes[size_t(layer)];
        if (p.renderMode != mode || p.vertices.empty())
            continue;
        int sum = 0;
        for (int cy = 0; cy < s; ++cy)
            for (int cx = 0; cx < s; ++cx)
            {
                const size_t at = k * size_t(s) * size_t(s) + size_t(cy) * size_t(s) + size_t(cx);
                const int count = at < patch.numberOfObjects.size() ? patch.numberOfObjects[at] : 0;
                // A count of 3 at density 0.5 gives 1.5 plus the dither offset: 1 instance at
                // dither 32 (1.99) and 2 at dither 33 (2.01), so half the cells of a full pattern
                // round up. GenerateMesh uses the same formula, and its budget relies on this sum.
                if (count != 0)
                    sum += int(float(count) * density + (float(DetailDither(cx, cy)) - 0.5f) / 64.0f);
            }
        const int perInstance = int(p.vertices.size());
        // The cap works in whole instances: with 49998 vertices used and 4 per instance, 2 / 4 is
        // 0 and none is added.
        const int instances = std::min(sum, (kDetailMaxVertices - vertices) / perInstance);
        vertices += instances * perInstance;
        indices += instances * int(p.triangles.size());
    }
}

Mesh* DetailDatabase::CreatePatchMesh(int x, int z, int mode, const Vector3f& size, float density)
{
    int vertices = 0, indices = 0;
    // Null means that there is nothing to draw: no such patch, no usable prototype of this mode,
    // or counts thinned to zero by the density.
    CountPatch(x, z, mode, density, vertices, indices);
    if (vertices == 0 || indices == 0)
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->Reset();
    mesh->SetHideFlags(Object::kHideAndDontSave);
    GenerateMesh(*mesh, x, z, mode, vertices, indices, size, density);
    return mesh;
}

void DetailDatabase::GenerateMesh(Mesh& mesh, int patchX, int patchZ, int mode, int vertexBudget, int indexBudget, const Vector3f& size,
                                  float density)
{
    // The index is not checked here. CreatePatchMesh gets this far only after CountPatch found
    // vertices in the patch, so the patch exists.
    const DetailPatch& patch = m_Patches[size_t(patchX) + size_t(patchZ) * size_t(m_PatchCount)];
    const Heightmap& heightmap = m_Owner->m_Heightmap;
    const int s = m_PatchSamples, P = m_PatchCount;
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uv0, uv1;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colours;
    std::vector<uint16_t> triangles;
    positions.reserve(size_t(vertexBudget));
    triangles.reserve(size_t(indexBudget));
    float largestHalfWidth = 0.0f, largestHeight = 0.0f;
    int written = 0;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const int layer = patch.layerIndices[k];
        if (layer >= int(m_DetailPrototypes.size()))
            continue;
        const DetailPrototype& p = m_DetailPrototypes[size_t(layer)];
        const int perInstance = int(p.vertices.size());
        if (p.renderMode != mode || perInstance == 0)
            continue;
        for (int cy = 0; cy < s; ++cy)
            for (int cx = 0; cx < s; ++cx)
            {
                const size_t at = k * size_t(s) * size_t(s) + size_t(cy) * size_t(s) + size_t(cx);
                const int count = at < patch.numberOfObjects.size() ? patch.numberOfObjects[at] : 0;
                if (count == 0)
                    continue;
                // Seeding from layer place, cell and patch lets a rebuilt patch repeat its
                // placement, whatever was generated before it. As numbers are drawn instance by
                // instance, a lower density drops the last instances of a cell and leaves the
                // others in place. m_Random is shared by all calls, so two meshes must not be
                // generated at once.
                m_Random.Seed(uint32_t(at) + uint32_t(patchZ + P * patchX) * 1013u);
                const int n = std::min(count, (kDetailMaxVertices - written) / perInstance);
                const int instances = int((float(DetailDither(cx, cy)) - 0.5f) / 64.0f + float(n) * density);
                for (int i = 0; i < instances; ++i)
                {
                    // Leaves this cell's loop only; a later layer with a smaller prototype may
                    // still fit.
                    if (written + perInstance > vertexBudget)
                        break;
                    const float r1 = m_Random.Next(), r2 = m_Random.Next();
                    // u and v are fractions of the whole terrain. With 16 patches of 8 samples,
                    // patch 2, cell 4 and r1 of 0.5 give 0.125 + 4.5 / 128, about 0.160.
                    const float u = float(patchX) / float(P) + float(cx) / float(P * s) + r1 / float(P * s);
                    const float v = float(patchZ) / float(P) + float(cy) / float(P * s) + r2 / float(P * s);
                    const float h = heightmap.GetInterpolatedHeight(u, v);
                    const Vector3f position(u * size.x, h, v * size.z);
                    // One noise value drives colour, width and height together: towards 1 they
                    // approach healthyColor, maxWidth and maxHeight, towards 0 the dry colour and
                    // the minimums. It depends on the position, not on the random numbers drawn
                    // for other cells.
                    const float f = (PerlinNoise2D(p.noiseSpread * position.x, p.noiseSpread * position.z) + 0.69f) / 1.483f;
                    const ColorRGBAf blend(p.healthyColor.r * f + p.dryColor.r * (1.0f - f), p.healthyColor.g * f + p.dryColor.g * (1.0f - f),
                                           p.healthyColor.b * f + p.dryColor.b * (1.0f - f), p.healthyColor.a * f + p.dryColor.a * (1.0f - f));
                    const ColorRGBA32 instanceColour = DetailColour(blend);
                    const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, v);
                    float angle = 0.0f;
                    Vector3f scale(1.0f, 1.0f, 1.0f);
                    const float halfWidth = p.minWidth * 0.5f + (p.maxWidth - p.minWidth) * 0.5f * f;
                    const float height = p.minHeight + (p.maxHeight - p.minHeight) * f;
                    // The mesh modes draw a third number, for a turn about the y axis, and scale z
                    // like x. Mode 0 is not turned, and records its largest size for the bounds at
                    // the end.
                    if (mode != 0)
                    {
                        angle = m_Random.Next() * 6.2831853f;
                        scale = Vector3f((1.0f - f) * p.minWidth + f * p.maxWidth, (1.0f - f) * p.minHeight + f * p.maxHeight, 0.0f);
                        scale.z = scale.x;
                    }
                    else
                    {
                        largestHalfWidth = std::max(largestHalfWidth, halfWidth);
                        largestHeight = std::max(largestHeight, height);
                    }
                    const float ca = std::cos(angle), sa = std::sin(angle);
                    for (int vtx = 0; vtx < perInstance; ++vtx)
                    {
                        // Each vertex adds one entry to each array that the mode uses, because the
                        // setters below all take the same count.
                        uv1.emplace_back(u, v);
                        uv0.push_back(p.uvs[size_t(vtx)]);
                        const ColorRGBA32 c = p.colors[size_t(vtx)];
                        // Adding 1 makes 255 neutral: 256 * 160 >> 8 is 160 again, while an
                        // instance value of 127 halves it to 80.
                        colours.emplace_back(uint8_t(((instanceColour.r + 1) * c.r) >> 8), uint8_t(((instanceColour.g + 1) * c.g) >> 8),
                                             uint8_t(((instanceColour.b + 1) * c.b) >> 8), uint8_t(((instanceColour.a + 1) * c.a) >> 8));
                        if (mode == 0)
                        {
                            // All corners are stored at the ground point, and the tangent carries
                            // each corner's sideways and upward offset. Until that is applied in
                            // drawing, the triangles have no area.
                            positions.push_back(position);
                            static const float kCorners[4][2] = {{-1, 0}, {-1, 1}, {1, 1}, {1, 0}};
                            const float* corner = kCorners[vtx & 3];
                            tangents.emplace_back(corner[0] * halfWidth, corner[1] * height, 0.0f, 0.0f);
                            normals.push_back(terrainNormal);
                        }
                        else
                        {
                            const Vector3f& local = p.vertices[size_t(vtx)];
                            const Vector3f scaled(local.x * scale.x, local.y * scale.y, local.z * scale.z);
                            positions.emplace_back(position.x + ca * scaled.x + sa * scaled.z, position.y + scaled.y,
                                                   position.z - sa * scaled.x + ca * scaled.z);
                            // Mode 2 takes the normal of the ground below; the other mesh mode
                            // turns the prototype's normal by the same angle as its vertices.
                            if (mode == 2)
                                normals.push_back(terrainNormal);
                            else
                            {
                                const Vector3f& n0 = p.normals[size_t(vtx)];
                                normals.emplace_back(ca * n0.x + sa * n0.z, n0.y, -sa * n0.x + ca * n0.z);
                            }
                        }
                    }
                    // Prototype indices start at 0 and are shifted by the vertices already
                    // written, so `written` may grow only after this loop.
                    for (uint16_t t : p.triangles)
                        triangles.push_back(uint16_t(t + written));
                    written += perInstance;
                }
            }
    }
    mesh.Clear(false);
    const uint32_t count = uint32_t(positions.size());
    mesh.SetVertices(positions.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetColors32(colours.data(), count);
    mesh.SetUV(0, uv0.data(), count);
    mesh.SetUV(1, uv1.data(), count);
    if (mode == 0)
        mesh.SetTangents(tangents.data(), count);
    mesh.SetTriangles16(triangles.data(), uint32_t(triangles.size()), 0);
    mesh.RecalculateBounds();
    if (mode == 0)
    {
        // In mode 0 the recalculated bounds cover the bare ground points, so they are widened by
        // the largest quad. On flat ground at y 10 with a height of 2, the centre moves to 11 and
        // the y extent becomes 1, which covers 10 to 12.
        AABB bounds = mesh.GetBounds();
        const float m = std::max(largestHalfWidth, largestHeight);
        bounds.m_Center.y += largestHeight * 0.5f;
        bounds.m_Extent = bounds.m_Extent + Vector3f(m, largestHeight * 0.5f, m);
        mesh.SetBounds(bounds);
    }
}
