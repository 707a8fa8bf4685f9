/*
 * Carries the inputs of a generated material from files and scripts to the texture kit, and holds
 * the linked data, buffers and cache state this needs. SetInputValue stores a value under a mutex
 * shared by the materials and marks the input as altered; ApplyInputs later walks the marks and
 * pushes the values through the kit's handle. Pixels travel separately: the kit calls back, and
 * ApplyTextureInput fills the buffers of the image input it names. Image inputs find their buffers
 * by their rank among the inputs, so both lists must stay in the same order. Flags and the
 * linked-data pointer are atomics, readable without the mutex.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/Texgen/ProctexRuntime.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Shaders/Material.h"

class ProctexArchive;
class ProceduralTexture;
class Texture2D;
class Image;

// The record the kit writes an output in (and that heads every file of the
// output cache): pixels, level-0 size, format, channel order, mip count.
typedef ProctexImageRecord OutputImageRecord;
// An image input's record: the pixels given and what the kit asked for.
typedef ProctexInputImageRecord KitImageRecord;
// Per-core use and the memory budget handed to the kit.
typedef ProctexHardwareResources HardwareResourcesRecord;
// How a texture's output takes its channels from the package's outputs.
typedef ProctexChannelMapping ChannelMappingRecord;
// A job's outputs by texture.
typedef std::map<ProceduralTexture*, OutputImageRecord> ProctexOutputList;

// Bits of ProceduralMaterial::m_Flags.
enum ProceduralMaterialFlags : uint32_t
{
    kProctexFlagLegacyLoading = 1u << 0,
    kProctexFlagAnimated = 1u << 2,
    kProctexFlagNeedsReinit = 1u << 3,
    // While this is set, ApplyInputs skips "$outputsize" and "$randomseed"; setting either one
    // through SetInputValue clears the bit and packs the material again.
    kProctexFlagFixedSizeAndSeed = 1u << 5,
    kProctexFlagGenerateAfterLink = 1u << 6,
    kProctexFlagKeepLinkedData = 1u << 7,
    kProctexFlagBroken = 1u << 11,
    kProctexFlagReadable = 1u << 12,
    kProctexFlagLastOfBatch = 1u << 13,
    kProctexFlagRemoved = 1u << 14,
    kProctexFlagCacheWritten = 1u << 15,
    // Set by SetInputValue when an input is altered under one of the two cache loading behaviours.
    kProctexFlagInputChanged = 1u << 16,
};

// The material keeps this as a plain int32_t and starts at 1, LoadingBehavior_Generate.
enum ProceduralLoadingBehavior : int32_t
{
    LoadingBehavior_None = 0,
    LoadingBehavior_Generate = 1,
    LoadingBehavior_BakedKeep = 2,
    LoadingBehavior_BakedDiscard = 3,
    LoadingBehavior_Cache = 4,
    LoadingBehavior_CacheOnRequest = 5,
};

// Bits of ProctexInput::flags.
enum ProctexInputFlags : uint32_t
{
    // Suppresses only the kit's hint call; the hint pass still reports a change and clears
    // kInputAltered.
    kInputNoHint = 1u << 0,
    // Raised by SetInputValue and cleared by the hint pass of ApplyInputs, not by the value pass
    // that pushes the value.
    kInputAltered = 1u << 1,
    // Makes the hint pass treat the input as altered even when its value has not moved.
    // ApplyInputs leaves this bit set.
    kInputHintRequested = 1u << 2,
    // Forces a push in the value pass without a new value; the hint pass clears it.
    kInputMustPush = 1u << 3,
    // Without this bit, minimum and maximum do not limit what SetInputValue stores.
    kInputClamp = 1u << 4,
};

// An input uses one half of this: the texture when its type is 8, otherwise the scalars. Integers
// and enumeration values are held as floats too and are converted when they are pushed.
struct ProctexValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProctexValue"; }
};

struct ProctexEnumItem
{
    int32_t value = 0;
    std::string text;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProctexEnumItem"; }
};

// Pairs what the user sees and sets with the kit's own numbering of the same input.
struct ProctexInput
{
    std::string name, label, group;
    int32_t type = 0;  // 7 enumeration, 8 texture
    ProctexValue value;
    // The kit's value type, separate from type above: 0 to 3 are pushed as floats, 5 is an image,
    // and the types accepted by IsProctexIntegerType are pushed as ints.
    int32_t internalType = 0;
    // Names the input in calls to the kit, and is what ApplyTextureInput matches when the kit asks
    // for pixels.
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0;
    std::vector<std::string> componentLabels;
    float minimum = 0, maximum = 0, step = 0;
    // The first item doubles as the fallback for a value that is not in the list.
    std::vector<ProctexEnumItem> enumValues;
    uint32_t flags = 0;
    // Added to the caller's altered set whenever the value pass handles this input, so the caller
    // learns which textures depend on it.
    std::set<uint32_t> alteredTexturesUID;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ProctexInput"; }
};

// Components of a kit value type; 0 for images and the types not supported.
int ProctexValueComponentCount(int internalType);
// Decides both the rounding in SetInputValue and the conversion to ints in ApplyInputs.
bool IsProctexIntegerType(int internalType);

struct ProctexHash128
{
    uint8_t bytes[16] = {};
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Hash128"; }
};

// One linked batch, shared by its materials.
struct ProctexData
{
    uint8_t* linkedBytes = nullptr;
    size_t linkedSize = 0;
    bool bytesFromPackage = false;
    ProctexHandle* handle = nullptr;
    int32_t useCount = 0;
};

// One image input's buffers.
struct TextureInput
{
    // May be null, in which case the kit is given cleared pixels.
    Texture2D* source = nullptr;
    // Owned here; ReleaseTextureInputImages deletes it between uses and ApplyTextureInput makes it
    // again on demand.
    Image* image = nullptr;
    // Its pixel pointer borrows from image for 8-bit formats and from buffer16 for 16-bit ones, so
    // it must be reset whenever either is replaced.
    KitImageRecord* record = nullptr;
    uint8_t* buffer16 = nullptr;
};

// A material whose textures a texture generator makes from a package.
class ProceduralMaterial : public Velko::Material
{
    VELKO_DECLARE_OBJECT_CLASS(ProceduralMaterial, Velko::Material)
    VELKO_DECLARE_OBJECT_SERIALIZE(ProceduralMaterial)

public:
    ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    static void QueueClassRegistration();
    static ProceduralMaterial* CreateProceduralMaterialObject(AwakeFromLoadMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override {}
    void CleanupBeforeDestroy() override;  // PrepareForDestroy

    int GetWorkingCacheLevel() const { return m_WorkingCacheLevel; }
    void SetWorkingCacheLevel(int level) { m_WorkingCacheLevel = level; }
    int GetCacheSize() const { return m_CacheSize; }
    void SetCacheSize(int level) { m_CacheSize = level; }
    ProctexHandle* GetProctexHandle() const;
    // The acquire pairs with the release in SetProctexData: a thread that sees the new pointer
    // also sees what was written to the data before it was published. Neither call touches
    // useCount.
    ProctexData* GetProctexData() const { return m_ProctexData.load(std::memory_order_acquire); }
    void SetProctexData(ProctexData* data) { m_ProctexData.store(data, std::memory_order_release); }

    uint32_t GetFlags() const { return m_Flags.load(std::memory_order_acquire); }
    bool HasFlag(uint32_t bit) const { return (GetFlags() & bit) != 0; }
    // An atomic read-modify-write, so bits set by other threads at the same moment are kept.
    void SetFlag(uint32_t bit) { m_Flags.fetch_or(bit, std::memory_order_acq_rel); }
    void ClearFlag(uint32_t bit) { m_Flags.fetch_and(~bit, std::memory_order_acq_rel); }
    // Replaces the whole word, including bits another thread may have just set; use SetFlag or
    // ClearFlag to change a single bit.
    void SetFlags(uint32_t flags) { m_Flags.store(flags, std::memory_order_release); }
    int GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_LoadingBehavior = behavior; }
    int32_t GetLoadEpoch() const { return m_LoadEpoch; }

    ProctexArchive* GetPackage() const { return m_Package; }
    void SetPackage(ProctexArchive* archive);
    // A texture of the material is going: its entries become null.
    void ForgetTexture(const ProceduralTexture* texture);
    const std::string& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_PrototypeName = name; }
    // Hands out the list itself without taking the inputs' lock, unlike GetInputValue, which
    // returns a copy made under it.
    std::vector<ProctexInput>& GetInputs() { return m_Inputs; }
    const std::vector<ProctexInput>& GetInputs() const { return m_Inputs; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureRefs() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetTextures() const { return m_TextureObjects; }
    // One entry per image input, in the order those inputs have in GetInputs.
    std::vector<TextureInput>& GetTextureInputs() { return m_TextureInputs; }
    ProctexHash128& GetHash() { return m_Hash; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    // Zero or less stops UpdateAnimation from doing anything.
    void SetAnimationUpdateRate(int milliseconds) { m_AnimationUpdateRate = milliseconds; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    // Lifecycle and generation.
    void ResolveReferences();
    void ResolveAlphaSources();
    void ReleaseProctexData();
    void Reinitialize();
    void RebuildTextures();
    ProceduralMaterial* Clone();
    static void ReloadAll(bool unload, bool reload);
    bool StartGeneration(ProctexOutputList& outputs);
    void ApplyOutputs(bool& changed, bool hintPass, std::set<uint32_t>& altered, const std::set<uint32_t>& fromCache);

    // Inputs.
    void SetInputValue(const std::string& name, const ProctexValue& value);
    void QueueInputValue(const std::string& name, const float scalars[4]);
    void UpdateAnimation(float time);
    void ApplyInputs(bool& changed, bool hintPass, std::set<uint32_t>& altered);
    void ReleaseTextureInputImages();
    // Reads every input's value under the inputs' lock.
    ProctexValue GetInputValue(const std::string& name) const;

    // The output cache.
    std::string GetCacheFolder(bool create) const;
    bool ReadCachedTextures(std::set<uint32_t>& fromCache);
    bool ReadCachedTexture(std::string& path, ProctexOutputList& records, const std::string& folder, ProceduralTexture& texture);
    void WriteCachedTextures(ProctexOutputList& outputs, const std::set<uint32_t>& fromCache);
    bool WriteCachedTexture(std::string& path, const std::string& folder, ProceduralTexture& texture, const OutputImageRecord& record);

private:
    void FreeTextureInputs();

    int32_t m_WorkingCacheLevel = 0;
    int32_t m_CacheSize = 4;
    PPtr<ProctexArchive> m_ProctexPackage;
    ProctexArchive* m_Package = nullptr;
    std::atomic<ProctexData*> m_ProctexData{nullptr};
    std::string m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_TextureObjects;
    std::vector<ProctexInput> m_Inputs;
    ProctexHash128 m_Hash;
    std::vector<TextureInput> m_TextureInputs;
    // In milliseconds: 42 gives just under 24 updates a second.
    int32_t m_AnimationUpdateRate = 42;
    // In the same seconds as the time passed to UpdateAnimation.
    float m_LastAnimationTime = 0;
    std::atomic<uint32_t> m_Flags{0};
    int32_t m_LoadingBehavior = 1;
    int32_t m_LoadEpoch = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(ProceduralMaterial)

// Guards the input values of every procedural material.
class Mutex;
Mutex& GetProctexMutex();

// The kit's image-input callback, routed to the material being generated.
void ApplyTextureInput(ProceduralMaterial& material, uint32_t inputIndex, const KitImageRecord& request);
