/*
 * Plays recorded rendering commands back from a byte stream and keeps lists of such buffers for
 * camera and light events. Execute walks the stream: a 4-byte id, a payload of fixed size, for
 * draws of meshes and procedural geometry a property block, then padding to 4 bytes. Textures go
 * through ResolveTexture, which also searches m_TemporaryTextures, the list that the get and
 * release commands fill and empty. Device matrices, render targets and the pass stencil switch are
 * saved before the first command and restored after the last. The event lists hold one reference
 * for each entry.
 */
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
// Fixed payload sizes; the draw-mesh and procedural commands are followed by
// a property block of 16 bytes per entry and 4 per value word.
constexpr size_t kCommandPayloadSize[kRenderCommandCount] = {12, 84, 92, 104, 12, 112, 32, 28, 32, 4, 8, 20, 68, 16};
// Where the entry and word counts of the property block sit.
constexpr size_t kPropertyCountsAt[kRenderCommandCount] = {0, 76, 84, 92, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Built-in texture types the command buffer resolves itself.
constexpr int32_t kBuiltinCurrentActive = 1, kBuiltinCameraTarget = 2;

// Reads a little-endian value at an offset known to lie inside the stream.
template <class T> T ReadCommandValue(const uint8_t* data, size_t offset)
{
    // Copying the bytes works at any offset, where reading through a cast pointer would need the
    // offset aligned for T.
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

// Rounds up to a multiple of `alignment`, which must be a power of two for the mask to work: with
// 4, 13 becomes 16 and 16 stays 16.
size_t AlignCommandOffset(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

// The stream names objects by instance ID, and they are looked up each time a command runs. ID 0,
// an ID without an object and an object of another class give null.
template <class T> T* CommandObject(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<T>() ? static_cast<T*>(object) : nullptr;
}

// Zero or less gives 0, 1 to 16 bits give 1, and more gives 2, so 24 bits become format 2.
int DepthFormatFromBits(int32_t bits)
{
    return bits <= 0 ? 0 : (bits <= 16 ? 1 : 2);
}

// The property block after a draw command: entries laid out as the device
// applies them, each checked to lie inside the value words. False when an
// entry points outside them.
bool ReadPropertyBlock(const uint8_t* data, size_t at, uint32_t entries, uint32_t words, PropertyBlock& out)
{
    // No block is a valid block; `out` stays as the caller made it.
    if (entries == 0 || words == 0)
        return true;
    // The caller has checked that the entries and the words after them lie inside the stream.
    std::vector<PropertyBlock::Property> properties(entries);
    std::memcpy(properties.data(), data + at, size_t(entries) * sizeof(PropertyBlock::Property));
    for (const PropertyBlock::Property& p : properties)
    {
        // A texture entry takes two words, the 8 bytes of a pointer; a value takes rows x cols x
        // array size. A 4x4 matrix at offset 4 thus needs at least 20 words. The sum with the
        // offset is made in 64 bits so that it cannot wrap past the check, and a size of zero is
        // refused.
        const int64_t size = p.texDim != 0 ? 2 : int64_t(p.rows) * int64_t(p.cols) * int64_t(p.arraySize);
        if (p.offset < 0 || p.arraySize < 0 || size <= 0 || int64_t(p.offset) + size > int64_t(words))
            return false;
    }
    std::vector<float> values(words);
    std::memcpy(values.data(), data + at + size_t(entries) * sizeof(PropertyBlock::Property), size_t(words) * 4);
    // Nothing is added until all entries have passed, so a refused block leaves `out` unchanged.
    out = PropertyBlock();
    for (const PropertyBlock::Property& p : properties)
    {
        if (p.texDim != 0)
        {
            // The pointer's bits lie across two float words, so they are copied out as bytes and
            // not converted as numbers.
            const void* texture = nullptr;
            std::memcpy(&texture, values.data() + p.offset, sizeof(texture));
            out.AddTexture(p.name, p.texDim, texture);
        }
        else
            out.AddProperty(p.name, values.data() + p.offset, p.rows, p.cols, p.arraySize);
    }
    return true;
}

// The pass count of a material that can draw, or -1.
int DrawablePassCount(Velko::Material* material)
{
    // -1 means there is nothing to draw with, while 0 is a subshader without passes. Callers test
    // for a negative count before they check the pass index.
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->m_SubShaders.empty())
        return -1;
    return int(runtime->GetActiveSubShader().m_Passes.size());
}

// -1 draws every pass; anything else outside the passes is reported.
bool CheckCommandPass(int pass, int passCount, const char* commandName)
{
    // With two passes, -1, 0 and 1 are accepted; 2 or -2 is reported and the command draws
    // nothing.
    if (pass >= -1 && pass < passCount)
        return true;
    char message[128];
    std::snprintf(message, sizeof(message), "RenderingCommandBuffer: invalid pass index %i in %s", pass, commandName);
    ReportMessageOnce(message, kScriptingError, 0);
    return false;
}

// Sets each pass of the range up in turn and draws with its channels,
// applying the command's values first.
template <class Draw> void DrawPasses(Velko::Material& material, int pass, int passCount, const PropertyBlock& block, Draw draw)
{
    GfxDevice& device = GetGfxDevice();
    // With three passes, -1 runs 0, 1 and 2, while 1 runs that pass alone. A pass that SetPass
    // gives no bindings for is left out.
    for (int p = pass < 0 ? 0 : pass; p < (pass < 0 ? passCount : pass + 1); ++p)
        if (const Tintwork::ChannelBindings* bindings = material.SetPass(p, GetGlobalShaderState()))
        {
            ChannelAssigns channels;
            ChannelAssignsFromBindings(*bindings, channels);
            // The command's values go in after SetPass, so that they override what the material
            // set for the pass.
            if (!block.IsEmpty())
                device.ApplyBufferedShaderValues(block);
            draw(channels);
        }
}
} // namespace

RenderingCommandBuffer::RenderingCommandBuffer(std::string name) : m_Name(std::move(name)) {}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    // Textures that no release command gave back are returned here, so they do not outlive the
    // buffer's record of them.
    ReleaseTemporaryTextures();
}

