/*
 * Holds a material whose textures are computed at run time, and drives that computation. Waking
 * resolves stored references into plain pointers, kept in m_TextureObjects at the same indices as
 * m_Textures, and queues the material with the proctex system unless its loading behaviour waits
 * for a request. Generation then pushes altered inputs and the outputs they touch to the runtime,
 * leaving out textures found in the cache. Cleanup takes the material out of the system before its
 * data is released, because a worker may be using it. Clones share textures until their first
 * rebuild gives them their own.
 */
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"

#include <algorithm>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"

// Types 4, 8, 9 and 10 have the same counts as 0 to 3 and are the ones IsProctexIntegerType lists,
// so both functions must change together. Types outside the table, such as the texture type 5,
// count zero components.
int ProctexValueComponentCount(int internalType)
{
    switch (internalType)
    {
    case 0:
    case 4:
        return 1;
    case 1:
    case 8:
        return 2;
    case 2:
    case 9:
        return 3;
    case 3:
    case 10:
        return 4;
    default:
        return 0;
    }
}

bool IsProctexIntegerType(int internalType)
{
    return internalType == 4 || internalType == 8 || internalType == 9 || internalType == 10;
}

template <class TransferFunction> void ProctexValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    TRANSFER(texture);
}

template <class TransferFunction> void ProctexEnumItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(value);
    TRANSFER(text);
}

template <class TransferFunction> void ProctexInput::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(label);
    TRANSFER(group);
    TRANSFER(type);
    TRANSFER(value);
    TRANSFER(internalType);
    TRANSFER(internalIndex);
    TRANSFER(internalIdentifier);
    TRANSFER(componentLabels);
    TRANSFER(minimum);
    TRANSFER(maximum);
    TRANSFER(step);
    TRANSFER(flags);
    TRANSFER(alteredTexturesUID);
    TRANSFER(enumValues);
    if constexpr (TransferFunction::IsReading())
    {
        // A loaded input is new to the runtime, so it must be pushed in the first generation, and
        // an old hint request is dropped. linkedIdentifier is not stored and restarts from the
        // internal one.
        flags = (flags & ~(kInputHintRequested | kInputMustPush)) | kInputMustPush;
        linkedIdentifier = internalIdentifier;
    }
}

template <class TransferFunction> void ProctexHash128::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                           "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(bytes[i], kNames[i]);
}

template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Data up to version 2 has one size for both edges: a maximum of 512 loads as 512 x 512.
    bool oldSize = false;
    if constexpr (TransferFunction::IsSafeBinaryRead())
        oldSize = transfer.IsVersionSmallerOrEqual(2);
    if (oldSize)
    {
        int32_t maximum = 0;
        transfer.Transfer(maximum, "m_MaximumSize");
        m_Width = m_Height = maximum;
    }
    else
    {
        TRANSFER(m_Width);
        TRANSFER(m_Height);
    }
    TRANSFER(m_GenerateMipmaps);
    // Data without this property gets mipmaps switched on.
    if constexpr (TransferFunction::IsSafeBinaryRead())
        if (!transfer.DidReadLastProperty())
            m_GenerateMipmaps = true;
    transfer.Align();
    TRANSFER(m_Textures);
    uint32_t flags = GetFlags();
    transfer.Transfer(flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
    {
        // Older data keeps the loading behaviour in these flag bits. They only serve as a default:
        // the m_LoadingBehavior transfer below overwrites the value when the data has that field.
        m_LoadingBehavior = int32_t(flags & kProctexFlagLegacyLoading);
        flags &= ~(kProctexFlagLegacyLoading | kProctexFlagInputChanged);
        SetFlags(flags);
    }
    else
        ClearFlag(kProctexFlagInputChanged);
    TRANSFER(m_LoadingBehavior);
    TRANSFER(m_ProctexPackage);
    TRANSFER(m_Inputs);
    TRANSFER(m_PrototypeName);
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    TRANSFER(m_AnimationUpdateRate);
    TRANSFER(m_Hash);
}

ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    if (ProctexSystem* system = GetProctexSystem())
        m_LoadEpoch = system->GetLoadEpoch();
}

ProceduralMaterial::~ProceduralMaterial()
{
    FreeTextureInputs();
}

void ProceduralMaterial::FreeTextureInputs()
{
    for (TextureInput& input : m_TextureInputs)
    {
        delete input.record;
        delete input.image;
        if (input.buffer16 != nullptr)
            VELKO_FREE(kMemProctex, input.buffer16);
    }
    m_TextureInputs.clear();
}

