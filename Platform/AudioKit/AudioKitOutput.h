#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
class System;

// The systems that exist: the memory callbacks change only while none does.
void KitSystemMade();
void KitSystemGone();

// Where the mixed blocks go. Start begins pulling blocks from the system on
// the output's own thread; Stop ends it and returns after the last block.
class Output : public KitObject
{
public:
    virtual ~Output() = default;
    virtual void Start(System* system) = 0;
    virtual void Stop() = 0;
    // A device output: the device list changed or its device went away since
    // the last poll.
    virtual bool PollDeviceListChanged() { return false; }
    // Playback devices behind the output; outputs that are not devices are one.
    virtual int DriverCount() { return 1; }
    // Opens the default device again; false when none opens.
    virtual bool Reopen() { return true; }
    // A device output: the default device's own rate and channels, as its
    // driver reported them when the output opened; false for the others.
    virtual bool DeviceFormat(int* /*rate*/, int* /*channels*/) { return false; }
    // An output in game time: mixes whole blocks until `frames` frames in
    // all have been mixed. Outputs on their own clock ignore it.
    virtual void MixUntil(uint64_t /*frames*/) {}
};

// Mixes in real time and discards the sound.
std::unique_ptr<Output> CreateNullOutput();
// Mixes in real time into a 16-bit stereo WAV file; null when the file
// cannot be created.
std::unique_ptr<Output> CreateWavFileOutput(const std::string& path, int rate);
// Mixes in game time: no thread, only the blocks MixUntil asks for, into the
// WAV file at `path` or, without a path, nowhere; null when the file cannot be
// created. A run at a fixed frame rate so writes the same bytes every time.
std::unique_ptr<Output> CreateGameTimeOutput(const std::string& path, int rate);
// What a device output would find, without opening a device: the playback
// devices of the first sound driver that starts and the default device's own
// format (0 where the driver does not say). False when no driver starts.
struct DeviceProbe
{
    int devices = 0;
    int rate = 0;
    int channels = 0;
};
bool ProbeDevices(DeviceProbe& probe);
// The default SDL2 audio device, asked for blocks of the given length; null
// when none opens.
std::unique_ptr<Output> CreateDeviceOutput(int rate, int blockFrames);
} // namespace AudioKit
