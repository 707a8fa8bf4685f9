#pragma once

#include <memory>
#include <string>

namespace AudioKit
{
class System;

// Where the mixed blocks go. Start begins pulling blocks from the system on
// the output's own thread; Stop ends it and returns after the last block.
class Output
{
public:
    virtual ~Output() = default;
    virtual void Start(System* system) = 0;
    virtual void Stop() = 0;
};

// Mixes in real time and discards the sound.
std::unique_ptr<Output> CreateNullOutput();
// Mixes in real time into a 16-bit stereo WAV file; null when the file
// cannot be created.
std::unique_ptr<Output> CreateWavFileOutput(const std::string& path);
// The default SDL2 audio device; null when none opens.
std::unique_ptr<Output> CreateDeviceOutput();
} // namespace AudioKit
