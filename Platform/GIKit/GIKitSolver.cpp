/*
 * Runs the light solver: an update thread takes commands from a queue and, for each Update,
 * computes direct light, one bounce, output texels, probe values and cube maps. Callers queue
 * their changes, and the commands alter the maps of objects, lights and environments in the order
 * of the queue. A step splits its work into phases that worker threads empty item by item, and a
 * phase starts when the one before it has finished. Systems keep two radiosity buffers, so a
 * bounce reads the last step's values while writing the next, and light spreads further over
 * several steps.
 */
#include "Platform/GIKit/GIKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace GIKit
{
// Work list of one stage of a step. The items are complete before the workers see it; after that,
// only the next index changes.
struct MultithreadCpuUpdateManager::Phase
{
    enum Kind
    {
        kInputLighting,
        kSolve,
        kOutputs,
        kProbeSets,
        kCubeMaps
    };
    struct Item
    {
        Kind kind;
        void* object;
        // Cluster range, last not included; 0, 0 for kinds that take the whole object.
        int32_t first;
        int32_t last;
    };
    std::vector<Item> items;
    // Index of the next item to hand out. It may run past the end of the list, since late callers
    // still add to it.
    std::atomic<int32_t> next{0};
};

struct Worker
{
    MultithreadCpuUpdateManager* manager = nullptr;
    MultithreadCpuUpdateManager::Phase* phase = nullptr;
};

namespace
{
// Clusters a work item takes.
constexpr int32_t kGIKitClustersPerItem = 64;
constexpr float kGIKitPi = 3.14159265f;
constexpr float kGIKitRayOffset = 1e-3f;

float Dot3(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Ray (origin + t direction) against a triangle; t or a negative value.
float RayTriangle(const float* o, const float* d, const float* tri)
{
    // Same test as Trace makes at build time, on three packed corners. A hit behind the origin
    // also comes out negative, so callers treat a value below their lower limit as no hit.
    const float e1[3] = {tri[3] - tri[0], tri[4] - tri[1], tri[5] - tri[2]};
    const float e2[3] = {tri[6] - tri[0], tri[7] - tri[1], tri[8] - tri[2]};
    const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float det = Dot3(e1, p);
    if (std::fabs(det) < 1e-12f)
        return -1.0f;
    const float inv = 1.0f / det;
    const float s[3] = {o[0] - tri[0], o[1] - tri[1], o[2] - tri[2]};
    const float u = Dot3(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return -1.0f;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const float v = Dot3(d, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return -1.0f;
    return Dot3(e2, q) * inv;
}

const ClusterRecord* Clusters(const BaseSystem& system)
{
    return static_cast<const ClusterRecord*>(system.m_Input->blocks[0].data);
}

// Typed pointers into block 0 of a core, nothing copied: a view is valid as long as the core's
// memory.
struct CoreView
{
    const float* sky;
    const uint32_t* offsets;
    const FormFactorEntry* factors;
    const TexelWeights* weights;
};

CoreView ViewCore(const RadSystemCore& core)
{
    // The block has no table of contents, so positions follow from the counts: 24 bytes of sky per
    // cluster, n + 1 offsets of 4 bytes, 8 bytes per form factor, then the texel weights. With 2
    // clusters and 3 factors, offsets start at byte 48, factors at 60 and weights at 84.
    const uint64_t n = uint64_t(core.header.clusterCount);
    const uint8_t* bytes = static_cast<const uint8_t*>(core.blocks[0].data);
    CoreView view;
    view.sky = reinterpret_cast<const float*>(bytes);
    view.offsets = reinterpret_cast<const uint32_t*>(bytes + n * 24);
    view.factors = reinterpret_cast<const FormFactorEntry*>(bytes + n * 24 + (n + 1) * 4);
    view.weights = reinterpret_cast<const TexelWeights*>(bytes + n * 24 + (n + 1) * 4 + uint64_t(core.header.formFactorCount) * 8);
    return view;
}

// A value in [0, 1] as a byte; NaN (from damaged data) is 0.
uint8_t Unorm8(float v)
{
    return uint8_t((v >= 0.0f ? std::min(v, 1.0f) : 0.0f) * 255.0f + 0.5f);
}

void EncodeRgbmTexel(const float* color, uint8_t* out)
{
    const float peak = std::max(std::max(color[0], color[1]), std::max(color[2], 1e-6f));
    // One multiplier for the three channels: the largest channel as a share of kOutputRange, with
    // brighter colours cut off at 1.
    float m = peak >= 0.0f ? std::min(peak / kOutputRange, 1.0f) : 1.0f;
    // Rounded up to a byte step, so the stored alpha equals the divisor used and no channel within
    // range goes above 1. A peak of 0.3 * kOutputRange gives 76.5 / 255, stored as 77 / 255, and a
    // channel byte of 253. At least one step is kept, which avoids dividing by zero for black.
    m = std::max(std::ceil(m * 255.0f) / 255.0f, 1.0f / 255.0f);
    for (int c = 0; c < 3; ++c)
        out[c] = Unorm8(color[c] / (m * kOutputRange));
    out[3] = Unorm8(m);
}

float SmoothStep(float edge0, float edge1, float x)
{
    // Equal or reversed edges become a hard step; the division below would have a zero or negative
    // width.
    if (edge1 <= edge0)
        return x >= edge0 ? 1.0f : 0.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

// True as soon as one triangle lies between the limits, in whatever order they are stored. Without
// visibility data nothing casts a shadow. Both sides of a triangle block.
bool OccludedSegment(const VisibilityData* visibility, const float origin[3], const float direction[3], float maxT)
{
    if (visibility == nullptr || visibility->bytes == nullptr)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, visibility->bytes, 4);
    const float* tri = reinterpret_cast<const float*>(static_cast<const uint8_t*>(visibility->bytes) + 4);
    for (uint32_t i = 0; i < count; ++i, tri += 9)
    {
        const float t = RayTriangle(origin, direction, tri);
        if (t > kGIKitRayOffset && t < maxT)
            return true;
    }
    return false;
}

// Takes one item and runs it; returns 1 when there may be more and 0 when the list is used up, so
// a thread calls it until it gets 0.
int32_t ExecuteNextWorkItem(Worker* worker, int32_t)
{
    if (worker == nullptr || worker->phase == nullptr)
        return 0;
    // The atomic increment gives each index to a single caller, without a lock.
    const int32_t item = worker->phase->next.fetch_add(1);
    if (item >= int32_t(worker->phase->items.size()))
        return 0;
    worker->manager->RunWorkItem(*worker->phase, item);
    return 1;
}

// --- objects ---------------------------------------------------------------
void BaseSystem::Release()
{
    // The object was built by placement new in kit memory, so it is destroyed in place and its
    // memory goes back through KitFree; delete would use the wrong allocator.
    this->~BaseSystem();
    KitFree(this, "GIKit system");
}

BaseSystem::~BaseSystem() = default;

void BaseSystem::AllocateOutput(int32_t) {}

uint8_t* BaseSystem::GetOutputPointer(int32_t index) const
{
    return index >= 0 && index < kOutputCount ? m_BaseOutputs[index] : nullptr;
}

int32_t BaseSystem::GetOutputPitch(int32_t) const
{
    return 0;
}

void BaseSystem::SetOutputWritten(int32_t, bool) {}

void BaseSystem::OnOutputsWritten() {}

void BaseProbeSet::Release()
{
    this->~BaseProbeSet();
    KitFree(this, "GIKit probe set");
}

void BaseCubeMap::Release()
{
    this->~BaseCubeMap();
    KitFree(this, "GIKit cube map");
}

BaseCubeMap::~BaseCubeMap()
{
    if (m_Texture != nullptr)
        m_Texture->Release();
}

// --- the manager -----------------------------------------------------------
MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void*) : m_ManagerProperties(properties)
{
    m_Thread = std::thread([this] { UpdateThreadMain(); });
    // The update thread and its workers run before construction returns.
    FlushCommands();
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // Needs the update thread still running, since the release is itself a command; hence it comes
    // before m_Quit.
    ReleaseAllObjects();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set under the mutex, so the thread cannot miss it between its check and its wait.
        m_Quit = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    // After the join, because the update thread still calls ShutdownThreads on the group as it
    // ends.
    if (m_ManagerProperties.threadGroup != nullptr)
        m_ManagerProperties.threadGroup->Destroy();
}

void MultithreadCpuUpdateManager::Release()
{
    delete this;
}

MultithreadCpuUpdateManager* CreateUpdateManager(const UpdateManagerProperties& properties)
{
    return new (std::nothrow) MultithreadCpuUpdateManager(properties, nullptr);
}

// Commands run one at a time on the update thread, in the order of the calls. The mutex is free
// while a command runs, so a command may queue another.
void MultithreadCpuUpdateManager::Enqueue(std::function<void()> command)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Commands.push_back(std::move(command));
        ++m_Queued;
    }
    m_Wake.notify_one();
}

// Waits until the commands queued so far have run, then releases parked textures on the calling
// thread. Must not be called from a command: it would wait for that command's own end.
void MultithreadCpuUpdateManager::FlushCommands()
{
    std::vector<IGpuTexture*> textures;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const uint64_t target = m_Queued;
        m_Done.wait(lock, [&] { return m_Executed >= target; });
        // Taken out under the lock and released outside it, so texture code does not run while
        // others wait for the mutex.
        textures.swap(m_TexturesToRelease);
    }
    for (IGpuTexture* texture : textures)
        texture->Release();
}

void MultithreadCpuUpdateManager::UpdateThreadMain()
{
    if (m_ManagerProperties.threadGroup != nullptr)
        m_ManagerProperties.threadGroup->PrepareThreads();
    for (;;)
    {
        std::function<void()> command;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Wake.wait(lock, [&] { return m_Quit || !m_Commands.empty(); });
            // The wait ends with an empty queue only when quitting, so commands still queued at
            // that moment are run before the thread stops.
            if (m_Commands.empty())
                break;
            command = std::move(m_Commands.front());
            m_Commands.pop_front();
        }
        // Runs without the mutex, as several commands lock it themselves.
        command();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Counted after the command has returned, so a flush sees its finished effects.
            ++m_Executed;
        }
        m_Done.notify_all();
    }
    if (m_ManagerProperties.threadGroup != nullptr)
        m_ManagerProperties.threadGroup->ShutdownThreads();
}

