/*
 * Turns a canvas's element array into batched meshes. BuildCanvasBatches drives the work: it drops
 * the old meshes, SortCanvasElements gives the drawable elements a depth from what they overlap
 * and copies them out in draw order, CollectElementRuns joins neighbours of one material and
 * texture, and BuildBatchMesh writes a range of runs into one mesh with a sub-mesh per run. A
 * nested canvas goes through as an empty sub-mesh, which marks the place where it draws. The runs
 * point into the sorted copy, so that copy must live until the last mesh is built.
 */
#include "Runtime/Interface/Canvas/CanvasBatchBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexData.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Textures/Texture.h"

namespace UI
{
namespace
{
// The same six attributes as UIVertex, so that whole vertices can be copied when the mesh
// interleaves them in the same way.
constexpr uint32_t kCanvasBatchChannels = kMaskPosition | kMaskNormal | kMaskColor | kMaskTexCoord0 | kMaskTexCoord1 | kMaskTangent;
// A mixed group (members of several materials or textures) stops at this
// many; a uniform one stops only when another key meets it after this many.
constexpr int kCanvasGroupLimit = 8;
// Up to this many elements are sorted without a heap block.
constexpr int kCanvasStackElements = 12;

// A depth of -1 marks an element that is not drawn. Otherwise lower depths draw first, and equal
// depths keep the order of the array.
struct ElementOrder
{
    int32_t index = 0;
    int32_t depth = -1;
};

// Members are a range of one shared list: only the newest group grows.
struct ElementGroup
{
    int32_t firstMember = 0;
    int32_t memberCount = 0;
    // The largest drawAfterIndex among the members. An element that overlaps a member gets this
    // value plus one as its depth.
    int32_t highestDrawAfter = 0;
    // The union of the members' rectangles, a cheap test before the members are tried one by one.
    Rectf rect;
    bool mixed = false;
};

// Neighbours in the sorted array that share one sub-mesh. `first` points into that array and owns
// nothing. A run that is not drawable stands for one nested canvas and keeps a vertexCount of 0.
struct ElementRun
{
    int32_t vertexCount = 0;
    const CanvasElement* first = nullptr;
    int32_t elementCount = 0;
    bool drawable = true;
};

struct ElementSorter
{
    const CanvasElement* elements;
    std::vector<ElementGroup> groups;
    std::vector<int32_t> members;

    static bool SameKey(const CanvasElement& a, const CanvasElement& b) { return a.material == b.material && a.texture == b.texture; }

    // Returns the depth that the element must exceed because of this group, or -1 when the group
    // sets no limit.
    int GroupOverlapDepth(const ElementGroup& group, const ElementOrder& order) const
    {
        const CanvasElement& e = elements[order.index];
        if (group.highestDrawAfter > order.index)
            return -1;
        // Clear of the union means clear of each member.
        if (!CanvasRectsOverlap(group.rect, e.rect))
            return -1;
        const int32_t* member = members.data() + group.firstMember;
        if (!group.mixed)
        {
            // A uniform group has a single key, so its first member answers for the rest.
            const CanvasElement& f = elements[member[0]];
            // Elements of one batch key need no order among themselves.
            if (member[0] == order.index || (SameKey(f, e) && !e.nestedCanvas))
                return -1;
        }
        // The union also covers the gaps between members, so a hit on it has to be confirmed
        // against the members themselves.
        for (int32_t m = 0; m < group.memberCount; ++m)
            if (CanvasRectsOverlap(elements[member[m]].rect, e.rect))
                return group.highestDrawAfter;
        return -1;
    }

