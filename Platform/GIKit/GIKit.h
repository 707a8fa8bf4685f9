#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Our realtime GI kit: cluster radiosity over precomputed data.
//
// A system is a group of surfaces lit together. The content builder splits
// each system's charts into clusters (patches of a few texels of the
// system's lightmap), finds sparse cluster-to-cluster form factors and each
// cluster's view of the sky by casting hemisphere rays, weighs every output
// texel from its nearest clusters, and gives probes their transfer from
// clusters and sky. Each update, on the thread group's workers, gathers the
// direct light of the input lights at every cluster (with a shadow ray
// against the system's occluders), the environment through the cluster's
// sky visibility and the emission, and does one bounce:
//     B = E + bounceScale * albedo * sum_j F_ij * B_j (of the last update)
// so bounces build up over updates. The indirect light a cluster receives
// (bounced light plus environment) goes to the system's outputs, the texels
// of its lightmap atlas.
//
// Stored objects share one container (little-endian): the magic
// kObjectMagic, the kind's version, the kind's fixed header as raw bytes,
// then the kind's blocks in order, each a 16-bit block number (1-based), a
// 16-bit flag (0: always present), a signed 32-bit length and the bytes.
// A reader skips the blocks its flag mask does not ask for. Headers and
// blocks are described by the structs below.
namespace GIKit
{
struct Guid
{
    uint64_t a = 0;
    uint64_t b = 0;
    friend bool operator==(const Guid& x, const Guid& y) { return x.a == y.a && x.b == y.b; }
    friend bool operator!=(const Guid& x, const Guid& y) { return !(x == y); }
    friend bool operator<(const Guid& x, const Guid& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};
// 32 lowercase hexadecimal characters of the 16 bytes in memory order.
std::string GuidToString(const Guid& guid);

// ---------------------------------------------------------------------------
// Memory: every allocation of the kit goes through the installed allocator.
class IAllocator
{
public:
    virtual ~IAllocator() = default;
    virtual void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* tag) = 0;
    virtual void Free(void* memory, const char* file, int line, const char* tag) = 0;
};
// Aligned allocation from the C library.
class AnsiAllocator : public IAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* tag) override;
    void Free(void* memory, const char* file, int line, const char* tag) override;
};
// Null restores the built-in C library allocator.
void SetAllocator(IAllocator* allocator);
IAllocator& GetAllocator();
void* KitAllocate(size_t size, size_t alignment, const char* tag);
void KitFree(void* memory, const char* tag);

// ---------------------------------------------------------------------------
// Streams the readers and writers go through.
class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    // Item counts written / read (whole items).
    virtual uint64_t Write(const void* source, uint64_t itemSize, uint64_t itemCount) = 0;
    virtual uint64_t Read(void* destination, uint64_t itemSize, uint64_t itemCount) = 0;
    virtual uint64_t GetStreamPosition() const = 0;
    virtual bool SetStreamPosition(uint64_t position) = 0;
    virtual bool IsAtEnd() const = 0;
    virtual bool IsOk() const = 0;
};

// A stream over bytes in memory: reads from a given span, writes append.
class MemoryStream : public IGeoStream
{
public:
    MemoryStream() = default;
    MemoryStream(const void* bytes, size_t size);
    uint64_t Write(const void* source, uint64_t itemSize, uint64_t itemCount) override;
    uint64_t Read(void* destination, uint64_t itemSize, uint64_t itemCount) override;
    uint64_t GetStreamPosition() const override { return m_Position; }
    bool SetStreamPosition(uint64_t position) override;
    bool IsAtEnd() const override { return m_Position >= Size(); }
    bool IsOk() const override { return m_Ok; }
    const std::vector<uint8_t>& Bytes() const { return m_Written; }

private:
    uint64_t Size() const { return m_Source != nullptr ? m_SourceSize : m_Written.size(); }
    const uint8_t* m_Source = nullptr;
    size_t m_SourceSize = 0;
    std::vector<uint8_t> m_Written;
    uint64_t m_Position = 0;
    bool m_Ok = true;
};

