/*
 * Loads precomputed GI data from files named by hash and keeps the resulting objects in a store
 * that owns them. Loaders share one path: build the name from key and extension, open the file,
 * run the matching reader, report failures. The store keeps systems, probe sets and cube maps in
 * maps by key, next to separate key lists of what has been loaded. Its pointers are raw, so
 * replacing, removing or clearing an entry has to release the old objects first. Albedo and
 * emission buffers are not loaded but made on demand, at a size that comes from the system core.
 */
#include "Runtime/Rendering/GI/RadiosityData.h"

#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"
#include "Runtime/Rendering/GI/VelkoGeoStream.h"

namespace
{
// Largest edge of a stored normal texture or chart image.
constexpr int32_t kGIMaxImageEdge = 4096;

std::string FormatFileMessage(const char* format, const std::string& name)
{
    std::string message(format);
    const size_t at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, name);
    return message;
}

// Opens the key's file of that kind, reads it with `read` and reports a read
// failure; the object or null.
template <class T>
bool LoadGIObject(const std::string& folder, const GIKey& key, const char* extension, bool platformSuffix, T*& out,
                  T* (*read)(GIKit::IGeoStream&))
{
    out = nullptr;
    std::string kind = extension;
    if (platformSuffix)
        kind = AppendPathNameExtension(kind, GetGIDataPlatformName(-1));
    const std::string name = GetGIFileName(key, kind.c_str());
    FileAccessor accessor;
    // OpenGIFile has already reported the failure, so no second message is sent here.
    if (!OpenGIFile(accessor, folder, name))
        return false;
    {
        // The inner scope ends the stream before the file it reads from is closed.
        VelkoGeoStream stream(&accessor);
        out = read(stream);
        if (out != nullptr && !stream.IsOk())
            out = nullptr;
    }
    accessor.Close();
    if (out == nullptr)
    {
        const std::string message = FormatFileMessage("Failed reading from: '%s'.\n", name);
        ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
        return false;
    }
    return true;
}

GIKit::InputWorkspace* ReadIws(GIKit::IGeoStream& s)
{
    return GIKit::ReadInputWorkspace(s, GIKit::kInputWorkspaceReadFlags);
}
GIKit::VisibilityData* ReadVis(GIKit::IGeoStream& s)
{
    return GIKit::ReadVisibilityData(s);
}
GIKit::TextureAlbedoWorkspaceMaterialData* ReadTaw(GIKit::IGeoStream& s)
{
    return GIKit::ReadTextureAlbedoWorkspaceMaterialData(s, GIKit::kAlbedoWorkspaceReadFlags);
}
GIKit::RadSystemCore* ReadRsc(GIKit::IGeoStream& s)
{
    return GIKit::ReadRadSystemCore(s, GIKit::kSystemCoreReadFlags);
}
GIKit::RadProbeSetCore* ReadRpc(GIKit::IGeoStream& s)
{
    return GIKit::ReadRadProbeSetCore(s, GIKit::kProbeSetCoreReadFlags);
}
} // namespace

const char* GetGIDataPlatformName(int32_t index)
{
    static const char* const kNames[6] = {"ref", "sse", "nil", "ps3", "wiu", "neo"};
    // A negative index picks the last name, the one LoadGIObject asks for with -1. Above 5 the
    // answer is "nil", the same as for index 2.
    if (index < 0)
        return kNames[5];
    return index <= 5 ? kNames[index] : "nil";
}

std::string GetGIFileName(const GIKey& key, const char* extension)
{
    const std::string hex = KeyToHex(key);
    // Files are spread over subfolders named by the first two hex digits: a key starting with 3fa2
    // lies in folder 3f under its full hex name.
    return AppendPathNameExtension(AppendPathName(hex.substr(0, 2), hex), extension);
}