    // Fills in `order` for element i and returns whether it is drawn. Groups are searched from
    // newest to oldest, and the first that sets a limit decides. As long as drawAfterIndex is at
    // most an element's own index, depths never exceed the index either, so a depth taken from a
    // group whose members use their own index lies above all of them.
    bool ComputeElementDepth(ElementOrder& order, int32_t i) const
    {
        order.index = i;
        const CanvasElement& e = elements[i];
        // Without vertices or a material there is nothing to draw, but a nested canvas has neither
        // need and still keeps its place.
        if (!e.nestedCanvas && (e.vertexCount <= 0 || e.material == 0))
        {
            order.depth = -1;
            return false;
        }
        order.depth = 0;
        for (size_t g = groups.size(); g-- > 0;)
        {
            if (g + 1 == groups.size() && !groups[g].mixed)
                continue;
            const int d = GroupOverlapDepth(groups[g], order);
            if (d >= 0)
            {
                order.depth = d + 1;
                break;
            }
        }
        return true;
    }
};

// The far edges are compared, not the sizes: (0, 0, 2, 2) and (3, 1, 1, 4) reach to x = 4 and y =
// 5 and give (0, 0, 4, 5).
Rectf UnionRect(const Rectf& a, const Rectf& b)
{
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return Rectf(x, y, right - x, top - y);
}

// Splits the sorted elements wherever the material or texture changes or a nested canvas stands
// between. Elements A, A, nested, A give three runs, since the last A must not move ahead of the
// nested canvas.
std::vector<ElementRun> CollectElementRuns(const CanvasElement* ordered, int count)
{
    std::vector<ElementRun> runs;
    int p = 0;
    while (p < count)
    {
        ElementRun run;
        run.first = ordered + p;
        const CanvasElement& head = ordered[p];
        if (head.nestedCanvas)
        {
            run.elementCount = 1;
            run.drawable = false;
            ++p;
        }
        else
        {
            // The head matches itself, so this loop takes at least one element and the outer loop
            // moves on.
            while (p < count && !ordered[p].nestedCanvas && ordered[p].material == head.material && ordered[p].texture == head.texture)
            {
                run.vertexCount += ordered[p].vertexCount;
                ++run.elementCount;
                ++p;
            }
        }
        runs.push_back(run);
    }
    return runs;
}

inline float CanvasToLinear(float v)
{
    return GammaToLinearSpace(v);
}

// Resolves the texture when the batch is built and stores its texture ID in the block. An ID that
// no longer leads to a Texture gives null, and the sub-mesh then draws without a block.
std::unique_ptr<PropertyBlock> MakeTextureBlock(int32_t textureID)
{
    static const ShaderPropertyID kCanvasMainTex("_MainTex");
    const Texture* texture = dynamic_cast<const Texture*>(InstanceIDToObject(textureID));
    if (texture == nullptr)
        return nullptr;
    auto block = std::make_unique<PropertyBlock>();
    block->AddTexture(kCanvasMainTex.Get(), texture->GetDimension(), reinterpret_cast<const void*>(uintptr_t(texture->GetTextureID())));
    // The hash is taken last, when the texture is already in the block.
    block->ComputeHash();
    return block;
}

// Fills batch.mesh, which must exist, from a range of runs. Run i becomes sub-mesh i and entry i
// of the batch's three lists. When the range has too many vertices the function returns before the
// lists grow, so the batch keeps no sub-mesh and nothing of it is drawn.
void BuildBatchMesh(const ElementRun* runs, int runCount, CanvasBatch& batch, float canvasAlpha)
{
    int64_t total = 0;
    for (int i = 0; i < runCount; ++i)
        total += runs[i].vertexCount;
    // The indices are 16 bits wide, and 65535 vertices need indices up to 65534.
    if (total > kMaxCanvasBatchVertices)
    {
        char message[128];
        snprintf(message, sizeof(message), "Canvas element contains more than %d vertices. This is not supported", kMaxCanvasBatchVertices);
        ReportMessage(message, 0, "", 0, kErrorMode, 0);
        return;
    }
    Mesh& mesh = *batch.mesh;
    mesh.ResizeVertices(uint32_t(total), kCanvasBatchChannels);
    mesh.SetSubMeshCount(uint32_t(runCount), false);
    // Reserves six indices for every four vertices without filling them: a run of 8 vertices gets
    // 8 / 4 * 6 = 12. A nested canvas gets an empty range, which keeps the sub-mesh numbers in
    // step with the runs.
    for (int i = 0; i < runCount; ++i)
        mesh.SetIndices(nullptr, uint32_t(runs[i].vertexCount / 4 * 6), uint32_t(i), kMeshTopologyTriangles,
                        Mesh::kIndices16 | Mesh::kReserveRange | Mesh::kKeepBounds);

    // Rounds the canvas alpha to a step of 1/255: 0.5 becomes 128 / 255, about 0.502.
    const float qa = float(int(std::floor(canvasAlpha * 255.0f + 0.5f)) & 0xFF) / 255.0f;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    const StrideIterator positions = mesh.GetChannelIterator(kVertexChannelPosition, kChannelFormatFloat, 3);
    const StrideIterator normals = mesh.GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat, 3);
    const StrideIterator colors = mesh.GetChannelIterator(kVertexChannelColor, kChannelFormatColor, 4);
    const StrideIterator uv0s = mesh.GetChannelIterator(kVertexChannelTexCoord0, kChannelFormatFloat, 2);
    const StrideIterator uv1s = mesh.GetChannelIterator(kVertexChannelTexCoord1, kChannelFormatFloat, 2);
    const StrideIterator tangents = mesh.GetChannelIterator(kVertexChannelTangent, kChannelFormatFloat, 4);