// ---------------------------------------------------------------------------
// Stored objects.
constexpr uint32_t kObjectMagic = 0xAD105174;
constexpr uint32_t kInputWorkspaceVersion = 15;
constexpr uint32_t kSystemCoreVersion = 32;
constexpr uint32_t kAlbedoWorkspaceVersion = 3;
constexpr uint32_t kProbeSetCoreVersion = 27;
// Limits stored data must keep to.
constexpr int32_t kMaxClusters = 1 << 18;
constexpr int32_t kMaxTextureEdge = 4096;
constexpr int32_t kMaxProbes = 1 << 18;
constexpr int32_t kMaxBlockBytes = 64 << 20;
constexpr uint32_t kNoCluster = 0xFFFFFFFFu;

// A block's bytes (16-byte aligned, from the kit allocator); null when empty.
struct DataBlock
{
    void* data = nullptr;
    int32_t length = 0;
};

struct ClusterRecord
{
    float position[3];
    float normal[3];
    float area;
    uint32_t chart;
};
static_assert(sizeof(ClusterRecord) == 32);

// "iws": the clusters a system's lighting is gathered at.
struct InputWorkspaceHeader
{
    int32_t clusterCount;
    int32_t albedoWidth;
    int32_t albedoHeight;
    int32_t texelRefCount;
};
static_assert(sizeof(InputWorkspaceHeader) == 16);
// Blocks: 0 (always) ClusterRecord[clusterCount]; 3 (flag 4) the albedo
// texels of each cluster: uint32 offsets[clusterCount + 1], then uint32
// texel indices[texelRefCount]; 1, 2, 4, 5 (flags 1, 2, 8, 16) are kept
// empty for later kinds of input.
struct InputWorkspace
{
    InputWorkspaceHeader header{};
    DataBlock blocks[6];
};
constexpr uint32_t kInputWorkspaceReadFlags = 4;

struct FormFactorEntry
{
    uint32_t cluster;
    float factor;
};
struct TexelWeights
{
    uint32_t cluster[4];
    float weight[4];
};
static_assert(sizeof(TexelWeights) == 32);

// "rsc": the system's solver data. The GUID and the environment resolution
// come first, as the engine reads them.
struct SystemCoreHeader
{
    Guid guid;
    int32_t environmentResolution;
    int32_t clusterCount;
    int32_t outputWidth;
    int32_t outputHeight;
    int32_t albedoWidth;
    int32_t albedoHeight;
    int32_t formFactorCount;
    int32_t reserved;
};
static_assert(sizeof(SystemCoreHeader) == 48);
// Block 0 (always): float sky[clusterCount * 6] (the share of the cosine-
// weighted hemisphere that sees each face of the environment cube, +X, -X,
// +Y, -Y, +Z, -Z), uint32 formFactorOffsets[clusterCount + 1],
// FormFactorEntry[formFactorCount], TexelWeights[outputWidth * outputHeight].
// Block 1 (flag 1): float bounds[clusterCount * 6] (min, max), for tools.
// Block 2 (flag 2): empty.
struct RadSystemCore
{
    SystemCoreHeader header{};
    DataBlock blocks[3];
};
constexpr uint32_t kSystemCoreReadFlags = 0;

// "taw": which material each albedo texel shows.
struct AlbedoWorkspaceHeader
{
    int32_t width;
    int32_t height;
    int32_t materialCount;
    int32_t reserved;
};
static_assert(sizeof(AlbedoWorkspaceHeader) == 16);
// Block 0 (always): uint32 material index per texel (kNoCluster: none);
// block 1 (flag 1): Guid materials[materialCount].
struct TextureAlbedoWorkspaceMaterialData
{
    AlbedoWorkspaceHeader header{};
    DataBlock blocks[2];
};
constexpr uint32_t kAlbedoWorkspaceReadFlags = 1;

