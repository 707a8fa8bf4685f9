#include "Runtime/Rendering/RenderLoop/RenderLoop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/RenderLoop/DeferredRendering.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/RenderLoop/ForwardObjectValues.h"
#include "Runtime/Rendering/RenderLoop/Shadows.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"
#include "Runtime/Rendering/Renderers/RendererLighting.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/RectPieces.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/ForwardLights.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
class DefaultRenderLoopServices : public RenderLoopServices
{
public:
    bool DescribeMaterial(int32_t materialID, RenderMaterialInfo& out) override
    {
        out = RenderMaterialInfo();
        out.materialID = materialID;
        return true;
    }
    bool SetPass(const QueuedObject&, int) override { return true; }
    void DrawObject(const QueuedObject&) override {}
};

DefaultRenderLoopServices s_DefaultRenderLoopServices;
RenderLoopServices* s_RenderLoopServices = &s_DefaultRenderLoopServices;

uint32_t DistanceBucket(float distance)
{
    return std::bit_cast<uint32_t>(distance) >> 24;
}

int PassIndexOf(const ForwardPassEntry& e)
{
    return int(e.passInfo & 0xFF);
}

int PassTypeOf(const ForwardPassEntry& e)
{
    return int((e.passInfo >> 8) & 0xFF);
}

// Compares the first difference: -1 a first, 1 b first, 0 equal.
template <class T> int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The forward loop sorts by shader and puts static batches in descending
// order; the vertex-lit loop has no shader key, ascending static batches and
// only the baked lightmap index.
int CompareCommonTail(const QueuedObject& ra, const QueuedObject& rb, const ForwardPassEntry& a, const ForwardPassEntry& b, bool vertexLit)
{
    if (int c = Order(DistanceBucket(ra.distance), DistanceBucket(rb.distance)))
        return c;
    if (int c = vertexLit ? Order(uint16_t(ra.lightmapIndices), uint16_t(rb.lightmapIndices)) : Order(ra.lightmapIndices, rb.lightmapIndices))
        return c;
    if (int c = vertexLit ? Order(ra.staticBatchIndex, rb.staticBatchIndex) : Order(rb.staticBatchIndex, ra.staticBatchIndex))
        return c;
    if (!vertexLit && ra.shaderID != rb.shaderID)
        return Order(ra.shaderID, rb.shaderID);
    if (ra.materialID != rb.materialID)
        return Order(ra.materialID, rb.materialID);
    return Order(PassIndexOf(a), PassIndexOf(b));
}

// Both orders start with the sorting layer and order, then the queue.
int CompareLayerAndQueue(const QueuedObject& ra, const QueuedObject& rb)
{
    if (int c = Order(ra.globalLayeringData, rb.globalLayeringData))
        return c;
    return Order(ra.queueIndex, rb.queueIndex);
}

int FirstPassOrder(const ForwardPassEntry& a, const ForwardPassEntry& b, bool vertexLit)
{
    const uint32_t flag = vertexLit ? kVertexLitFirstPassFlag : kFirstPassFlag;
    const bool fa = (a.passInfo & flag) != 0, fb = (b.passInfo & flag) != 0;
    return fa == fb ? 0 : (fa ? -1 : 1);
}

bool OpaquePassLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b, bool vertexLit)
{
    const QueuedObject& ra = objects[a.objectIndex];
    const QueuedObject& rb = objects[b.objectIndex];
    if (int c = CompareLayerAndQueue(ra, rb))
        return c < 0;
    if (int c = FirstPassOrder(a, b, vertexLit))
        return c < 0;
    if (int c = CompareCommonTail(ra, rb, a, b, vertexLit))
        return c < 0;
    if (int c = Order(rb.distance, ra.distance))
        return c < 0;
    if (int c = Order(rb.distanceSortingOrder, ra.distanceSortingOrder))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}

bool TransparentPassLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b, bool vertexLit)
{
    const QueuedObject& ra = objects[a.objectIndex];
    const QueuedObject& rb = objects[b.objectIndex];
    if (int c = CompareLayerAndQueue(ra, rb))
        return c < 0;
    if (int c = Order(ra.distance, rb.distance))
        return c < 0;
    if (int c = Order(ra.distanceSortingOrder, rb.distanceSortingOrder))
        return c < 0;
    if (int c = Order(ra.sourceMaterialIndex, rb.sourceMaterialIndex))
        return c < 0;
    if (int c = FirstPassOrder(a, b, vertexLit))
        return c < 0;
    if (int c = CompareCommonTail(ra, rb, a, b, vertexLit))
        return c < 0;
    return a.objectIndex < b.objectIndex;
}
// The passes of the subshader a loop draws a record with.
struct LoopPasses
{
    int count = 0;
    const uint8_t* types = nullptr;
    const uint8_t* options = nullptr;
    bool hasForwardAdd = false;
    bool addPassShadows = false;
    // The forward loop draws a shader without a forward subshader with its
    // vertex-lit one.
    bool vertexLitFallback = false;
};

bool IsLightmapped(const QueuedObject& record)
{
    return (record.lightmapIndices & 0xFFFF) < 0xFFFE;
}

// The vertex-lit loop looks at the lightmap itself: a baked index whose
// entry (the scene's default one past its table) has a texture.
bool HasVertexLitLightmap(const QueuedObject& record)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && IsLightmapped(record) && settings->GetLightmapTextureIDs(int(record.lightmapIndices & 0xFFFF)).lightmap != 0;
}

// The passes of one of the described subshaders; none for another one.
LoopPasses PassesOf(const RenderMaterialInfo& info, int subShader, bool lightmapped)
{
    LoopPasses passes;
    if (subShader == info.forwardSubShader)
    {
        passes.count = info.passCount;
        passes.types = info.passTypes;
        passes.options = info.passOptions;
        passes.hasForwardAdd = info.hasForwardAdd;
        passes.addPassShadows = info.hasForwardAdd && info.forwardAddShadows;
    }
    else if (lightmapped && subShader == info.vertexLMSubShader)
    {
        passes.count = info.vertexLMPassCount;
        passes.types = info.vertexLMPassTypes;
        passes.options = info.vertexLMPassOptions;
    }
    else if (subShader == info.vertexSubShader)
    {
        passes.count = info.vertexPassCount;
        passes.types = info.vertexPassTypes;
        passes.options = info.vertexPassOptions;
    }
    passes.count = std::min(passes.count, kMaxRenderPasses);
    return passes;
}

// Describes the record's material for a loop and chooses its subshader when
// none was chosen yet: the forward loop takes the forward subshader, else
// falls back to the vertex-lit one of the object's lightmapped state; the
// vertex-lit loop takes the vertex-lit one. False skips the record.
bool DescribeForLoop(RenderLoopServices& services, QueuedObject& record, int32_t replacementShader, int32_t replacementTag,
                     bool vertexLitLoop, RenderMaterialInfo& info, LoopPasses& passes)
{
    if (replacementShader != 0)
    {
        if (!services.DescribeReplacement(record.materialID, replacementShader, replacementTag, info))
            return false;
    }
    else if (!services.DescribeMaterial(record.materialID, info))
        services.DescribeMaterial(0, info);
    const bool lightmapped = vertexLitLoop ? HasVertexLitLightmap(record) : IsLightmapped(record);
    const int vertexSub = lightmapped && info.vertexLMSubShader >= 0 ? info.vertexLMSubShader : info.vertexSubShader;
    int sub = record.subShaderIndex & 0x7FFF;
    bool fallback = false;
    if (sub == kSubShaderNotChosen)
    {
        sub = vertexLitLoop ? vertexSub : info.forwardSubShader;
        if (sub < 0 && !vertexLitLoop)
        {
            sub = vertexSub;
            fallback = true;
        }
        if (sub < 0)
            return false;
        record.subShaderIndex = uint16_t((record.subShaderIndex & 0x8000) | uint16_t(sub));
    }
    else
        fallback = !vertexLitLoop && sub != info.forwardSubShader && sub == vertexSub;
    passes = PassesOf(info, sub, lightmapped);
    passes.vertexLitFallback = fallback;
    return true;
}

// Whether every render option the pass requires is on.
bool PassOptionsEnabled(uint8_t required)
{
    if (required == 0)
        return true;
    const uint8_t enabled = GetSoftVegetationQuality() ? kRenderOptionSoftVegetation : 0;
    return (required & ~enabled) == 0;
}
} // namespace