void ProceduralMaterial::QueueClassRegistration()
{
    RegisterClassCallbacks_ProceduralMaterial();
}

ProceduralMaterial* ProceduralMaterial::CreateProceduralMaterialObject(AwakeFromLoadMode mode)
{
    ProceduralMaterial* m = static_cast<ProceduralMaterial*>(Object::Produce(ClassID::ProceduralMaterial, 0, kMemBaseObject));
    if (m == nullptr)
        return nullptr;
    m->Reset();
    // Waking finds no textures yet and marks the object broken; Clone writes the flags afresh and
    // resolves again once it has copied the fields.
    m->AwakeAfterLoad(mode);
    return m;
}

void ProceduralMaterial::SetPackage(ProctexArchive* archive)
{
    m_ProctexPackage = PPtr<ProctexArchive>(archive);
    m_Package = archive;
}

void ProceduralMaterial::ForgetTexture(const ProceduralTexture* texture)
{
    // The slot is emptied, not removed, because cleanup matches it with m_Textures by index.
    for (ProceduralTexture*& t : m_TextureObjects)
        if (t == texture)
            t = nullptr;
}

ProctexHandle* ProceduralMaterial::GetProctexHandle() const
{
    ProctexData* data = GetProctexData();
    return data != nullptr ? data->handle : nullptr;
}

void ProceduralMaterial::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Order matters: ResolveAlphaSources searches the pointers that ResolveReferences has just
    // filled in.
    ResolveReferences();
    ResolveAlphaSources();
    ProctexSystem* system = GetProctexSystem();
    if (system == nullptr)
        return;
    // These two behaviours wait for a request, such as RebuildTextures, instead of generating on
    // load.
    if (m_LoadingBehavior != LoadingBehavior_None && m_LoadingBehavior != LoadingBehavior_CacheOnRequest)
        system->QueueProctex(this);
    system->AddAnimatedMaterial(this);
}

// Removal from the system comes first, so no worker still uses the data when it is released. A
// texture is told to forget its material only if the object table still gives the same pointer for
// its ID, because the stored pointer may belong to a texture destroyed meanwhile.
void ProceduralMaterial::CleanupBeforeDestroy()
{
    // The worker may look objects up while the removal waits for it.
    UnlockObjectCreation();
    if (ProctexSystem* system = GetProctexSystem())
        system->RemoveMaterial(this);
    LockObjectCreation();
    ReleaseProctexData();
    // Textures outliving their material must not reach it afterwards.
    for (size_t j = 0; j < m_TextureObjects.size() && j < m_Textures.size(); ++j)
        if (m_TextureObjects[j] != nullptr && Object::IDToPointerLocked(m_Textures[j].GetInstanceID(), 1) == m_TextureObjects[j])
            m_TextureObjects[j]->ForgetMaterial(this);
    Super::CleanupBeforeDestroy();
}

void ProceduralMaterial::ReleaseProctexData()
{
    ProctexData* data = GetProctexData();
    if (data == nullptr)
        return;
    // The data can be shared by materials: with a useCount of 3 this material only drops it to 2,
    // and the last user frees it.
    if (data->useCount <= 1)
    {
        if (data->handle != nullptr)
            ProctexRuntime::ReleaseHandle(data->handle);
        // Bytes kept by the package stay in its store.
        if (data->linkedBytes != nullptr && !data->bytesFromPackage)
            VELKO_FREE(kMemProctex, data->linkedBytes);
        data->~ProctexData();
        VELKO_FREE(kMemProctex, data);
    }
    else
        --data->useCount;
    SetProctexData(nullptr);
    // A later handle knows none of the current values, so they all have to be sent again.
    for (ProctexInput& input : m_Inputs)
        input.flags |= kInputMustPush;
}