struct ProbeTransferEntry
{
    uint32_t system;
    uint32_t cluster;
    float weight[4];
};
static_assert(sizeof(ProbeTransferEntry) == 24);

// "rpc": a probe set's transfer from clusters and sky to each probe's L1
// harmonics (coefficients of Y00, Y1-1, Y10, Y11).
struct ProbeSetCoreHeader
{
    Guid guid;
    int32_t environmentResolution;
    int32_t probeCount;
    int32_t entryCount;
    int32_t systemCount;
    uint8_t reserved[96];
};
static_assert(sizeof(ProbeSetCoreHeader) == 128);
// Blocks in stream order (flags 1, 8, 2, 4, 16): float positions[probeCount
// * 3]; uint32 offsets[probeCount + 1]; ProbeTransferEntry[entryCount];
// Guid systems[systemCount]; float sky[probeCount * 6 * 4].
struct RadProbeSetCore
{
    ProbeSetCoreHeader header{};
    DataBlock blocks[5];
};
constexpr uint32_t kProbeSetCoreReadFlags = 1 | 2 | 4 | 8 | 16;

// A dynamic cube map: the environment seen from its place, faceSize texels
// a face. Made in code only (no stored form).
struct RadCubeMapCore
{
    Guid guid;
    int32_t environmentResolution = 8;
    int32_t faceSize = 8;
    DataBlock blocks[2];
};

// "vis": the occluders shadow rays test: uint32 triangle count, then nine
// floats a triangle.
struct VisibilityData
{
    int32_t byteCount = 0;
    void* bytes = nullptr;
};

InputWorkspace* ReadInputWorkspace(IGeoStream& stream, uint32_t flags);
RadSystemCore* ReadRadSystemCore(IGeoStream& stream, uint32_t flags);
TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspaceMaterialData(IGeoStream& stream, uint32_t flags);
RadProbeSetCore* ReadRadProbeSetCore(IGeoStream& stream, uint32_t flags);
VisibilityData* ReadVisibilityData(IGeoStream& stream);

bool WriteInputWorkspace(const InputWorkspace& object, IGeoStream& stream);
bool WriteRadSystemCore(const RadSystemCore& object, IGeoStream& stream);
bool WriteTextureAlbedoWorkspaceMaterialData(const TextureAlbedoWorkspaceMaterialData& object, IGeoStream& stream);
bool WriteRadProbeSetCore(const RadProbeSetCore& object, IGeoStream& stream);
bool WriteVisibilityData(const VisibilityData& object, IGeoStream& stream);

// Frees each block, then the object; null is ignored.
void ReleaseInputWorkspace(InputWorkspace* object);
void ReleaseRadSystemCore(RadSystemCore* object);
void ReleaseTextureAlbedoWorkspaceMaterialData(TextureAlbedoWorkspaceMaterialData* object);
void ReleaseRadProbeSetCore(RadProbeSetCore* object);
void ReleaseRadCubeMapCore(RadCubeMapCore* object);
void ReleaseVisibilityData(VisibilityData* object);
// A block of the kit allocator holding a copy of the bytes.
DataBlock MakeBlock(const void* bytes, size_t size);

// Queries over the objects; false or -1 for invalid data.
bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height);
int32_t CalcMaterialGuidsLookupWorkspaceSize(const TextureAlbedoWorkspaceMaterialData* data);
// Writes `emissionColor` (RGBM over emissionRange.x) into every emissive
// texel of the material, and `albedoColor` into the albedo texels when an
// albedo image is given; the masks choose the channels (bit sets over the
// four channels of each texel). True when a texel changed.
bool UpdateMaterialInAlbedoTextures(const TextureAlbedoWorkspaceMaterialData* data, uint8_t* albedo, uint8_t* emissive, int32_t width,
                                    int32_t height, const Guid& material, const uint32_t albedoMask[4], const uint32_t emissionMask[4],
                                    const float albedoRange[4], const float albedoColor[4], const float emissionColor[4],
                                    const float transparency[4], const float emissionRange[4], void* workspace);