// fetch_sub returns the count before the decrement, so 1 marks the last reference. The
// acquire-release order makes the other threads' writes to the buffer visible before it is
// deleted. The buffer must come from new, and a caller must not touch it after giving up its
// reference.
void RenderingCommandBuffer::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void RenderingCommandBuffer::ReleaseTemporaryTextures()
{
    for (const TemporaryTexture& entry : m_TemporaryTextures)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), entry.texture);
    // The entries go with their textures, so a second call gives nothing back twice.
    m_TemporaryTextures.clear();
}

// Finds a texture named in one of three ways: a built-in type from 1 to 14 is tried first, then a
// temporary's name ID, and with -1 for that name the instance ID. True with a null texture is a
// valid answer that target commands take as the back buffer. False means that a warning was
// reported and the command should be dropped.
bool RenderingCommandBuffer::ResolveTexture(int32_t reference, int32_t builtinType, int32_t temporaryNameID, const char* commandName,
                                            RenderTexture*& texture)
{
    if (builtinType >= 1 && builtinType <= 14)
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        // Without a current camera, the active texture is the one built-in type that can still be
        // looked up.
        RenderTexture* found = nullptr;
        if (camera != nullptr)
            found = camera->GetBuiltinRenderTexture(builtinType);
        else if (builtinType == kBuiltinCurrentActive)
            found = RenderTexture::GetActive();
        // The active texture and the camera's target always resolve: none
        // there is the back buffer.
        if (found != nullptr || builtinType == kBuiltinCurrentActive || builtinType == kBuiltinCameraTarget)
        {
            texture = found;
            return true;
        }
        char message[512];
        std::snprintf(message, sizeof(message), "CommandBuffer: built-in render texture type %i not found while executing %s (%s)", int(builtinType),
                      m_Name.c_str(), commandName);
        ReportMessageOnce(message, kWarningMode, 0);
        return false;
    }
    if (temporaryNameID == -1)
    {
        // This succeeds even when the ID is no render texture. Blit relies on that null to try the
        // reference as a plain texture.
        texture = CommandObject<RenderTexture>(reference);
        return true;
    }
    // The first entry with the name wins, so of two temporaries under one name the one nearer the
    // front is used.
    auto it = std::find_if(m_TemporaryTextures.begin(), m_TemporaryTextures.end(),
                           [&](const TemporaryTexture& entry) { return entry.nameID == temporaryNameID; });
    if (it == m_TemporaryTextures.end() || it->texture == nullptr)
    {
        // The name object serves to turn the ID back into text for the message.
        FastPropertyName name;
        name.index = temporaryNameID;
        char message[512];
        std::snprintf(message, sizeof(message), "CommandBuffer: temporary render texture %s not found while executing %s (%s)", name.GetName(),
                      m_Name.c_str(), commandName);
        ReportMessageOnce(message, kWarningMode, 0);
        return false;
    }
    texture = it->texture;
    return true;
}

