#include "Platform/AudioKit/AudioKitOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
void WriteWavHeaderOutput(FILE* file, uint32_t dataBytes, int rate)
{
    auto le32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        fwrite(b, 1, 4, file);
    };
    auto le16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        fwrite(b, 1, 2, file);
    };
    fseek(file, 0, SEEK_SET);
    fwrite("RIFF", 1, 4, file);
    le32(36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, file);
    le32(16);
    le16(1);
    le16(kOutputChannels);
    le32(uint32_t(rate));
    le32(uint32_t(rate * kOutputChannels * 2));
    le16(kOutputChannels * 2);
    le16(16);
    fwrite("data", 1, 4, file);
    le32(dataBytes);
}

// Pulls blocks on its own thread at the pace of the wall clock, as a device
// would, and hands each to an optional file.
class RealTimeOutput : public Output
{
public:
    explicit RealTimeOutput(FILE* file) : m_File(file) {}
    ~RealTimeOutput() override { Stop(); }

    void Start(System* system) override
    {
        m_System = system;
        system->getSoftwareFormat(&m_Rate, nullptr);
        unsigned int blockFrames = kBlockFrames;
        system->getDSPBufferSize(&blockFrames, nullptr);
        m_BlockFrames = int(blockFrames);
        m_Running = true;
        m_Thread = std::thread([this] { Run(); });
    }

    void Stop() override
    {
        if (m_Thread.joinable())
        {
            m_Running = false;
            m_Thread.join();
        }
        if (m_File != nullptr)
        {
            WriteWavHeaderOutput(m_File, m_DataBytes, m_Rate);
            fclose(m_File);
            m_File = nullptr;
        }
    }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const int blockFrames = m_BlockFrames;
        std::vector<float> block(size_t(blockFrames) * kOutputChannels);
        std::vector<int16_t> pcm(block.size());
        Clock::time_point start = Clock::now();
        uint64_t rendered = 0;
        while (m_Running)
        {
            double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            uint64_t due = uint64_t(elapsed * m_Rate);
            while (rendered + uint64_t(blockFrames) <= due)
            {
                m_System->MixBlock(block.data(), blockFrames);
                rendered += uint64_t(blockFrames);
                if (m_File != nullptr)
                {
                    for (size_t i = 0; i < block.size(); ++i)
                        pcm[i] = int16_t(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f);
                    fwrite(pcm.data(), sizeof(int16_t), pcm.size(), m_File);
                    m_DataBytes += uint32_t(pcm.size() * sizeof(int16_t));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }

    System* m_System = nullptr;
    int m_Rate = kOutputRate;
    int m_BlockFrames = kBlockFrames;
    FILE* m_File;
    uint32_t m_DataBytes = 0;
    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
};

class DeviceOutput : public Output
{
public:
    DeviceOutput(int rate, int blockFrames) : m_Rate(rate), m_BlockFrames(blockFrames) {}
    ~DeviceOutput() override { Stop(); }

    bool PollDeviceListChanged() override
    {
        if (!m_SubsystemOpen)
            return false;
        const int count = SDL_GetNumAudioDevices(0);
        const bool changed = m_DeviceCount >= 0 && count != m_DeviceCount;
        m_DeviceCount = count;
        // A device that went away stops its stream.
        return changed || (m_Device != 0 && SDL_GetAudioDeviceStatus(m_Device) == SDL_AUDIO_STOPPED);
    }

    int DriverCount() override { return m_SubsystemOpen ? std::max(SDL_GetNumAudioDevices(0), 0) : 0; }

    bool Reopen() override
    {
        if (m_Device != 0)
        {
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
        }
        if (!m_SubsystemOpen || !OpenDevice())
            return false;
        SDL_PauseAudioDevice(m_Device, 0);
        return true;
    }

    bool Open()
    {
        // The sound drivers one by one, leaving out those that only write
        // files or discard, and ALSA where the machine has no sound card (its
        // library prints errors rather than failing quietly).
        const bool hasSoundCards = std::filesystem::exists("/dev/snd");
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        {
            const std::string driver = SDL_GetAudioDriver(i);
            if (driver == "disk" || driver == "dummy" || (driver == "alsa" && !hasSoundCards))
                continue;
            if (SDL_AudioInit(driver.c_str()) != 0)
                continue;
            m_SubsystemOpen = true;
            if (OpenDevice())
                return true;
            SDL_AudioQuit();
            m_SubsystemOpen = false;
        }
        return false;
    }

    bool OpenDevice()
    {
        SDL_AudioSpec wanted{};
        wanted.freq = m_Rate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = kOutputChannels;
        wanted.samples = Uint16(m_BlockFrames);
        wanted.callback = &DeviceOutput::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return m_Device != 0;
    }

    void Start(System* system) override
    {
        m_System = system;
        SDL_PauseAudioDevice(m_Device, 0);
    }

    void Stop() override
    {
        if (m_Device != 0)
        {
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
        }
        if (m_SubsystemOpen)
        {
            SDL_AudioQuit();
            m_SubsystemOpen = false;
        }
    }

private:
    static void Callback(void* userData, Uint8* stream, int length)
    {
        DeviceOutput* self = static_cast<DeviceOutput*>(userData);
        float* out = reinterpret_cast<float*>(stream);
        int frames = length / int(sizeof(float) * kOutputChannels);
        if (self->m_System == nullptr)
        {
            std::fill(out, out + size_t(frames) * kOutputChannels, 0.0f);
            return;
        }
        for (int done = 0; done < frames;)
        {
            int n = std::min(self->m_BlockFrames, frames - done);
            self->m_System->MixBlock(out + size_t(done) * kOutputChannels, n);
            done += n;
        }
    }

    System* m_System = nullptr;
    int m_Rate;
    int m_BlockFrames;
    int m_DeviceCount = -1;
    SDL_AudioDeviceID m_Device = 0;
    bool m_SubsystemOpen = false;
};
} // namespace

std::unique_ptr<Output> CreateNullOutput()
{
    return std::make_unique<RealTimeOutput>(nullptr);
}

std::unique_ptr<Output> CreateWavFileOutput(const std::string& path, int rate)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return nullptr;
    WriteWavHeaderOutput(file, 0, rate);
    return std::make_unique<RealTimeOutput>(file);
}

std::unique_ptr<Output> CreateDeviceOutput(int rate, int blockFrames)
{
    std::unique_ptr<DeviceOutput> output = std::make_unique<DeviceOutput>(rate, blockFrames);
    if (!output->Open())
        return nullptr;
    return output;
}
} // namespace AudioKit
