/*
 * Adds up what a frame costs: draw calls and batches go into counters, elements are turned into
 * primitives by topology, and a timer sums the stretches between BeginTimer and EndTimer.
 * SetScreenParams works out the screen's memory apart from these.
 */
#include "Runtime/Device/GfxDevice/GfxDeviceStats.h"

#include <chrono>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

namespace
{
// The clock starts at the first call, which returns about 0. It is steady, so differences cannot
// turn negative when the system time is changed.
double SecondsSinceStart()
{
    static const auto s_Start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}
} // namespace

// The byte count agrees with the formula in SetScreenParams: 64 * 64 * (4 + 1 * (4 + 4)) = 49152.
GfxDeviceStats::GfxDeviceStats()
    : m_ScreenWidth(64), m_ScreenHeight(64), m_FrontBufferBPP(4), m_BackBufferBPP(4), m_DepthBPP(4), m_Samples(0),
      m_ScreenBytes(49152)
{
}

// A negative depth, size per pixel or sample count keeps the earlier value; width and height are
// always taken.
void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBPP, int frontBufferBPP, int depthBPP, int samples)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBufferBPP >= 0)
        m_BackBufferBPP = backBufferBPP;
    if (frontBufferBPP >= 0)
        m_FrontBufferBPP = frontBufferBPP;
    if (depthBPP >= 0)
        m_DepthBPP = depthBPP;
    if (samples >= 0)
        m_Samples = samples;
    const int sampleFactor = m_Samples > 0 ? m_Samples : 1;
    // Only back buffer and depth are multiplied by the samples: 4 samples at 4 bytes each give 4 +
    // 4 * 8 = 36 bytes per pixel.
    m_ScreenBytes = m_ScreenWidth * m_ScreenHeight * (m_FrontBufferBPP + sampleFactor * (m_BackBufferBPP + m_DepthBPP));
}

void GfxDeviceStats::BeginTimer()
{
    m_TimerRunning = true;
    m_TimerStart = SecondsSinceStart();
}

// Adds to the total, so several timed stretches sum up.
void GfxDeviceStats::EndTimer()
{
    m_TimerRunning = false;
    m_TimerTotal += static_cast<float>(SecondsSinceStart() - m_TimerStart);
}

// Screen values, render texture bytes and a running timer's start are not copied.
void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    m_Counters = other.m_Counters;
    m_TimerTotal = other.m_TimerTotal;
    m_RenderThreadTimerTotal = other.m_RenderThreadTimerTotal;
}

void GfxDeviceStats::AddDrawCall(int topology, uint32_t count, uint32_t vertexCount)
{
    const uint32_t primitives = GetPrimitiveCount(topology, count);
    ++m_Counters.drawCalls;
    m_Counters.primitives += primitives;
    m_Counters.primitivesSecond += primitives;
    m_Counters.vertices += vertexCount;
}

void GfxDeviceStats::AddStaticBatch(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    ++m_Counters.staticBatches;
    m_Counters.staticBatchedObjects += objects;
    m_Counters.staticBatchedPrimitives += primitives;
    m_Counters.staticBatchedVertices += vertices;
}

void GfxDeviceStats::AddDynamicBatch(uint32_t primitives, uint32_t vertices, uint32_t objects)
{
    ++m_Counters.dynamicBatches;
    m_Counters.dynamicBatchedObjects += objects;
    m_Counters.dynamicBatchedPrimitives += primitives;
    m_Counters.dynamicBatchedVertices += vertices;
}

// Incomplete primitives are dropped: 10 quad indices give 10 / 4 * 2 = 4 triangles.
uint32_t GetPrimitiveCount(int topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        // The check keeps the unsigned subtraction from wrapping when count is 0 or 1.
        return count >= 2 ? count - 2 : 0;
    case kPrimitiveQuads:
        return count / 4 * 2;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return count >= 1 ? count - 1 : 0;
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}
