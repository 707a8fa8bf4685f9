#include "Runtime/Device/Textures/Procedural/ProceduralOutputCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Files/File.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "Core/Threads/Mutex.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
Mutex s_ProceduralCacheRootMutex;
std::string s_ProceduralCacheRoot;
const size_t kMaxProceduralCacheFiles = 4096;

bool IsCacheFileName(const std::string& name)
{
    const size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || dot > 10 || name.substr(dot) != ".cache")
        return false;
    return std::all_of(name.begin(), name.begin() + std::ptrdiff_t(dot), [](char c) { return c >= '0' && c <= '9'; });
}

uint64_t HashBytesFNV(uint64_t h, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// The files the folder's "__info" lists, as the download cache writes it.
std::vector<std::string> ReadCacheInfoList(const std::string& folder)
{
    std::vector<std::string> names, files;
    if (CachingManager::ReadInfoFile(folder, nullptr, &names))
        for (const std::string& name : names)
            if (IsCacheFileName(name) && std::find(files.begin(), files.end(), name) == files.end() && files.size() < kMaxProceduralCacheFiles)
                files.push_back(name);
    return files;
}

bool HasProceduralCacheRootOverride()
{
    MutexAutoLock lock(s_ProceduralCacheRootMutex);
    return !s_ProceduralCacheRoot.empty();
}

// Written whole to a temporary file, then renamed over the old one.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string temporary = path + ".tmp";
    if (!WriteBytesToFile(data, size, temporary.c_str()))
    {
        DeleteFileOrDirectory(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Rewrites "__info" with the current time.
void WriteCacheInfoList(const std::string& folder, const std::vector<std::string>& files)
{
    WriteCacheInfoFile(folder, files);
}

// The download cache's own bookkeeping, unless the tests gave a folder of their own.
bool MakeCacheRoom(int64_t bytes)
{
    return HasProceduralCacheRootOverride() || GetCachingManager().GetCurrentCache().FreeSpace(bytes);
}

void UpdateCacheLastUsed(const std::string& folder)
{
    if (!HasProceduralCacheRootOverride())
        GetCachingManager().GetCurrentCache().Touch(folder, int64_t(std::time(nullptr)));
}

void RemovePath(std::vector<std::string>& files, const std::string& name)
{
    files.erase(std::remove(files.begin(), files.end(), name), files.end());
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

void SetProceduralCacheRoot(const std::string& root)
{
    MutexAutoLock lock(s_ProceduralCacheRootMutex);
    s_ProceduralCacheRoot = root;
}

std::string GetProceduralCacheRoot()
{
    MutexAutoLock lock(s_ProceduralCacheRootMutex);
    return s_ProceduralCacheRoot;
}

std::string ProceduralCacheFolderName(const ProceduralMaterial& material)
{
    // Two hex digits a byte: decimal bytes run together, so different
    // hashes could give one name.
    std::string name;
    char digits[3];
    for (uint8_t b : const_cast<ProceduralMaterial&>(material).GetHash().bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02x", b);
        name += digits;
    }
    // The values the outputs were made from: two materials of one hash with
    // other inputs (clones, materials set up by scripts) keep apart.
    uint64_t h = 0xcbf29ce484222325ull;
    h = HashBytesFNV(h, material.GetPrototypeName().data(), material.GetPrototypeName().size());
    {
        MutexAutoLock lock(GetProctexMutex());
        for (const ProctexInput& input : material.GetInputs())
        {
            h = HashBytesFNV(h, input.name.data(), input.name.size() + 1);
            h = HashBytesFNV(h, input.value.scalar, sizeof(input.value.scalar));
            const Texture2D* texture = input.internalType == 5 ? input.value.texture.Get() : nullptr;
            const char* textureName = texture != nullptr ? texture->GetName() : "";
            h = HashBytesFNV(h, textureName, std::strlen(textureName) + 1);
        }
    }
    char tail[24];
    std::snprintf(tail, sizeof(tail), "-%016llx", static_cast<unsigned long long>(h));
    return name + tail;
}

std::string GetCacheFileName(const ProceduralTexture& texture)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%u.cache", texture.GetPackageUID());
    return name;
}

bool CheckProceduralCacheHeader(const uint8_t* header, uint64_t fileLength, uint32_t packageUID, int textureFormat,
                                OutputImageRecord& record, uint32_t& pixelBytes, std::string& error)
{
    std::memcpy(&record, header, sizeof(record));
    std::memcpy(&pixelBytes, header + 16, 4);
    uint64_t identifier = 0;
    std::memcpy(&identifier, header, 8);
    record.pixels = nullptr;
    if (identifier != packageUID)
    {
        error = "is for output " + std::to_string(identifier) + ", not " + std::to_string(packageUID);
        return false;
    }
    if (record.width == 0 || record.height == 0 || record.format != 0 || !IsValidTextureFormat(uint32_t(textureFormat)))
    {
        error = "records an empty image or an unknown format";
        return false;
    }
    const int fullChain = CalculateMipMapCount3D(record.width, record.height, 1);
    if (record.mipCount > fullChain)
    {
        error = "records " + std::to_string(record.mipCount) + " mip levels for " + std::to_string(record.width) + "x" +
                std::to_string(record.height);
        return false;
    }
    const int mips = record.mipCount != 0 ? record.mipCount : fullChain;
    const uint32_t expected = CalculateImageMipMapSize(record.width, record.height, uint32_t(textureFormat), mips);
    if (pixelBytes != expected)
    {
        error = "holds " + std::to_string(pixelBytes) + " pixel bytes, its " + std::to_string(record.width) + "x" +
                std::to_string(record.height) + " image needs " + std::to_string(expected);
        return false;
    }
    if (fileLength != uint64_t(pixelBytes) + kProceduralCacheHeaderBytes)
    {
        error = "is " + std::to_string(fileLength) + " bytes long, its header needs " + std::to_string(uint64_t(pixelBytes) + 20);
        return false;
    }
    return true;
}

std::string ProceduralMaterial::GetCacheFolder(bool create) const
{
    const std::string name = ProceduralCacheFolderName(*this);
    const std::string root = GetProceduralCacheRoot();
    if (root.empty())
        return GetCachingManager().GetCurrentCache().GetFolder(name, create);
    const std::string folder = root + "/" + name;
    if (create && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

bool ProceduralMaterial::ReadCachedTexture(std::string& path, ProctexOutputList& records, const std::string& folder,
                                           ProceduralTexture& texture)
{
    path = folder + "/" + GetCacheFileName(texture);
    File file;
    if (!file.Open(path.c_str(), kFileOpenRead))
        return false;
    uint8_t header[kProceduralCacheHeaderBytes];
    OutputImageRecord record{};
    uint32_t n = 0;
    std::string error;
    bool ok = file.Read(header, sizeof(header)) == sizeof(header) &&
              CheckProceduralCacheHeader(header, GetFileLength(path.c_str()), texture.GetPackageUID(), texture.GetTextureFormat(), record, n,
                                         error);
    void* pixels = ok ? ProctexSystem::OnMalloc(n, 16) : nullptr;
    ok = ok && pixels != nullptr && file.Read(pixels, n) == n;
    file.Close();
    if (!ok)
    {
        // Nothing read from a bad file stays behind.
        ProctexSystem::OnFree(pixels);
        return false;
    }
    record.pixels = pixels;
    records[&texture] = record;
    return true;
}

bool ProceduralMaterial::ReadCachedTextures(std::set<uint32_t>& fromCache)
{
    if ((m_LoadingBehavior != LoadingBehavior_Cache && m_LoadingBehavior != LoadingBehavior_CacheOnRequest) ||
        HasFlag(kProctexFlagInputChanged))
        return false;
    const std::string folder = GetCacheFolder(false);
    if (folder.empty())
        return false;
    std::vector<std::string> files = ReadCacheInfoList(folder);
    if (files.empty())
        return false;
    bool result = true;
    ProctexOutputList loaded;
    for (ProceduralTexture* t : m_TextureObjects)
    {
        if (t == nullptr)
            continue;
        std::string path;
        if (ReadCachedTexture(path, loaded, folder, *t))
            fromCache.insert(t->GetPackageUID());
        else
        {
            DeleteFileOrDirectory(path.c_str());
            RemovePath(files, FileNameOf(path));
            result = false;
        }
    }
    if (ProctexSystem* system = GetProctexSystem())
        system->SetCurrentJobOutputs(loaded);
    else
        for (auto& [texture, record] : loaded)
            ProctexSystem::OnFree(record.pixels);
    if (files.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return false;
    }
    WriteCacheInfoList(folder, files);
    UpdateCacheLastUsed(folder);
    return result;
}

bool ProceduralMaterial::WriteCachedTexture(std::string& path, const std::string& folder, ProceduralTexture& texture,
                                            const OutputImageRecord& record)
{
    path = folder + "/" + GetCacheFileName(texture);
    if (IsFileCreated(path) && (texture.GetUploadState() == kProctexUploadBaked || texture.GetUploadState() == kProctexUploadGenerated))
        return true;
    if (record.pixels == nullptr || record.width == 0 || record.height == 0)
        return false;
    const int mips = record.mipCount != 0 ? record.mipCount : CalculateMipMapCount3D(record.width, record.height, 1);
    const uint32_t n = CalculateImageMipMapSize(record.width, record.height, uint32_t(texture.GetTextureFormat()), mips);
    if (!MakeCacheRoom(int64_t(n) + int64_t(kProceduralCacheHeaderBytes)))
        return false;
    std::vector<uint8_t> bytes(kProceduralCacheHeaderBytes + n);
    OutputImageRecord stored = record;
    // A stable identifier in place of the buffer's address.
    const uint64_t identifier = texture.GetPackageUID();
    std::memcpy(bytes.data(), &stored, sizeof(stored));
    std::memcpy(bytes.data(), &identifier, 8);
    std::memcpy(bytes.data() + 16, &n, 4);
    std::memcpy(bytes.data() + kProceduralCacheHeaderBytes, record.pixels, n);
    if (!WriteFileAtomically(path, bytes.data(), bytes.size()))
        return false;
    SetNoBackupFlag(path.c_str(), true);
    return true;
}

void ProceduralMaterial::WriteCachedTextures(ProctexOutputList& outputs, const std::set<uint32_t>& fromCache)
{
    if ((m_LoadingBehavior != LoadingBehavior_Cache && m_LoadingBehavior != LoadingBehavior_CacheOnRequest) ||
        HasFlag(kProctexFlagCacheWritten) || HasFlag(kProctexFlagInputChanged))
        return;
    const std::string folder = GetCacheFolder(true);
    if (folder.empty())
        return;
    std::vector<std::string> files = ReadCacheInfoList(folder);
    for (auto& [texture, record] : outputs)
    {
        if (texture == nullptr || fromCache.count(texture->GetPackageUID()) != 0)
            continue;
        std::string path;
        const std::string name = GetCacheFileName(*texture);
        if (WriteCachedTexture(path, folder, *texture, record))
        {
            if (std::find(files.begin(), files.end(), name) == files.end())
                files.push_back(name);
        }
        else
        {
            DeleteFileOrDirectory(path.c_str());
            RemovePath(files, name);
        }
    }
    if (files.empty())
    {
        DeleteFileOrDirectory(folder.c_str());
        return;
    }
    WriteCacheInfoList(folder, files);
    SetFlag(kProctexFlagCacheWritten);
}
