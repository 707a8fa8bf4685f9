/*
 * Turns a batch of materials into one linked package and one rendering handle that they share.
 * Each usable material resets its UIDs to those of its package, pushes the package into the linker
 * and declares one shuffled output per texture; the linked bytes then back a reference-counted
 * ProctexData. While a package is pushed, the linker reports renamed UIDs through a callback that
 * finds its material in a file-level pointer, so only one batch may link at a time. A material
 * that fails is marked broken and the rest go on, while a failure of a shared step breaks all that
 * were still in the batch.
 */
#include "Runtime/Device/Textures/Procedural/ProctexLinking.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "Platform/Texgen/TexgenGraph.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Device/Textures/Procedural/ProctexArchive.h"
#include "Runtime/Device/Textures/Procedural/ProctexSystem.h"

namespace
{
// The material whose package is being pushed; read by the collision callback.
ProceduralMaterial* LinkingMaterial = nullptr;

// These two become constants when a material has a fixed size and seed, so PackProctexes accepts
// that the linked package may no longer list them as inputs.
bool IsFixedAtLinkInput(const ProctexInput& input)
{
    return input.name == "$outputsize" || input.name == "$randomseed";
}

// Formats without a case, ARGB32 among them, share code 0; for ARGB32 the channel order is settled
// by MakeChannelMapping instead.
uint32_t KitFormatCode(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatDXT1:
        return 1;
    case kTexFormatDXT5:
        return 17;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return 7;
    case kTexFormatETC_RGB4:
        return 11;
    default:
        return 0;
    }
}

void MarkAllBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
        m->SetFlag(kProctexFlagBroken);
}

std::string LinkCodeText(const char* format, int code)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, code);
    return text;
}

// Fills in each input's UID in the package from a handle on the package
// linked alone; false when that link failed.
bool ResolvePackageInputUIDs(ProceduralMaterial& material, const uint8_t* bytes, size_t size)
{
    // This context is separate from the batch's and has no collision callback, so linking the
    // package by itself cannot rename any UID of the batch.
    ProctexLinkerContext* context = nullptr;
    ProctexLinkerHandle* handle = nullptr;
    const uint8_t* linked = nullptr;
    size_t linkedSize = 0;
    const bool ok = ProctexLinker::CreateContext(&context, 65537, 19) == 0 && ProctexLinker::CreateHandle(&handle, context) == 0 &&
                    proctexLinkerHandlePushAssemblyMemory(handle, bytes, size) == 0 &&
                    proctexLinkerHandleLink(handle, &linked, &linkedSize) == 0;
    if (ok)
    {
        ProctexSystem* system = GetProctexSystem();
        ProctexHandle* rendering = nullptr;
        if (system != nullptr && proctexHandleInit(&rendering, system->GetContext(), linked, linkedSize, 0) == 0)
        {
            for (ProctexInput& input : material.GetInputs())
            {
                // Here internalIndex is the input's position in the package alone; PackProctexes
                // later overwrites it with the position in the batch's linked package.
                ProctexInputDesc desc{};
                if (ProctexRuntime::DescribeInput(rendering, input.internalIndex, &desc) == 0)
                    input.internalIdentifier = desc.uid;
            }
            ProctexRuntime::ReleaseHandle(rendering);
        }
    }
    if (handle != nullptr)
        ProctexLinker::ReleaseHandle(handle);
    if (context != nullptr)
        ProctexLinker::ReleaseContext(context);
    return ok;
}
} // namespace