namespace
{
// A shader's "DisableBatching" tag keeps an object out of the batch of the
// one before, even under an equal set-up.
bool ShaderForbidsBatching(int32_t shaderID, float lodFade)
{
    const Shader* shader = shaderID != 0 ? dynamic_cast<Shader*>(Object::IDToPointer(shaderID)) : nullptr;
    return shader != nullptr && shader->IsBatchingDisabled(lodFade);
}
} // namespace

namespace
{
// Calls the render manager's queue callbacks in key order, each once, from
// the start of the loop's queue range on.
class QueueCallbackWalk
{
public:
    QueueCallbackWalk(const CullResults& results, int rangeStart) : m_Results(results)
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            m_Callbacks = &manager->GetQueuedRenderObjects();
            m_Next = m_Callbacks->lower_bound(rangeStart);
        }
    }
    bool HasUpTo(int queue, bool inclusive) const
    {
        return m_Callbacks != nullptr && m_Next != m_Callbacks->end() && (inclusive ? m_Next->first <= queue : m_Next->first < queue);
    }
    void RunUpTo(int queue, bool inclusive)
    {
        for (; HasUpTo(queue, inclusive); ++m_Next)
            m_Next->second->RenderQueueReached(m_Results, m_Next->first);
    }

private:
    const CullResults& m_Results;
    const std::multimap<int, RenderQueueCallback*>* m_Callbacks = nullptr;
    std::multimap<int, RenderQueueCallback*>::const_iterator m_Next;
};
} // namespace

RenderLoopServices& GetRenderLoopServices()
{
    return *s_RenderLoopServices;
}

namespace
{
// Built-in keywords hold fixed indices in the keyword registry.
constexpr int kKeywordVertexLight = 24, kKeywordLodFadePercentage = 29,
              kKeywordLodFadeCrossfade = 30;

void ForwardSetKeyword(int index, bool on)
{
    ShaderKeywordSet& keywords = GetGlobalShaderState().m_GlobalKeywords;
    if (on)
        keywords.Enable(index);
    else
        keywords.Disable(index);
}

} // namespace

void SetupLODFade(GfxDevice* device, float fade)
{
    if (device != nullptr)
        device->SetLODFade(fade);
    ForwardSetKeyword(kKeywordLodFadeCrossfade, fade > 0.0f);
    ForwardSetKeyword(kKeywordLodFadePercentage, fade < 0.0f);
}

namespace
{
bool SameLodFade(float a, float b)
{
    if ((a < 0.0f) != (b < 0.0f))
        return false;
    if (a < 0.0f)
        return std::fabs(a - b) <= 1e-6f;
    return std::floor(a * 16.0f) == std::floor(b * 16.0f);
}

bool SameLights(const ObjectLightBlock* a, const ObjectLightBlock* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    if (a == b)
        return true;
    if (a->mainLight != b->mainLight || a->addLightCount != b->addLightCount || a->vertexLightCount != b->vertexLightCount ||
        std::fabs(a->lastAddLightFade - b->lastAddLightFade) > 1e-6f || std::fabs(a->lastVertexLightFade - b->lastVertexLightFade) > 1e-6f)
        return false;
    const int count = a->addLightCount + a->vertexLightCount;
    return std::equal(a->GetLights(), a->GetLights() + count, b->GetLights());
}
} // namespace

bool SameForwardSetup(const ForwardBatchKey& a, const ForwardBatchKey& b)
{
    return a.materialID == b.materialID && a.shaderID == b.shaderID && a.subShaderIndex == b.subShaderIndex &&
           a.customPropertiesHash == b.customPropertiesHash && SameLodFade(a.lodFade, b.lodFade) && a.lightmapIndices == b.lightmapIndices &&
           SameLights(a.lights, b.lights) && a.passType == b.passType && a.passIndex == b.passIndex && a.receivesShadows == b.receivesShadows;
}

void SetRenderLoopServices(RenderLoopServices* services)
{
    s_RenderLoopServices = services != nullptr ? services : &s_DefaultRenderLoopServices;
}

bool ForwardOpaqueLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return OpaquePassLess(objects, a, b, false);
}

bool ForwardTransparentLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return TransparentPassLess(objects, a, b, false);
}

bool VertexLitOpaqueLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return OpaquePassLess(objects, a, b, true);
}

bool VertexLitTransparentLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    return TransparentPassLess(objects, a, b, true);
}

void SortForwardPasses(const std::vector<QueuedObject>& objects, std::vector<ForwardPassEntry>& passes, bool opaque)
{
    if (opaque)
        std::sort(passes.begin(), passes.end(), [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return ForwardOpaqueLess(objects, a, b); });
    else
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return ForwardTransparentLess(objects, a, b); });
}

void CameraRenderLoop::BuildQueues(const CullResults& results)
{
    m_OpaqueObjects.clear();
    m_TransparentObjects.clear();
    m_ReplacementShaderID = results.replacementShaderID;
    m_ReplacementTag = results.replacementTag;
    m_WorldToCamera = m_Camera->GetWorldToCameraMatrix();
    m_CameraPosition = m_Camera->GetWorldPosition();
    const int sortMode = m_Camera->GetTransparencySortMode();
    m_SortOrthographic = sortMode == 2 ? true : (sortMode == 1 ? false : m_Camera->GetOrthographic());

    RenderLoopServices& services = GetRenderLoopServices();
    for (size_t n = 0; n < results.visibleNodes.size(); ++n)
    {
        const VisibleItem& item = results.visibleNodes[n];
        BaseRenderer& renderer = *item.renderer;
        if (renderer.GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f center = item.worldAABB.m_Center;
        const float viewZ = m_WorldToCamera.MultiplyPoint3(center).z;
        const float fudge = renderer.GetSortingFudge();
        const float distance = (m_SortOrthographic ? viewZ : -SqrMagnitude(center - m_CameraPosition)) - fudge;
        const int materialCount = renderer.GetMaterialCount();
        const int32_t staticBatch = renderer.GetStaticBatchIndex();
        for (int slot = 0; slot < materialCount; ++slot)
        {
            RenderMaterialInfo info;
            uint16_t subShader = kSubShaderNotChosen;
            if (m_ReplacementShaderID != 0)
            {
                // The replacement's subshader is chosen here; a slot
                // without one is not drawn.
                if (!services.DescribeReplacement(renderer.GetMaterialInstanceID(slot), m_ReplacementShaderID, m_ReplacementTag, info))
                    continue;
                subShader = uint16_t(info.forwardSubShader & 0x7FFF);
            }
            else if (!services.DescribeMaterial(renderer.GetMaterialInstanceID(slot), info))
                services.DescribeMaterial(0, info);
            QueuedObject record;
            record.materialID = info.materialID;
            record.shaderID = info.shaderID;
            record.queueIndex = int16_t(info.queue);
            record.subsetIndex = uint16_t(renderer.GetSubsetIndex(slot));
            record.subShaderIndex = uint16_t(subShader | ((item.transformType & kOddNegativeScaleTransform) != 0 ? 0x8000u : 0u));
            record.sourceMaterialIndex = uint16_t(slot);
            record.lightmapIndices = renderer.GetLightmapIndices();
            record.staticBatchIndex = staticBatch;
            record.distance = distance;
            record.distanceAlongView = -viewZ;
            record.visibleNode = &item;
            record.visibleNodeIndex = int32_t(n);
            record.distanceSortingOrder = renderer.GetDistanceSortingOrder();
            record.globalLayeringData = renderer.GetGlobalLayeringData();
            (info.queue <= kQueueIndexMaxOpaque ? m_OpaqueObjects : m_TransparentObjects).push_back(record);
        }
    }
}

namespace
{
// Depths closer than this to a cover's count as in front of it: the depth
// buffer's steps and the rasterizer's rounding stay far below it.
constexpr float kDepthCoverMargin = 1e-4f;
// A render keeps the first covers it meets; the walk stays cheap.
constexpr size_t kMaxDepthCovers = 256;
// Pixels a piece must leave out to be drawn apart: a draw more, and the
// blocks its edges cut through, cost the device about as much as testing
// that many hidden pixels.
constexpr int64_t kPixelsWorthADraw = 16384;
// A cover this small saves less than it costs every walk.
constexpr int64_t kLeastCoverPixels = 256;

struct WindowPoint
{
    float x, y, depth;
};

bool ToWindow(const Matrix4x4f& m, const Vector3f& p, const RectInt& viewport, WindowPoint& out)
{
    const float* d = m.m_Data;
    const float x = d[0] * p.x + d[4] * p.y + d[8] * p.z + d[12];
    const float y = d[1] * p.x + d[5] * p.y + d[9] * p.z + d[13];
    const float z = d[2] * p.x + d[6] * p.y + d[10] * p.z + d[14];
    const float w = d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15];
    if (!(w > 1e-6f))
        return false;
    out.x = float(viewport.x) + (x / w + 1.0f) * 0.5f * float(viewport.width);
    out.y = float(viewport.y) + (y / w + 1.0f) * 0.5f * float(viewport.height);
    out.depth = (z / w + 1.0f) * 0.5f;
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.depth);
}