// Blocks until the step, and whatever was queued before it, has run. The flush must come before
// the loop, since Step fills m_PendingUploads on the other thread.
void MultithreadCpuUpdateManager::Update()
{
    Enqueue([this] { Step(); });
    FlushCommands();
    // Uploads touch the engine's textures: the calling thread's work.
    for (BaseCubeMap* cubeMap : m_PendingUploads)
        if (cubeMap->m_Texture != nullptr && cubeMap->m_Texture->GetUpdater() != nullptr)
            cubeMap->m_Texture->GetUpdater()->UploadTexture();
    m_PendingUploads.clear();
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystemObject()
{
    void* memory = KitAllocate(sizeof(CpuSystem), 8, "GIKit system");
    return memory != nullptr ? new (memory) CpuSystem() : nullptr;
}

// Takes the texture away first, so the destructor does not release it here; the next FlushCommands
// does so on its caller's thread.
void MultithreadCpuUpdateManager::ReleaseCubeMap(BaseCubeMap* cubeMap)
{
    if (cubeMap->m_Texture != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_TexturesToRelease.push_back(cubeMap->m_Texture);
        cubeMap->m_Texture = nullptr;
    }
    cubeMap->Release();
}

void MultithreadCpuUpdateManager::ReleaseWorkerSystems()
{
    Enqueue(
        [this]
        {
            for (auto& entry : m_Systems)
                entry.second->Release();
            m_Systems.clear();
        });
    FlushCommands();
}

void MultithreadCpuUpdateManager::ReleaseAllObjects()
{
    Enqueue(
        [this]
        {
            for (auto& entry : m_Systems)
                entry.second->Release();
            for (auto& entry : m_ProbeSets)
                entry.second->Release();
            for (auto& entry : m_CubeMaps)
                entry.second->Release();
            m_Systems.clear();
            m_ProbeSets.clear();
            m_CubeMaps.clear();
            // The list points at the cube maps just released, so it has to go with them.
            m_PendingUploads.clear();
        });
    FlushCommands();
}

// Refuses a scale that is negative or not finite, and a bounce scale above 1, with which light
// could grow from step to step. A false return leaves the old properties in use.
bool MultithreadCpuUpdateManager::SetWorkerProperties(const WorkerProperties& properties)
{
    if (!std::isfinite(properties.bounceScale) || !std::isfinite(properties.indirectOutputScale) || properties.bounceScale < 0 ||
        properties.bounceScale > 1.0f || properties.indirectOutputScale < 0)
        return false;
    Enqueue(
        [this, properties]
        {
            m_Properties = properties;
            // Dirty systems skip the small-change test in WriteOutputs, so the new settings reach
            // the texels in the next step.
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

// Answers for the commands run so far: an add that is still queued does not show yet. The lock
// matches the one in the add and remove commands.
bool MultithreadCpuUpdateManager::HasSystem(const Guid& guid) const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_Mutex));
    return m_Systems.count(guid) != 0;
}

bool MultithreadCpuUpdateManager::HasProbeSet(const Guid& guid) const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_Mutex));
    return m_ProbeSets.count(guid) != 0;
}

