#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Rect.h"

class Camera;
class GfxDevice;
class DrawBatcher;
struct ActiveLight;
class RenderTexture;
class ShadowMapCache;
struct ObjectLightBlock;
struct ForwardLoop;

// Light modes of shader passes.
enum PassLightMode : uint8_t
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
    // Shadow-caster and other passes no loop draws.
    kPassOther = 6,
    // The passes of the two deferred paths.
    kPassPrePassBase = 7,
    kPassPrePassFinal = 8,
    kPassDeferred = 9,
};

constexpr int kQueueIndexMaxOpaque = 2500;
constexpr int kQueueTransparentEnd = 5000;
constexpr uint16_t kSubShaderNotChosen = 0x7FFF;
constexpr int kMaxRenderPasses = 16;

// What the render loops need of a material and its shader. The shader area
// answers it; the default material stands in for an empty slot.
struct RenderMaterialInfo
{
    int32_t materialID = 0;
    int32_t shaderID = 0;
    // The material's custom queue when 0 or more, else the shader's.
    int queue = 2000;
    // The forward subshader, -1 when the shader has none.
    int forwardSubShader = 0;
    int passCount = 1;
    uint8_t passTypes[kMaxRenderPasses] = {kPassForwardBase};
    // The render options each pass requires (bit 0: soft vegetation).
    uint8_t passOptions[kMaxRenderPasses] = {};
    bool hasForwardAdd = false;
    // Its forward-add pass draws shadows (shadow variants or the tag).
    bool forwardAddShadows = false;
    // The subshader of the vertex-lit path and its passes (-1: none).
    int vertexSubShader = -1;
    int vertexPassCount = 0;
    uint8_t vertexPassTypes[kMaxRenderPasses] = {};
    uint8_t vertexPassOptions[kMaxRenderPasses] = {};
    // The vertex-lit subshader of lightmapped objects and its passes.
    int vertexLMSubShader = -1;
    int vertexLMPassCount = 0;
    uint8_t vertexLMPassTypes[kMaxRenderPasses] = {};
    uint8_t vertexLMPassOptions[kMaxRenderPasses] = {};
    // The subshaders of the light pre-pass and of deferred shading and their
    // passes (-1: none).
    int prePassSubShader = -1;
    int prePassPassCount = 0;
    uint8_t prePassPassTypes[kMaxRenderPasses] = {};
    int deferredSubShader = -1;
    int deferredPassCount = 0;
    uint8_t deferredPassTypes[kMaxRenderPasses] = {};
};

// Render options a pass may require.
constexpr uint8_t kRenderOptionSoftVegetation = 1;

// One material slot of a visible renderer; the loops sort small entries that
// index these records and never move them.
struct QueuedObject
{
    int32_t materialID = 0;
    int16_t queueIndex = 0;
    uint16_t subsetIndex = 0;
    // 15 bits of subshader, top bit the odd negative scale.
    uint16_t subShaderIndex = kSubShaderNotChosen;
    uint16_t sourceMaterialIndex = 0;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int32_t staticBatchIndex = 0;
    float distance = 0.0f;
    float distanceAlongView = 0.0f;
    const VisibleItem* visibleNode = nullptr;
    int32_t visibleNodeIndex = 0;
    int32_t shaderID = 0;
    uint16_t distanceSortingOrder = 0;
    uint32_t globalLayeringData = 0x80008000u;
};