using rects::Area;
using rects::Hull;
using rects::Intersect;
using rects::JoinPieces;

// The draw's depth test fails wherever a nearer depth was written.
// The depth test passes only pixels at or nearer than the depth held.
bool TestsNearer(const DrawDepthFacts& facts)
{
    return facts.depthFunc == kFuncLess || facts.depthFunc == kFuncLEqual || facts.depthFunc == kFuncEqual;
}

bool DepthTestHides(const DrawDepthFacts& facts)
{
    return TestsNearer(facts) && !facts.stencil && !facts.writesDepth;
}

// The draw leaves its own geometry's depth, or a nearer one, at every pixel
// its triangles reach.
bool WritesItsDepth(const DrawDepthFacts& facts)
{
    return facts.depthWrite && (facts.depthFunc == kFuncLess || facts.depthFunc == kFuncLEqual) && !facts.stencil && !facts.depthBias &&
           !facts.dropsPixels && !facts.writesDepth;
}
} // namespace

void DepthCover::Add(const RectInt& rect, float farthestDepth)
{
    if (rect.width > 0 && rect.height > 0 && m_Rects.size() < kMaxDepthCovers)
    {
        m_Rects.push_back({rect, farthestDepth});
        ++m_Version;
    }
}

namespace
{
// The cells between neighbouring `cuts` along x, each with the span along y
// that the rectangles (cut to the bounds) leave open in it, as pieces: one a
// run of neighbouring cells with the same span. A sweep along x keeps the
// spans across the current cell in order from below (by start) and from
// above (by end), so a cell looks only at its own covers, and each walk stops
// at the first span that leaves its open row where it is.
template <class Span>
int OpenSpans(const RectInt& bounds, const RectInt* hiding, int count, std::vector<int>& cuts, std::vector<Span>& spans,
              std::vector<Span>& byFrom, std::vector<Span>& byTo, RectInt* out)
{
    spans.clear();
    for (int k = 0; k < count; ++k)
    {
        cuts.insert(cuts.end(), {hiding[k].x, hiding[k].x + hiding[k].width});
        spans.push_back(Span{hiding[k].y, hiding[k].y + hiding[k].height, hiding[k].x, hiding[k].x + hiding[k].width});
    }
    cuts.insert(cuts.end(), {bounds.x, bounds.x + bounds.width});
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    byFrom.clear();
    byTo.clear();
    const auto fromFirst = [](const Span& a, const Span& b) { return a.from < b.from; };
    const auto toFirst = [](const Span& a, const Span& b) { return a.to > b.to; };
    size_t next = 0;
    const int y0 = bounds.y, y1 = bounds.y + bounds.height;
    int n = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        const int c0 = cuts[i], c1 = cuts[i + 1];
        // Every span begins and ends on a cut: those ending here leave, those
        // beginning here join.
        const auto ended = [c0](const Span& span) { return span.x1 <= c0; };
        byFrom.erase(std::remove_if(byFrom.begin(), byFrom.end(), ended), byFrom.end());
        byTo.erase(std::remove_if(byTo.begin(), byTo.end(), ended), byTo.end());
        for (; next < spans.size() && spans[next].x0 <= c0; ++next)
        {
            byFrom.insert(std::upper_bound(byFrom.begin(), byFrom.end(), spans[next], fromFirst), spans[next]);
            byTo.insert(std::upper_bound(byTo.begin(), byTo.end(), spans[next], toFirst), spans[next]);
        }
        // The lowest open row from below, the highest from above.
        int low = y0;
        for (const Span& span : byFrom)
        {
            if (span.from > low)
                break;
            low = std::max(low, span.to);
        }
        if (low >= y1)
            continue;
        int high = y1;
        for (const Span& span : byTo)
        {
            if (span.to < high)
                break;
            high = std::min(high, span.from);
        }
        if (high <= low)
            continue;
        if (n > 0 && out[n - 1].x + out[n - 1].width == c0 && out[n - 1].y == low && out[n - 1].height == high - low)
        {
            out[n - 1].width = c1 - out[n - 1].x;
            continue;
        }
        out[n++] = RectInt{c0, low, c1 - c0, high - low};
    }
    return n;
}

RectInt Transposed(const RectInt& r)
{
    return RectInt{r.y, r.x, r.height, r.width};
}
} // namespace

int DepthCover::Uncovered(const RectInt& bounds, float nearestDepth, RectInt* out, int maxPieces, int64_t minSaving) const
{
    if (bounds.width <= 0 || bounds.height <= 0 || maxPieces < 1)
        return 0;
    // The covers in front, cut to the bounds.
    m_Hiding.clear();
    for (const Entry& e : m_Rects)
    {
        if (!(e.depth + kDepthCoverMargin < nearestDepth))
            continue;
        const RectInt r = Intersect(e.rect, bounds);
        if (r.width > 0 && r.height > 0)
            m_Hiding.push_back(r);
    }
    if (m_Hiding.empty())
    {
        out[0] = bounds;
        return 1;
    }
    // What is open, as columns and as rows (each a span of its cells): the
    // one of fewer pixels kept, each piece counted as `minSaving` more; rows
    // where they tie.
    const int count = int(m_Hiding.size());
    m_Columns.resize(size_t(2 * count + 1));
    m_Cuts.clear();
    int columns = OpenSpans(bounds, m_Hiding.data(), count, m_Cuts, m_Spans, m_ByFrom, m_ByTo, m_Columns.data());
    columns = JoinPieces(m_Columns.data(), columns, maxPieces, minSaving);
    for (RectInt& r : m_Hiding)
        r = Transposed(r);
    m_Rows.resize(size_t(2 * count + 1));
    m_Cuts.clear();
    int rows = OpenSpans(Transposed(bounds), m_Hiding.data(), count, m_Cuts, m_Spans, m_ByFrom, m_ByTo, m_Rows.data());
    for (int k = 0; k < rows; ++k)
        m_Rows[size_t(k)] = Transposed(m_Rows[size_t(k)]);
    // Rows from bottom to top, as columns from left to right.
    rows = JoinPieces(m_Rows.data(), rows, maxPieces, minSaving);
    int64_t rowArea = 0, columnArea = 0;
    for (int k = 0; k < rows; ++k)
        rowArea += Area(m_Rows[size_t(k)]);
    for (int k = 0; k < columns; ++k)
        columnArea += Area(m_Columns[size_t(k)]);
    const bool byColumns = columnArea + minSaving * columns < rowArea + minSaving * rows;
    const std::vector<RectInt>& pieces = byColumns ? m_Columns : m_Rows;
    const int n = byColumns ? columns : rows;
    std::copy(pieces.begin(), pieces.begin() + n, out);
    return n;
}

bool WindowBoundsOfBox(const AABB& box, const Matrix4x4f& viewProjection, const RectInt& viewport, RectInt& out, float& nearestDepth)
{
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    nearestDepth = 1.0f;
    for (int c = 0; c < 8; ++c)
    {
        const Vector3f corner(box.m_Center.x + ((c & 1) != 0 ? box.m_Extent.x : -box.m_Extent.x),
                              box.m_Center.y + ((c & 2) != 0 ? box.m_Extent.y : -box.m_Extent.y),
                              box.m_Center.z + ((c & 4) != 0 ? box.m_Extent.z : -box.m_Extent.z));
        WindowPoint p;
        if (!ToWindow(viewProjection, corner, viewport, p))
            return false;
        minX = c == 0 ? p.x : std::min(minX, p.x);
        maxX = c == 0 ? p.x : std::max(maxX, p.x);
        minY = c == 0 ? p.y : std::min(minY, p.y);
        maxY = c == 0 ? p.y : std::max(maxY, p.y);
        nearestDepth = std::min(nearestDepth, p.depth);
    }
    // Far outside the window the integers would overflow: the viewport cuts it.
    const float lowX = float(viewport.x) - 2.0f, highX = float(viewport.x + viewport.width) + 2.0f;
    const float lowY = float(viewport.y) - 2.0f, highY = float(viewport.y + viewport.height) + 2.0f;
    RectInt r;
    r.x = int(std::floor(std::clamp(minX, lowX, highX))) - 1;
    r.y = int(std::floor(std::clamp(minY, lowY, highY))) - 1;
    r.width = int(std::ceil(std::clamp(maxX, lowX, highX))) + 1 - r.x;
    r.height = int(std::ceil(std::clamp(maxY, lowY, highY))) + 1 - r.y;
    out = Intersect(r, viewport);
    return true;
}

