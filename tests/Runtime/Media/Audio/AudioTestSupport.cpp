/*
 * Gives the audio tests a small engine to play sound in and ways to measure what comes out. The
 * fixture puts an audio manager with a manual output into the manager context; clips are written
 * to its folder and opened by name, and Render steps the manager and hands back the mixed frames
 * for LeftRms and LeftFrequency to judge. The context, the output selection and the report hook
 * are process-wide, so one fixture and one capture live at a time.
 */
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
// Physics gives sources on bodies their velocity.
VELKO_TEST_WORLD(&kObjectsModule, &kScriptingModule, &kPhysicsModule, &kAudioModule);

// The hook is a plain function with no object behind it, so the messages go to a static list. The
// other arguments are left untouched.
void CaptureAudioReports(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    AudioTests::ReportCapture::Messages().push_back(message);
}
} // namespace

namespace AudioTests
{
AudioFixture::AudioFixture()
{
    // One folder a process: the tests of this binary run side by side.
    m_Folder = testing::TempDir() + "velko_audio_tests_" + std::to_string(getpid());
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    EXPECT_FALSE(error) << error.message();
    // Set before the manager is produced and woken, with the folder MakeClip writes to as the
    // root.
    AudioOutputSelection selection;
    selection.type = AudioKit::OutputType::kManual;
    selection.fileRoot = m_Folder;
    SetAudioOutputSelection(selection);
    // A time manager already in the context is used as it is; m_Time then stays null, and the
    // destructor leaves that manager alone.
    if (GetTimeManagerPtr() == nullptr)
    {
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager));
        m_Time->Reset();
        m_Time->AwakeAfterLoad(kAwakeDefault);
        SetManagerPtrInContext(ManagerContext::kTimeManager, m_Time);
    }
    m_Manager = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager));
    m_Manager->Reset();
    m_Manager->AwakeAfterLoad(kAwakeDefault);
    SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
}

AudioFixture::~AudioFixture()
{
    // Newest first, so a speaker goes before the clip it plays, and all of them before the
    // manager.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        if (GameObject* gameObject = dynamic_cast<GameObject*>(*it))
            DestroyGameObjectHierarchy(*gameObject);
        else
            DestroyObjectWithChecks(*it, true);
    }
    DestroyObjectWithChecks(m_Manager, true);
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    if (m_Time != nullptr)
    {
        SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
        DestroyObjectWithChecks(m_Time, true);
    }
    SetAudioOutputSelection(AudioOutputSelection());
    // The error_code overload reports a failure without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

AudioClip* AudioFixture::MakeClip(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the clip wakes. A name used twice overwrites the earlier file.
    std::ofstream(m_Folder + "/" + fileName, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
    clip->SetName(fileName.c_str());
    clip->m_Resource.m_Source = fileName;
    clip->m_Resource.m_Size = bytes.size();
    clip->AwakeAfterLoad(kAwakeDefault);
    m_Objects.push_back(clip);
    return clip;
}

AudioClip* AudioFixture::MakeSineClip(const std::string& fileName, float frequency, int frames)
{
    std::vector<float> sine = Sine(frequency, 48000, frames);
    AudioClip* clip = MakeClip(fileName, AudioKit::EncodeWav16(sine.data(), frames, 1, 48000));
    // The length the content stores with it.
    clip->m_Length = float(frames) / 48000.0f;
    return clip;
}

GameObject& AudioFixture::MakeObject(const char* name, const char* component, const char* component2)
{
    // The list ends at the first null, so without a component2 the last argument is not reached.
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", component, component2, nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

std::vector<float> AudioFixture::Render(int frames)
{
    // The frame's audio step: the manager, then the sound manager.
    GetIAudio()->Update();
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    EXPECT_EQ(AudioKit::kOK, m_Manager->GetKitSystem()->Pump(out.data(), frames));
    return out;
}

float LeftRms(const std::vector<float>& stereo, size_t fromFrame)
{
    // Left samples sit at the even indices. A sine of amplitude 0.5 gives about 0.35; a range with
    // no frames gives 0 instead of dividing by zero.
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = fromFrame * 2; i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n == 0 ? 0.0f : float(std::sqrt(sum / double(n)));
}

// Counts upward zero crossings, one a period, and scales them to a second. At 48000 Hz, 12000
// frames of 440 Hz hold about 110, so one crossing more or less moves the answer by 4 Hz. Silence
// gives 0; the buffer must hold at least one frame.
float LeftFrequency(const std::vector<float>& stereo)
{
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f)
            ++crossings;
    return float(crossings) * float(AudioKit::kOutputRate) / float(stereo.size() / 2);
}

std::vector<float> Sine(float frequency, int rate, int frames, float amplitude)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = amplitude * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate));
    return samples;
}

ReportCapture::ReportCapture()
{
    // What an earlier capture collected goes first, so Count starts from zero.
    Messages().clear();
    SetReportPreprocessHook(&CaptureAudioReports);
}

ReportCapture::~ReportCapture()
{
    SetReportPreprocessHook(nullptr);
}

// Counts messages, not matches: one holding the part twice adds one.
int ReportCapture::Count(const std::string& part) const
{
    int count = 0;
    for (const std::string& message : Messages())
        count += message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

std::vector<std::string>& ReportCapture::Messages()
{
    static std::vector<std::string> s_AudioReportMessages;
    return s_AudioReportMessages;
}
} // namespace AudioTests