// The joins of the render loop to the shader, mesh and sky areas: the
// material description, and per object the pass set-up and the draw.
class RenderLoopServices
{
public:
    virtual ~RenderLoopServices() = default;
    // False when the reference names no material: the default material's
    // description is used.
    virtual bool DescribeMaterial(int32_t materialID, RenderMaterialInfo& out) = 0;
    // The material drawn with a replacement shader: the replacement's
    // subshader chosen by the value of the tag (-1: its first subshader)
    // becomes both the forward and the vertex-lit subshader, and the queue
    // is the material's custom one, else that subshader's. False when no
    // subshader matches: the slot is not drawn. The default stands in with
    // the material's own description under the replacement's ID.
    virtual bool DescribeReplacement(int32_t materialID, int32_t shaderID, int32_t tagID, RenderMaterialInfo& out)
    {
        (void)tagID;
        if (!DescribeMaterial(materialID, out))
            DescribeMaterial(0, out);
        out.shaderID = shaderID;
        return true;
    }
    // Sets up one pass of the object's shader (a replacement's when the
    // record names one) with its material; false draws nothing.
    virtual bool SetPass(const QueuedObject& object, int passIndex) = 0;
    // Draws the object's submesh with the pass set up last; the object's
    // world matrix is on the device. Services may hold the draw back to merge
    // it with the next ones until FlushDraws.
    virtual void DrawObject(const QueuedObject& object) = 0;
    // Draws what DrawObject held back; the loop calls it before any change
    // of pass, lights or other per-object state.
    virtual void FlushDraws() {}
    // The batcher DrawObject hands its draws to, which also carries the
    // per-object built-in values to the program; null when draws are not
    // batched.
    virtual DrawBatcher* GetDrawBatcher() { return nullptr; }
    // The sky of a camera that clears with the skybox, with its material
    // (the camera's Skybox component's, else the scene's; never 0).
    virtual void DrawSkybox(Camera& camera, int32_t materialID)
    {
        (void)camera;
        (void)materialID;
    }
    // Whether the pass SetPass would set up replaces the colour of every
    // pixel the object draws; and whether every pass of the sky material
    // does so wherever the depth holds a far clear. False when unknown: the
    // camera then clears its colour.
    virtual bool PassReplacesColour(const QueuedObject& object, int passIndex)
    {
        (void)object;
        (void)passIndex;
        return false;
    }
    virtual bool SkyReplacesColour(int32_t materialID)
    {
        (void)materialID;
        return false;
    }
    // Draws the visible opaque renderers with their materials' depth
    // (shadow-caster) passes into the bound depth texture.
    virtual void DrawDepthPasses(const CullResults& results) { (void)results; }
    // The same from the view the caller set, with its values (a shadow map).
    virtual void DrawShadowCasters(const CullResults& results) { (void)results; }
    // Draws the visible renderers with the subshaders of another shader,
    // chosen by the value the material gives the tag (no tag: the first
    // subshader); slots without a match draw nothing.
    virtual void DrawWithReplacement(const CullResults& results, int32_t shaderID, int32_t tagID)
    {
        (void)results;
        (void)shaderID;
        (void)tagID;
    }
};

// The LOD fade value on the device and its keywords (cross-fade above 0,
// percentage below).
void SetupLODFade(GfxDevice* device, float fade);

// The services in force: the shader and mesh areas install theirs; the
// default describes every material as one forward-base pass at queue 2000
// and draws nothing.
RenderLoopServices& GetRenderLoopServices();
void SetRenderLoopServices(RenderLoopServices* services);

// One sorted pass of the forward loop.
struct ForwardPassEntry
{
    uint32_t objectIndex;
    // Bits 0-7 pass index, 8-15 pass type, 24 first pass, 25 multi-pass.
    uint32_t passInfo;
};

constexpr uint32_t kFirstPassFlag = 1u << 24;
constexpr uint32_t kMultiPassFlag = 1u << 25;
// The vertex-lit loop keeps no pass type; its flags sit lower.
constexpr uint32_t kVertexLitFirstPassFlag = 1u << 16;
constexpr uint32_t kVertexLitMultiPassFlag = 1u << 17;
// Per-vertex lights of one object in the vertex-lit loop.
constexpr int kMaxVertexLitLights = 8;

// What decides whether a pass of the forward loop can reuse the set-up of
// the pass before it. The initial key matches nothing.
struct ForwardBatchKey
{
    int32_t materialID = -1;
    int32_t shaderID = -1;
    uint32_t customPropertiesHash = 0;
    // 15 bits of subshader, top bit the odd negative scale.
    uint32_t subShaderIndex = 0xFFFFFFFFu;
    float lodFade = -1.0f;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int passType = 12;
    int passIndex = -1;
    const ObjectLightBlock* lights = nullptr;
    bool receivesShadows = false;
};

// Equal keys share one pass set-up: same material, shader, renderer values,
// subshader and winding, LOD fade band, lightmaps, pass, and the same lights
// with the same fades.
bool SameForwardSetup(const ForwardBatchKey& a, const ForwardBatchKey& b);

// The strict orders of the forward loop's pass list.
bool ForwardOpaqueLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b);
bool ForwardTransparentLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b);
void SortForwardPasses(const std::vector<QueuedObject>& objects, std::vector<ForwardPassEntry>& passes, bool opaque);
// The strict orders of the vertex-lit loop (no shader key; static batches
// ascending).
bool VertexLitOpaqueLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b);
bool VertexLitTransparentLess(const std::vector<QueuedObject>& objects, const ForwardPassEntry& a, const ForwardPassEntry& b);