bool WindowRectOfQuad(const Vector3f* corners, const uint16_t* indices, const Matrix4x4f& worldViewProjection, const RectInt& viewport,
                      const DrawDepthFacts& facts, RectInt& out, float& farthestDepth)
{
    WindowPoint p[4];
    for (int i = 0; i < 4; ++i)
        if (!ToWindow(worldViewProjection, corners[i], viewport, p[i]) || p[i].depth < 0.0f || p[i].depth > 1.0f)
            return false;
    // Two triangles over four corners, sharing two of them.
    int uses[4] = {};
    for (int i = 0; i < 6; ++i)
    {
        if (indices[i] > 3)
            return false;
        ++uses[indices[i]];
    }
    for (int i = 0; i < 3; ++i)
        if (indices[i] == indices[(i + 1) % 3] || indices[3 + i] == indices[3 + (i + 1) % 3])
            return false;
    int shared[2], n = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (uses[i] == 0 || uses[i] > 2)
            return false;
        if (uses[i] == 2)
            shared[n++] = i;
    }
    if (n != 2)
        return false;
    // Both triangles kept by the culling.
    for (int t = 0; t < 2; ++t)
    {
        const WindowPoint &a = p[indices[3 * t]], &b = p[indices[3 * t + 1]], &c = p[indices[3 * t + 2]];
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        const bool front = facts.frontClockwise ? area < 0.0f : area > 0.0f;
        if (area == 0.0f || (facts.cullMode == kCullBack && !front) || (facts.cullMode == kCullFront && front))
            return false;
    }
    // The shared corners are opposite corners of a rectangle along the axes;
    // the other two are its remaining corners.
    const WindowPoint &s0 = p[shared[0]], &s1 = p[shared[1]];
    const float left = std::min(s0.x, s1.x), right = std::max(s0.x, s1.x), bottom = std::min(s0.y, s1.y), top = std::max(s0.y, s1.y);
    const float tolerance = 0.01f;
    farthestDepth = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const bool onX = std::fabs(p[i].x - left) <= tolerance || std::fabs(p[i].x - right) <= tolerance;
        const bool onY = std::fabs(p[i].y - bottom) <= tolerance || std::fabs(p[i].y - top) <= tolerance;
        if (!onX || !onY)
            return false;
        farthestDepth = std::max(farthestDepth, p[i].depth);
    }
    for (int i = 0; i < 4; ++i)
        if (uses[i] == 1)
            for (int j = i + 1; j < 4; ++j)
                if (uses[j] == 1 && std::fabs(p[i].x - p[j].x) <= tolerance)
                    return false;
    // The pixels whose centres lie inside by more than the rasterizer's
    // snapping of corners to sub-pixel steps and the rounding of the maths
    // here (both far below a 64th of a pixel).
    const float lowX = float(viewport.x) - 2.0f, highX = float(viewport.x + viewport.width) + 2.0f;
    const float lowY = float(viewport.y) - 2.0f, highY = float(viewport.y + viewport.height) + 2.0f;
    const float margin = 1.0f / 64.0f;
    RectInt r;
    r.x = int(std::floor(std::clamp(left, lowX, highX) - 0.5f + margin)) + 1;
    r.y = int(std::floor(std::clamp(bottom, lowY, highY) - 0.5f + margin)) + 1;
    r.width = int(std::ceil(std::clamp(right, lowX, highX) - 0.5f - margin)) - r.x;
    r.height = int(std::ceil(std::clamp(top, lowY, highY) - 0.5f - margin)) - r.y;
    out = Intersect(r, viewport);
    return out.width > 0 && out.height > 0;
}

int CameraRenderLoop::DepthCoverPieces(const QueuedObject& record, RectInt* pieces)
{
    // Only meshes and sprites: their bounds hold what they draw exactly,
    // where skinned meshes, particles, lines and trails may reach past them.
    const BaseRenderer* renderer = record.visibleNode->renderer;
    const int type = renderer != nullptr ? renderer->GetRendererType() : 0;
    GfxDevice* device = GetGfxDevicePtr();
    DrawDepthFacts facts;
    if (m_DepthCover.IsEmpty() || (type != kRendererMesh && type != kRendererSprite) || device == nullptr || !device->GetDrawDepthFacts(facts) ||
        !DepthTestHides(facts))
        return -1;
    const RectInt viewport = device->GetViewport();
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(device->GetProjectionMatrix(), device->GetViewMatrix(), viewProjection);
    RectInt bounds;
    float nearest = 0.0f;
    if (!WindowBoundsOfBox(record.visibleNode->worldAABB, viewProjection, viewport, bounds, nearest))
        return -1;
    bounds = Intersect(bounds, m_BaseScissorEnabled ? Intersect(m_BaseScissor, viewport) : viewport);
    const int n = m_DepthCover.Uncovered(bounds, nearest, pieces, kMaxDepthCoverPieces, kPixelsWorthADraw);
    return n == 1 && pieces[0] == bounds ? -1 : n;
}

void CameraRenderLoop::SetTrimScissor(const RectInt* piece)
{
    const bool trimmed = piece != nullptr;
    if (trimmed == m_TrimScissorSet && (!trimmed || *piece == m_TrimScissor))
        return;
    GetRenderLoopServices().FlushDraws();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    if (trimmed)
        device->SetScissorRect(*piece);
    else if (m_BaseScissorEnabled)
        device->SetScissorRect(m_BaseScissor);
    else
        device->DisableScissor();
    m_TrimScissorSet = trimmed;
    if (trimmed)
        m_TrimScissor = *piece;
}

void CameraRenderLoop::AddToDepthCover(const QueuedObject& record)
{
    GfxDevice* device = GetGfxDevicePtr();
    DrawDepthFacts facts;
    const VisibleItem& item = *record.visibleNode;
    if (device == nullptr || item.renderer == nullptr || item.renderer->GetRendererType() != kRendererMesh || record.staticBatchIndex != 0 ||
        !device->GetDrawDepthFacts(facts) || !WritesItsDepth(facts))
        return;
    MeshRenderer& renderer = static_cast<MeshRenderer&>(*const_cast<BaseRenderer*>(item.renderer));
    if (renderer.GetCachedMesh() == nullptr || renderer.GetAdditionalVertexStreams() != nullptr)
        return;
    const PlanarCover& shape = renderer.GetPlanarCover(uint32_t(record.subsetIndex));
    if (shape.rects.empty())
        return;
    const RectInt viewport = device->GetViewport();
    const RectInt within = m_BaseScissorEnabled ? Intersect(m_BaseScissor, viewport) : viewport;
    Matrix4x4f worldViewProjection;
    MultiplyMatrices4x4(device->GetProjectionMatrix(), device->GetViewMatrix(), worldViewProjection);
    MultiplyMatrices4x4(worldViewProjection, item.worldMatrix, worldViewProjection);
    // Where a trimmed draw left pixels out, a nearer cover holds a nearer
    // depth: the whole mesh counts, within the render's own scissor.
    static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (const PlanarCover::Rect& rect : shape.rects)
    {
        const Vector3f corners[4] = {shape.Corner(rect, 0), shape.Corner(rect, 1), shape.Corner(rect, 2), shape.Corner(rect, 3)};
        RectInt covered;
        float farthest = 0.0f;
        if (!WindowRectOfQuad(corners, kQuad, worldViewProjection, viewport, facts, covered, farthest))
            continue;
        covered = Intersect(covered, within);
        if (Area(covered) >= kLeastCoverPixels)
            m_DepthCover.Add(covered, farthest);
    }
}

void CameraRenderLoop::KeepDepthCoverIfDepthsOnlyFall()
{
    // A draw that can leave a farther depth than there was breaks the cover.
    GfxDevice* device = GetGfxDevicePtr();
    DrawDepthFacts facts;
    if (m_DepthCover.IsEmpty() ||
        (device != nullptr && device->GetDrawDepthFacts(facts) && (!facts.depthWrite || (TestsNearer(facts) && !facts.writesDepth))))
        return;
    GetRenderLoopServices().FlushDraws();
    RestoreScissor();
    m_DepthCover.Reset();
}