bool MultithreadCpuUpdateManager::HasCubeMap(const Guid& guid) const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_Mutex));
    return m_CubeMaps.count(guid) != 0;
}

// Builds a system without adding it; EnqueueAddSystem does that. Core, input and visibility are
// kept as pointers and must outlive the system. Input and core are indexed by the same cluster
// numbers, so their counts must agree. The outputs argument is the highest index wanted: 0 gives
// one output, 1 or more gives both.
BaseSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* core, const InputWorkspace* input,
                                                        const VisibilityData* visibility, int32_t outputs)
{
    if (core == nullptr || input == nullptr || core->header.clusterCount != input->header.clusterCount || core->blocks[0].data == nullptr ||
        input->blocks[0].data == nullptr)
        return nullptr;
    CpuSystem* system = CreateSystemObject();
    if (system == nullptr)
        return nullptr;
    system->m_Guid = core->header.guid;
    system->m_Core = core;
    system->m_Input = input;
    system->m_Visibility = visibility;
    const size_t n = size_t(core->header.clusterCount);
    system->m_ClusterCount = int32_t(n);
    // Black until ApplyAlbedo has run, so no light bounces before then.
    system->m_Albedo.assign(n * 3, 0.0f);
    system->m_Emission.assign(n * 3, 0.0f);
    system->m_Direct.assign(n * 4, 0.0f);
    system->m_Radiosity[0].assign(n * 3, 0.0f);
    system->m_Radiosity[1].assign(n * 3, 0.0f);
    system->m_Gathered.assign(n * 3, 0.0f);
    system->m_Direction.assign(n * 3, 0.0f);
    // Below any output of non-negative light, so the first step finds a change.
    system->m_LastOutput.assign(n * 3, -1.0f);
    // Irradiance and direction: the owner places both outputs now.
    for (int32_t i = 0; i < std::min(outputs + 1, 2); ++i)
        system->AllocateOutput(i);
    return system;
}

BaseProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* core, const void*, const void*, int32_t coefficientCount,
                                                            float* output)
{
    // UpdateProbeSet writes four coefficients per colour, so no other count is taken. A null
    // output is accepted just for a set without probes.
    if (core == nullptr || coefficientCount != 4 || (output == nullptr && core->header.probeCount > 0))
        return nullptr;
    void* memory = KitAllocate(sizeof(BaseProbeSet), 8, "GIKit probe set");
    if (memory == nullptr)
        return nullptr;
    BaseProbeSet* probeSet = new (memory) BaseProbeSet();
    probeSet->m_Guid = core->header.guid;
    probeSet->m_Core = core;
    // The caller's memory, written in place: 12 floats per probe.
    probeSet->m_Output = output;
    return probeSet;
}

BaseCubeMap* MultithreadCpuUpdateManager::AllocateCubeMap(const RadCubeMapCore* core, const void*, int32_t, const float*)
{
    if (core == nullptr || core->faceSize < 1 || core->faceSize > kMaxTextureEdge)
        return nullptr;
    void* memory = KitAllocate(sizeof(BaseCubeMap), 8, "GIKit cube map");
    if (memory == nullptr)
        return nullptr;
    BaseCubeMap* cubeMap = new (memory) BaseCubeMap();
    cubeMap->m_Guid = core->guid;
    cubeMap->m_Core = core;
    // The texture is optional: with no allocator, or none that can be updated in this format, the
    // cube map is still made and UpdateCubeMap leaves it alone.
    if (m_ManagerProperties.textureAllocator != nullptr)
    {
        cubeMap->m_Texture = m_ManagerProperties.textureAllocator->AllocateCubeMapTexture(core->faceSize, kTextureFormatRgbm8);
        if (cubeMap->m_Texture != nullptr &&
            (cubeMap->m_Texture->GetUpdater() == nullptr || !cubeMap->m_Texture->GetUpdater()->HasKitFormat(kTextureFormatRgbm8)))
        {
            cubeMap->m_Texture->Release();
            cubeMap->m_Texture = nullptr;
        }
    }
    return cubeMap;
}

