/*
 * Plays back a recorded byte stream of rendering commands and keeps lists of such buffers per
 * camera event. A command is a four-byte id and a payload of fixed size, for some ids followed by
 * a property block; Execute walks the stream, dispatches on the id and restores the device
 * matrices and a changed render target at the end. ResolveTexture turns the texture references in
 * the payloads into render textures. Temporaries obtained during playback stay in
 * m_TemporaryTextures until a release command, ReleaseTemporaryTextures or the destructor gives
 * them back. The camera lists hold one reference per entry.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MaterialRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBufferManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"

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
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

size_t AlignCommandOffset(size_t offset, size_t alignment)
{
    // Rounds up and needs a power of two: 13 with alignment 8 gives 20 & ~7 = 16, while 16 stays
    // 16.
    return (offset + alignment - 1) & ~(alignment - 1);
}

template <class T> T* CommandObject(int32_t instanceID)
{
    // An id of zero, one that finds no object and one that finds an object of another type all
    // come out as null, so a caller has a single case to test.
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom<T>() ? static_cast<T*>(object) : nullptr;
}

int DepthFormatFromBits(int32_t bits)
{
    return bits <= 0 ? 0 : (bits <= 16 ? 1 : 2);
}
} // namespace

RenderingCommandBuffer::RenderingCommandBuffer(std::string name) : m_Name(std::move(name)) {}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseTemporaryTextures();
}

void RenderingCommandBuffer::Release()
{
    // fetch_sub returns the count before the decrement, so the caller that sees 1 held the last
    // reference. The acquire and release ordering makes the other threads' writes visible before
    // the destructor runs. No member may be touched after the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void RenderingCommandBuffer::ReleaseTemporaryTextures()
{
    for (const TemporaryTexture& entry : m_TemporaryTextures)
        ReleaseTemporaryRenderTexture(GetRenderBufferManager(), entry.texture);
    m_TemporaryTextures.clear();
}

// Turns a texture reference from the stream into a render texture, trying the built-in type first,
// then the object id when temporaryNameID is -1, then the temporaries. True with a null texture is
// a valid answer: SetRenderTarget passes it on as the target, while SetGlobalTexture skips it.
// False means that a warning was reported and the command has no effect.
bool RenderingCommandBuffer::ResolveTexture(int32_t reference, int32_t builtinType, int32_t temporaryNameID, const char* commandName,
                                            RenderTexture*& texture)
{
    if (builtinType >= 1 && builtinType <= 14)
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        // The active texture and the camera's target always resolve: none
        // there is the back buffer.
        if (builtinType == kBuiltinCurrentActive)
        {
            texture = RenderTexture::GetActive();
            return true;
        }
        if (builtinType == kBuiltinCameraTarget)
        {
            texture = camera != nullptr ? camera->GetCurrentTargetTexture() : nullptr;
            return true;
        }
        // What the camera's path left in the render loop's slots.
        if (RenderTexture* stored = camera != nullptr ? camera->GetRenderLoop().GetBuiltinTexture(builtinType) : nullptr)
        {
            texture = stored;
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
        texture = CommandObject<RenderTexture>(reference);
        return true;
    }
    auto it = std::find_if(m_TemporaryTextures.begin(), m_TemporaryTextures.end(),
                           [&](const TemporaryTexture& entry) { return entry.nameID == temporaryNameID; });
    if (it == m_TemporaryTextures.end() || it->texture == nullptr)
    {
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

void RenderingCommandBuffer::Execute()
{
    if (m_Commands.empty())
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // DrawRenderer overwrites the world matrix. All three matrices are read before the first
    // command and written back after the loop, so the caller's transforms survive playback.
    const Matrix4x4f world = device->GetWorldMatrix(), view = device->GetViewMatrix(), projection = device->GetProjectionMatrix();
    RenderTexture* savedTarget = RenderTexture::GetActive();
    bool targetChanged = false;
    Tintwork::PropertySheet& globals = GetGlobalProperties();
    const uint8_t* data = m_Commands.data();
    const size_t size = m_Commands.size();
    uint32_t previous = kRenderCommandCount;
    size_t offset = 0;
    while (offset + 4 <= size)
    {
        const uint32_t id = ReadCommandValue<uint32_t>(data, offset);
        if (id >= kRenderCommandCount)
        {
            char message[256];
            std::snprintf(message, sizeof(message), "Unknown RenderingCommandBuffer command: %u (previous command: %u) in %s", id, previous,
                          m_Name.c_str());
            ReportMessageOnce(message, kErrorMode, 0);
            // Without a known id the payload size is unknown too, so the next command cannot be
            // found. The break leaves the loop rather than the method, which lets the restoring
            // code below still run.
            break;
        }
        // The indirect draw has its payload on an 8-byte boundary, measured from the start of the
        // stream: an id at offset 8 puts it at Align(12, 8) = 16, skipping four bytes. Other
        // payloads follow the id directly.
        const size_t at = id == kRenderCommandDrawProceduralIndirect ? AlignCommandOffset(offset + 4, 8) : offset + 4;
        size_t end = at + kCommandPayloadSize[id];
        if (end > size)
            break;
        if (kPropertyCountsAt[id] != 0)
        {
            // Both counts are widened to 64 bits so that the block size below cannot wrap for
            // large 32-bit values.
            const uint64_t entries = ReadCommandValue<uint32_t>(data, at + kPropertyCountsAt[id]);
            const uint64_t words = ReadCommandValue<uint32_t>(data, at + kPropertyCountsAt[id] + 4);
            if (entries != 0 && words != 0)
            {
                // For example, a first command with id 1 has its payload at 4 and ends at 4 + 84 =
                // 88. Two entries and six words add 2 * 16 + 6 * 4 = 56 bytes, so the next id is
                // read at 144. A block that runs past the stream ends playback.
                const uint64_t block = entries * 16 + words * 4;
                if (block > size - AlignCommandOffset(end, 4))
                    break;
                end = AlignCommandOffset(end, 4) + size_t(block);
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
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            const Tintwork::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
            // This break leaves the switch only: a missing renderer or shader skips the draw, and
            // the loop goes on with the next command.
            if (renderer == nullptr || runtime == nullptr || runtime->m_SubShaders.empty())
                break;
            const TransformInfo& info = renderer->GetTransformInfo();
            device->SetWorldMatrixAndType(info.worldMatrix, int(info.transformType));
            const int passCount = int(runtime->GetActiveSubShader().m_Passes.size());
            // -1 stands for all passes; lower values, and indices from passCount up, are refused.
            if (pass >= passCount || pass < -1)
            {
                char message[128];
                std::snprintf(message, sizeof(message), "RenderingCommandBuffer: invalid pass index %i in DrawRenderer", pass);
                ReportMessageOnce(message, kErrorMode, 0);
                break;
            }
            // With three passes, -1 runs p = 0, 1, 2, while 1 runs p = 1 alone. A pass for which
            // SetPass returns null draws nothing.
            for (int p = pass < 0 ? 0 : pass; p < (pass < 0 ? passCount : pass + 1); ++p)
                if (const Tintwork::ChannelBindings* bindings = material->SetPass(p, GetGlobalShaderState()))
                {
                    ChannelAssigns channels;
                    ChannelAssignsFromBindings(*bindings, channels);
                    renderer->Render(renderer->GetSubsetIndex(std::max(0, subMesh)), channels);
                }
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            RenderTexture* texture = nullptr;
            if (ResolveTexture(ReadCommandValue<int32_t>(data, at), ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                               "SetRenderTarget", texture))
            {
                RenderTextureSetActiveHelper(texture, 0, -1, 0);
                targetChanged = true;
            }
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            const ColorRGBAf color(ReadCommandValue<float>(data, at), ReadCommandValue<float>(data, at + 4), ReadCommandValue<float>(data, at + 8),
                                   ReadCommandValue<float>(data, at + 12));
            device->Clear(ReadCommandValue<uint32_t>(data, at + 16), color, ReadCommandValue<float>(data, at + 20),
                          int(ReadCommandValue<uint32_t>(data, at + 24)));
            break;
        }
        case kRenderCommandGetTemporaryRT:
        {
            const int32_t nameID = ReadCommandValue<int32_t>(data, at);
            // The arguments are not in payload order: the depth bits at offset 16 are converted
            // and passed before the value at offset 12, and offset 20 is left for the filter mode
            // below.
            RenderTexture* texture = GetTemporaryRenderTexture(
                GetRenderBufferManager(), ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                DepthFormatFromBits(ReadCommandValue<int32_t>(data, at + 16)), ReadCommandValue<int32_t>(data, at + 12), 0,
                ReadCommandValue<int32_t>(data, at + 24), ReadCommandValue<int32_t>(data, at + 28));
            if (texture == nullptr)
                break;
            texture->SetFilterMode(ReadCommandValue<int32_t>(data, at + 20));
            // From here on the texture is a global under nameID, and later commands find it
            // through the entry pushed next. That entry is also what gets it released.
            globals.SetTexture(nameID, texture);
            m_TemporaryTextures.push_back({nameID, texture});
            break;
        }
        case kRenderCommandReleaseTemporaryRT:
        {
            const int32_t nameID = ReadCommandValue<int32_t>(data, at);
            auto it = std::find_if(m_TemporaryTextures.begin(), m_TemporaryTextures.end(),
                                   [&](const TemporaryTexture& entry) { return entry.nameID == nameID; });
            if (it != m_TemporaryTextures.end())
            {
                // The last entry takes the freed place, so removal is cheap and the order of the
                // list is not kept. A name without an entry is ignored.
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
            std::memcpy(matrix.GetPtr(), data + at + 4, 64);
            globals.SetMatrix(ReadCommandValue<int32_t>(data, at), matrix);
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            RenderTexture* texture = nullptr;
            if (ResolveTexture(ReadCommandValue<int32_t>(data, at + 4), ReadCommandValue<int32_t>(data, at + 8),
                               ReadCommandValue<int32_t>(data, at + 12), "SetGlobalTexture", texture) &&
                texture != nullptr)
                globals.SetTexture(ReadCommandValue<int32_t>(data, at), texture);
            break;
        }
        default:
        {
            // Drawing meshes, procedural geometry, several targets and blits
            // have no recorder here; their payload is stepped over.
            char message[160];
            std::snprintf(message, sizeof(message), "RenderingCommandBuffer: command %u is not supported (in %s)", id, m_Name.c_str());
            ReportMessageOnce(message, kWarningMode, 0);
            break;
        }
        }
        previous = id;
        offset = AlignCommandOffset(end, 4);
    }
    // Temporaries are left alone here: one that no command released is still listed at the next
    // playback of this buffer.
    if (targetChanged)
        RenderTextureSetActiveHelper(savedTarget, 0, -1, 0);
    device->SetWorldMatrix(world);
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);
}

void CameraCommandBuffers::Add(int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr || event < 0 || event >= kCameraEventCount)
        return;
    // The list entry owns this reference, and Remove or RemoveAll gives it back. Adding a buffer
    // twice makes two entries with two references, and it runs twice.
    buffer->Retain();
    m_Lists[event].push_back(buffer);
}

void CameraCommandBuffers::Remove(int event, RenderingCommandBuffer* buffer)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    std::vector<RenderingCommandBuffer*>& list = m_Lists[event];
    // Only the first match goes, and only a found entry releases a reference: releasing a buffer
    // that is not listed would drop a reference someone else holds.
    auto it = std::find(list.begin(), list.end(), buffer);
    if (it == list.end())
        return;
    list.erase(it);
    buffer->Release();
}

void CameraCommandBuffers::RemoveAll()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
    {
        // One release per entry, then the list is emptied, so that no pointer to a buffer that may
        // be gone stays behind.
        for (RenderingCommandBuffer* buffer : list)
            buffer->Release();
        list.clear();
    }
}

void CameraCommandBuffers::Execute(int event)
{
    if (event < 0 || event >= kCameraEventCount)
        return;
    // A buffer may remove itself from the list while it runs.
    const std::vector<RenderingCommandBuffer*> buffers = m_Lists[event];
    for (RenderingCommandBuffer* buffer : buffers)
        buffer->Execute();
}

void CameraCommandBuffers::ReleaseTemporaryTextures()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaryTextures();
}
