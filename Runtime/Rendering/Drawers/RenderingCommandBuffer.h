#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class Light;
class RenderTexture;

// Points of a camera's render where its command buffers run.
enum CameraEvent
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeGBuffer = 4,
    kCameraEventAfterGBuffer = 5,
    kCameraEventBeforeLighting = 6,
    kCameraEventAfterLighting = 7,
    kCameraEventBeforeFinalPass = 8,
    kCameraEventAfterFinalPass = 9,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeImageEffectsOpaque = 12,
    kCameraEventAfterImageEffectsOpaque = 13,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventBeforeImageEffects = 18,
    kCameraEventAfterImageEffects = 19,
    kCameraEventAfterEverything = 20,
    kCameraEventCount = 23,
};

// Command ids of the stream.
enum RenderCommandID : uint32_t
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargets = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTemporaryRT = 8,
    kRenderCommandReleaseTemporaryRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandCount = 14,
};

// A recorded list of rendering commands that a camera runs at one of its
// events. The stream is read as outside data: a command whose payload runs
// past the end is not executed. Shared by the lists that hold it.
class RenderingCommandBuffer
{
public:
    explicit RenderingCommandBuffer(std::string name);
    virtual ~RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the buffer when the last holder lets go.
    void Release();

    const std::string& GetName() const { return m_Name; }
    std::vector<uint8_t>& GetCommands() { return m_Commands; }
    size_t GetTemporaryTextureCount() const { return m_TemporaryTextures.size(); }

    // Runs the commands; world, view and projection matrices and (when a
    // command changed it) the render target are put back at the end.
    virtual void Execute();
    // Returns every temporary texture the buffer holds to the pool.
    void ReleaseTemporaryTextures();

private:
    struct TemporaryTexture
    {
        int32_t nameID;
        RenderTexture* texture;
    };
    // The texture of a source triple; false (with a message) when it names
    // what does not exist. Null with true means the back buffer.
    bool ResolveTexture(int32_t reference, int32_t builtinType, int32_t temporaryNameID, const char* commandName, RenderTexture*& texture);

    std::vector<uint8_t> m_Commands;
    std::vector<TemporaryTexture> m_TemporaryTextures;
    std::string m_Name;
    std::atomic<uint32_t> m_RefCount{1};
};

// Command buffers, a list per event; each list holds a reference of its own.
template <int kEventCount> class CommandBufferLists
{
public:
    ~CommandBufferLists() { RemoveAll(); }
    void Add(int event, RenderingCommandBuffer* buffer);
    void Remove(int event, RenderingCommandBuffer* buffer);
    // Lets go of every buffer of every event.
    void RemoveAll();
    const std::vector<RenderingCommandBuffer*>& Get(int event) const { return m_Lists[event]; }
    void Execute(int event);
    void ReleaseTemporaryTextures();

private:
    std::vector<RenderingCommandBuffer*> m_Lists[kEventCount];
};

// The command buffers of one camera.
class CameraCommandBuffers : public CommandBufferLists<kCameraEventCount>
{
};

// Points of a light's shadow rendering where its command buffers run.
enum LightEvent
{
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventCount = 4,
};

// The command buffers of one light, kept by the light and destroyed with
// it; made on first use.
CommandBufferLists<kLightEventCount>& GetLightCommandBuffers(Light& light);
// Runs the buffers of the light's event; nothing for a light without lists.
void ExecuteLightCommandBuffers(const Light& light, int event);
// Every buffer of the light returns its temporary textures to the pool.
void ReleaseLightCommandBufferTextures(const Light& light);