void CameraRenderLoop::RestoreScissor()
{
    SetTrimScissor(nullptr);
}

void CameraRenderLoop::SetLightScissor(GfxDevice& device, const ActiveLight& light)
{
    const Rectf rect(m_PixelRect.x + light.screenRect[0] * m_PixelRect.width, m_PixelRect.y + light.screenRect[1] * m_PixelRect.height,
                     light.screenRect[2] * m_PixelRect.width, light.screenRect[3] * m_PixelRect.height);
    RectInt scissor = RectfToRectInt(rect);
    FlipRectForCurrentTarget(device, scissor);
    if (m_BaseScissorEnabled)
        scissor = Intersect(scissor, m_BaseScissor);
    device.SetScissorRect(scissor);
    // Kept as the trim scissor, so that restoring it ends the light's.
    m_TrimScissorSet = true;
    m_TrimScissor = scissor;
}

namespace
{
CameraRenderLoop* s_RenderingLoop = nullptr;
}

void CameraRenderLoop::DrawTrimmed(float nearestDepth, const std::function<void()>& draw)
{
    GfxDevice* device = GetGfxDevicePtr();
    DrawDepthFacts facts;
    int count = -1;
    if (!m_DepthCover.IsEmpty() && device != nullptr && device->GetDrawDepthFacts(facts) && DepthTestHides(facts))
    {
        const RectInt viewport = device->GetViewport();
        const RectInt bounds = m_BaseScissorEnabled ? Intersect(m_BaseScissor, viewport) : viewport;
        TrimPieces& last = m_LastTrim;
        if (last.version != m_DepthCover.GetVersion() || !(last.bounds == bounds) || last.nearestDepth != nearestDepth)
        {
            last.version = m_DepthCover.GetVersion();
            last.bounds = bounds;
            last.nearestDepth = nearestDepth;
            last.count = m_DepthCover.Uncovered(bounds, nearestDepth, last.pieces, kMaxSkyPieces, kPixelsWorthADraw);
            if (last.count == 1 && last.pieces[0] == bounds)
                last.count = -1;
        }
        count = last.count;
    }
    if (count < 0)
    {
        draw();
        return;
    }
    for (int p = 0; p < count; ++p)
    {
        SetTrimScissor(&m_LastTrim.pieces[p]);
        draw();
    }
    RestoreScissor();
}

void DrawTrimmedByDepthCover(float nearestDepth, const std::function<void()>& draw)
{
    if (s_RenderingLoop != nullptr)
        s_RenderingLoop->DrawTrimmed(nearestDepth, draw);
    else
        draw();
}

void CameraRenderLoop::SetBuiltinTexture(int type, RenderTexture* texture)
{
    m_Camera->SetBuiltinRenderTexture(type, texture);
}

RenderTexture* CameraRenderLoop::GetBuiltinTexture(int type) const
{
    return type == 1 || type == 2 ? nullptr : m_Camera->GetBuiltinRenderTexture(type);
}

void CameraRenderLoop::ReleaseBuiltinTextures()
{
    m_Camera->ReleaseBuiltinRenderTextures();
}

void CameraRenderLoop::RenderImageEffects(RenderTexture* targetTexture, bool opaqueOnly)
{
    // The camera runs its own chains into its target; the loop names which.
    static_cast<void>(targetTexture);
    m_Camera->RenderImageEffects(opaqueOnly);
}

ImageEffectLists& CameraRenderLoop::GetImageEffects()
{
    return m_Camera->GetImageFilters();
}

void CameraRenderLoop::Run(int renderingPath, CullResults& results, ShadowMapCache* shadowMapCache, bool suppressQueueCallbacks)
{
    results.SyncJobs();
    m_CullResults = &results;
    m_SuppressQueueCallbacks = suppressQueueCallbacks;
    m_HasReplacementShader = results.replacementShaderID != 0;
    RenderTexture* current = m_Camera->GetCurrentTargetTexture();
    m_PixelRect = current != nullptr && current != m_Camera->GetTargetTexture()
                      ? Rectf(0, 0, float(current->GetWidth()), float(current->GetHeight()))
                      : m_Camera->GetPixelRect();
    m_ShadowMapCache = shadowMapCache;
    // What the last render stored was released with it.
    m_Camera->ClearBuiltinRenderTextures();
    GfxDevice* device = GetGfxDevicePtr();
    const bool wireframe = device != nullptr && device->GetWireframe();
    m_DepthCover.Reset();
    BuildQueues(results);
    if (device != nullptr)
        device->SetSRGBWrite(GetShaderActiveColorSpace() == kLinearColorSpace);

    const bool vertexLit = renderingPath == kRenderPathVertexLit;
    // The depth textures a deferred stage made, completed with what draws forward.
    RenderTexture* deferredDepth = nullptr;
    RenderTexture* deferredDepthNormals = nullptr;
    bool nativeDepth = false;
    m_QueueRangeStart = 0;
    m_QueueRangeEnd = kQueueIndexMaxOpaque + 1;
    if (vertexLit)
        RunVertexLit(m_OpaqueObjects, true, true);
    else if (renderingPath == kRenderPathDeferredLighting || renderingPath == kRenderPathDeferredShading)
    {
        // The deferred stage draws what its path can; the rest goes forward
        // over its depth without clearing it.
        std::vector<QueuedObject> leftovers;
        if (renderingPath == kRenderPathDeferredLighting)
            RunLightPrePassLoop(*this, m_OpaqueObjects, leftovers, deferredDepth, deferredDepthNormals, results.activeLights, nativeDepth);
        else
            RunDeferredShadingLoop(*this, m_OpaqueObjects, leftovers, deferredDepth, deferredDepthNormals, results.activeLights, nativeDepth);
        // Deferred shading's leftovers draw without fog, as its lights do.
        RenderSettings* settings = renderingPath == kRenderPathDeferredShading ? GetRenderSettingsPtr() : nullptr;
        const bool fog = settings != nullptr && settings->GetUseFog();
        if (fog)
            settings->SetUseFog(false);
        ForwardLoop::Run(*this, leftovers, true, true, m_CullResults->activeLights, false);
        AddToDeferredDepthTextures(*this, leftovers, deferredDepth, deferredDepthNormals, nativeDepth, true);
        if (fog)
            settings->SetUseFog(true);
    }
    else
        ForwardLoop::Run(*this, m_OpaqueObjects, true, false, m_CullResults->activeLights, true);
    // What the opaque list covered holds for the sky unless command
    // buffers draw in between.
    if (!m_Camera->GetCommandBuffers().Get(kCameraEventAfterForwardOpaque).empty() ||
        !m_Camera->GetCommandBuffers().Get(kCameraEventBeforeSkybox).empty())
        m_DepthCover.Reset();
    CameraRenderLoop* const outer = s_RenderingLoop;
    s_RenderingLoop = this;
    DrawCameraSkybox();
    s_RenderingLoop = outer;
    // It holds for the transparent list too unless image effects or command
    // buffers draw in between.
    CameraCommandBuffers& buffers = m_Camera->GetCommandBuffers();
    if (vertexLit || !m_Camera->GetImageFilters().GetAfterOpaqueFilters().empty() || !buffers.Get(kCameraEventAfterSkybox).empty() ||
        !buffers.Get(kCameraEventBeforeImageEffectsOpaque).empty() || !buffers.Get(kCameraEventAfterImageEffectsOpaque).empty() ||
        !buffers.Get(kCameraEventBeforeForwardAlpha).empty())
        m_DepthCover.Reset();
    RenderImageEffects(m_Camera->GetTargetTexture(), true);
    m_QueueRangeStart = kQueueIndexMaxOpaque + 1;
    m_QueueRangeEnd = kQueueTransparentEnd;
    if (vertexLit)
        RunVertexLit(m_TransparentObjects, false, false);
    else
        ForwardLoop::Run(*this, m_TransparentObjects, false, false, m_CullResults->activeLights, false);
    AddToDeferredDepthTextures(*this, m_TransparentObjects, deferredDepth, deferredDepthNormals, nativeDepth, false);

    m_CullResults = nullptr;
    m_ShadowMapCache = nullptr;
    if (device != nullptr)
        device->SetWireframe(wireframe);
}