int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace);
struct InputDebugPoint
{
    float position[4];
    float normal[4];
    float area;
    float chart;
};
bool GetInputWorkspaceDebugPoint(const InputWorkspace* workspace, int32_t index, InputDebugPoint& out);
// The colour of sample `index` in a copied input-lighting buffer (four
// floats a cluster).
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* workspace, const void* lightingBuffer, int32_t index, float color[4]);

// ---------------------------------------------------------------------------
// Input lights. The engine fills the fields it knows; the rest stay 0.
struct FalloffTable
{
    // Attenuation at normalised distances (fractions of the range), farthest
    // first for entries 2 to 14; entry 15 is the light's own place.
    float values[16];
    FalloffTable();
};
// Normalised distances of entries 2 to 14.
extern const float kFalloffDistances[13];

struct InputLight
{
    int32_t type = -1; // 0 spot, 1 point, 2 directional, -1 none
    int32_t enabled = 1;
    int32_t reserved0[2] = {0, 0};
    float position[4] = {0, 0, 0, 0};
    float direction[4] = {0, 0, 0, 0};
    float reserved1[8] = {};
    float color[4] = {0, 0, 0, 0};
    int32_t reserved2 = 0;
    float range = 0;
    float spotAngle = 0;      // full cone, radians
    float innerSpotAngle = 0; // full inner cone, radians
    float reserved3[6] = {};
    const FalloffTable* falloff = nullptr;
};
static_assert(offsetof(InputLight, position) == 16 && offsetof(InputLight, direction) == 32 && offsetof(InputLight, color) == 80 &&
              offsetof(InputLight, range) == 100 && offsetof(InputLight, spotAngle) == 104 && offsetof(InputLight, innerSpotAngle) == 108 &&
              offsetof(InputLight, falloff) == 136);
// Attenuation of a light at a normalised distance x (0 at the light, 1 at
// its range) from its falloff table; 1 / (1 + 25 x^2) without one.
float EvaluateFalloff(const FalloffTable* table, float x);

// ---------------------------------------------------------------------------
// Threads. The manager's update thread runs the heavy phases through the
// thread group: each worker takes work items from a shared counter.
struct Worker;
class IStopQuery
{
public:
    virtual ~IStopQuery() = default;
    virtual bool ShouldStop() = 0;
};
struct TaskRecord
{
    Worker* worker = nullptr;
    IStopQuery* stop = nullptr;
    int32_t index = 0;
};
static_assert(sizeof(TaskRecord) == 24);
// Runs the next work item of the phase; 1 while one was taken, else 0.
int32_t ExecuteNextWorkItem(Worker* worker, int32_t workerIndex);

class IThreadGroup
{
public:
    virtual void Destroy() = 0;
    virtual ~IThreadGroup() = default;
    virtual void PrepareThreads() = 0;
    virtual void ShutdownThreads() = 0;
    virtual int32_t ThreadCount() const = 0;
    // One task record a thread; returns when every thread finished.
    virtual void RunOnAllThreads(TaskRecord* tasks, const char* label) = 0;
};

// ---------------------------------------------------------------------------
// Textures the kit writes into (dynamic cube maps).
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual uint8_t* GetFacePixels(int32_t face) = 0;
    virtual int32_t GetRowBytes() const = 0;
    virtual int32_t GetSlicePitch() const = 0;
    virtual int32_t GetMipCount() const = 0;
    virtual void UploadTexture() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Invalidate() = 0;
    virtual bool HasKitFormat(int32_t format) const = 0;
};
class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};
constexpr int32_t kTextureFormatRgbm8 = 2;
class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* Allocate2DTexture(int32_t width, int32_t height, int32_t format) = 0;
    virtual IGpuTexture* Allocate3DTexture(int32_t width, int32_t height, int32_t depth, int32_t format) = 0;
    virtual IGpuTexture* AllocateCubeMapTexture(int32_t size, int32_t format) = 0;
    virtual IGpuTexture* AllocateTextureArray(int32_t width, int32_t height, int32_t count, int32_t format) = 0;
};