// The window rectangles (pixels, as the device's scissor takes them) that
// opaque draws of one camera's render covered with their depth, each with
// the farthest window depth it left there. A later draw whose every pixel
// lies behind a rectangle fails its depth test throughout it, so its
// scissor can leave the rectangle out and those pixels are never shaded.
class DepthCover
{
public:
    void Reset()
    {
        m_Rects.clear();
        ++m_Version;
    }
    bool IsEmpty() const { return m_Rects.empty(); }
    void Add(const RectInt& rect, float farthestDepth);
    // At most `maxPieces` rectangles apart from each other that together
    // hold every pixel of `bounds` no rectangle in front of `nearestDepth`
    // covers, two kept apart only where that leaves out `minSaving` pixels
    // or more; their count (0 when the cover hides all of it).
    int Uncovered(const RectInt& bounds, float nearestDepth, RectInt* out, int maxPieces, int64_t minSaving = 0) const;
    // Counts every change of the rectangles.
    uint32_t GetVersion() const { return m_Version; }

private:
    struct Entry
    {
        RectInt rect;
        float depth;
    };
    std::vector<Entry> m_Rects;
    uint32_t m_Version = 0;
    // Kept between calls so a walk allocates nothing.
    mutable std::vector<RectInt> m_Hiding, m_Rows, m_Columns;
    mutable std::vector<int> m_Cuts;
    // The covers' spans along y with the cells they run across: all of them
    // by where they begin along x, and those across the current cell by
    // their start and by their end from the top.
    struct Span
    {
        int from, to, x0, x1;
    };
    mutable std::vector<Span> m_Spans, m_ByFrom, m_ByTo;
};

// The window rectangle of a world box through a view-projection and a
// viewport, widened to whole pixels and a pixel more, with the box's
// nearest window depth; false when part of the box lies behind the eye.
bool WindowBoundsOfBox(const AABB& box, const Matrix4x4f& viewProjection, const RectInt& viewport, RectInt& out, float& nearestDepth);
// The pixels a quad of two triangles (four corners, the second pair of
// indices sharing the first's diagonal) surely covers in the window: its
// corners must make a rectangle along the window's axes, and both
// triangles must face the way the draw keeps (`facts`). Shrunk by a pixel
// on every side; false when it is not such a quad or covers nothing.
bool WindowRectOfQuad(const Vector3f* corners, const uint16_t* indices, const Matrix4x4f& worldViewProjection, const RectInt& viewport,
                      const DrawDepthFacts& facts, RectInt& out, float& farthestDepth);

// Makes `draw` (the current pass set up) once for each piece of the window
// that the depth cover of the camera render in progress leaves for draws
// no nearer than `nearestDepth`, scissored to it, or once as it is outside
// such a render: the sky, drawn between the opaque and the transparent list.
void DrawTrimmedByDepthCover(float nearestDepth, const std::function<void()>& draw);

class ImageEffectLists;

// The per-camera render loop: two queues refilled on every call.
class CameraRenderLoop
{
public:
    explicit CameraRenderLoop(Camera& camera) : m_Camera(&camera) {}
    // A loop kept for reuse draws for another camera.
    void SetCamera(Camera& camera) { m_Camera = &camera; }

    // Culling results into queues, then opaque, sky, transparent. Shadow
    // maps come from and go into the camera's cache (null: each list draws
    // and returns its own).
    void Run(int renderingPath, CullResults& results, ShadowMapCache* shadowMapCache = nullptr, bool suppressQueueCallbacks = false);
    // The camera's image effects of one chain (after opaque geometry, or
    // the final ones) with the command buffers around them.
    void RenderImageEffects(RenderTexture* targetTexture, bool opaqueOnly);
    ImageEffectLists& GetImageEffects();
    // Of the call under way: the camera's pixel rectangle (the intermediate
    // texture's full size when it draws into one), and what the call was given.
    const Rectf& GetPixelRect() const { return m_PixelRect; }
    bool GetSuppressQueueCallbacks() const { return m_SuppressQueueCallbacks; }
    bool HasReplacementShader() const { return m_HasReplacementShader; }
    // Fills the two queues from the culling results (with the replacement
    // shader and tag they carry).
    void BuildQueues(const CullResults& results);