void CameraRenderLoop::DrawCameraSkybox()
{
    if (m_Camera->GetClearFlags() != kClearSkybox)
        return;
    // A null sky material draws nothing.
    if (const int32_t sky = FindSkyboxMaterial(*m_Camera))
    {
        m_Camera->ExecuteCommandBuffers(kCameraEventBeforeSkybox);
        GetRenderLoopServices().DrawSkybox(*m_Camera, sky);
        m_Camera->ExecuteCommandBuffers(kCameraEventAfterSkybox);
    }
}

bool CameraRenderLoop::OpaqueListAndSkyCoverColour(const std::vector<QueuedObject>& objects, const std::vector<ForwardPassEntry>& passes)
{
    // The sky box fills every pixel the list leaves at the far clear, and
    // no pass of the list blends with, or leaves out a channel of, what the
    // clear would have left; nothing else draws in between.
    if (m_Camera->GetClearFlags() != kClearSkybox || m_Camera->GetOrthographic() || m_Camera->GetIsRenderingStereo() || m_HasReplacementShader)
        return false;
    const CameraCommandBuffers& buffers = m_Camera->GetCommandBuffers();
    if (!buffers.Get(kCameraEventBeforeForwardOpaque).empty() || !buffers.Get(kCameraEventAfterForwardOpaque).empty() ||
        !buffers.Get(kCameraEventBeforeSkybox).empty())
        return false;
    if (QueueCallbackWalk(*m_CullResults, m_QueueRangeStart).HasUpTo(m_QueueRangeEnd, false))
        return false;
    RenderLoopServices& services = GetRenderLoopServices();
    const int32_t sky = FindSkyboxMaterial(*m_Camera);
    if (sky == 0 || !services.SkyReplacesColour(sky))
        return false;
    for (const ForwardPassEntry& entry : passes)
        if (!services.PassReplacesColour(objects[entry.objectIndex], PassIndexOf(entry)))
            return false;
    return true;
}

void CameraRenderLoop::BeginQueueDraw(bool opaque, bool clearFirst, bool colorCovered)
{
    GfxDevice* device = GetGfxDevicePtr();
    RenderSettings* renderSettings = GetRenderSettingsPtr();
    if (device != nullptr)
        device->SetViewMatrix(m_WorldToCamera);
    // Without a clear the target is not discarded either: it holds the opaque
    // picture (or the deferred one the leftovers go over), which a discard
    // would drop on tiled GLES devices.
    if (clearFirst)
        m_Camera->Clear(false, colorCovered);
    if (device != nullptr && renderSettings != nullptr)
    {
        renderSettings->UpdateAmbientAndFog(*device);
        renderSettings->ApplyFog(*device);
    }
    m_Camera->ExecuteCommandBuffers(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);
}

void ForwardLoop::Run(CameraRenderLoop& context, std::vector<QueuedObject>& objects, bool isOpaque, bool forwardLeftovers,
                      const ActiveLights& visibleLights, bool clearFirst)
{
    ForwardLoop loop(context, objects);
    context.RunForward(loop, isOpaque, forwardLeftovers, visibleLights, clearFirst);
}

