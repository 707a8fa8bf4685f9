#pragma once

#include <cstdint>

// What the current frame cost on the device: draws, primitives, batches,
// pass set-ups, target changes, uploads; a timer; the screen's memory.
class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    virtual void SetScreenParams(int width, int height, int backBufferBPP, int frontBufferBPP, int depthBPP, int samples);
    virtual void Reserved() {}

    // Per-frame counters (cleared by ResetFrameStats).
    struct Counters
    {
        uint32_t renderTargetChanges = 0;
        uint32_t vertexBufferUploads = 0, vertexBufferBytes = 0;
        uint32_t indexBufferUploads = 0, indexBufferBytes = 0;
        uint32_t drawOperations = 0;
        uint32_t drawCalls = 0;
        uint32_t primitives = 0;
        uint32_t primitivesSecond = 0;
        uint32_t vertices = 0;
        uint32_t dynamicBatches = 0, dynamicBatchedObjects = 0, dynamicBatchedPrimitives = 0, dynamicBatchedVertices = 0;
        uint32_t staticBatches = 0, staticBatchedObjects = 0, staticBatchedPrimitives = 0, staticBatchedVertices = 0;
        uint32_t setPassCalls = 0;
        int64_t reservedFirst = 0;
        int64_t batchingTime = 0;
        uint32_t shadowCasters = 0;
        int64_t reservedSecond = 0;
        int64_t clearTime = 0;
    };

    const Counters& GetCounters() const { return m_Counters; }
    Counters& GetCounters() { return m_Counters; }

    void ResetFrame() { m_Counters = Counters(); }
    void BeginTimer();
    void EndTimer();
    // Everything a save and restore carries (the counters and timer totals).
    void CopyCountersFrom(const GfxDeviceStats& other);

    // A draw without vertex buffers of n vertices (procedural geometry, a
    // GPU skinning pass; an indirect draw counts as 1): one call, n
    // primitives, n vertices.
    void AddBufferlessDraw(uint32_t vertexCount)
    {
        ++m_Counters.drawCalls;
        m_Counters.primitives += vertexCount;
        m_Counters.primitivesSecond += vertexCount;
        m_Counters.vertices += vertexCount;
    }
    // One mesh skinned on the GPU.
    void AddGPUSkinPass(uint32_t vertexCount) { AddBufferlessDraw(vertexCount); }
    // One draw of a range of `count` elements (indices or vertices).
    void AddDrawCall(int topology, uint32_t count, uint32_t vertexCount);
    void AddDrawOperation() { ++m_Counters.drawOperations; }
    void AddStaticBatch(uint32_t primitives, uint32_t vertices, uint32_t objects);
    void AddDynamicBatch(uint32_t primitives, uint32_t vertices, uint32_t objects);
    void AddSetPassCall() { ++m_Counters.setPassCalls; }
    void AddRenderTargetChange() { ++m_Counters.renderTargetChanges; }

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int GetScreenBytes() const { return m_ScreenBytes; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
    void ChangeRenderTextureBytes(int64_t delta) { m_RenderTextureBytes += delta; }
    float GetTimerTotal() const { return m_TimerTotal; }
    // Takes time spent waiting (a render thread waiting for commands) out of the total.
    void SubtractTimerTime(float seconds) { m_TimerTotal = m_TimerTotal > seconds ? m_TimerTotal - seconds : 0.0f; }
    bool IsTimerRunning() const { return m_TimerRunning; }

private:
    Counters m_Counters;
    int m_ScreenWidth, m_ScreenHeight;
    int m_FrontBufferBPP, m_BackBufferBPP, m_DepthBPP, m_Samples;
    int m_ScreenBytes;
    int64_t m_RenderTextureBytes = 0;
    double m_TimerStart = 0.0;
    float m_TimerTotal = 0.0f;
    float m_RenderThreadTimerTotal = 0.0f;
    bool m_TimerRunning = false;
};

// Primitives drawn from `count` elements of a topology (quads counted from
// indices, two triangles each).
uint32_t GetPrimitiveCount(int topology, uint32_t count);