// Runs the commands in stream order. After the state is saved there is no return from the loop,
// just breaks, so the restoring code at the end is reached even when the stream is cut short or
// holds an unknown command.
void RenderingCommandBuffer::Execute()
{
    if (m_Commands.empty())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const Matrix4x4f world = device->GetWorldMatrix(), view = device->GetViewMatrix(), projection = device->GetProjectionMatrix();
    RenderTexture* savedTarget = RenderTexture::GetActive();
    // A buffer run while one face or mip of a texture is bound returns to it.
    const int savedMip = device->GetActiveMipLevel(), savedFace = device->GetActiveCubeFace();
    // The count is clamped to the eight slots of the array below.
    const int savedColorCount = std::clamp(device->GetActiveRenderColorSurfaceCount(), 0, 8);
    RenderSurfaceHandle savedColors[8] = {};
    for (int i = 0; i < savedColorCount; ++i)
        savedColors[i] = device->GetActiveRenderColorSurface(i);
    const RenderSurfaceHandle savedDepth = device->GetActiveRenderDepthSurface();
    // Set by the commands that may bind another target; while it stays false the restore at the
    // end leaves the targets alone.
    bool targetChanged = false;
    // Passes a buffer draws keep their own stencil state, even inside a loop
    // that drives the stencil itself.
    const bool savedPassStencil = Tintwork::IsPassStencilEnabled();
    Tintwork::SetPassStencilEnabled(true);
    // Global properties are not saved: what the commands set here stays set after the buffer has
    // run.
    Tintwork::PropertySheet& globals = GetGlobalProperties();
    const uint8_t* data = m_Commands.data();
    const size_t size = m_Commands.size();
    // The count itself is no valid id, so in the message below it stands for no command before
    // this one.
    uint32_t previous = kRenderCommandCount;
    size_t offset = 0;
    // A tail shorter than an id ends the walk.
    while (offset + 4 <= size)
    {
        const uint32_t id = ReadCommandValue<uint32_t>(data, offset);
        // The size of an unknown command is not known either, so the next one cannot be found and
        // the walk stops.
        if (id >= kRenderCommandCount)
        {
            char message[256];
            std::snprintf(message, sizeof(message), "Unknown RenderingCommandBuffer command: %u (previous command: %u) in %s", id, previous,
                          m_Name.c_str());
            ReportMessageOnce(message, kScriptingError, 0);
            break;
        }
        // The indirect draw's payload starts at a multiple of 8, which puts its 8-byte buffer ID
        // on such a boundary too: an id at offset 8 ends at 12 and the payload starts at 16.
        // Whatever writes the stream has to pad the same way.
        const size_t at = id == kRenderCommandDrawProceduralIndirect ? AlignCommandOffset(offset + 4, 8) : offset + 4;
        size_t end = at + kCommandPayloadSize[id];
        // A payload that runs past the end is not read, and nothing after it could be found.
        if (end > size)
            break;
        PropertyBlock block;
        // Zero in the table means that the command carries no property block.
        if (kPropertyCountsAt[id] != 0)
        {
            const uint64_t entries = ReadCommandValue<uint32_t>(data, at + kPropertyCountsAt[id]);
            const uint64_t words = ReadCommandValue<uint32_t>(data, at + kPropertyCountsAt[id] + 4);
            // When either count is zero, no block bytes are taken from the stream and the next
            // command follows the payload.
            if (entries != 0 && words != 0)
            {
                // Two 32-bit counts cannot overflow this 64-bit sum. Two entries with 20 words
                // take 32 + 80 = 112 bytes.
                const uint64_t blockSize = entries * 16 + words * 4;
                const size_t blockAt = AlignCommandOffset(end, 4);
                // The size is compared with what is left instead of being added to the offset,
                // which could wrap. The first test keeps that subtraction from going below zero.
                if (blockAt > size || blockSize > size - blockAt)
                    break;
                end = blockAt + size_t(blockSize);
                // Values pointing outside their own words: the draw is not made.
                if (!ReadPropertyBlock(data, blockAt, uint32_t(entries), uint32_t(words), block))
                {
                    // The block's size was valid even if its entries were not, so `end` still
                    // leads to the next command.
                    previous = id;
                    offset = AlignCommandOffset(end, 4);
                    continue;
                }
            }
        }
        switch (id)
        {
        case kRenderCommandDrawRenderer:
        {
            Renderer* renderer = CommandObject<Renderer>(ReadCommandValue<int32_t>(data, at));
            Velko::Material* material = CommandObject<Velko::Material>(ReadCommandValue<int32_t>(data, at + 4));
            const int subMesh = ReadCommandValue<int16_t>(data, at + 8);
            const int pass = ReadCommandValue<int16_t>(data, at + 10);
            const int passCount = DrawablePassCount(material);
            // This break leaves the switch, not the walk: a draw whose object or shader is gone is
            // skipped and the next command runs.
            if (renderer == nullptr || passCount < 0)
                break;
            // The matrix is taken from the renderer at playback, so the draw follows where the
            // renderer is now and not where it was when recorded.
            const TransformInfo& info = renderer->GetTransformInfo();
            device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
            if (!CheckCommandPass(pass, passCount, "DrawRenderer"))
                break;
            // A negative submesh draws the subset of slot 0.
            DrawPasses(*material, pass, passCount, block,
                       [&](const ChannelAssigns& channels) { renderer->Render(renderer->GetSubsetIndex(std::max(0, subMesh)), channels); });
            break;
        }
        case kRenderCommandDrawMesh:
        {
            // The payload starts with the 64 bytes of the matrix; mesh and material IDs follow at
            // 64 and 68, two 16-bit indices at 72 and 74, and the block's counts at 76 and 80.
            Mesh* mesh = CommandObject<Mesh>(ReadCommandValue<int32_t>(data, at + 64));
            Velko::Material* material = CommandObject<Velko::Material>(ReadCommandValue<int32_t>(data, at + 68));
            const int subMesh = ReadCommandValue<int16_t>(data, at + 72);
            const int pass = ReadCommandValue<int16_t>(data, at + 74);
            const int passCount = DrawablePassCount(material);
            if (mesh == nullptr || passCount < 0)
                break;
            Matrix4x4f matrix;
            std::memcpy(matrix.GetPtr(), data + at, 64);
            device->SetWorldMatrixAndType(matrix, 1);
            if (!CheckCommandPass(pass, passCount, "DrawMesh"))
                break;
            DrawPasses(*material, pass, passCount, block, [&](const ChannelAssigns& channels) { DrawMeshRaw(channels, *mesh, subMesh); });
            break;
        }
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
        {
            // Both draws share the layout of the first 76 bytes and part after the topology. The
            // direct one has its two counts at 76 and 80; the indirect one leaves 76 to 79 unread,
            // so that the buffer ID at 80 is aligned, and has its argument offset at 88.
            const bool indirect = id == kRenderCommandDrawProceduralIndirect;
            Velko::Material* material = CommandObject<Velko::Material>(ReadCommandValue<int32_t>(data, at + 64));
            const int pass = ReadCommandValue<int32_t>(data, at + 68);
            const int topology = int(ReadCommandValue<uint32_t>(data, at + 72));
            const int passCount = DrawablePassCount(material);
            if (passCount < 0)
                break;
            Matrix4x4f matrix;
            std::memcpy(matrix.GetPtr(), data + at, 64);
            device->SetWorldMatrix(matrix);
            if (!CheckCommandPass(pass, passCount, indirect ? "DrawProceduralIndirect" : "DrawProcedural"))
                break;
            if (indirect)
            {
                const ComputeBufferID buffer = ReadCommandValue<ComputeBufferID>(data, at + 80);
                const int argumentOffset = int(ReadCommandValue<uint32_t>(data, at + 88));
                DrawPasses(*material, pass, passCount, block,
                           [&](const ChannelAssigns&) { DrawProceduralIndirect(topology, buffer, argumentOffset); });
            }
            else
            {
                const uint32_t vertexCount = ReadCommandValue<uint32_t>(data, at + 76);
                const uint32_t instanceCount = ReadCommandValue<uint32_t>(data, at + 80);
                // The counts are capped before they become int, so that a large one cannot turn
                // negative: 3000000000 is drawn as 2147483647.
                DrawPasses(*material, pass, passCount, block,
                           [&](const ChannelAssigns&) { DrawProcedural(topology, int(std::min<uint32_t>(vertexCount, INT32_MAX)),
                                                                       int(std::min<uint32_t>(instanceCount, INT32_MAX))); });
            }
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            RenderTexture* texture = nullptr;
            // If the texture cannot be resolved, the target bound before stays, and later draws go
            // there.
            if (ResolveTexture(ReadCommandValue<int32_t>(data, at), ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                               "SetRenderTarget", texture))
            {
                RenderTextureSetActiveHelper(texture, 0, -1, 0);
                targetChanged = true;
            }
            break;
        }
        case kRenderCommandSetRenderTargets:
        {
            // After the count come three arrays of eight: references from 4, built-in types from
            // 36 and temporary name IDs from 68. Colour 2 is therefore read at 12, 44 and 76. The
            // depth buffer's three values follow at 100.
            const int32_t count = ReadCommandValue<int32_t>(data, at);
            // A count outside the eight slots drops the command before the arrays are indexed.
            if (count < 1 || count > 8)
                break;
            RenderSurfaceHandle colors[8] = {};
            RenderTexture* first = nullptr;
            bool resolved = true;
            // The handles are just collected here. Nothing is bound until the colours and the
            // depth have all been resolved, so a failure leaves the old targets in place.
            for (int i = 0; i < count && resolved; ++i)
            {
                RenderTexture* texture = nullptr;
                resolved = ResolveTexture(ReadCommandValue<int32_t>(data, at + 4 + 4 * size_t(i)), ReadCommandValue<int32_t>(data, at + 36 + 4 * size_t(i)),
                                          ReadCommandValue<int32_t>(data, at + 68 + 4 * size_t(i)), "SetRenderTarget color buffer", texture);
                // The texture has to be created before its surface is asked for; null stays null
                // and selects the back buffer.
                if (texture != nullptr)
                    texture = EnsureRenderTextureCreated(texture);
                colors[i] = texture != nullptr ? texture->GetColorSurface() : device->GetBackBufferColorSurface();
                if (i == 0)
                    first = texture;
            }
            RenderTexture* depthTexture = nullptr;
            if (!resolved || !ResolveTexture(ReadCommandValue<int32_t>(data, at + 100), ReadCommandValue<int32_t>(data, at + 104),
                                             ReadCommandValue<int32_t>(data, at + 108), "SetRenderTarget depth buffer", depthTexture))
                break;
            if (depthTexture != nullptr)
                depthTexture = EnsureRenderTextureCreated(depthTexture);
            const RenderSurfaceHandle depth = depthTexture != nullptr ? depthTexture->GetDepthSurface() : device->GetBackBufferDepthSurface();
            // The first colour's texture is passed along with the surfaces, in the place where the
            // restore at the end passes the saved active texture.
            SetRenderTargetSurfaces(count, colors, depth, first, 0, -1, 0);
            targetChanged = true;
            break;
        }
        case kRenderCommandBlit:
        {
            RenderTexture* sourceTexture = nullptr;
            RenderTexture* destination = nullptr;
            const int32_t sourceRef = ReadCommandValue<int32_t>(data, at);
            // Three values name the source and three the destination. If either fails to resolve,
            // nothing is copied.
            if (!ResolveTexture(sourceRef, ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8), "Blit source",
                                sourceTexture) ||
                !ResolveTexture(ReadCommandValue<int32_t>(data, at + 12), ReadCommandValue<int32_t>(data, at + 16),
                                ReadCommandValue<int32_t>(data, at + 20), "Blit destination", destination))
                break;
            // A plain texture is no render texture: the reference itself is the source.
            Texture* source = sourceTexture != nullptr ? static_cast<Texture*>(sourceTexture) : CommandObject<Texture>(sourceRef);
            // Without a material this is a plain copy, and the pass index at 28 is not read.
            if (Velko::Material* material = CommandObject<Velko::Material>(ReadCommandValue<int32_t>(data, at + 24)))
                BlitMaterial(source, destination, *material, ReadCommandValue<int16_t>(data, at + 28), true);
            else
                Blit(source, destination);
            // A blit draws into its destination, so the target has to be restored afterwards as
            // for the set commands.
            targetChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            // The colour fills the first 16 bytes; the flags, the depth and the stencil value
            // follow. The clear acts on whatever target the commands before it left bound.
            const ColorRGBAf color(ReadCommandValue<float>(data, at), ReadCommandValue<float>(data, at + 4), ReadCommandValue<float>(data, at + 8),
                                   ReadCommandValue<float>(data, at + 12));
            device->Clear(ReadCommandValue<uint32_t>(data, at + 16), color, ReadCommandValue<float>(data, at + 20),
                          int(ReadCommandValue<uint32_t>(data, at + 24)));
            break;
        }
        case kRenderCommandGetTemporaryRT:
        {
            const int32_t nameID = ReadCommandValue<int32_t>(data, at);
            // The arguments are not in stream order: the depth bits at 16 are converted and passed
            // before the value at 12.
            RenderTexture* texture = GetTemporaryRenderTexture(
                GetRenderBufferManager(), ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                DepthFormatFromBits(ReadCommandValue<int32_t>(data, at + 16)), ReadCommandValue<int32_t>(data, at + 12), 0,
                ReadCommandValue<int32_t>(data, at + 24), ReadCommandValue<int32_t>(data, at + 28));
            // With no texture nothing is recorded, and a later command that uses the name gets the
            // warning from ResolveTexture.
            if (texture == nullptr)
                break;
            texture->SetFilterMode(ReadCommandValue<int32_t>(data, at + 20));
            // The texture is also published as a global property under the same name ID, so
            // shaders can sample it without a further command.
            globals.SetTexture(nameID, texture);
            // Each get adds an entry, so a name requested twice needs two releases.
            m_TemporaryTextures.push_back({nameID, texture});
            break;
        }
        case kRenderCommandReleaseTemporaryRT:
        {
            const int32_t nameID = ReadCommandValue<int32_t>(data, at);
            auto it = std::find_if(m_TemporaryTextures.begin(), m_TemporaryTextures.end(),
                                   [&](const TemporaryTexture& entry) { return entry.nameID == nameID; });
            // Releasing a name that is not listed does nothing.
            if (it != m_TemporaryTextures.end())
            {
                // The texture is returned first because the next step overwrites its entry. The
                // last entry fills the gap, which avoids shifting the rest but does not keep the
                // list's order.
                ReleaseTemporaryRenderTexture(GetRenderBufferManager(), it->texture);
                *it = m_TemporaryTextures.back();
                m_TemporaryTextures.pop_back();
            }
            break;
        }
        case kRenderCommandSetGlobalFloat:
            globals.SetFloat(ReadCommandValue<int32_t>(data, at), ReadCommandValue<float>(data, at + 4));
            break;
        case kRenderCommandSetGlobalVector:
            globals.SetVector(ReadCommandValue<int32_t>(data, at),
                              Vector4f(ReadCommandValue<float>(data, at + 4), ReadCommandValue<float>(data, at + 8),
                                       ReadCommandValue<float>(data, at + 12), ReadCommandValue<float>(data, at + 16)));
            break;
        case kRenderCommandSetGlobalMatrix:
        {
            Matrix4x4f matrix;
            // The name ID takes the first 4 bytes and the matrix the 64 after it.
            std::memcpy(matrix.GetPtr(), data + at + 4, 64);
            globals.SetMatrix(ReadCommandValue<int32_t>(data, at), matrix);
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            RenderTexture* texture = nullptr;
            // A reference that resolves to null, as the back buffer does, leaves the global as it
            // was.
            if (ResolveTexture(ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                               ReadCommandValue<int32_t>(data, at + 12), "SetGlobalTexture", texture) &&
                texture != nullptr)
                globals.SetTexture(ReadCommandValue<int32_t>(data, at), texture);
            break;
        }
        default:
            break;
        }
        previous = id;
        // The next id starts at a multiple of 4, so a command that ends at byte 30 is followed by
        // one at 32.
        offset = AlignCommandOffset(end, 4);
    }
    if (targetChanged)
    {
        // This binds the saved texture with its mip and face, which is enough when a single target
        // was bound.
        RenderTextureSetActiveHelper(savedTarget, savedMip, savedFace, 0);
        // Several targets set before the buffer ran come back as they were.
        bool same = device->GetActiveRenderColorSurfaceCount() == savedColorCount && device->GetActiveRenderDepthSurface() == savedDepth;
        for (int i = 0; same && i < savedColorCount; ++i)
            same = device->GetActiveRenderColorSurface(i) == savedColors[i];
        // The surfaces are set one by one just when the call above did not bring back the same
        // set; with no saved colour there is nothing to set.
        if (!same && savedColorCount > 0)
            SetRenderTargetSurfaces(savedColorCount, savedColors, savedDepth, savedTarget, savedMip, savedFace, 0);
    }
    // The switch goes back to what the caller had, which need not be off.
    Tintwork::SetPassStencilEnabled(savedPassStencil);
    device->SetWorldMatrix(world);
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);
}