void CameraRenderLoop::RunForward(ForwardLoop& loop, bool opaque, bool forwardLeftovers, const ActiveLights& visibleLights, bool clearFirst)
{
    std::vector<QueuedObject>& objects = loop.objects;
    RenderLoopServices& services = GetRenderLoopServices();
    const CullResults& results = *m_CullResults;
    GfxDevice* device = GetGfxDevicePtr();
    QualitySettings* quality = GetQualitySettingsPtr();
    RenderSettings* renderSettings = GetRenderSettingsPtr();

    // The scene's lightmaps and light probes.
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    if (lightmapSettings != nullptr)
        SetLightmapDecodeValues(*lightmapSettings);

    LightSelectionSettings lightSettings;
    lightSettings.pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 4;
    lightSettings.maxVertexLights = gGraphicsCaps.maxLights;
    if (renderSettings != nullptr)
        lightSettings.ambientSH = renderSettings->GetAmbientProbe();
    bool lightProbesPresent = false, secondProbeSourcePresent = false;
    GetSceneLightProbeFlags(lightProbesPresent, secondProbeSourcePresent);

    // Shadows only for the opaque list, and not under an oblique near plane.
    const Matrix4x4f& cameraProjection = m_Camera->GetProjectionMatrix();
    const bool collectShadows = opaque && cameraProjection.Get(2, 0) == 0.0f && cameraProjection.Get(2, 1) == 0.0f &&
                                m_CullResults->shadowCullData != nullptr && !m_CullResults->shadowedLights.empty() && ShadowsSupported(1);

    // Pass list.
    loop.lightBlocks.reserve(objects.size() * 160);
    loop.lightBlockOffsets.assign(objects.size(), 0);
    std::vector<ForwardPassEntry>& passes = loop.passes;
    std::vector<RankedLight> ranked;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        QueuedObject& record = objects[i];
        RenderMaterialInfo info;
        LoopPasses loopPasses;
        if (!DescribeForLoop(services, record, m_ReplacementShaderID, m_ReplacementTag, false, info, loopPasses))
            continue;
        const VisibleItem& item = *record.visibleNode;
        const bool lightmapped = IsLightmapped(record);
        lightSettings.flags = 0;
        if (lightmapped)
            lightSettings.flags |= kLightSelectionLightmapped;
        if (loopPasses.vertexLitFallback)
            lightSettings.flags |= kLightSelectionVertexLit;
        else if (!loopPasses.hasForwardAdd)
            lightSettings.flags |= kLightSelectionNoAddPass;
        ranked.clear();
        if (size_t(record.visibleNodeIndex) + 1 < results.lightOffsets.size())
            for (int32_t k = results.lightOffsets[size_t(record.visibleNodeIndex)]; k < results.lightOffsets[size_t(record.visibleNodeIndex) + 1]; ++k)
                ranked.push_back({uint32_t(results.lightIndices[size_t(k)].lightIndex), results.lightIndices[size_t(k)].importance});
        ForwardLightTarget target;
        target.layer = item.renderer->GetLayer();
        target.usesLightProbes = RendererUsesLightProbes(*item.renderer, lightProbesPresent, secondProbeSourcePresent);
        target.removeOffscreenLights = item.hasOffscreenLights != 0;
        target.boundsCenter = item.worldAABB.m_Center;
        target.localExtents = item.localAABB.m_Extent;
        loop.lightBlockOffsets[i] =
            uint32_t(AssignForwardLights(loop.lightBlocks, ranked.data(), int(ranked.size()), visibleLights, target, lightSettings));
        float probeSH[SphericalHarmonicsL2::kFloatCount];
        if (target.usesLightProbes && InterpolateRendererLightProbes(*item.renderer, item.worldAABB, probeSH))
        {
            SphericalHarmonicsL2& blockSH = reinterpret_cast<ObjectLightBlock*>(loop.lightBlocks.data() + loop.lightBlockOffsets[i])->sh;
            for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
                blockSH.sh[k] += probeSH[k];
        }
        const ObjectLightBlock& objectBlock = GetObjectLightBlock(loop.lightBlocks, loop.lightBlockOffsets[i]);
        const int addLights = objectBlock.addLightCount;
        // The receiver's shadowed lights grow their receivers' bounds.
        if (collectShadows && item.renderer->GetReceiveShadows() && IsWithinShadowDistance(*m_CullResults->shadowCullData, item.worldAABB))
            loop.AddShadowReceiver(*m_CullResults, objectBlock, item.worldAABB, loopPasses.addPassShadows);

        int qualifying[2];
        int found = 0;
        for (int p = 0; p < loopPasses.count && found < 2; ++p)
        {
            if (!PassOptionsEnabled(loopPasses.options[p]))
                continue;
            const int type = loopPasses.types[p];
            // Nothing here encodes lightmaps as RGBM.
            const bool qualifies = loopPasses.vertexLitFallback
                                       ? type == kPassAlways || (type == kPassVertex && !lightmapped) || (type == kPassVertexLM && lightmapped)
                                       : type == kPassAlways || type == kPassForwardBase || (type == kPassForwardAdd && addLights > 0);
            if (qualifies)
                qualifying[found++] = p;
        }
        for (int f = 0; f < found; ++f)
        {
            uint32_t passInfo = uint32_t(qualifying[f]) | uint32_t(loopPasses.types[qualifying[f]]) << 8;
            if (f == 0)
                passInfo |= kFirstPassFlag;
            if (found > 1)
                passInfo |= kMultiPassFlag;
            passes.push_back({uint32_t(i), passInfo});
        }
    }
    SortForwardPasses(objects, passes, opaque);

    // The shadow maps before anything is drawn; then back to the camera.
    if (loop.HasShadows())
    {
        loop.RenderShadowMaps(*m_Camera, *m_CullResults, m_ShadowMapCache);
        m_Camera->SetupRender(kRenderFlagSetRenderTarget);
        DisableShadowKeywords(GetGlobalShaderState());
    }

    BeginQueueDraw(opaque, clearFirst, clearFirst && opaque && OpaqueListAndSkyCoverColour(objects, passes));
    if (opaque && device != nullptr)
    {
        m_DepthCover.Reset();
        m_BaseScissorEnabled = device->IsScissorEnabled();
        m_BaseScissor = device->GetScissorRect();
        m_TrimScissorSet = false;
    }

    // Render-queue callbacks between the last queue and the new one.
    QueueCallbackWalk callbackWalk(results, m_QueueRangeStart);
    int lastQueue = m_QueueRangeStart;
    auto runCallbacksUpTo = [&](int queue, bool inclusive) {
        // A callback draws with the render's own scissor and may change
        // the depth the cover stands for.
        if (!callbackWalk.HasUpTo(queue, inclusive))
            return;
        RestoreScissor();
        m_DepthCover.Reset();
        callbackWalk.RunUpTo(queue, inclusive);
    };

    // The set-up of the last pass: a pass with an equal key draws without
    // setting its material, lights and state again.
    ForwardBatchKey lastKey;
    bool lastSetUp = false;
    // Unknown at the start: the first always pass turns them off.
    bool fixedFunctionLightsOff = false;
    // A forward-base pass set up with shadows turns them off again once its
    // program is chosen: the passes after it set their own.
    bool shadowKeywordsOn = false;
    ForwardObjectValues objectValues(device, services);
    const ReflectionProbeManager* probeManager = GetReflectionProbeManagerPtr();
    const ReflectionProbeBlendData defaultProbes = probeManager != nullptr ? probeManager->GetDefaultBlendData() : ReflectionProbeBlendData();
    ReflectionProbeBlendData rendererProbes;
    for (const ForwardPassEntry& entry : passes)
    {
        const QueuedObject& record = objects[entry.objectIndex];
        if (record.queueIndex > lastQueue)
        {
            services.FlushDraws();
            lastKey = ForwardBatchKey();
            runCallbacksUpTo(record.queueIndex, true);
            lastQueue = record.queueIndex;
        }
        const VisibleItem& item = *record.visibleNode;
        const ObjectLightBlock& block = GetObjectLightBlock(loop.lightBlocks, loop.lightBlockOffsets[entry.objectIndex]);
        const int passType = PassTypeOf(entry);
        // Per-object values go to the program before the next draw; without
        // a batcher to carry them they reach it only with a pass set-up, so
        // a change sets the pass up again even under an equal key.
        const bool noLightmap = (record.lightmapIndices & 0xFFFF) >= 0xFFFE && (record.lightmapIndices >> 16) >= 0xFFFE;
        bool valuesChanged = objectValues.SetLightmapScaleOffset(noLightmap || record.staticBatchIndex != 0, item.renderer->GetLightmapST(0),
                                                                 item.renderer->GetLightmapST(1));
        valuesChanged |= objectValues.SetLightProbeHarmonics(passType == kPassForwardBase ? &block.sh : nullptr);
        if (passType != kPassForwardAdd && item.renderer != nullptr)
        {
            GetRendererReflectionProbes(*item.renderer, item.worldAABB, defaultProbes, rendererProbes);
            valuesChanged |= objectValues.SetReflectionProbes(rendererProbes);
        }
        valuesChanged &= !objectValues.BuffersValues();
        // Shadows reach a receiver only within the shadow distance.
        const bool receivesShadows = loop.HasShadows() && item.renderer->GetReceiveShadows() &&
                                     IsWithinShadowDistance(*m_CullResults->shadowCullData, item.worldAABB);
        if (passType == kPassForwardAdd)
        {
            // Drawn per light, never merged.
            RestoreScissor();
            services.FlushDraws();
            lastKey = ForwardBatchKey();
            if (device != nullptr)
                device->SetWorldMatrixAndType(item.worldMatrix, int(item.transformType));
            if (lightmapSettings != nullptr)
                BindRendererLightmaps(*lightmapSettings, record.lightmapIndices, GetGlobalShaderState());
            for (int l = 0; l < block.addLightCount; ++l)
            {
                const ActiveLight& light = *block.GetAddLight(l);
                const float fade = l == block.addLightCount - 1 ? block.lastAddLightFade : 1.0f;
                bool shadowed = false;
                if (device != nullptr)
                {
                    // Keyword (cookie variants included), colour and "_LightTexture0".
                    light.light->SetupForwardAddLight(*device, fade);
                    shadowed = loop.SetupShadowedLight(*device, *m_Camera, light.light, receivesShadows);
                }
                else
                    light.light->SetLightKeyword();
                // A spot or point light lights only its part of the screen.
                const bool scissored = device != nullptr && light.light->GetType() != kLightDirectional && light.onScreen;
                if (scissored)
                    SetLightScissor(*device, light);
                if (services.SetPass(record, PassIndexOf(entry)))
                {
                    services.DrawObject(record);
                    services.FlushDraws();
                    if (!opaque)
                        KeepDepthCoverIfDepthsOnlyFall();
                }
                // The light's shadows end with its draw.
                if (shadowed)
                    DisableShadowKeywords(GetGlobalShaderState());
                if (scissored)
                    RestoreScissor();
            }
            continue;
        }

        ForwardBatchKey key;
        key.materialID = record.materialID;
        key.shaderID = record.shaderID;
        key.customPropertiesHash = item.renderer != nullptr ? item.renderer->GetCustomPropertiesHash() : 0;
        key.subShaderIndex = record.subShaderIndex;
        key.lodFade = item.lodFade;
        key.lightmapIndices = record.lightmapIndices;
        key.passType = passType;
        key.passIndex = PassIndexOf(entry);
        key.lights = &block;
        key.receivesShadows = receivesShadows;
        if (!valuesChanged && SameForwardSetup(key, lastKey))
        {
            // An object of several passes, or one a deferred path left, is
            // never merged with the one before.
            if ((((entry.passInfo & kMultiPassFlag) != 0 || forwardLeftovers) && record.staticBatchIndex == 0) ||
                ShaderForbidsBatching(record.shaderID, item.lodFade))
                services.FlushDraws();
        }
        else
        {
            services.FlushDraws();
            lastKey = key;
            SetupLODFade(device, item.lodFade);
            if (passType == kPassForwardBase && device != nullptr)
            {
                // The lights go in world space, under no object's matrix.
                device->SetWorldMatrix(Matrix4x4f());
                bool vertexLights = false;
                SetupForwardBaseLights(*device, block, vertexLights);
                ForwardSetKeyword(kKeywordVertexLight, vertexLights);
                shadowKeywordsOn = loop.SetupShadowedLight(
                    *device, *m_Camera, block.mainLight != nullptr ? block.mainLight->light : nullptr, key.receivesShadows);
            }
            else if ((passType == kPassVertex || passType == kPassVertexLM || passType == kPassVertexLMRGBM) && device != nullptr)
            {
                // A vertex-lit fallback: the block's lights as the device's
                // fixed-function lights.
                device->SetWorldMatrix(Matrix4x4f());
                SetupVertexLitLights(*device, block.GetLights() + block.addLightCount, block.vertexLightCount);
                fixedFunctionLightsOff = false;
            }
            else if (passType == kPassAlways && device != nullptr && !fixedFunctionLightsOff)
            {
                // What a vertex-lit pass (or the loop before) left on.
                device->DisableLights(0);
                fixedFunctionLightsOff = true;
            }
            if (lightmapSettings != nullptr)
                BindRendererLightmaps(*lightmapSettings, record.lightmapIndices, GetGlobalShaderState());
            lastSetUp = services.SetPass(record, PassIndexOf(entry));
            if (shadowKeywordsOn)
            {
                DisableShadowKeywords(GetGlobalShaderState());
                shadowKeywordsOn = false;
            }
        }
        if (!lastSetUp)
            continue;
        if (device != nullptr)
            device->SetWorldMatrixAndType(item.worldMatrix, int(item.transformType));
        // What nearer opaque meshes hide is left out of the draw's scissor:
        // the rest is drawn in at most a few rectangles apart.
        RectInt pieces[kMaxDepthCoverPieces];
        const int pieceCount = DepthCoverPieces(record, pieces);
        for (int p = 0; p < pieceCount || (p == 0 && pieceCount < 0); ++p)
        {
            SetTrimScissor(pieceCount < 0 ? nullptr : &pieces[p]);
            services.DrawObject(record);
        }
        if (!opaque)
            KeepDepthCoverIfDepthsOnlyFall();
        else if (pieceCount != 0)
            AddToDepthCover(record);
    }
    services.FlushDraws();
    RestoreScissor();
    // What the walk switched on stays with it.
    if (loop.HasShadows())
    {
        DisableShadowKeywords(GetGlobalShaderState());
        // A cached map stays for the rest of the render.
        loop.ReleaseShadows(m_ShadowMapCache == nullptr);
    }
    DisableLightTypeKeywords();
    ForwardSetKeyword(kKeywordVertexLight, false);
    ForwardSetKeyword(kKeywordLodFadeCrossfade, false);
    ForwardSetKeyword(kKeywordLodFadePercentage, false);
    runCallbacksUpTo(m_QueueRangeEnd, false);
    if (device != nullptr)
        device->SetViewMatrix(m_WorldToCamera);
    m_Camera->ExecuteCommandBuffers(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}