bool OpenGIFile(FileAccessor& accessor, const std::string& folder, const std::string& name)
{
    std::string path = AppendPathName(folder, name);
    if (!IsAbsoluteFilePath(folder.c_str()))
        path = PathToAbsolutePath(path.c_str());
    if (accessor.OpenPath(path.c_str(), 0, 3))
        return true;
    // Inside an archive a second place is tried: the last two parts of the folder are replaced by
    // Lightmaps, so archive:/a/b/c becomes archive:/a/Lightmaps. An error is reported only when
    // this fails too.
    if (folder.rfind("archive:/", 0) == 0)
    {
        const std::string retry =
            AppendPathName(AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps"), name);
        if (accessor.OpenPath(retry.c_str(), 0, 3))
            return true;
    }
    const std::string message = FormatFileMessage("Failed opening GI file: '%s'.\n", name);
    ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kErrorMode, 0);
    return false;
}

RadiosityNormalTexture* ReadRadiosityNormalTexture(GIKit::IGeoStream& stream)
{
    int32_t size[2] = {0, 0};
    // The file starts with width and height as 32-bit integers. The limit on each edge also bounds
    // the allocation below, to 64 MiB of texels at 4096 x 4096. A zero edge is accepted and gives
    // a texture without texels.
    if (stream.Read(size, 4, 2) != 2 || size[0] < 0 || size[1] < 0 || size[0] > kGIMaxImageEdge || size[1] > kGIMaxImageEdge)
        return nullptr;
    const size_t texels = size_t(size[0]) * size_t(size[1]);
    // Header and texels share one block: 2 x 3 texels take 16 + 24 = 40 bytes. The 16-byte offset
    // keeps the texels aligned as the block is, and a single free releases both.
    void* block = VELKO_MALLOC_ALIGNED(kMemGI, texels * 4 + 16, 16);
    RadiosityNormalTexture* texture = static_cast<RadiosityNormalTexture*>(block);
    texture->width = size[0];
    texture->height = size[1];
    texture->texels = static_cast<uint8_t*>(block) + 16;
    // A header larger than 16 bytes would overlap the first texels.
    static_assert(sizeof(RadiosityNormalTexture) <= 16);
    if (texels > 0 && stream.Read(texture->texels, 4, texels) != texels)
    {
        VELKO_FREE(kMemGI, block);
        return nullptr;
    }
    return texture;
}

ChartImage* ReadChartImage(GIKit::IGeoStream& stream)
{
    ChartImage* image = VELKO_NEW(ChartImage, kMemGI)();
    int32_t size[2] = {0, 0};
    if (stream.Read(size, 4, 2) != 2 || size[0] > kGIMaxImageEdge || size[1] > kGIMaxImageEdge)
    {
        ReleaseChartImage(image);
        return nullptr;
    }
    // An edge of zero or less means an empty image and counts as success, unlike the normal
    // texture reader, which turns a negative edge down.
    if (size[0] <= 0 || size[1] <= 0 || int64_t(size[0]) * size[1] <= 0)
        return image;
    const size_t count = size_t(size[0]) * size_t(size[1]);
    // The pixels are a block of their own, so ReleaseChartImage frees them before the image.
    image->pixels = static_cast<int32_t*>(VELKO_MALLOC_ALIGNED(kMemGI, count * 4, 16));
    image->width = size[0];
    image->height = size[1];
    if (stream.Read(image->pixels, 4, count) != count)
    {
        ReleaseChartImage(image);
        return nullptr;
    }
    return image;
}

namespace
{
std::vector<uint8_t> WriteSizedTexels(int32_t width, int32_t height, const void* texels, size_t bytes)
{
    // Writes the layout the two readers above expect: width, height, then four bytes a texel. A 2
    // x 3 image takes 8 + 24 = 32 bytes. Sizes are not compared here, so the caller has to pass
    // width x height texels, or reading back fails or comes up short.
    std::vector<uint8_t> out(8 + bytes);
    std::memcpy(out.data(), &width, 4);
    std::memcpy(out.data() + 4, &height, 4);
    // An empty vector may give a null data pointer, which must not reach memcpy.
    if (bytes > 0)
        std::memcpy(out.data() + 8, texels, bytes);
    return out;
}
} // namespace

std::vector<uint8_t> WriteRadiosityNormalTexture(int32_t width, int32_t height, const std::vector<uint8_t>& texels)
{
    return WriteSizedTexels(width, height, texels.data(), texels.size());
}

std::vector<uint8_t> WriteChartImage(int32_t width, int32_t height, const std::vector<int32_t>& charts)
{
    return WriteSizedTexels(width, height, charts.data(), charts.size() * 4);
}