    // One interleaved stream in the vertex's own layout takes whole vertices.
    UIVertex* packed = nullptr;
    // The offsets are those of UIVertex's fields. All six channels must match, or a copy of a
    // whole vertex would write over the wrong attributes.
    auto at = [&](const StrideIterator& channel, size_t offset)
    { return channel.stride == sizeof(UIVertex) && channel.pointer == positions.pointer + offset; };
    if (at(positions, 0) && at(normals, 12) && at(colors, 24) && at(uv0s, 28) && at(uv1s, 36) && at(tangents, 44))
        packed = reinterpret_cast<UIVertex*>(positions.pointer);

    MinMaxAABB meshBounds;
    // Runs on across elements and runs, because the vertices of the whole range lie back to back
    // in one mesh.
    uint32_t out = 0;
    for (int r = 0; r < runCount; ++r)
    {
        const ElementRun& run = runs[r];
        if (!run.drawable)
            continue;
        MinMaxAABB runBounds;
        for (int k = 0; k < run.elementCount; ++k)
        {
            const CanvasElement& e = run.first[k];
            if (e.vertexCount <= 0 || e.vertices == nullptr)
                continue;
            ColorRGBAf c = e.color;
            // In linear colour space the tint is converted before it is multiplied. Alpha is
            // coverage, not light, and stays as it is.
            if (linear)
            {
                c.r = CanvasToLinear(c.r);
                c.g = CanvasToLinear(c.g);
                c.b = CanvasToLinear(c.b);
            }
            c.a = c.a * qa * e.groupAlpha;
            const Matrix4x4f& m = e.matrix;
            Matrix4x4f n = m;
            // The length of the first column stands for the scale of all three axes: under a
            // uniform scale of 2 the inverse is 0.5 and directions keep their length. A column
            // near zero leaves the matrix unscaled, which avoids a division by zero.
            const float columnLength = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            if (columnLength > 1e-6f)
            {
                const float inverse = 1.0f / columnLength;
                for (int col = 0; col < 3; ++col)
                    for (int row = 0; row < 3; ++row)
                        n(row, col) = m(row, col) * inverse;
            }
            // A white, opaque tint leaves vertex colours unchanged, so they can be copied as
            // bytes. In linear space they still need converting, whatever the tint.
            const bool plainColor = !linear && c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f;
            // Without rotation or scale, normals and tangents stay and
            // positions only move. The matrix itself decides: its normalised
            // form is the identity under every positive uniform scale too.
            bool rigid = true;
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row)
                    rigid = rigid && m(row, col) == (row == col ? 1.0f : 0.0f);
            const Vector3f move(m(0, 3), m(1, 3), m(2, 3));
            for (int32_t v = 0; v < e.vertexCount; ++v, ++out)
            {
                const UIVertex& in = e.vertices[v];
                UIVertex o;
                if (rigid)
                {
                    o.position = in.position + move;
                    o.normal = in.normal;
                    o.tangent = in.tangent;
                }
                else
                {
                    o.position = m.MultiplyPoint3(in.position);
                    o.normal = n.MultiplyVector3(in.normal);
                    // Only x, y and z are a direction. The w component is a sign and passes
                    // through unchanged.
                    const Vector3f t = n.MultiplyVector3(Vector3f(in.tangent.x, in.tangent.y, in.tangent.z));
                    o.tangent = Vector4f(t.x, t.y, t.z, in.tangent.w);
                }
                runBounds.Encapsulate(o.position);
                if (plainColor)
                    o.color = in.color;
                else
                {
                    ColorRGBAf vc(in.color.r / 255.0f, in.color.g / 255.0f, in.color.b / 255.0f, in.color.a / 255.0f);
                    if (linear)
                    {
                        vc.r = CanvasToLinear(vc.r);
                        vc.g = CanvasToLinear(vc.g);
                        vc.b = CanvasToLinear(vc.b);
                    }
                    o.color = ColorRGBA32::FromColorRGBAf(ColorRGBAf(vc.r * c.r, vc.g * c.g, vc.b * c.b, vc.a * c.a));
                }
                o.uv0 = in.uv0;
                o.uv1 = in.uv1;
                if (packed != nullptr)
                {
                    packed[out] = o;
                    continue;
                }
                positions.At<Vector3f>(out) = o.position;
                normals.At<Vector3f>(out) = o.normal;
                colors.At<ColorRGBA32>(out) = o.color;
                uv0s.At<Vector2f>(out) = o.uv0;
                uv1s.At<Vector2f>(out) = o.uv1;
                tangents.At<Vector4f>(out) = o.tangent;
            }
        }
        // A run without vertices leaves its box inverted, and the corners of such a box are no
        // real points to add.
        if (runBounds.m_Min.x <= runBounds.m_Max.x)
        {
            meshBounds.Encapsulate(runBounds.m_Min);
            meshBounds.Encapsulate(runBounds.m_Max);
        }
    }