bool MultithreadCpuUpdateManager::EnqueueAddSystem(BaseSystem* system)
{
    if (system == nullptr)
        return false;
    Enqueue(
        [this, system]
        {
            // Locked because HasSystem reads the map from other threads.
            std::lock_guard<std::mutex> lock(m_Mutex);
            auto found = m_Systems.find(system->m_Guid);
            // A different system under the same guid is released before being replaced; adding the
            // same one twice must not free it.
            if (found != m_Systems.end() && found->second != system)
                found->second->Release();
            m_Systems[system->m_Guid] = system;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr)
        return false;
    Enqueue(
        [this, probeSet]
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            auto found = m_ProbeSets.find(probeSet->m_Guid);
            if (found != m_ProbeSets.end() && found->second != probeSet)
                found->second->Release();
            m_ProbeSets[probeSet->m_Guid] = probeSet;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueAddCubeMap(BaseCubeMap* cubeMap)
{
    if (cubeMap == nullptr)
        return false;
    Enqueue(
        [this, cubeMap]
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            auto found = m_CubeMaps.find(cubeMap->m_Guid);
            if (found != m_CubeMaps.end() && found->second != cubeMap)
                found->second->Release();
            m_CubeMaps[cubeMap->m_Guid] = cubeMap;
        });
    return true;
}

namespace
{
// Unlinks the entry and hands the object over, or null for an unknown guid. The lock covers the
// map alone, so Release runs after it is given up.
template <class Map> typename Map::mapped_type TakeFromMap(std::mutex& mutex, Map& map, const Guid& guid)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = map.find(guid);
    if (found == map.end())
        return nullptr;
    typename Map::mapped_type object = found->second;
    map.erase(found);
    return object;
}

template <class Map> void ReleaseFromMap(std::mutex& mutex, Map& map, const Guid& guid)
{
    if (auto* object = TakeFromMap(mutex, map, guid))
        object->Release();
}
} // namespace

// An unknown guid is no error: the command finds nothing and the call still returns true.
bool MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Guid& guid, int32_t)
{
    Enqueue([this, guid] { ReleaseFromMap(m_Mutex, m_Systems, guid); });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Guid& guid, int32_t)
{
    Enqueue([this, guid] { ReleaseFromMap(m_Mutex, m_ProbeSets, guid); });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueRemoveCubeMap(const Guid& guid, int32_t)
{
    Enqueue(
        [this, guid]
        {
            // Taken off the upload list before the release, or Update would follow a pointer to a
            // freed cube map.
            auto found = std::find_if(m_PendingUploads.begin(), m_PendingUploads.end(), [&](BaseCubeMap* c) { return c->m_Guid == guid; });
            if (found != m_PendingUploads.end())
                m_PendingUploads.erase(found);
            ReleaseFromMap(m_Mutex, m_CubeMaps, guid);
        });
    return true;
}

// Type 0 is a light with a cone, 1 shines to all sides and 2 has a direction but no position, as
// ComputeInputLighting treats them. The light is copied into the command, so the caller's object
// may go.
bool MultithreadCpuUpdateManager::EnqueueUpdateLight(const Guid& guid, const InputLight& light, int32_t, int32_t, int32_t, int32_t)
{
    if (light.type < 0 || light.type > 2)
        return false;
    Enqueue(
        [this, guid, light]
        {
            m_Lights[guid] = light;
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueRemoveLight(const Guid& guid)
{
    Enqueue(
        [this, guid]
        {
            m_Lights.erase(guid);
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

// Six faces after one another, each resolution squared texels of four floats; the fourth is
// ignored. At resolution 2, face 1 starts at float 16.
bool MultithreadCpuUpdateManager::EnqueueUpdateEnvironment(const Guid& guid, int32_t resolution, const float* faces)
{
    if (faces == nullptr || resolution < 1 || resolution > 256)
        return false;
    // Only the faces' mean radiance is kept: the copy is made now, so the
    // caller's buffer may change afterwards.
    std::vector<float> means(18, 0.0f);
    const int32_t texels = resolution * resolution;
    for (int f = 0; f < 6; ++f)
    {
        for (int32_t t = 0; t < texels; ++t)
            for (int c = 0; c < 3; ++c)
                means[size_t(f * 3 + c)] += faces[(size_t(f) * size_t(texels) + size_t(t)) * 4 + size_t(c)];
        for (int c = 0; c < 3; ++c)
            means[size_t(f * 3 + c)] /= float(texels);
    }
    Enqueue(
        [this, guid, means]
        {
            m_Environments[guid] = means;
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

// Drops the stored faces: objects that use this guid get no sky until EnqueueUpdateEnvironment
// brings new ones.
bool MultithreadCpuUpdateManager::EnqueueEnvironmentChanged(const Guid& guid)
{
    Enqueue(
        [this, guid]
        {
            m_Environments.erase(guid);
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueInvalidateAll()
{
    Enqueue(
        [this]
        {
            for (auto& entry : m_Systems)
                entry.second->m_Dirty = true;
        });
    return true;
}

void MultithreadCpuUpdateManager::SetUpdateCounters(int32_t count)
{
    Enqueue([this, count] { m_UpdateCounter = count; });
}

bool MultithreadCpuUpdateManager::EnqueueSetSystemEnvironment(const Guid& system, const Guid& environment)
{
    Enqueue(
        [this, system, environment]
        {
            auto found = m_Systems.find(system);
            // Setting the same guid again does not mark the system dirty. The environment need not
            // exist yet, as it is looked up in each step.
            if (found != m_Systems.end() && found->second->m_EnvironmentGuid != environment)
            {
                found->second->m_EnvironmentGuid = environment;
                found->second->m_Dirty = true;
            }
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueSetProbeSetEnvironment(const Guid& probeSet, const Guid& environment)
{
    Enqueue(
        [this, probeSet, environment]
        {
            auto found = m_ProbeSets.find(probeSet);
            if (found != m_ProbeSets.end())
                found->second->m_EnvironmentGuid = environment;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueSetCubeMapEnvironment(const Guid& cubeMap, const Guid& environment)
{
    Enqueue(
        [this, cubeMap, environment]
        {
            auto found = m_CubeMaps.find(cubeMap);
            if (found != m_CubeMaps.end())
                found->second->m_EnvironmentGuid = environment;
        });
    return true;
}

bool MultithreadCpuUpdateManager::EnqueueSetSystemAlbedo(const Guid& system, const SystemAlbedoData& albedo)
{
    Enqueue(
        [this, system, albedo]
        {
            auto found = m_Systems.find(system);
            if (found == m_Systems.end())
                return;
            // The texels themselves are read later, by ApplyAlbedo in the next step that runs, so
            // the images have to last until then.
            found->second->m_AlbedoImage = albedo.albedo;
            found->second->m_EmissionImage = albedo.emission;
            found->second->m_EmissionRange = albedo.emissionRange;
            found->second->m_AlbedoPending = true;
        });
    return true;
}

// Copies the direct light, four floats per cluster, at most floatCount of them. It happens later
// on the update thread, so destination and done must stay valid until a flush. An unknown system
// leaves both untouched.
bool MultithreadCpuUpdateManager::EnqueueCopyInputLighting(const Guid& system, float* destination, int32_t floatCount, bool* done)
{
    if (destination == nullptr || floatCount < 0)
        return false;
    Enqueue(
        [this, system, destination, floatCount, done]
        {
            auto found = m_Systems.find(system);
            if (found == m_Systems.end())
                return;
            const size_t n = std::min(size_t(floatCount), found->second->m_Direct.size());
            std::memcpy(destination, found->second->m_Direct.data(), n * sizeof(float));
            if (done != nullptr)
                *done = true;
        });
    return true;
}

bool MultithreadCpuUpdateManager::IsProbeSetOutputUpdated(const Guid& guid, bool clear)
{
    bool updated = false;
    // Capturing the local by reference works because the flush below waits for this command.
    Enqueue(
        [this, guid, clear, &updated]
        {
            auto found = m_ProbeSets.find(guid);
            if (found == m_ProbeSets.end())
                return;
            updated = found->second->m_OutputUpdated;
            if (clear)
                found->second->m_OutputUpdated = false;
        });
    FlushCommands();
    return updated;
}

// Points into the map's own storage, 18 floats, or null for an unknown guid. It holds for the
// length of a step, as no command changes the map meanwhile.
const float* MultithreadCpuUpdateManager::EnvironmentFaces(const Guid& guid) const
{
    auto found = m_Environments.find(guid);
    return found != m_Environments.end() ? found->second.data() : nullptr;
}

// --- one step --------------------------------------------------------------
void MultithreadCpuUpdateManager::Step()
{
    // A count of 3 allows three steps and then pauses, since it is lowered to 0; a negative count
    // is left alone and never runs out.
    if (m_UpdateCounter == 0)
        return;
    if (m_UpdateCounter > 0)
        --m_UpdateCounter;
    Phase input, solve, outputs, probes;
    for (auto& entry : m_Systems)
    {
        BaseSystem& system = *entry.second;
        if (system.m_AlbedoPending)
            ApplyAlbedo(system);
        // 150 clusters become the ranges 0 to 64, 64 to 128 and 128 to 150. The ranges do not
        // overlap, so threads write to separate parts of the arrays.
        for (int32_t first = 0; first < system.m_ClusterCount; first += kGIKitClustersPerItem)
        {
            const int32_t last = std::min(system.m_ClusterCount, first + kGIKitClustersPerItem);
            input.items.push_back({Phase::kInputLighting, &system, first, last});
            solve.items.push_back({Phase::kSolve, &system, first, last});
        }
        outputs.items.push_back({Phase::kOutputs, &system, 0, 0});
    }
    // Probe sets and cube maps can share a phase: neither reads what the other writes.
    for (auto& entry : m_ProbeSets)
        probes.items.push_back({Phase::kProbeSets, entry.second, 0, 0});
    for (auto& entry : m_CubeMaps)
        probes.items.push_back({Phase::kCubeMaps, entry.second, 0, 0});
    RunPhase(input, "GI Input Lighting");
    RunPhase(solve, "GI Solvers");
    // Solve wrote into the buffer that is not current. Flipping after the whole phase makes the
    // new bounce current for the probes and for the next step; flipping earlier would mix old and
    // new values.
    for (auto& entry : m_Systems)
        entry.second->m_Current ^= 1;
    RunPhase(outputs, "GI Outputs");
    RunPhase(probes, "GI Dynamic Object Interpolation");
    // The flags are cleared last, because WriteOutputs still needs m_Dirty.
    for (auto& entry : m_Systems)
    {
        if (entry.second->m_OutputChanged)
            entry.second->OnOutputsWritten();
        entry.second->m_OutputChanged = false;
        entry.second->m_Dirty = false;
    }
    for (auto& entry : m_CubeMaps)
        if (entry.second->m_NeedsUpload)
        {
            entry.second->m_NeedsUpload = false;
            m_PendingUploads.push_back(entry.second);
        }
    ++m_UpdateCount;
}

void MultithreadCpuUpdateManager::RunPhase(Phase& phase, const char* label)
{
    if (phase.items.empty())
        return;
    IThreadGroup* group = m_ManagerProperties.threadGroup;
    const int32_t threads = group != nullptr ? group->ThreadCount() : 0;
    if (threads <= 0)
    {
        for (int32_t i = 0; i < int32_t(phase.items.size()); ++i)
            RunWorkItem(phase, i);
        return;
    }
    // Worker, tasks and phase live on the stack, so RunOnAllThreads must not return while a thread
    // still uses them.
    Worker worker{this, &phase};
    std::vector<TaskRecord> tasks(static_cast<size_t>(threads));
    for (int32_t i = 0; i < threads; ++i)
        tasks[size_t(i)] = TaskRecord{&worker, nullptr, i};
    group->RunOnAllThreads(tasks.data(), label);
    // Whatever a stopped worker left is finished here.
    while (ExecuteNextWorkItem(&worker, 0) == 1)
    {
    }
}

void MultithreadCpuUpdateManager::RunWorkItem(Phase& phase, int32_t index)
{
    const Phase::Item& item = phase.items[size_t(index)];
    switch (item.kind)
    {
    case Phase::kInputLighting:
        ComputeInputLighting(*static_cast<BaseSystem*>(item.object), item.first, item.last);
        break;
    case Phase::kSolve:
        Solve(*static_cast<BaseSystem*>(item.object), item.first, item.last);
        break;
    case Phase::kOutputs:
        WriteOutputs(*static_cast<BaseSystem*>(item.object));
        break;
    case Phase::kProbeSets:
        UpdateProbeSet(*static_cast<BaseProbeSet*>(item.object));
        break;
    case Phase::kCubeMaps:
        UpdateCubeMap(*static_cast<BaseCubeMap*>(item.object));
        break;
    }
}

// Averages the albedo and emission images over the texels of each cluster. A missing image counts
// as black, and the result stays until new images are set.
void MultithreadCpuUpdateManager::ApplyAlbedo(BaseSystem& system)
{
    system.m_AlbedoPending = false;
    system.m_Dirty = true;
    const InputWorkspace& input = *system.m_Input;
    const uint32_t* offsets = static_cast<const uint32_t*>(input.blocks[3].data);
    if (offsets == nullptr)
        return;
    const uint32_t* texels = offsets + system.m_ClusterCount + 1;
    for (int32_t i = 0; i < system.m_ClusterCount; ++i)
    {
        float albedo[3] = {0, 0, 0}, emission[3] = {0, 0, 0};
        const uint32_t count = offsets[i + 1] - offsets[i];
        for (uint32_t k = offsets[i]; k < offsets[i + 1]; ++k)
        {
            const size_t t = size_t(texels[k]) * 4;
            for (int c = 0; c < 3; ++c)
            {
                if (system.m_AlbedoImage != nullptr)
                    albedo[c] += float(system.m_AlbedoImage[t + size_t(c)]) / 255.0f;
                // Emission is colour times alpha times range: a channel of 255 with alpha 51 gives
                // 0.2 of the range.
                if (system.m_EmissionImage != nullptr)
                    emission[c] += float(system.m_EmissionImage[t + size_t(c)]) / 255.0f * float(system.m_EmissionImage[t + 3]) / 255.0f *
                                   system.m_EmissionRange;
            }
        }
        for (int c = 0; c < 3; ++c)
        {
            // Albedo is held to at most 1, so a surface does not send back more than it gets. A
            // cluster without texels would divide by zero and is set to black.
            system.m_Albedo[size_t(i * 3 + c)] = count > 0 ? std::min(albedo[c] / float(count), 1.0f) : 0.0f;
            system.m_Emission[size_t(i * 3 + c)] = count > 0 ? emission[c] / float(count) : 0.0f;
        }
    }
}

// Writes the light that reaches the clusters of the range straight from lights and sky, before
// albedo. It touches no cluster outside the range, so items run side by side.
void MultithreadCpuUpdateManager::ComputeInputLighting(BaseSystem& system, int32_t first, int32_t last)
{
    const ClusterRecord* clusters = Clusters(system);
    const CoreView core = ViewCore(*system.m_Core);
    const float* environment = EnvironmentFaces(system.m_EnvironmentGuid);
    // The sky values are shares of cosine-weighted rays, so mean radiance times pi gives
    // irradiance.
    const float environmentScale = m_Properties.environmentScale * kGIKitPi;
    for (int32_t i = first; i < last; ++i)
    {
        const ClusterRecord& c = clusters[i];
        // Ten offsets, 0.01 units, off the surface, so the shadow ray does not hit the triangle it
        // starts on.
        const float origin[3] = {c.position[0] + c.normal[0] * kGIKitRayOffset * 10, c.position[1] + c.normal[1] * kGIKitRayOffset * 10,
                                 c.position[2] + c.normal[2] * kGIKitRayOffset * 10};
        float received[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
        for (const auto& entry : m_Lights)
        {
            const InputLight& light = entry.second;
            if (light.enabled == 0)
                continue;
            // The distance stays 1e4 for a directional light and sets how far away a blocker is
            // still found.
            float toLight[3], distance = 1e4f, attenuation = 1.0f;
            if (light.type == 2)
            {
                for (int k = 0; k < 3; ++k)
                    toLight[k] = -light.direction[k];
            }
            else
            {
                for (int k = 0; k < 3; ++k)
                    toLight[k] = light.position[k] - c.position[k];
                distance = std::sqrt(Dot3(toLight, toLight));
                // Too close, and the division below would break down; at the range or beyond, the
                // light does not reach.
                if (distance < 1e-6f || distance >= light.range)
                    continue;
                for (int k = 0; k < 3; ++k)
                    toLight[k] /= distance;
                attenuation = EvaluateFalloff(light.falloff, distance / light.range);
                if (light.type == 0)
                {
                    const float cosAngle = -Dot3(toLight, light.direction);
                    // The spot angles are full cone angles in radians, hence the halves: a 60
                    // degree spot ends where the cosine is 0.866. Light rises smoothly from the
                    // outer to the inner cone.
                    attenuation *= SmoothStep(std::cos(light.spotAngle * 0.5f), std::cos(light.innerSpotAngle * 0.5f), cosAngle);
                }
            }
            // Cheap tests come first: the search through the triangles runs just for lights that
            // face the cluster and reach it. Its segment stops 0.02 short of the light, so a
            // surface right at the light does not shadow it.
            const float facing = Dot3(c.normal, toLight);
            if (facing <= 0.0f || attenuation <= 0.0f ||
                OccludedSegment(system.m_Visibility, origin, toLight, distance - kGIKitRayOffset * 20))
                continue;
            const float scale = facing * attenuation;
            for (int k = 0; k < 3; ++k)
            {
                received[k] += light.color[k] * scale;
                // Left unnormalized, so stronger lights pull harder on the mean direction;
                // WriteOutputs normalizes after blending.
                direction[k] += toLight[k] * scale * (light.color[0] + light.color[1] + light.color[2]);
            }
        }
        if (environment != nullptr)
            for (int f = 0; f < 6; ++f)
                for (int k = 0; k < 3; ++k)
                    received[k] += core.sky[i * 6 + f] * environment[f * 3 + k] * environmentScale;
        for (int k = 0; k < 3; ++k)
        {
            system.m_Direct[size_t(i * 4 + k)] = received[k];
            system.m_Direction[size_t(i * 3 + k)] = direction[k];
        }
        system.m_Direct[size_t(i * 4 + 3)] = 1.0f;
    }
}

// One bounce for a range of clusters. It reads previous and writes next, which must be different
// arrays, so the outcome does not depend on the order of the items. The gathered array keeps the
// bare incoming light, without albedo or bounceScale, for WriteOutputs.
void GatherBounce(const RadSystemCore& core, const float* albedo, const float* emission, const float* direct, const float* previous,
                  float* next, float* gathered, float bounceScale, int32_t first, int32_t last)
{
    const CoreView view = ViewCore(core);
    for (int32_t i = first; i < last; ++i)
    {
        float r = 0, g = 0, b = 0;
        for (uint32_t k = view.offsets[i]; k < view.offsets[i + 1]; ++k)
        {
            const FormFactorEntry& e = view.factors[k];
            const float* source = previous + size_t(e.cluster) * 3;
            r += e.factor * source[0];
            g += e.factor * source[1];
            b += e.factor * source[2];
        }
        const size_t c = size_t(i) * 3;
        gathered[c] = r;
        gathered[c + 1] = g;
        gathered[c + 2] = b;
        // Own light plus the reflected part of direct and bounced light: emission 0, albedo 0.5,
        // direct 1, bounceScale 1 and r = 0.4 give 0.5 * 1.4 = 0.7.
        next[c] = emission[c] + albedo[c] * (direct[size_t(i) * 4] + bounceScale * r);
        next[c + 1] = emission[c + 1] + albedo[c + 1] * (direct[size_t(i) * 4 + 1] + bounceScale * g);
        next[c + 2] = emission[c + 2] + albedo[c + 2] * (direct[size_t(i) * 4 + 2] + bounceScale * b);
    }
}

void MultithreadCpuUpdateManager::Solve(BaseSystem& system, int32_t first, int32_t last)
{
    GatherBounce(*system.m_Core, system.m_Albedo.data(), system.m_Emission.data(), system.m_Direct.data(),
                 system.m_Radiosity[system.m_Current].data(), system.m_Radiosity[system.m_Current ^ 1].data(), system.m_Gathered.data(),
                 m_Properties.bounceScale, first, last);
}

// Turns gathered cluster light and sky into texels. Light that lamps cast straight on a cluster is
// left out of the colour; here it shapes the directional output alone.
void MultithreadCpuUpdateManager::WriteOutputs(BaseSystem& system)
{
    const CoreView core = ViewCore(*system.m_Core);
    const float* environment = EnvironmentFaces(system.m_EnvironmentGuid);
    const float scale = m_Properties.indirectOutputScale;
    const size_t n = size_t(system.m_ClusterCount);
    std::vector<float> output(n * 3);
    float change = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        float sky[3] = {0, 0, 0};
        if (environment != nullptr)
            for (int f = 0; f < 6; ++f)
                for (int k = 0; k < 3; ++k)
                    sky[k] += core.sky[i * 6 + size_t(f)] * environment[f * 3 + k] * m_Properties.environmentScale * kGIKitPi;
        for (int k = 0; k < 3; ++k)
        {
            output[i * 3 + size_t(k)] = scale * (system.m_Gathered[i * 3 + size_t(k)] + sky[k]);
            change = std::max(change, std::fabs(output[i * 3 + size_t(k)] - system.m_LastOutput[i * 3 + size_t(k)]));
        }
    }
    // Below the coherence threshold (in steps of the 8-bit output) the
    // texels would not change: nothing is written or uploaded.
    if (!system.m_Dirty && change < m_Properties.temporalCoherenceThreshold * (kOutputRange / 255.0f) * 0.25f)
        return;
    // Kept just when the change is large enough to write, so a slow drift adds up against these
    // values until it passes the threshold.
    system.m_LastOutput = output;
    const int32_t width = system.m_Core->header.outputWidth, height = system.m_Core->header.outputHeight;
    // A null pointer means there is no memory for that output, and it is skipped.
    uint8_t* irradiance = system.GetOutputPointer(0);
    uint8_t* directional = system.GetOutputPointer(1);
    const int32_t irradiancePitch = system.GetOutputPitch(0), directionalPitch = system.GetOutputPitch(1);
    const ClusterRecord* clusters = Clusters(system);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const TexelWeights& w = core.weights[size_t(y) * size_t(width) + size_t(x)];
            float color[3] = {0, 0, 0}, direction[3] = {0, 0, 0}, total = 0;
            for (int k = 0; k < 4; ++k)
            {
                if (w.cluster[k] == kNoCluster)
                    continue;
                const size_t c = w.cluster[k];
                total += w.weight[k];
                for (int j = 0; j < 3; ++j)
                {
                    color[j] += w.weight[k] * output[c * 3 + size_t(j)];
                    // A quarter of the normal gives clusters without lamp light a direction to
                    // show.
                    direction[j] += w.weight[k] * (system.m_Direction[c * 3 + size_t(j)] + clusters[c].normal[j] * 0.25f);
                }
            }
            if (irradiance != nullptr)
            {
                uint8_t* texel = irradiance + ptrdiff_t(y) * irradiancePitch + ptrdiff_t(x) * 4;
                if (total > 0)
                    EncodeRgbmTexel(color, texel);
                else
                    std::memset(texel, 0, 4);
            }
            if (directional != nullptr)
            {
                uint8_t* texel = directional + ptrdiff_t(y) * directionalPitch + ptrdiff_t(x) * 4;
                const float length = std::sqrt(Dot3(direction, direction));
                for (int j = 0; j < 3; ++j)
                    texel[j] = Unorm8(length > 0 ? direction[j] / length * 0.5f + 0.5f : 0.5f);
                // Texels without clusters get alpha 0 and, through the zero length above, the
                // neutral middle value in their other channels.
                texel[3] = Unorm8(total > 0 ? m_Properties.directionalityScale : 0.0f);
            }
        }
    if (irradiance != nullptr)
        system.SetOutputWritten(0, true);
    if (directional != nullptr)
        system.SetOutputWritten(1, true);
    system.m_OutputChanged = irradiance != nullptr || directional != nullptr;
}

void MultithreadCpuUpdateManager::UpdateProbeSet(BaseProbeSet& probeSet)
{
    const RadProbeSetCore& core = *probeSet.m_Core;
    const int32_t probes = core.header.probeCount;
    if (probeSet.m_Output == nullptr || probes == 0)
        return;
    const uint32_t* offsets = static_cast<const uint32_t*>(core.blocks[1].data);
    const ProbeTransferEntry* entries = static_cast<const ProbeTransferEntry*>(core.blocks[2].data);
    const Guid* systemGuids = static_cast<const Guid*>(core.blocks[3].data);
    const float* sky = static_cast<const float*>(core.blocks[4].data);
    // Entries name systems by their place in the probe set's own list; this turns them into the
    // systems present now. A system that is missing stays null and gives no light.
    std::vector<const BaseSystem*> systems(size_t(core.header.systemCount), nullptr);
    for (int32_t s = 0; s < core.header.systemCount; ++s)
    {
        auto found = m_Systems.find(systemGuids[s]);
        systems[size_t(s)] = found != m_Systems.end() ? found->second : nullptr;
    }
    const float* environment = EnvironmentFaces(probeSet.m_EnvironmentGuid);
    for (int32_t p = 0; p < probes; ++p)
    {
        // Four coefficients per colour: red in 0 to 3, green in 4 to 7, blue in 8 to 11.
        float coefficients[12] = {};
        for (uint32_t e = offsets[p]; e < offsets[p + 1]; ++e)
        {
            const BaseSystem* system = systems[entries[e].system];
            if (system == nullptr || int32_t(entries[e].cluster) >= system->m_ClusterCount)
                continue;
            const float* radiosity = &system->m_Radiosity[system->m_Current][size_t(entries[e].cluster) * 3];
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 4; ++k)
                    coefficients[c * 4 + k] += entries[e].weight[k] * radiosity[c];
        }
        // No pi here, unlike for clusters: the sky entries of probes already contain the solid
        // angle.
        if (environment != nullptr)
            for (int f = 0; f < 6; ++f)
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 4; ++k)
                        coefficients[c * 4 + k] +=
                            sky[size_t(p) * 24 + size_t(f * 4 + k)] * environment[f * 3 + c] * m_Properties.environmentScale;
        float* out = probeSet.m_Output + size_t(p) * 12;
        // Compared byte by byte, so equal values do not raise the flag; once up, it stays until
        // IsProbeSetOutputUpdated clears it.
        if (std::memcmp(out, coefficients, sizeof(coefficients)) != 0)
        {
            std::memcpy(out, coefficients, sizeof(coefficients));
            probeSet.m_OutputUpdated = true;
        }
    }
}

void MultithreadCpuUpdateManager::UpdateCubeMap(BaseCubeMap& cubeMap)
{
    IGpuTextureUpdater* updater = cubeMap.m_Texture != nullptr ? cubeMap.m_Texture->GetUpdater() : nullptr;
    if (updater == nullptr)
        return;
    const float* environment = EnvironmentFaces(cubeMap.m_EnvironmentGuid);
    // Without an environment the cube map turns black instead of keeping old pixels.
    const float black[18] = {};
    const float* faces = environment != nullptr ? environment : black;
    const int32_t size = cubeMap.m_Core->faceSize, rowBytes = updater->GetRowBytes();
    if (rowBytes < size * 4)
        return;
    bool changed = false;
    for (int f = 0; f < 6; ++f)
    {
        uint8_t* pixels = updater->GetFacePixels(f);
        if (pixels == nullptr)
            continue;
        uint8_t texel[4];
        // Just the mean of a face is known, so its pixels share one colour.
        EncodeRgbmTexel(faces + f * 3, texel);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x)
            {
                uint8_t* out = pixels + ptrdiff_t(y) * rowBytes + ptrdiff_t(x) * 4;
                if (std::memcmp(out, texel, 4) != 0)
                {
                    std::memcpy(out, texel, 4);
                    changed = true;
                }
            }
    }
    cubeMap.m_NeedsUpload = cubeMap.m_NeedsUpload || changed;
}
} // namespace GIKit