void ProceduralMaterial::ResolveReferences()
{
    if (m_Textures.empty())
    {
        SetFlag(kProctexFlagBroken);
        return;
    }
    m_Package = m_ProctexPackage.Get();
    if (m_Package == nullptr)
    {
        m_ProctexPackage = PPtr<ProctexArchive>();
        // Baked textures can do without a package, so only the other behaviours break here.
        if (m_LoadingBehavior != LoadingBehavior_BakedDiscard)
        {
            SetFlag(kProctexFlagBroken);
            return;
        }
    }
    // k counts texture inputs alone: for types 0, 5, 4, 5 the slots 0 and 1 belong to inputs 1 and
    // 3. Slots from an earlier call are reused, so at most one is added per step.
    size_t k = 0;
    for (ProctexInput& input : m_Inputs)
    {
        if (input.internalType != 5)
            continue;
        if (m_TextureInputs.size() <= k)
        {
            TextureInput record;
            record.record = new KitImageRecord();
            std::memset(record.record, 0, sizeof(KitImageRecord));
            m_TextureInputs.push_back(record);
        }
        m_TextureInputs[k].source = input.value.texture.Get();
        if (m_TextureInputs[k].source == nullptr)
            input.value.texture = PPtr<Texture2D>();
        ++k;
    }
    // Indices must match m_Textures; new slots start as null, and after a missing texture the
    // later new ones stay so.
    m_TextureObjects.resize(m_Textures.size(), nullptr);
    for (size_t j = 0; j < m_Textures.size(); ++j)
    {
        ProceduralTexture* texture = m_Textures[j].Get();
        if (texture == nullptr)
        {
            m_Textures[j] = PPtr<ProceduralTexture>();
            SetFlag(kProctexFlagBroken);
            break;
        }
        m_TextureObjects[j] = texture;
        texture->SetOwnerMaterial(this);
    }
}

void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTexture* t : m_TextureObjects)
    {
        if (t == nullptr || t->GetAlphaSource() == 0 || (t->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* u : m_TextureObjects)
            if (u != nullptr && u->GetType() == t->GetAlphaSource())
            {
                // Upper half from the source, lower half kept: 0x0000000700000002 and
                // 0x0000000000000005 give 0x0000000700000005.
                t->SetAlphaSourceUID((u->GetProctexTextureUID() & 0xFFFFFFFF00000000ull) | (t->GetAlphaSourceUID() & 0xFFFFFFFFull));
                break;
            }
    }
}

// Gives this material textures of its own in place of those shared with its original. A texture
// that is missing or cannot be cloned becomes a null reference, and ResolveReferences then marks
// the material broken.
void ProceduralMaterial::Reinitialize()
{
    ClearFlag(kProctexFlagNeedsReinit);
    if (IsWorldPlaying() && m_LoadingBehavior == LoadingBehavior_BakedDiscard)
        return;
    for (PPtr<ProceduralTexture>& ref : m_Textures)
    {
        ProceduralTexture* source = ref.Get();
        ProceduralTexture* clone = source != nullptr ? ProceduralTexture::CloneForMaterial(*source, this) : nullptr;
        ref = PPtr<ProceduralTexture>(clone);
    }
    m_TextureObjects.clear();
    for (ProctexInput& input : m_Inputs)
        input.flags |= kInputMustPush;
    ResolveReferences();
    if (m_LoadingBehavior == LoadingBehavior_None || m_LoadingBehavior == LoadingBehavior_CacheOnRequest)
        SetFlag(kProctexFlagGenerateAfterLink);
}

void ProceduralMaterial::RebuildTextures()
{
    if (HasFlag(kProctexFlagNeedsReinit))
        Reinitialize();
    if (IsWorldPlaying() && m_LoadingBehavior == LoadingBehavior_BakedDiscard)
        return;
    if (ProctexSystem* system = GetProctexSystem())
        system->QueueProctex(this);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* copy = CreateProceduralMaterialObject(kAwakeCreatedFromCode);
    if (copy == nullptr)
        return nullptr;
    copy->m_ProctexPackage = m_ProctexPackage;
    copy->m_PrototypeName = m_PrototypeName;
    copy->m_Width = m_Width;
    copy->m_Height = m_Height;
    copy->m_Textures = m_Textures;
    copy->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        MutexAutoLock lock(GetProctexMutex());
        copy->m_Inputs = m_Inputs;
    }
    copy->m_LoadingBehavior = m_LoadingBehavior;
    // NeedsReinit makes the first RebuildTextures replace the shared textures; the fixed size and
    // seed bit is not inherited.
    copy->SetFlags((GetFlags() & ~(kProctexFlagNeedsReinit | kProctexFlagFixedSizeAndSeed | kProctexFlagKeepLinkedData)) |
                   kProctexFlagNeedsReinit | kProctexFlagKeepLinkedData);
    copy->ResolveReferences();
    return copy;
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    std::vector<Object*> materials;
    Object::FindAllObjectsOfType(ClassID::ProceduralMaterial, &materials, false);
    ProctexSystem* system = GetProctexSystem();
    if (materials.empty() || system == nullptr)
        return;
    system->WaitForLoadEpoch();
    for (Object* object : materials)
    {
        ProceduralMaterial* m = static_cast<ProceduralMaterial*>(object);
        // Unloading can veto the reload: one texture that is missing or neither baked nor
        // generated keeps the whole material from being reloaded, even if its other textures have
        // been unloaded.
        bool ok = reload;
        if (unload)
            for (PPtr<ProceduralTexture>& ref : m->m_Textures)
            {
                ProceduralTexture* t = ref.Get();
                if (t != nullptr && (t->GetUploadState() == kProctexUploadBaked || t->GetUploadState() == kProctexUploadGenerated))
                {
                    t->ForgetUploadedDescription();
                    t->UnloadFromDevice(false);
                }
                else
                    ok = false;
            }
        if (ok && reload)
        {
            // RebuildTextures does nothing for this behaviour while the world plays, so the
            // textures are reloaded one by one.
            if (m->m_LoadingBehavior == LoadingBehavior_BakedDiscard)
            {
                for (PPtr<ProceduralTexture>& ref : m->m_Textures)
                    if (ProceduralTexture* t = ref.Get())
                        t->ReloadToDevice();
            }
            else
                m->RebuildTextures();
        }
    }
    system->WaitForLoadEpoch();
}