    // One pass over the quads fills every sub-mesh: their ranges follow
    // each other in the index buffer.
    if (runCount > 0 && total >= 4)
    {
        // Starts at the first sub-mesh and writes on through the rest. This relies on each run
        // holding whole quads: the quad at vertex 4 gets the indices 4, 5, 6, 6, 7, 4.
        uint16_t* indices = mesh.GetSubMeshBuffer16(0);
        for (uint32_t q = 0; q + 4 <= uint32_t(total); q += 4)
        {
            *indices++ = uint16_t(q);
            *indices++ = uint16_t(q + 1);
            *indices++ = uint16_t(q + 2);
            *indices++ = uint16_t(q + 2);
            *indices++ = uint16_t(q + 3);
            *indices++ = uint16_t(q);
        }
    }
    // Has to follow the writing of vertices and indices, from which the ranges and bounds are
    // worked out.
    for (int i = 0; i < runCount; ++i)
    {
        mesh.RecalculateSubMeshVertexRange(uint32_t(i));
        mesh.RecalculateSubMeshBounds(uint32_t(i));
    }
    if (meshBounds.m_Min.x <= meshBounds.m_Max.x)
        mesh.SetBounds(AABB((meshBounds.m_Min + meshBounds.m_Max) * 0.5f, (meshBounds.m_Max - meshBounds.m_Min) * 0.5f));
    else
        mesh.SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    mesh.SetChannelsDirty(kCanvasBatchChannels, true);