void ReleaseRadiosityNormalTexture(RadiosityNormalTexture* texture)
{
    // The texels lie in the same block and need no free of their own.
    if (texture != nullptr)
        VELKO_FREE(kMemGI, texture);
}

void ReleaseChartImage(ChartImage* image)
{
    if (image == nullptr)
        return;
    if (image->pixels != nullptr)
        VELKO_FREE(kMemGI, image->pixels);
    VELKO_DELETE(image, kMemGI);
}

bool LoadGIInputWorkspace(const std::string& folder, const GIKey& key, GIKit::InputWorkspace*& out)
{
    // The true flag adds the platform name to the extension, as for rsc and rpc. The vis, taw, rnt
    // and ecm files go without it and share one name across platforms.
    return LoadGIObject(folder, key, "iws", true, out, &ReadIws);
}

bool LoadGIVisibility(const std::string& folder, const GIKey& key, GIKit::VisibilityData*& out)
{
    return LoadGIObject(folder, key, "vis", false, out, &ReadVis);
}

bool LoadGIAlbedoWorkspace(const std::string& folder, const GIKey& key, GIKit::TextureAlbedoWorkspaceMaterialData*& out)
{
    return LoadGIObject(folder, key, "taw", false, out, &ReadTaw);
}

bool LoadGISystemCore(const std::string& folder, const GIKey& key, GIKit::RadSystemCore*& out)
{
    return LoadGIObject(folder, key, "rsc", true, out, &ReadRsc);
}

bool LoadGINormalTexture(const std::string& folder, const GIKey& key, RadiosityNormalTexture*& out)
{
    return LoadGIObject(folder, key, "rnt", false, out, &ReadRadiosityNormalTexture);
}

bool LoadGIChartImage(const std::string& folder, const GIKey& key, ChartImage*& out)
{
    return LoadGIObject(folder, key, "ecm", false, out, &ReadChartImage);
}

bool LoadGIProbeSetCore(const std::string& folder, const GIKey& key, GIKit::RadProbeSetCore*& out)
{
    return LoadGIObject(folder, key, "rpc", true, out, &ReadRpc);
}

// --- the store -------------------------------------------------------------
void RadiosityDataStore::ReleaseSystemRecord(SystemRadiosityData& r)
{
    GIKit::ReleaseInputWorkspace(r.inputWorkspace);
    GIKit::ReleaseVisibilityData(r.visibility);
    GIKit::ReleaseRadSystemCore(r.systemCore);
    GIKit::ReleaseTextureAlbedoWorkspaceMaterialData(r.albedoWorkspace);
    ReleaseRadiosityNormalTexture(r.normalTexture);
    ReleaseChartImage(r.chartImage);
    GIKit::KitFree(r.albedoTexture, "GI albedo");
    GIKit::KitFree(r.emissiveTexture, "GI emission");
    // The reset drops the released pointers, so a later release of the same record cannot reach
    // them again.
    r = SystemRadiosityData();
}

namespace
{
// Stores a freshly loaded object in its slot, releasing what the slot held.
template <class T> bool StoreLoaded(bool loaded, T* object, T*& slot, void (*release)(T*))
{
    // A failed load leaves the slot alone, so an object loaded earlier stays in use.
    if (!loaded)
        return false;
    release(slot);
    slot = object;
    return true;
}
} // namespace

bool RadiosityDataStore::LoadSystemInputWorkspace(const std::string& folder, const GIKey& key)
{
    GIKit::InputWorkspace* object = nullptr;
    const bool loaded = LoadGIInputWorkspace(folder, key, object);
    // Indexing the map creates the record even if the load failed, so finding a record does not
    // prove that any of its slots is filled.
    return StoreLoaded(loaded, object, m_Systems[key].inputWorkspace, &GIKit::ReleaseInputWorkspace);
}

bool RadiosityDataStore::LoadSystemVisibility(const std::string& folder, const GIKey& key)
{
    GIKit::VisibilityData* object = nullptr;
    const bool loaded = LoadGIVisibility(folder, key, object);
    return StoreLoaded(loaded, object, m_Systems[key].visibility, &GIKit::ReleaseVisibilityData);
}