// Each entry holds its own reference, so a buffer added twice runs twice and has to be removed
// twice. A null buffer or an event out of range is ignored, which keeps null out of the lists.
template <int kEventCount> void CommandBufferLists<kEventCount>::Add(int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr || event < 0 || event >= kEventCount)
        return;
    buffer->Retain();
    m_Lists[event].push_back(buffer);
}

template <int kEventCount> void CommandBufferLists<kEventCount>::Remove(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kEventCount)
        return;
    std::vector<RenderingCommandBuffer*>& list = m_Lists[event];
    auto it = std::find(list.begin(), list.end(), buffer);
    // A buffer that is not listed is not released, since this list holds no reference to it. A
    // null argument ends here too.
    if (it == list.end())
        return;
    // The entry goes before the reference, because Release may delete the buffer and the list must
    // not keep a pointer to it.
    list.erase(it);
    buffer->Release();
}

template <int kEventCount> void CommandBufferLists<kEventCount>::RemoveAll()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
    {
        // One release for each entry matches the one retain in Add.
        for (RenderingCommandBuffer* buffer : list)
            buffer->Release();
        list.clear();
    }
}

// Runs the event's buffers in the order they were added. One added while they run waits for the
// next call.
template <int kEventCount> void CommandBufferLists<kEventCount>::Execute(int event)
{
    if (event < 0 || event >= kEventCount)
        return;
    // A buffer may remove itself from the list while it runs.
    const std::vector<RenderingCommandBuffer*> buffers = m_Lists[event];
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->Execute();
}