    for (int i = 0; i < runCount; ++i)
    {
        // One push per list and run keeps the lists the same length, as GetSubMeshCount and the
        // drawing code index them alike. A nested canvas gets material 0, no block and a slot of
        // 1.
        const ElementRun& run = runs[i];
        batch.materials.push_back(run.drawable ? run.first->material : 0);
        batch.parameterBlocks.push_back(run.drawable && run.first->texture != 0 ? MakeTextureBlock(run.first->texture) : nullptr);
        batch.nestedSlots.push_back(run.drawable ? 0 : 1);
    }
}
} // namespace

// Defined here because the header only declares PropertyBlock, and destroying a unique_ptr needs
// the complete type.
CanvasBatch::CanvasBatch() = default;
CanvasBatch::~CanvasBatch() = default;
CanvasBatch::CanvasBatch(CanvasBatch&&) noexcept = default;
CanvasBatch& CanvasBatch::operator=(CanvasBatch&&) noexcept = default;

// Moves the box through the matrix and drops z. A box from (-1, -1) to (1, 1) moved by (10, 5)
// gives the rectangle (9, 4, 2, 2), and an empty box gives a default rectangle.
Rectf CanvasRectOfBounds(const MinMaxAABB& localBounds, const Matrix4x4f& matrix)
{
    if (!(localBounds.m_Min.x <= localBounds.m_Max.x))
        return Rectf();
    MinMaxAABB box;
    TransformAABBSlow(localBounds, matrix, box);
    return Rectf(box.m_Min.x, box.m_Min.y, box.m_Max.x - box.m_Min.x, box.m_Max.y - box.m_Min.y);
}

// Lets an element move ahead of others it does not overlap, so that more neighbours share a key.
// Take 0 with key A, 1 with key B lying over 0, and 2 with key A apart from both. Their depths are
// 0, 1 and 0, the order becomes 0, 2, 1, and two runs are left instead of three.
int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* out)
{
    ElementSorter sorter{elements, {}, {}};
    sorter.members.reserve(size_t(count));
    std::vector<ElementOrder> order(static_cast<size_t>(count));
    int i = 0;
    while (i < count)
    {
        if (!sorter.ComputeElementDepth(order[size_t(i)], i))
        {
            ++i;
            continue;
        }
        ElementGroup group;
        group.firstMember = int32_t(sorter.members.size());
        group.memberCount = 1;
        group.highestDrawAfter = elements[i].drawAfterIndex;
        group.rect = elements[i].rect;
        sorter.members.push_back(i);
        sorter.groups.push_back(group);
        if (elements[i].nestedCanvas)
        {
            // Nothing passes a nested canvas.
            ElementGroup& placeholder = sorter.groups.back();
            placeholder.rect = Rectf(-1.70141173e38f, -1.70141173e38f, 3.40282347e38f, 3.40282347e38f);
            ++i;
            continue;
        }
        int j = i + 1;
        for (; j < count; ++j)
        {
            ElementGroup& g = sorter.groups.back();
            // A full mixed group closes here, and element j opens the next one.
            if (j > i + 1 && g.mixed && g.memberCount == kCanvasGroupLimit)
                break;
            const CanvasElement& candidate = elements[j];
            if (!ElementSorter::SameKey(candidate, elements[i]) || candidate.nestedCanvas)
            {
                // A uniform group may be far longer than the limit: twenty elements of one key
                // stay together, and the first of another key then starts a new group.
                if (g.memberCount >= kCanvasGroupLimit)
                    break;
                // Set before the depth is computed: ComputeElementDepth skips the newest group
                // while it is uniform, and this candidate has to be tested against it.
                g.mixed = true;
            }
            if (sorter.ComputeElementDepth(order[size_t(j)], j))
            {
                sorter.members.push_back(j);
                ++g.memberCount;
                g.highestDrawAfter = std::max(g.highestDrawAfter, candidate.drawAfterIndex);
                g.rect = UnionRect(g.rect, candidate.rect);
            }
        }
        i = j;
    }
    // Breaking ties by index keeps overlapping elements of one key in their array order and makes
    // the result the same on each rebuild.
    std::sort(order.begin(), order.end(),
              [](const ElementOrder& a, const ElementOrder& b) { return a.depth != b.depth ? a.depth < b.depth : a.index < b.index; });
    int n = 0;
    for (const ElementOrder& o : order)
        if (o.depth != -1)
            out[n++] = elements[o.index];
    return n;
}