// ---------------------------------------------------------------------------
// Objects of the update manager.
// Output 0: irradiance, RGBM (range kOutputRange) in 8-bit RGBA; output 1:
// the dominant direction of the light received (xyz * 0.5 + 0.5) and its
// strength in alpha; 2 to 4 unused here.
constexpr int32_t kOutputCount = 5;
constexpr float kOutputRange = 5.0f;
constexpr float kEmissionRange = 97.0f;

class BaseSystem
{
public:
    virtual void Release();
    virtual ~BaseSystem();
    Guid GetGuid() const { return m_Guid; }
    // The output buffers the system writes, placed by the owner.
    virtual void AllocateOutput(int32_t index);
    virtual uint8_t* GetOutputPointer(int32_t index) const;
    virtual int32_t GetOutputPitch(int32_t index) const;
    virtual void SetOutputWritten(int32_t index, bool written);
    virtual void OnOutputsWritten();

    // Solver state, the update thread's and the workers'.
    Guid m_Guid;
    Guid m_EnvironmentGuid;
    const RadSystemCore* m_Core = nullptr;
    const InputWorkspace* m_Input = nullptr;
    const VisibilityData* m_Visibility = nullptr;
    int32_t m_ClusterCount = 0;
    std::vector<float> m_Albedo;       // 3 a cluster
    std::vector<float> m_Emission;     // 3 a cluster
    std::vector<float> m_Direct;       // 4 a cluster: received light of the lights and the environment
    std::vector<float> m_Radiosity[2]; // 3 a cluster
    std::vector<float> m_Gathered;     // 3 a cluster: light received from other clusters
    std::vector<float> m_Direction;    // 3 a cluster
    std::vector<float> m_LastOutput;   // 3 a cluster
    int32_t m_Current = 0;
    bool m_Dirty = true;
    bool m_OutputChanged = false;
    const uint8_t* m_AlbedoImage = nullptr;
    const uint8_t* m_EmissionImage = nullptr;
    float m_EmissionRange = kEmissionRange;
    bool m_AlbedoPending = false;

protected:
    uint8_t* m_BaseOutputs[kOutputCount] = {};
};
class CpuSystem : public BaseSystem
{
};

class BaseProbeSet
{
public:
    virtual void Release();
    virtual ~BaseProbeSet() = default;
    Guid m_Guid;
    Guid m_EnvironmentGuid;
    const RadProbeSetCore* m_Core = nullptr;
    float* m_Output = nullptr;
    bool m_OutputUpdated = false;
};

class BaseCubeMap
{
public:
    virtual void Release();
    virtual ~BaseCubeMap();
    IGpuTexture* GetGpuTexture() const { return m_Texture; }
    Guid m_Guid;
    Guid m_EnvironmentGuid;
    const RadCubeMapCore* m_Core = nullptr;
    IGpuTexture* m_Texture = nullptr;
    bool m_NeedsUpload = false;
};

// The albedo a system is given: its albedo and emission images (albedo
// resolution, RGBA8; emission RGBM over emissionRange).
struct SystemAlbedoData
{
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
    const uint8_t* albedo = nullptr;
    const uint8_t* emission = nullptr;
    float emissionRange = kEmissionRange;
};

struct UpdateManagerProperties
{
    IGpuTextureAllocator* textureAllocator = nullptr;
    void* reserved0 = nullptr;
    // Passed through as given.
    int32_t tuning[7] = {6, 6, 1, 1, 4, 0, 0};
    IThreadGroup* threadGroup = nullptr;
    void* reserved1 = nullptr;
    // Updates each system may still take; -1 without a limit.
    int64_t updateBudget = -1;
    int32_t reserved2 = 0;
    uint8_t reserved3 = 0;
};

