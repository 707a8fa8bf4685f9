#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioSource.h"

class GameObject;
class TimeManager;

namespace AudioTests
{
// A manual-pump audio manager in slot 3, a time manager in slot 7 when none
// is there, and a folder the clips are read from.
class AudioFixture
{
public:
    AudioFixture();
    ~AudioFixture();

    AudioManager& Manager() { return *m_Manager; }
    const std::string& Folder() const { return m_Folder; }

    // A clip over a file written into the folder.
    AudioClip* MakeClip(const std::string& fileName, const std::vector<uint8_t>& bytes);
    AudioClip* MakeSineClip(const std::string& fileName, float frequency, int frames = 4800);
    GameObject& MakeObject(const char* name, const char* component, const char* component2 = nullptr);
    // The manager's frame update, then `frames` mixed frames (interleaved stereo).
    std::vector<float> Render(int frames);

    std::vector<Object*> m_Objects;

private:
    AudioManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    std::string m_Folder;
};

float LeftRms(const std::vector<float>& stereo, size_t fromFrame = 0);
float LeftFrequency(const std::vector<float>& stereo);
std::vector<float> Sine(float frequency, int rate, int frames, float amplitude = 0.5f);

// Collects the reported messages while it lives.
class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    int Count(const std::string& part) const;
    static std::vector<std::string>& Messages();
};
} // namespace AudioTests