bool RadiosityDataStore::LoadSystemAlbedoWorkspace(const std::string& folder, const GIKey& key)
{
    GIKit::TextureAlbedoWorkspaceMaterialData* object = nullptr;
    const bool loaded = LoadGIAlbedoWorkspace(folder, key, object);
    return StoreLoaded(loaded, object, m_Systems[key].albedoWorkspace, &GIKit::ReleaseTextureAlbedoWorkspaceMaterialData);
}

// Loads the three parts a usable system needs: core, normal texture and chart image. A missing
// core leaves the record's other slots alone, but a failure after that removes the whole system,
// along with any workspaces and visibility loaded before. The key is listed as loaded only when
// all three are in.
bool RadiosityDataStore::LoadSystemCore(const std::string& folder, const GIKey& key)
{
    GIKit::RadSystemCore* core = nullptr;
    const bool coreLoaded = LoadGISystemCore(folder, key, core);
    if (!StoreLoaded(coreLoaded, core, m_Systems[key].systemCore, &GIKit::ReleaseRadSystemCore))
        return false;
    RadiosityNormalTexture* normal = nullptr;
    ChartImage* charts = nullptr;
    SystemRadiosityData& record = m_Systems[key];
    const bool normalLoaded = LoadGINormalTexture(folder, key, normal);
    if (StoreLoaded(normalLoaded, normal, record.normalTexture, &ReleaseRadiosityNormalTexture))
    {
        const bool chartsLoaded = LoadGIChartImage(folder, key, charts);
        if (!StoreLoaded(chartsLoaded, charts, record.chartImage, &ReleaseChartImage))
        {
            // This erases the entry behind the record reference, which must not be used
            // afterwards.
            RemoveSystem(key);
            return false;
        }
        m_LoadedSystems.Push({key});
        return true;
    }
    RemoveSystem(key);
    return false;
}

void RadiosityDataStore::RemoveSystem(const GIKey& key)
{
    auto found = m_Systems.find(key);
    if (found == m_Systems.end())
        return;
    // The objects are released while the record still exists, as erasing it would lose the
    // pointers.
    ReleaseSystemRecord(found->second);
    m_Systems.erase(found);
    // The key is read again after the erase, so callers must not pass a reference to the key
    // inside the erased map entry.
    m_LoadedSystems.Erase(key);
}

bool RadiosityDataStore::LoadProbeSet(const std::string& folder, const GIKey& key)
{
    GIKit::RadProbeSetCore* core = nullptr;
    if (!LoadGIProbeSetCore(folder, key, core))
        return false;
    // The slot is looked up only after a successful load, so a failure adds no entry. A new slot
    // starts as null.
    GIKit::RadProbeSetCore*& slot = m_ProbeSets[key];
    GIKit::ReleaseRadProbeSetCore(slot);
    slot = core;
    // FindProbeSet sees the new core at once, but the key joins m_LoadedProbeSets only with
    // CommitProbeSets.
    m_PendingProbeSets.Push({key});
    return true;
}

void RadiosityDataStore::CommitProbeSets()
{
    for (const GIKeyElement& element : m_PendingProbeSets.Sorted())
        m_LoadedProbeSets.Push(element);
    // Emptied so that the next commit adds only the sets loaded after this one.
    m_PendingProbeSets.Clear();
}

void RadiosityDataStore::RemoveCubeMap(const GIKey& key)
{
    auto found = m_CubeMaps.find(key);
    if (found == m_CubeMaps.end())
        return;
    GIKit::ReleaseRadCubeMapCore(found->second.core);
    m_CubeMaps.erase(found);
}

void RadiosityDataStore::AddCubeMap(const GIKey& key, GIKit::RadCubeMapCore* core, uint32_t value)
{
    // The store owns the core from here on and releases it on removal. An older core under this
    // key is released first, so the same core must not be passed in again for its own key.
    RemoveCubeMap(key);
    m_CubeMaps[key].core = core;
    m_LoadedCubeMaps.Push({key, value});
}

SystemRadiosityData* RadiosityDataStore::FindSystem(const GIKey& key)
{
    auto found = m_Systems.find(key);
    // The pointer leads into the map and is dead once the system is removed or the systems are
    // cleared.
    return found != m_Systems.end() ? &found->second : nullptr;
}