// The buffers stay in their lists and can run again; just their temporaries go back. A buffer
// listed under several events has none left by the second visit.
template <int kEventCount> void CommandBufferLists<kEventCount>::ReleaseTemporaryTextures()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaryTextures();
}

// The members are defined in this source file, so other code can link against these two event
// counts; another count needs its own line here.
template class CommandBufferLists<kCameraEventCount>;
template class CommandBufferLists<kLightEventCount>;

namespace
{
// Joins the lists to the attachment type that a light can own, so they live and die with the
// light.
class LightCommandBuffers final : public LightAttachment, public CommandBufferLists<kLightEventCount>
{
};
} // namespace

CommandBufferLists<kLightEventCount>& GetLightCommandBuffers(Light& light)
{
    // The lists are made on first use, so a light without buffers carries none.
    if (light.GetAttachment() == nullptr)
        light.SetAttachment(std::make_unique<LightCommandBuffers>());
    // The cast is unchecked and relies on a light's attachment being of this class, as the one
    // made above is. Another kind of attachment would break this and the two functions below.
    return static_cast<LightCommandBuffers&>(*light.GetAttachment());
}

void ExecuteLightCommandBuffers(const Light& light, int event)
{
    // Running an event does not create the lists: without an attachment there is nothing to run.
    if (LightAttachment* attachment = light.GetAttachment())
        static_cast<LightCommandBuffers*>(attachment)->Execute(event);
}

void ReleaseLightCommandBufferTextures(const Light& light)
{
    if (LightAttachment* attachment = light.GetAttachment())
        static_cast<LightCommandBuffers*>(attachment)->ReleaseTemporaryTextures();
}