    // Built-in render textures a path leaves for command buffers, by type
    // (4 depth-normals ... 13 the last G-buffer), kept in the camera's
    // slots. Types 1 (the active texture) and 2 (the camera's target) are
    // never stored. A render starts with the slots empty; release returns
    // what they hold to the pool.
    void SetBuiltinTexture(int type, RenderTexture* texture);
    RenderTexture* GetBuiltinTexture(int type) const;
    void ReleaseBuiltinTextures();

    Camera& GetCamera() const { return *m_Camera; }
    // The culling results of the call under way (null outside it).
    CullResults* GetCullResults() const { return m_CullResults; }
    ShadowMapCache* GetShadowMapCache() const { return m_ShadowMapCache; }
    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    const std::vector<QueuedObject>& GetOpaqueObjects() const { return m_OpaqueObjects; }
    const std::vector<QueuedObject>& GetTransparentObjects() const { return m_TransparentObjects; }
    bool GetSortOrthographic() const { return m_SortOrthographic; }

private:
    // `forwardLeftovers`: the objects a deferred path left to this loop,
    // never merged with the draw before them unless statically batched.
    friend struct ForwardLoop;
    void RunForward(ForwardLoop& loop, bool opaque, bool forwardLeftovers, const ActiveLights& visibleLights, bool clearFirst);
    void RunVertexLit(std::vector<QueuedObject>& objects, bool opaque, bool clearFirst);
    // View matrix, clear, ambient and fog, then the queue's first command buffers.
    void BeginQueueDraw(bool opaque, bool clearFirst, bool colorCovered = false);
    // The opaque list and then the sky box write every pixel's colour before
    // anything reads it: the camera's colour clear would change no pixel.
    bool OpaqueListAndSkyCoverColour(const std::vector<QueuedObject>& objects, const std::vector<ForwardPassEntry>& passes);
    void DrawCameraSkybox();
    // The pieces of an opaque object's bounds the depth cover leaves (0:
    // hidden whole; -1: drawn as it is), for the pass set up now.
    static constexpr int kMaxDepthCoverPieces = 3;
    // The sky fills what every cover leaves, around each of them.
    static constexpr int kMaxSkyPieces = 12;
    int DepthCoverPieces(const QueuedObject& record, RectInt* pieces);
    // Scissors the coming draws to a piece, or back to the render's own
    // scissor (null), flushing what is pending first when it changes.
    void SetTrimScissor(const RectInt* piece);
    void RestoreScissor();
    // The device scissor to the light's screen rectangle within the render's
    // pixel rect (and the scissor the render began with).
    void SetLightScissor(GfxDevice& device, const ActiveLight& light);
    friend void DrawTrimmedByDepthCover(float nearestDepth, const std::function<void()>& draw);
    void DrawTrimmed(float nearestDepth, const std::function<void()>& draw);
    // A flat mesh that leaves its depth everywhere it is drawn covers for
    // the draws after it with the rectangles it surely fills.
    void AddToDepthCover(const QueuedObject& record);
    // After a transparent draw: the cover stays while depths only fell.
    void KeepDepthCoverIfDepthsOnlyFall();

    Camera* m_Camera;
    CullResults* m_CullResults = nullptr;
    ShadowMapCache* m_ShadowMapCache = nullptr;
    // The replacement shader the queues were built with (0: none).
    int32_t m_ReplacementShaderID = 0;
    int32_t m_ReplacementTag = -1;
    Matrix4x4f m_WorldToCamera;
    Rectf m_PixelRect;
    Vector3f m_CameraPosition;
    bool m_SortOrthographic = false;
    bool m_SuppressQueueCallbacks = false;
    bool m_HasReplacementShader = false;
    int m_QueueRangeStart = 0;
    int m_QueueRangeEnd = 2501;
    std::vector<QueuedObject> m_OpaqueObjects;
    std::vector<QueuedObject> m_TransparentObjects;
    DepthCover m_DepthCover;
    // The pieces the last trimmed draw was made in: the sky's passes share them.
    struct TrimPieces
    {
        uint32_t version = 0;
        RectInt bounds;
        float nearestDepth = -1.0f;
        int count = -1;
        RectInt pieces[kMaxSkyPieces];
    } m_LastTrim;
    // The scissor the render began with, and the one set now.
    bool m_BaseScissorEnabled = false, m_TrimScissorSet = false;
    RectInt m_BaseScissor, m_TrimScissor;
};