// Returns false only when no computation was needed after the pushes; a broken or fully cached
// material returns true early. Values are pushed before hints, and within each pass inputs come
// before outputs, since altered inputs decide which outputs are listed.
bool ProceduralMaterial::StartGeneration(ProctexOutputList& outputs)
{
    if (HasFlag(kProctexFlagBroken))
        return true;
    std::set<uint32_t> fromCache;
    if (ReadCachedTextures(fromCache))
        return true;
    ProctexSystem* system = GetProctexSystem();
    if (system != nullptr)
        system->ApplyBudgetForCurrentJob();
    std::set<uint32_t> altered;
    bool changed = false;
    ApplyInputs(changed, false, altered);
    // A readable material requests all its outputs even if no input changed, apart from those read
    // from the cache.
    if (HasFlag(kProctexFlagReadable))
        for (ProceduralTexture* t : m_TextureObjects)
            if (t != nullptr)
                altered.insert(t->GetPackageUID());
    ApplyOutputs(changed, false, altered, fromCache);
    ApplyInputs(changed, true, altered);
    ApplyOutputs(changed, true, altered, fromCache);
    ProctexHandle* handle = GetProctexHandle();
    if (HasFlag(kProctexFlagReadable) || changed)
    {
        if (ProctexRuntime::StartComputation(handle, 0) != 0)
            ErrorStringObject("Failed to start proctex computation", GetInstanceID());
        ProctexRuntime::EndPushes(handle);
        WriteCachedTextures(outputs, fromCache);
        return true;
    }
    ProctexRuntime::EndPushes(handle);
    return false;
}

void ProceduralMaterial::ApplyOutputs(bool& changed, bool hintPass, std::set<uint32_t>& altered, const std::set<uint32_t>& fromCache)
{
    // A texture with no width yet needs an output even if no input changed. This is checked in the
    // value pass alone.
    if (!hintPass)
        for (ProceduralTexture* t : m_TextureObjects)
            if (t != nullptr && t->GetWidth() == 0)
            {
                altered.insert(t->GetPackageUID());
                changed = true;
            }
    ProctexSystem* system = GetProctexSystem();
    if (system == nullptr)
        return;
    std::map<uint32_t, ProceduralTexture*>& outputMap = system->GetOutputMap();
    outputMap.clear();
    std::vector<uint32_t> list;
    for (ProceduralTexture* t : m_TextureObjects)
        if (t != nullptr && altered.count(t->GetPackageUID()) != 0 && fromCache.count(t->GetPackageUID()) == 0)
        {
            outputMap[t->GetLinkedUID()] = t;
            list.push_back(t->GetLinkedUID());
        }
    // With UIDs 7 and 9 altered and both in the cache, the list is empty; clearing changed then
    // lets StartGeneration skip the computation unless the material is readable.
    if (list.empty())
    {
        altered.clear();
        changed = false;
        return;
    }
    if (ProctexRuntime::PushOutputs(GetProctexHandle(), hintPass ? kProctexOutputsHint : kProctexOutputsValue, list.data(),
                                    uint32_t(list.size()), 0) != 0)
        ErrorStringObject("Failed to apply proctex texture outputs", GetInstanceID());
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
VELKO_IMPLEMENT_CLASS(ProceduralMaterial)
