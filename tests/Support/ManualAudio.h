#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"

// For a test's duration: a manual-pump audio manager in its slot (nothing is
// mixed unless asked), and tone clips written into a folder of its own where
// the audio layer reads them. The binary's test world starts the Audio module.
class ManualAudio
{
public:
    explicit ManualAudio(const std::string& name)
    {
        m_Folder = testing::TempDir() + name + "_" + std::to_string(getpid());
        std::filesystem::create_directories(m_Folder);
        AudioOutputSelection selection;
        selection.type = AudioKit::OutputType::kManual;
        selection.fileRoot = m_Folder;
        SetAudioOutputSelection(selection);
        m_Saved = GetManagerFromContext(ManagerContext::kAudioManager);
        m_Manager = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager));
        m_Manager->Reset();
        m_Manager->AwakeAfterLoad(kAwakeDefault);
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
    }
    // Call after the sources are gone.
    ~ManualAudio()
    {
        for (Object* clip : m_Clips)
            DestroyObjectWithChecks(clip, true);
        DestroyObjectWithChecks(m_Manager, true);
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Saved);
        SetAudioOutputSelection(AudioOutputSelection());
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    ManualAudio(const ManualAudio&) = delete;
    ManualAudio& operator=(const ManualAudio&) = delete;

    AudioManager& Manager() { return *m_Manager; }

    // A tenth of a second of a sine at the frequency, as a WAV file.
    AudioClip* Tone(const char* fileName, float frequency)
    {
        std::vector<float> samples(4800);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(6.2831853f * frequency * float(i) / 48000.0f);
        const std::vector<uint8_t> wav = AudioKit::EncodeWav16(samples.data(), int(samples.size()), 1, 48000);
        std::ofstream(m_Folder + "/" + fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
        auto* clip = static_cast<AudioClip*>(Object::Produce(ClassID::AudioClip));
        clip->SetName(fileName);
        clip->m_Resource.m_Source = fileName;
        clip->m_Resource.m_Size = wav.size();
        clip->AwakeAfterLoad(kAwakeDefault);
        m_Clips.push_back(clip);
        return clip;
    }

private:
    std::string m_Folder;
    Object* m_Saved = nullptr;
    AudioManager* m_Manager = nullptr;
    std::vector<Object*> m_Clips;
};