struct WorkerProperties
{
    uint32_t version = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float directionalityScale = 0.75f;
    float temporalCoherenceThreshold = 1.0f;
    float minimumChange = 0.0625f;
    float environmentScale = 1.0f;
    uint8_t flags[5] = {0, 0, 1, 1, 1};
};
bool operator==(const WorkerProperties& a, const WorkerProperties& b);

// Main-thread interface of the kit: commands queue to the update thread,
// which owns the objects once added.
class MultithreadCpuUpdateManager
{
public:
    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* reserved);
    virtual ~MultithreadCpuUpdateManager();
    // One kit step: the update thread runs the phases on the thread group;
    // the call returns when the step's outputs are written.
    virtual void Update();
    // Makes the system objects of AllocateSystem.
    virtual CpuSystem* CreateSystemObject();
    void Release();

    void FlushCommands();
    void ReleaseWorkerSystems();
    void ReleaseAllObjects();
    bool SetWorkerProperties(const WorkerProperties& properties);

    bool HasSystem(const Guid& guid) const;
    bool HasProbeSet(const Guid& guid) const;
    bool HasCubeMap(const Guid& guid) const;
    // Made on the calling thread; the outputs are placed at once.
    BaseSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* input, const VisibilityData* visibility, int32_t outputs);
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, const void* reserved0, const void* reserved1, int32_t coefficientCount,
                                   float* output);
    BaseCubeMap* AllocateCubeMap(const RadCubeMapCore* core, const void* reserved0, int32_t faces, const float transform[16]);
    bool EnqueueAddSystem(BaseSystem* system);
    bool EnqueueAddProbeSet(BaseProbeSet* probeSet);
    bool EnqueueAddCubeMap(BaseCubeMap* cubeMap);
    bool EnqueueRemoveSystem(const Guid& guid, int32_t flags);
    bool EnqueueRemoveProbeSet(const Guid& guid, int32_t flags);
    bool EnqueueRemoveCubeMap(const Guid& guid, int32_t flags);
    bool EnqueueUpdateLight(const Guid& guid, const InputLight& light, int32_t a, int32_t b, int32_t c, int32_t d);
    bool EnqueueRemoveLight(const Guid& guid);
    bool EnqueueUpdateEnvironment(const Guid& guid, int32_t resolution, const float* faces);
    bool EnqueueEnvironmentChanged(const Guid& guid);
    bool EnqueueInvalidateAll();
    void SetUpdateCounters(int32_t count);
    bool EnqueueSetSystemEnvironment(const Guid& system, const Guid& environment);
    bool EnqueueSetProbeSetEnvironment(const Guid& probeSet, const Guid& environment);
    bool EnqueueSetCubeMapEnvironment(const Guid& cubeMap, const Guid& environment);
    bool EnqueueSetSystemAlbedo(const Guid& system, const SystemAlbedoData& albedo);
    // Copies the system's received light (four floats a cluster) into the
    // buffer; `done` is true once it ran.
    bool EnqueueCopyInputLighting(const Guid& system, float* destination, int32_t floatCount, bool* done);
    // Reads, and clears when asked, a probe set's output-updated flag.
    bool IsProbeSetOutputUpdated(const Guid& guid, bool clear);
    uint64_t GetUpdateCount() const { return m_UpdateCount; }

    // The phases' work (used by ExecuteNextWorkItem).
    struct Phase;
    void RunWorkItem(Phase& phase, int32_t item);