// Builds the mapping in RGBA order first, each entry naming a source output, a channel of it and
// the pair f0, f1, and reorders it for the texture format at the end. The pairs stay 0 unless the
// flag is set. With the flag, a plain channel carries 0 and 1, and an inverted one 1 and 0.
ChannelMappingRecord MakeChannelMapping(const ProceduralTexture& t)
{
    const uint32_t u = t.GetLinkedUID();
    ProctexChannelEntry rgba[4];
    uint32_t flag = 0;
    if (t.GetUsageMode() == 3)
    {
        // Red, green and blue all read channel 1 and alpha reads channel 0, so two source channels
        // fill the four of the output.
        rgba[0] = rgba[1] = rgba[2] = {u, 1, 1.0f, 0.0f};
        rgba[3] = {u, 0, 0.0f, 1.0f};
        flag = 1;
    }
    else if (t.GetUsageMode() == 4)
    {
        rgba[0] = {u, 0, 0.0f, 1.0f};
        rgba[1] = {u, 1, 1.0f, 0.0f};
        rgba[2] = {u, 2, 0.0f, 1.0f};
        rgba[3] = {u, 3, 0.0f, 1.0f};
        flag = 1;
    }
    else
    {
        const uint32_t alphaUID = uint32_t(t.GetAlphaSourceUID());
        // The low half of the alpha source UID is the one valid in this link. Without a source, or
        // with a low half of 0, alpha comes from the texture's own output. With u = 5 and a
        // grayscale source 9, colour reads channels 0 to 2 of output 5 and alpha reads channel 0
        // of output 9.
        const uint32_t a = t.GetAlphaSource() != 0 && alphaUID != 0 ? alphaUID : u;
        rgba[0] = {u, 0, 0.0f, 0.0f};
        rgba[1] = {u, 1, 0.0f, 0.0f};
        rgba[2] = {u, 2, 0.0f, 0.0f};
        rgba[3] = {a, t.GetAlphaSourceIsGrayscale() ? 0u : 3u, 0.0f, 0.0f};
        if (t.GetAlphaSourceIsInverted())
        {
            flag = 1;
            // Setting the flag for alpha makes the pairs count for the colour channels too, so
            // they need 0 and 1 in place of the zeros above.
            for (int k = 0; k < 3; ++k)
            {
                rgba[k].f0 = 0.0f;
                rgba[k].f1 = 1.0f;
            }
            rgba[3].f0 = 1.0f;
            rgba[3].f1 = 0.0f;
        }
    }
    ChannelMappingRecord mapping{};
    if (t.GetTextureFormat() == kTexFormatARGB32)
    {
        // ARGB32 stores alpha first, so each colour entry moves up by one place.
        mapping.entries[0] = rgba[3];
        mapping.entries[1] = rgba[0];
        mapping.entries[2] = rgba[1];
        mapping.entries[3] = rgba[2];
    }
    else
        for (int k = 0; k < 4; ++k)
            mapping.entries[k] = rgba[k];
    mapping.flag = flag;
    return mapping;
}

// Declares a new output for each texture, with its channels arranged by MakeChannelMapping, and
// stops at the first linker error with that code. Textures before the failing one then already
// carry their new UIDs; the caller marks the material broken.
int ShuffleOutputs(ProctexLinkerHandle* handle, const std::vector<ProceduralTexture*>& textures, std::vector<ProctexInput>& inputs)
{
    for (ProceduralTexture* t : textures)
    {
        if (t == nullptr)
            continue;
        // The UID of the unshuffled output is kept because SetLinkedUID below replaces it, and
        // PackProctexes still needs it when selecting outputs. The mapping must also be built
        // before that replacement, as it reads the linked UID as its source.
        t->SetPreShuffleUID(t->GetLinkedUID());
        const ChannelMappingRecord mapping = MakeChannelMapping(*t);
        uint32_t uid = 0;
        const int result =
            ProctexLinker::DeclareShuffledOutput(handle, &uid, KitFormatCode(t->GetTextureFormat()), uint32_t(t->GetMipmaps()), 2, &mapping);
        if (result != 0)
            return result;
        t->SetLinkedUID(uid);
        // A texture that borrows its alpha depends on whatever changes the source texture. Each
        // input listed as altering the source, which is looked up by package UID in the high half,
        // is therefore listed as altering this texture too.
        if (t->GetAlphaSource() != 0)
            for (ProctexInput& input : inputs)
                if (input.alteredTexturesUID.count(uint32_t(t->GetAlphaSourceUID() >> 32)) != 0)
                    input.alteredTexturesUID.insert(t->GetPackageUID());
    }
    return 0;
}

