#pragma once

// The graphics device as the player drives it: validity and recovery, the
// frame bracket, presentation and the per-frame statistics. One device
// exists at a time, created at graphics start-up. Main thread only.
class GfxDevice
{
public:
    virtual ~GfxDevice() = default;

    // False while the device is lost.
    virtual bool IsValidState() = 0;
    // Tries to recover a lost device; true when it is usable again.
    virtual bool HandleInvalidState() = 0;

    virtual bool IsInsideFrame() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    // Rendering of the frame is complete.
    virtual void FinishRendering() = 0;
    virtual void PresentFrame() = 0;
    // The statistics of the next frame start here.
    virtual void BeginFrameStats() = 0;
    // Clears the per-frame counters (after the first scene is loaded).
    virtual void ResetFrameStats() = 0;

    virtual bool GetSRGBWrite() const = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
};

// A device that draws nothing: always valid, keeps its frame flag and counts
// what it was asked to do.
class GfxDeviceNull : public GfxDevice
{
public:
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override { return true; }
    bool IsInsideFrame() const override { return m_InsideFrame; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void FinishRendering() override {}
    void PresentFrame() override { ++m_PresentCount; }
    void BeginFrameStats() override {}
    void ResetFrameStats() override { m_PresentCount = 0; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }

    int GetPresentCount() const { return m_PresentCount; }

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
    int m_PresentCount = 0;
};

// The current device; GetGfxDevice expects one to exist.
GfxDevice& GetGfxDevice();
GfxDevice* GetGfxDevicePtr();
// True once a device has been created.
bool IsGfxDevice();
// Installs a device the caller owns (tests), or null.
void SetGfxDevice(GfxDevice* device);

// Creates the device for the selected rendering API: on this platform the
// device without output. False when no device could be made.
bool InitializeGfxDevice();
// Destroys the device InitializeGfxDevice made, if any.
void CleanupGfxDevice();