private:
    void Enqueue(std::function<void()> command);
    void UpdateThreadMain();
    void Step();
    void RunPhase(Phase& phase, const char* label);
    void ComputeInputLighting(BaseSystem& system, int32_t first, int32_t last);
    void Solve(BaseSystem& system, int32_t first, int32_t last);
    void WriteOutputs(BaseSystem& system);
    void UpdateProbeSet(BaseProbeSet& probeSet);
    void UpdateCubeMap(BaseCubeMap& cubeMap);
    void ApplyAlbedo(BaseSystem& system);
    void ReleaseCubeMap(BaseCubeMap* cubeMap);
    const float* EnvironmentFaces(const Guid& guid) const;

    UpdateManagerProperties m_ManagerProperties;
    WorkerProperties m_Properties;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    std::deque<std::function<void()>> m_Commands;
    uint64_t m_Queued = 0;
    uint64_t m_Executed = 0;
    bool m_Quit = false;

    // Owned by the update thread (the main thread reads them only after a
    // flush).
    std::map<Guid, BaseSystem*> m_Systems;
    std::map<Guid, BaseProbeSet*> m_ProbeSets;
    std::map<Guid, BaseCubeMap*> m_CubeMaps;
    std::map<Guid, InputLight> m_Lights;
    // Mean radiance of each face (6 x RGB) by environment GUID.
    std::map<Guid, std::vector<float>> m_Environments;
    std::vector<BaseCubeMap*> m_PendingUploads;
    // Textures of released cube maps: the owner's objects, released on the
    // calling thread at the next flush.
    std::vector<IGpuTexture*> m_TexturesToRelease;
    int64_t m_UpdateCounter = -1;
    std::atomic<uint64_t> m_UpdateCount{0};
};
// Owns its thread group from construction.
MultithreadCpuUpdateManager* CreateUpdateManager(const UpdateManagerProperties& properties);

// ---------------------------------------------------------------------------
// Precompute (the content builder).
struct PrecomputeTriangle
{
    float position[3][3];
    // Places in the system's lightmap, [0, 1] each way.
    float uv[3][2];
    uint32_t chart = 0;
    uint32_t material = 0;
};
struct PrecomputeSystem
{
    Guid guid;
    int32_t outputWidth = 16;
    int32_t outputHeight = 16;
    // World size of a cluster's edge.
    float clusterSize = 1.0f;
    std::vector<PrecomputeTriangle> triangles;
    std::vector<Guid> materials;
};
struct PrecomputeProbeSet
{
    Guid guid;
    std::vector<float> positions; // 3 a probe
};
struct PrecomputeScene
{
    std::vector<PrecomputeSystem> systems;
    std::vector<PrecomputeProbeSet> probeSets;
    int32_t raysPerCluster = 256;
    int32_t raysPerProbe = 256;
    int32_t environmentResolution = 8;
};
// What the files of a system hold, each as its stored bytes.
struct PrecomputedSystem
{
    std::vector<uint8_t> inputWorkspace;  // "iws"
    std::vector<uint8_t> visibility;      // "vis"
    std::vector<uint8_t> core;            // "rsc"
    std::vector<uint8_t> albedoWorkspace; // "taw"
    // The engine's own records: normal texture (width, height, RGBA8 texels)
    // and chart map (width, height at twice the albedo size, int32 charts).
    int32_t normalWidth = 0, normalHeight = 0;
    std::vector<uint8_t> normalTexels;
    int32_t chartWidth = 0, chartHeight = 0;
    std::vector<int32_t> charts;
    int32_t clusterCount = 0;
};
struct PrecomputeResult
{
    std::vector<PrecomputedSystem> systems;
    std::vector<std::vector<uint8_t>> probeSets; // "rpc"
};
bool Precompute(const PrecomputeScene& scene, PrecomputeResult& out, std::string& error);

// Plain solver pieces shared by the update and the benchmarks.
// One bounce for clusters [first, last): gathered = sum_j F_ij previous_j,
// next = emission + albedo * (direct + bounceScale * gathered); three floats a
// cluster, four for direct.
void GatherBounce(const RadSystemCore& core, const float* albedo, const float* emission, const float* direct, const float* previous,
                  float* next, float* gathered, float bounceScale, int32_t first, int32_t last);
// Ray against the occluders: true when something lies between 0 and maxT.
bool OccludedSegment(const VisibilityData* visibility, const float origin[3], const float direction[3], float maxT);
} // namespace GIKit
