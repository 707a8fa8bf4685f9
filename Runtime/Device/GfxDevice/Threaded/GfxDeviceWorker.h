#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Runtime/Device/GfxDevice/GfxDeviceStats.h"

class GfxDevice;
class Thread;
class ThreadedDisplayList;
class ThreadedCommandStream;

// Owns the real device behind a GfxDeviceClient and runs the client's
// commands on it: on the render thread "VelkoGfxDeviceWorker", or, without
// a thread, one command at a time when asked.
class GfxDeviceWorker : public NonCopyable
{
public:
    GfxDeviceWorker(int maxNesting, ThreadedCommandStream* mainStream);
    virtual ~GfxDeviceWorker();

    // Creates the real device and, when asked, the render thread; null
    // (and no thread) when the device cannot be made.
    GfxDevice* Startup(int renderer, bool startThread, bool realDeviceFlag);
    // Adopts a device made elsewhere (tests); the worker destroys it.
    void AdoptDevice(GfxDevice* device, bool startThread);
    // The render thread over the adopted device (once).
    void StartRenderThread()
    {
        if (m_Thread == nullptr && m_Device != nullptr)
            StartThread();
    }

    // Reads and runs exactly one command from `stream`.
    void RunCommand(ThreadedCommandStream& stream);
    // Runs one command when the stream holds one that was published; false
    // (without waiting) when none is there (a client without render thread).
    bool RunPendingCommand(ThreadedCommandStream& stream);
    // Plays a display list to its end on the calling thread (a client
    // without render thread); the caller added the reference it releases.
    void PlayDisplayList(ThreadedDisplayList& list);
    int GetDisplayListDepth() const { return m_Depth; }
    // Runs commands from the current stream until Quit.
    void RunLoop();

    void WaitForCommandDone() { m_CommandDone.WaitForSignal(); }
    void WaitForPresent() { m_Present.WaitForSignal(); }
    void WaitForFence(int fence);
    void CopyStats(GfxDeviceStats& out);

    GfxDevice* GetRealDevice() const { return m_Device; }
    bool HasThread() const { return m_Thread != nullptr; }
    bool OwnsDevice() const { return m_OwnsDevice.load(std::memory_order_acquire); }
    int GetCompletedFences() const { return m_CompletedFences.load(std::memory_order_acquire); }
    uint32_t GetLastPresentedFrame() const { return m_LastPresented.load(std::memory_order_acquire); }
    uint32_t GetLastCommand() const { return m_LastCommand; }
    size_t GetScratchCapacity() const { return m_Scratch.capacity(); }

protected:
    virtual void ReportUnhandledCommand(uint32_t lastCommand, uint32_t command, ThreadedCommandStream& stream);
    virtual int GetProcessorMask() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }

private:
    // The reader of each hand-written row of the command list.
    template <uint32_t Id> void Run(ThreadedCommandStream& s, GfxDevice& d);
    template <uint32_t Id> void UpdateBuffer(ThreadedCommandStream& s, GfxDevice& d);
    template <uint32_t Id> void EndBufferWrite(ThreadedCommandStream& s, GfxDevice& d);
    template <uint32_t Id> void SetName(ThreadedCommandStream& s, GfxDevice& d);
    template <class Upload> void RunUpload(ThreadedCommandStream& s, int32_t size, bool pointerForm, bool readEmpty, Upload upload);
    static void* RenderThreadEntry(void* self);
    bool EnterDisplayList(ThreadedDisplayList& list);
    void StartThread();

    GfxDevice* m_Device = nullptr;
    Thread* m_Thread = nullptr;
    // The client's ring, and the streams of the display lists played over
    // it (at most kMaxDisplayListDepth nested).
    static constexpr int kMaxDisplayListDepth = 4;
    ThreadedCommandStream* m_MainStream = nullptr;
    ThreadedCommandStream* m_CurrentStream = nullptr;
    ThreadedCommandStream* m_PlaybackStreams[kMaxDisplayListDepth] = {};
    ThreadedDisplayList* m_PlaybackLists[kMaxDisplayListDepth] = {};
    int m_Depth = 0;
    std::vector<uint8_t> m_Scratch;
    // The real device's write handle for each client handle index with a
    // job outstanding.
    std::unordered_map<uint32_t, uint32_t> m_VertexWriteJobs;
    Semaphore m_Present;
    Semaphore m_Fence;
    Semaphore m_CommandDone;
    std::atomic<int> m_CompletedFences{0};
    std::atomic<uint32_t> m_LastPresented{0};
    Mutex m_StatsLock;
    GfxDeviceStats m_StatsCopy;
    std::atomic<bool> m_OwnsDevice{true};
    bool m_Quit = false;
    bool m_InstalledAsReal = false;
    uint32_t m_LastCommand = 0;
};