GIKit::RadProbeSetCore** RadiosityDataStore::FindProbeSet(const GIKey& key)
{
    auto found = m_ProbeSets.find(key);
    // Gives the address of the slot, not the core, so null means there is no entry for the key and
    // a caller can change the stored pointer in place.
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}

CubeMapRadiosityData* RadiosityDataStore::FindCubeMap(const GIKey& key)
{
    auto found = m_CubeMaps.find(key);
    return found != m_CubeMaps.end() ? &found->second : nullptr;
}

void RadiosityDataStore::ReleaseAlbedoBuffers()
{
    for (auto& entry : m_Systems)
    {
        GIKit::KitFree(entry.second.albedoTexture, "GI albedo");
        GIKit::KitFree(entry.second.emissiveTexture, "GI emission");
        // With the pointers null, the next GetAlbedoBuffer or GetEmissiveBuffer makes new, zeroed
        // buffers.
        entry.second.albedoTexture = entry.second.emissiveTexture = nullptr;
    }
}

void RadiosityDataStore::ClearSystems()
{
    for (auto& entry : m_Systems)
        ReleaseSystemRecord(entry.second);
    m_Systems.clear();
    m_LoadedSystems.Clear();
}

void RadiosityDataStore::ClearProbeSets()
{
    for (auto& entry : m_ProbeSets)
        GIKit::ReleaseRadProbeSetCore(entry.second);
    m_ProbeSets.clear();
    m_LoadedProbeSets.Clear();
    // Pending keys go too, or a later commit would list sets whose cores have been released.
    m_PendingProbeSets.Clear();
}

void RadiosityDataStore::ClearCubeMaps()
{
    for (auto& entry : m_CubeMaps)
        GIKit::ReleaseRadCubeMapCore(entry.second.core);
    m_CubeMaps.clear();
    m_LoadedCubeMaps.Clear();
}

void RadiosityDataStore::ClearAll()
{
    ClearSystems();
    ClearProbeSets();
    ClearCubeMaps();
}

bool RadiosityDataStore::GetAlbedoSize(const SystemRadiosityData& record, int32_t& width, int32_t& height)
{
    // Only the core knows the size, so no buffers can be made before LoadSystemCore has filled
    // that slot.
    return record.systemCore != nullptr && GIKit::GetTextureAlbedoSize(record.systemCore, width, height);
}

// Makes both buffers together, at four bytes a texel: 64 x 32 gives 8192 bytes each. Buffers the
// record already had are freed, so pointers to them taken earlier become invalid.
bool RadiosityDataStore::MakeAlbedoBuffers(SystemRadiosityData& record)
{
    int32_t width = 0, height = 0;
    if (!GetAlbedoSize(record, width, height))
        return false;
    GIKit::KitFree(record.albedoTexture, "GI albedo");
    GIKit::KitFree(record.emissiveTexture, "GI emission");
    const size_t bytes = size_t(width) * size_t(height) * 4;
    record.albedoTexture = static_cast<uint8_t*>(GIKit::KitAllocate(bytes, 16, "GI albedo"));
    record.emissiveTexture = static_cast<uint8_t*>(GIKit::KitAllocate(bytes, 16, "GI emission"));
    // Cleared so that texels nobody has written yet read as zero.
    if (record.albedoTexture != nullptr)
        std::memset(record.albedoTexture, 0, bytes);
    if (record.emissiveTexture != nullptr)
        std::memset(record.emissiveTexture, 0, bytes);
    // If just one allocation fails the result is false, but the other buffer stays in the record
    // and is freed with it.
    return record.albedoTexture != nullptr && record.emissiveTexture != nullptr;
}

uint8_t* RadiosityDataStore::GetAlbedoBuffer(SystemRadiosityData& record)
{
    // Buffers are made on first use. Null means that the core or its size is missing, or that an
    // allocation failed.
    if (record.albedoTexture == nullptr && !MakeAlbedoBuffers(record))
        return nullptr;
    return record.albedoTexture;
}

uint8_t* RadiosityDataStore::GetEmissiveBuffer(SystemRadiosityData& record)
{
    if (record.emissiveTexture == nullptr && !MakeAlbedoBuffers(record))
        return nullptr;
    return record.emissiveTexture;
}