// Called by the linker when a UID of the package being pushed is already taken. Matching goes by
// the package's own UIDs, which do not change, while the replacement goes into the linked ones.
// Outputs are searched to the end, since one output can be both a texture and the alpha source of
// several others.
void OnLinkerUIDCollision(uint32_t kind, uint32_t previous, uint32_t replacement)
{
    ProceduralMaterial* m = LinkingMaterial;
    if (m == nullptr)
        return;
    if (kind == 0)
    {
        for (ProceduralTexture* t : m->GetTextures())
        {
            if (t == nullptr)
                continue;
            if (t->GetPackageUID() == previous)
                t->SetLinkedUID(replacement);
            // The high half keeps the package UID and only the low half follows the rename: with
            // previous 7 and replacement 12, 0x0000000700000007 becomes 0x000000070000000C.
            if (uint32_t(t->GetAlphaSourceUID() >> 32) == previous)
                t->SetAlphaSourceUID((t->GetAlphaSourceUID() & 0xFFFFFFFF00000000ull) | replacement);
        }
    }
    else if (kind == 1)
    {
        for (ProctexInput& input : m->GetInputs())
            if (input.internalIdentifier == previous)
            {
                input.linkedIdentifier = replacement;
                break;
            }
    }
}

void PackProctexes(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    ProctexLinkerContext* context = nullptr;
    ProctexLinkerHandle* handle = nullptr;
    if (ProctexLinker::CreateContext(&context, 65537, 19) != 0 || ProctexLinker::SetCallback(context, 4, &OnLinkerUIDCollision) != 0 ||
        ProctexLinker::CreateHandle(&handle, context) != 0)
    {
        ErrorString("Failed to initialize proctex linker");
        MarkAllBroken(materials);
        if (context != nullptr)
            ProctexLinker::ReleaseContext(context);
        return;
    }
    // Nulling both pointers makes a second call harmless. The handle goes first because it was
    // created from the context.
    auto releaseLinker = [&]() {
        if (handle != nullptr)
            ProctexLinker::ReleaseHandle(handle);
        if (context != nullptr)
            ProctexLinker::ReleaseContext(context);
        handle = nullptr;
        context = nullptr;
    };
    std::vector<ProceduralMaterial*> linked;
    for (ProceduralMaterial* m : materials)
    {
        if (m->HasFlag(kProctexFlagBroken) || m->GetLoadingBehavior() == LoadingBehavior_BakedDiscard)
            continue;
        ProctexArchive* package = m->GetPackage();
        if (package == nullptr)
        {
            m->SetFlag(kProctexFlagBroken);
            continue;
        }
        // The collision callback fires while the package is pushed, so the material and its
        // starting UIDs must be in place before the push. Resetting them afterwards would wipe out
        // the renames.
        LinkingMaterial = m;
        for (ProceduralTexture* t : m->GetTextures())
            if (t != nullptr)
                t->SetLinkedUID(t->GetPackageUID());
        std::vector<ProctexInput>& inputs = m->GetInputs();
        // An identifier of 0 on the first input stands for all inputs not being resolved yet, so
        // the extra link is done only when it is needed.
        if (!inputs.empty() && inputs[0].internalIdentifier == 0 &&
            !ResolvePackageInputUIDs(*m, package->GetPackageData(), package->GetPackageSize()))
        {
            ErrorStringObject("Failed to initialize proctex linker", m->GetInstanceID());
            m->SetFlag(kProctexFlagBroken);
            continue;
        }
        for (ProctexInput& input : inputs)
            input.linkedIdentifier = input.internalIdentifier;
        // Copies the package UID from the high half into the low half, which undoes renames left
        // by an earlier link: 0x000000070000000C becomes 0x0000000700000007.
        for (ProceduralTexture* t : m->GetTextures())
            if (t != nullptr)
                t->SetAlphaSourceUID((t->GetAlphaSourceUID() & 0xFFFFFFFF00000000ull) | (t->GetAlphaSourceUID() >> 32));
        const std::string& name = m->GetPrototypeName();
        // One push serves all the different prototypes of a package, but a second material of the
        // same prototype needs its own copy of the graph. For materials of prototypes A, B and A
        // from one package, the first A pushes, B reuses that push, and the second A pushes again
        // and gets renamed UIDs.
        if (!package->m_LinkPushed || package->m_PushedPrototypes.count(name) != 0)
        {
            if (proctexLinkerHandlePushAssemblyMemory(handle, package->GetPackageData(), package->GetPackageSize()) != 0)
            {
                ErrorStringObject("Failed to pack proctex (proctexLinkerHandlePushAssemblyMemory)", m->GetInstanceID());
                m->SetFlag(kProctexFlagBroken);
                package->m_PushedPrototypes.insert(name);
                continue;
            }
            package->m_LinkPushed = true;
        }
        package->m_PushedPrototypes.insert(name);
        const int code = ShuffleOutputs(handle, m->GetTextures(), inputs);
        if (code != 0)
        {
            ErrorString(LinkCodeText("Failed to pack proctex (ShuffleOutputs, %d)", code).c_str());
            m->SetFlag(kProctexFlagBroken);
            continue;
        }
        // The constants have to be set before the link, and under the linked identifier, since the
        // push may have renamed the input.
        if (m->HasFlag(kProctexFlagFixedSizeAndSeed))
            for (const ProctexInput& input : inputs)
                if (IsFixedAtLinkInput(input))
                {
                    int32_t values[4];
                    for (int k = 0; k < 4; ++k)
                        values[k] = int32_t(Texgen::ClampToInt(input.value.scalar[k], INT32_MIN, INT32_MAX));
                    if (ProctexLinker::SetConstantInput(handle, input.linkedIdentifier, values) != 0)
                        break;
                }
        linked.push_back(m);
    }
    LinkingMaterial = nullptr;
    // The push records live on the packages and outlast this linker. Left set, they would make the
    // next batch skip a push into its own, empty handle.
    auto resetPushes = [&]() {
        for (ProceduralMaterial* m : materials)
            if (ProctexArchive* package = m->GetPackage())
            {
                package->m_LinkPushed = false;
                package->m_PushedPrototypes.clear();
            }
    };
    if (!linked.empty() && proctexLinkerHandleSelectOutputs(handle, 2, 0) != 0)
    {
        ErrorString("Failed to pack proctexes (proctexLinkerHandleSelectOutputs)");
        MarkAllBroken(linked);
        resetPushes();
        releaseLinker();
        return;
    }
    // Walking backwards lets a failed material be erased without moving the entries still to be
    // visited.
    for (size_t i = linked.size(); i-- > 0;)
        for (ProceduralTexture* t : linked[i]->GetTextures())
        {
            if (t == nullptr)
                continue;
            const int code = proctexLinkerHandleSelectOutputs(handle, 1, t->GetPreShuffleUID());
            if (code != 0)
            {
                ErrorString(LinkCodeText("Failed to pack proctex (Proctex_Linker_Select_Select, %d)", code).c_str());
                linked[i]->SetFlag(kProctexFlagBroken);
                linked.erase(linked.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    if (linked.empty())
    {
        resetPushes();
        releaseLinker();
        return;
    }
    void* memory = AllocateWithLabel(sizeof(ProctexData), 32, kMemProctex, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Could not allocate memory for Proctex data (PackProctexes)");
        MarkAllBroken(linked);
        resetPushes();
        releaseLinker();
        return;
    }
    ProctexData* data = new (memory) ProctexData();
    // Bytes lent by the package stay with it; only a private copy is freed here. The object was
    // built with placement new, so its destructor is called by hand.
    auto freeData = [&]() {
        if (data->linkedBytes != nullptr && !data->bytesFromPackage)
            VELKO_FREE(kMemProctex, data->linkedBytes);
        data->~ProctexData();
        VELKO_FREE(kMemProctex, memory);
    };
    ProceduralMaterial* first = linked.front();
    ProctexArchive* firstPackage = first->GetPackage();
    // Linked bytes can be kept on the package only when they describe a single material; a batch
    // result mixes several.
    const bool alone = linked.size() == 1 && first->HasFlag(kProctexFlagKeepLinkedData);
    const std::string& prototype = first->GetPrototypeName();
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // When the package already has bytes for this prototype, the link is skipped and bytes stays
    // null. That is no danger to the copy further down: it runs only for a batch or after a failed
    // save, and in both cases the link has run.
    if (!(alone && firstPackage->HasLinkedData(prototype)) && proctexLinkerHandleLink(handle, &bytes, &size) != 0)
    {
        ErrorStringObject("Failed to pack proctexes (proctexLinkerHandleLink)", first->GetInstanceID());
        MarkAllBroken(linked);
        freeData();
        resetPushes();
        releaseLinker();
        return;
    }
    bool privateCopy = !alone;
    if (alone)
    {
        if (!firstPackage->HasLinkedData(prototype) && !firstPackage->SaveLinkedData(prototype, bytes, size))
        {
            char text[256];
            std::snprintf(text, sizeof(text), "Failed to save SBSBIN data for material %s", first->GetName());
            WarningStringObject(text, first->GetInstanceID());
            privateCopy = true;
        }
        else
        {
            data->linkedBytes = firstPackage->GetLinkedData(prototype);
            data->linkedSize = firstPackage->GetLinkedSize(prototype);
            data->bytesFromPackage = true;
        }
    }
    if (privateCopy)
    {
        data->linkedBytes = static_cast<uint8_t*>(AllocateWithLabel(size, 32, kMemProctex, kAllocateOptionsAllowFailure, __FILE__, __LINE__));
        if (data->linkedBytes == nullptr)
        {
            ErrorString("Could not allocate memory for Proctex linked data");
            MarkAllBroken(linked);
            freeData();
            resetPushes();
            releaseLinker();
            return;
        }
        std::memcpy(data->linkedBytes, bytes, size);
        data->linkedSize = size;
    }
    // By now the linked bytes are in the package or in the private copy, so the linker that
    // produced them can go.
    resetPushes();
    releaseLinker();
    ProctexSystem* system = GetProctexSystem();
    if (system == nullptr || proctexHandleInit(&data->handle, system->GetContext(), data->linkedBytes, data->linkedSize, 0) != 0)
    {
        ErrorStringObject("Failed to pack proctexes (proctexHandleInit)", first->GetInstanceID());
        MarkAllBroken(linked);
        freeData();
        return;
    }
    for (ProceduralMaterial* m : linked)
    {
        bool failed = false;
        for (ProctexInput& input : m->GetInputs())
        {
            // The all-ones index means not found. The search walks the linked package's inputs
            // until the UID matches or DescribeInput reports an error, which marks the end of the
            // list.
            input.internalIndex = 0xFFFFFFFFu;
            ProctexInputDesc desc{};
            for (uint32_t index = 0; ProctexRuntime::DescribeInput(data->handle, index, &desc) == 0; ++index)
                if (desc.uid == input.linkedIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            if (input.internalIndex == 0xFFFFFFFFu && !(m->HasFlag(kProctexFlagFixedSizeAndSeed) && IsFixedAtLinkInput(input)))
                failed = true;
        }
        if (failed)
        {
            ErrorStringObject("Failed to pack proctexes (ProctexInputDesc)", m->GetInstanceID());
            m->SetFlag(kProctexFlagBroken);
            continue;
        }
        // The count is the number of materials sharing this data. A material whose inputs could
        // not be matched takes no share.
        ++data->useCount;
        m->SetProctexData(data);
    }
    // No material took the data, so nothing else would ever release the handle or the bytes.
    if (data->useCount == 0)
    {
        ProctexRuntime::ReleaseHandle(data->handle);
        freeData();
    }
}