namespace
{
// The object's first lights in its list, as many as the device has
// fixed-function lights (at most eight).
int CollectVertexLitLights(const CullResults& results, int32_t node, int deviceLimit, const ActiveLight** out)
{
    if (size_t(node) + 1 >= results.lightOffsets.size())
        return 0;
    const int32_t begin = results.lightOffsets[size_t(node)], end = results.lightOffsets[size_t(node) + 1];
    const int count = std::min({deviceLimit, kMaxVertexLitLights, int(end - begin)});
    for (int i = 0; i < count; ++i)
        out[i] = &results.activeLights.lights[size_t(results.lightIndices[size_t(begin + i)].lightIndex)];
    return std::max(count, 0);
}

struct VertexLitLightList
{
    int count = 0;
    const ActiveLight* lights[kMaxVertexLitLights] = {};
    bool operator==(const VertexLitLightList& o) const { return count == o.count && std::equal(lights, lights + count, o.lights); }
};
} // namespace

void CameraRenderLoop::RunVertexLit(std::vector<QueuedObject>& objects, bool opaque, bool clearFirst)
{
    RenderLoopServices& services = GetRenderLoopServices();
    const CullResults& results = *m_CullResults;
    GfxDevice* device = GetGfxDevicePtr();
    const int deviceLights = gGraphicsCaps.maxLights;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    if (lightmapSettings != nullptr)
        SetLightmapDecodeValues(*lightmapSettings);

    // Pass list: the Vertex passes light an object without a lightmap, the
    // VertexLM ones a lightmapped one (nothing here encodes lightmaps as
    // RGBM, so VertexLMRGBM passes never qualify).
    std::vector<VertexLitLightList> lightLists(objects.size());
    std::vector<ForwardPassEntry> passes;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        QueuedObject& record = objects[i];
        RenderMaterialInfo info;
        LoopPasses loopPasses;
        if (!DescribeForLoop(services, record, m_ReplacementShaderID, m_ReplacementTag, true, info, loopPasses))
            continue;
        lightLists[i].count = CollectVertexLitLights(results, record.visibleNodeIndex, deviceLights, lightLists[i].lights);
        int qualifying[2];
        int found = 0;
        const bool lightmapped = HasVertexLitLightmap(record);
        for (int p = 0; p < loopPasses.count && found < 2; ++p)
        {
            const int type = loopPasses.types[p];
            if ((type == kPassAlways || (type == kPassVertex && !lightmapped) || (type == kPassVertexLM && lightmapped)) &&
                PassOptionsEnabled(loopPasses.options[p]))
                qualifying[found++] = p;
        }
        for (int f = 0; f < found; ++f)
            passes.push_back({uint32_t(i), uint32_t(qualifying[f]) | (f == 0 ? kVertexLitFirstPassFlag : 0u) |
                                               (found > 1 ? kVertexLitMultiPassFlag : 0u)});
    }
    if (opaque)
        std::sort(passes.begin(), passes.end(), [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return VertexLitOpaqueLess(objects, a, b); });
    else
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return VertexLitTransparentLess(objects, a, b); });

    BeginQueueDraw(opaque, clearFirst);

    QueueCallbackWalk callbackWalk(results, m_QueueRangeStart);
    int lastQueue = m_QueueRangeStart;
    ForwardBatchKey lastKey;
    const VertexLitLightList* lastLights = nullptr;
    bool lastSetUp = false;
    ForwardObjectValues objectValues(device, services);
    for (const ForwardPassEntry& entry : passes)
    {
        const QueuedObject& record = objects[entry.objectIndex];
        if (record.queueIndex > lastQueue)
        {
            services.FlushDraws();
            lastKey = ForwardBatchKey();
            lastLights = nullptr;
            callbackWalk.RunUpTo(record.queueIndex, true);
            lastQueue = record.queueIndex;
        }
        const VisibleItem& item = *record.visibleNode;
        const VertexLitLightList& lights = lightLists[entry.objectIndex];
        ForwardBatchKey key;
        key.materialID = record.materialID;
        key.shaderID = record.shaderID;
        key.customPropertiesHash = item.renderer != nullptr ? item.renderer->GetCustomPropertiesHash() : 0;
        key.subShaderIndex = record.subShaderIndex;
        key.lodFade = item.lodFade;
        key.lightmapIndices = record.lightmapIndices;
        key.passIndex = PassIndexOf(entry);
        // The light list stands in for the light block of the forward key.
        const bool sameKey = lastLights != nullptr && *lastLights == lights && key.materialID == lastKey.materialID &&
                             key.shaderID == lastKey.shaderID && key.customPropertiesHash == lastKey.customPropertiesHash &&
                             key.subShaderIndex == lastKey.subShaderIndex && SameLodFade(key.lodFade, lastKey.lodFade) &&
                             key.lightmapIndices == lastKey.lightmapIndices && key.passIndex == lastKey.passIndex;
        // The lightmap scale-offset, also as the fixed-function lightmap
        // texture transform.
        const bool neutralLightmap = ((record.lightmapIndices & 0xFFFF) >= 0xFFFE && (record.lightmapIndices >> 16) >= 0xFFFE) ||
                                     record.staticBatchIndex != 0;
        const bool valuesChanged = objectValues.SetLightmapScaleOffset(neutralLightmap, item.renderer->GetLightmapST(0),
                                                                       item.renderer->GetLightmapST(1)) &&
                                   !objectValues.BuffersValues();
        if (device != nullptr)
        {
            const Vector4f st = neutralLightmap ? Vector4f(1, 1, 0, 0) : item.renderer->GetLightmapST(0);
            Matrix4x4f lightmapMatrix;
            lightmapMatrix.Get(0, 0) = st.x;
            lightmapMatrix.Get(1, 1) = st.y;
            lightmapMatrix.Get(0, 3) = st.z;
            lightmapMatrix.Get(1, 3) = st.w;
            device->GetBuiltinMatrix(kShaderMatLightmapMatrix) = lightmapMatrix;
        }
        if (sameKey && !valuesChanged)
        {
            if (((entry.passInfo & kVertexLitMultiPassFlag) != 0 && record.staticBatchIndex == 0) ||
                ShaderForbidsBatching(record.shaderID, item.lodFade))
                services.FlushDraws();
        }
        else
        {
            services.FlushDraws();
            lastKey = key;
            lastLights = &lights;
            SetupLODFade(device, item.lodFade);
            if (device != nullptr)
            {
                device->SetWorldMatrix(Matrix4x4f());
                SetupVertexLitLights(*device, lights.lights, lights.count);
            }
            if (lightmapSettings != nullptr)
                BindRendererLightmaps(*lightmapSettings, record.lightmapIndices, GetGlobalShaderState());
            lastSetUp = services.SetPass(record, PassIndexOf(entry));
        }
        if (!lastSetUp)
            continue;
        if (device != nullptr)
            device->SetWorldMatrixAndType(item.worldMatrix, int(item.transformType));
        services.DrawObject(record);
    }
    services.FlushDraws();
    SetupLODFade(device, 0.0f);
    if (device != nullptr)
        device->SetViewMatrix(m_WorldToCamera);
    callbackWalk.RunUpTo(m_QueueRangeEnd, false);
    m_Camera->ExecuteCommandBuffers(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}