// Emptied entries have no mesh and no sub-mesh, so when a rebuild needs fewer batches than before,
// the leftover ones draw nothing.
void ClearCanvasBatches(CanvasBatchMap& batches)
{
    for (auto& entry : batches)
    {
        CanvasBatch& batch = entry.second;
        // Only while it lives: the engine's clean-up may have taken it first.
        if (batch.mesh != nullptr && InstanceIDToObject(batch.meshInstanceID) == batch.mesh)
            ObjectDestroyAndUnregister(batch.mesh);
        batch.mesh = nullptr;
        batch.materials.clear();
        batch.parameterBlocks.clear();
        batch.nestedSlots.clear();
    }
}

CanvasBatch& GetOrCreateCanvasBatch(CanvasBatchMap& batches, uint32_t index)
{
    return batches[index];
}

// Creates a mesh only when there is none, as after ClearCanvasBatches. The instance ID is kept
// beside the pointer so that the clean-up can tell whether the mesh still lives.
void EnsureBatchMesh(CanvasBatch& batch)
{
    if (batch.mesh != nullptr)
        return;
    Mesh* mesh = NewMeshObject(kAwakeCreatedFromCode);
    mesh->SetHideFlags(Object::kHideAndDontSave);
    mesh->SetName("BatchedMesh");
    batch.mesh = mesh;
    batch.meshInstanceID = mesh->GetInstanceID();
}

// Packs the runs into batches in order and starts a new batch when the next run would pass the
// vertex limit. Runs of 40000 and 30000 vertices add up to 70000, so the first fills batch 0, and
// the second goes to batch 1 with the total restarted at 30000.
void BuildCanvasBatches(const CanvasElement* elements, int count, CanvasBatchMap& batches, float canvasAlpha)
{
    ClearCanvasBatches(batches);
    CanvasElement stackElements[kCanvasStackElements];
    // The sort copies whole elements in: the block needs no construction.
    static_assert(std::is_trivially_copyable_v<CanvasElement>);
    struct AlignedFree
    {
        // Must name the same alignment as the operator new below.
        void operator()(void* block) const { ::operator delete(block, std::align_val_t(16)); }
    };
    std::unique_ptr<void, AlignedFree> heapElements;
    CanvasElement* scratch = stackElements;
    if (count > kCanvasStackElements)
    {
        heapElements.reset(::operator new(sizeof(CanvasElement) * size_t(count), std::align_val_t(16)));
        scratch = static_cast<CanvasElement*>(heapElements.get());
    }
    const int n = count > 0 ? SortCanvasElements(elements, count, scratch) : 0;
    const std::vector<ElementRun> runs = CollectElementRuns(scratch, n);

    uint32_t batchIndex = 0;
    // Batch 0 gets a mesh even when there is nothing to draw.
    EnsureBatchMesh(GetOrCreateCanvasBatch(batches, 0));
    int64_t total = 0;
    size_t start = 0;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        total += runs[i].vertexCount;
        if (total >= 65536)
        {
            // When the run that passes the limit is the first of its batch, no earlier runs wait
            // to be built. A single run above the limit is then left to BuildBatchMesh, which
            // reports it.
            if (i > start)
                BuildBatchMesh(runs.data() + start, int(i - start), GetOrCreateCanvasBatch(batches, batchIndex), canvasAlpha);
            ++batchIndex;
            EnsureBatchMesh(GetOrCreateCanvasBatch(batches, batchIndex));
            total = runs[i].vertexCount;
            start = i;
        }
    }
    // The loop builds a batch only when the next one starts, so the last range is still open here.
    if (!runs.empty())
        BuildBatchMesh(runs.data() + start, int(runs.size() - start), GetOrCreateCanvasBatch(batches, batchIndex), canvasAlpha);
}
} // namespace UI
