/*
 * Provides the outputs that pull mixed blocks from a System. Two of them mix whole blocks up to a
 * frame count, taken from the wall clock on a thread of their own or from the caller, and can
 * write a WAV file; the third mixes when SDL's audio callback asks. Start hands an output its
 * System, Stop ends the mixing and releases file or device, and each destructor calls Stop. The
 * create functions that open a file or device return null when that fails.
 */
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
#include <fcntl.h>
#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
// Runs twice per file. The first call, with zero bytes, leaves the file position just after the
// header, where samples begin; the last seeks back and overwrites the header with the final
// length.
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

// Mixes whole blocks up to a frame count and hands each to an optional file
// as 16-bit samples; the WAV header is written when it finishes.
class BlockWriter : public Output
{
protected:
    explicit BlockWriter(FILE* file) : m_File(file) {}

    // Must run before any mixing: it takes the rate and block size from the system and sizes both
    // buffers to match. The rate also goes into the final header.
    void Begin(System* system)
    {
        m_System = system;
        system->getSoftwareFormat(&m_Rate, nullptr);
        unsigned int blockFrames = kBlockFrames;
        system->getDSPBufferSize(&blockFrames, nullptr);
        m_BlockFrames = int(blockFrames);
        m_Block.assign(size_t(m_BlockFrames) * kOutputChannels, 0.0f);
        m_Pcm.assign(m_Block.size(), 0);
    }

    // due is a total since the start, not an increment. With blocks of 1024 frames, a due of 2500
    // mixes two blocks and leaves m_Rendered at 2048; the third waits until due reaches 3072.
    void MixBlocksUntil(uint64_t due)
    {
        if (m_System == nullptr)
            return;
        while (m_Rendered + uint64_t(m_BlockFrames) <= due)
        {
            m_System->MixBlock(m_Block.data(), m_BlockFrames);
            m_Rendered += uint64_t(m_BlockFrames);
            if (m_File == nullptr)
                continue;
            for (size_t i = 0; i < m_Block.size(); ++i)
                m_Pcm[i] = int16_t(std::clamp(m_Block[i], -1.0f, 1.0f) * 32767.0f);
            fwrite(m_Pcm.data(), sizeof(int16_t), m_Pcm.size(), m_File);
            m_DataBytes += uint32_t(m_Pcm.size() * sizeof(int16_t));
        }
    }

    // May run again after an explicit Stop, when the destructor stops once more: the file pointer
    // is null by then, so nothing is closed twice.
    void Finish()
    {
        m_System = nullptr;
        if (m_File != nullptr)
        {
            WriteWavHeaderOutput(m_File, m_DataBytes, m_Rate);
            fclose(m_File);
            m_File = nullptr;
        }
    }

    int m_Rate = kOutputRate;

private:
    System* m_System = nullptr;
    int m_BlockFrames = kBlockFrames;
    // Owned, and closed by Finish. Null means that blocks are mixed and dropped.
    FILE* m_File;
    uint32_t m_DataBytes = 0;
    uint64_t m_Rendered = 0;
    SampleBuffer m_Block{KitAllocator<float>(kMemoryDSPBuffer)};
    std::vector<int16_t> m_Pcm;
};

// Pulls blocks on its own thread at the pace of the wall clock, as a device
// would.
class RealTimeOutput : public BlockWriter
{
public:
    explicit RealTimeOutput(FILE* file) : BlockWriter(file) {}
    // The thread has to be joined while this object is still whole: Run uses its members, and
    // destroying a joinable std::thread ends the program.
    ~RealTimeOutput() override { Stop(); }

    void Start(System* system) override
    {
        Begin(system);
        // Set before the thread exists; otherwise Run could see false and return at once.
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
        // Comes after the join, so the thread can no longer be mixing or writing when the file is
        // closed.
        Finish();
    }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        Clock::time_point start = Clock::now();
        while (m_Running)
        {
            // Time is measured from the start rather than added up from the sleeps, so a late
            // wake-up is made good on the next pass. At 48000 Hz, half a second makes 24000 frames
            // due.
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            MixBlocksUntil(uint64_t(elapsed * m_Rate));
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }

    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
};

// Mixed on the caller's thread, only as far as the game's clock has gone.
class GameTimeOutput : public BlockWriter
{
public:
    explicit GameTimeOutput(FILE* file) : BlockWriter(file) {}
    ~GameTimeOutput() override { Stop(); }
    void Start(System* system) override { Begin(system); }
    void Stop() override { Finish(); }
    void MixUntil(uint64_t frames) override { MixBlocksUntil(frames); }
};

// Sends the process's error stream to /dev/null while it lives.
class QuietStandardError
{
public:
    QuietStandardError()
    {
        // Text already buffered goes to the real stream before the descriptor is switched; the
        // destructor flushes before switching back for the same reason.
        std::fflush(stderr);
        m_Saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // If either descriptor could not be had, the error stream stays as it was.
        if (m_Saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        // dup2 made its own reference to /dev/null, so this one is no longer needed.
        if (null >= 0)
            close(null);
    }
    ~QuietStandardError()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_Saved, STDERR_FILENO);
        close(m_Saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_Saved = -1;
};

// Starts the sound drivers one by one until `started` (run with the driver
// started) answers true, leaving out those that only write files or discard,
// and ALSA where the machine has no sound card (its library prints errors
// rather than failing quietly). A driver `started` refuses is stopped again.
template <class Started> bool ForEachSoundDriver(Started started)
{
    const bool hasSoundCards = std::filesystem::exists("/dev/snd");
    // The drivers' libraries print their own errors while probing; the
    // caller says in one line when no device opened.
    QuietStandardError quiet;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    {
        const std::string driver = SDL_GetAudioDriver(i);
        if (driver == "disk" || driver == "dummy" || (driver == "alsa" && !hasSoundCards))
            continue;
        if (SDL_AudioInit(driver.c_str()) != 0)
            continue;
        // On true the driver stays started, and shutting it down with SDL_AudioQuit becomes the
        // caller's duty.
        if (started())
            return true;
        SDL_AudioQuit();
    }
    return false;
}

// The started driver's default playback device format; 0 where it does not say.
void ReadDefaultFormat(int& rate, int& channels)
{
    SDL_AudioSpec format{};
    // Asks for the system default first, then for the first listed device. If both fail, the
    // format is reset so that rate and channels read 0.
    if (SDL_GetDefaultAudioInfo(nullptr, &format, 0) != 0 && (SDL_GetNumAudioDevices(0) < 1 || SDL_GetAudioDeviceSpec(0, 0, &format) != 0))
        format = SDL_AudioSpec{};
    rate = format.freq;
    channels = format.channels;
}

// Plays through SDL, which calls Callback on its own thread. The driver and the device are tracked
// apart: after a failed Reopen the driver is still open while m_Device is 0.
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
        // The first poll only records the count, as m_DeviceCount starts at -1. Later polls
        // compare with the one before, so swapping one device for another between polls leaves the
        // count unchanged.
        const bool changed = m_DeviceCount >= 0 && count != m_DeviceCount;
        m_DeviceCount = count;
        // A device that went away stops its stream.
        return changed || (m_Device != 0 && SDL_GetAudioDeviceStatus(m_Device) == SDL_AUDIO_STOPPED);
    }

    // SDL answers a negative count when it cannot list devices; that is reported as 0.
    int DriverCount() override { return m_SubsystemOpen ? std::max(SDL_GetNumAudioDevices(0), 0) : 0; }

    // Changes the device but keeps the driver and m_System, so mixing resumes where it was. After
    // a failure a later call can try again.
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
        return ForEachSoundDriver(
            [this]
            {
                m_SubsystemOpen = true;
                if (!OpenDevice())
                {
                    // ForEachSoundDriver shuts down a refused driver itself; leaving the flag set
                    // would make Stop do it a second time.
                    m_SubsystemOpen = false;
                    return false;
                }
                ReadDefaultFormat(m_DeviceRate, m_DeviceChannels);
                return true;
            });
    }

    bool DeviceFormat(int* rate, int* channels) override
    {
        if (m_Device == 0)
            return false;
        *rate = m_DeviceRate;
        *channels = m_DeviceChannels;
        return true;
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
        // The final 0 allows no changes to the requested format, so SDL converts for the hardware
        // and the callback can rely on floats at m_Rate with kOutputChannels channels.
        m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        return m_Device != 0;
    }

    void Start(System* system) override
    {
        // Set while the device is still paused, as SDL opens it, so the callback finds the system
        // in place when it first runs.
        m_System = system;
        SDL_PauseAudioDevice(m_Device, 0);
    }

    void Stop() override
    {
        if (m_Device != 0)
        {
            // Closing the device waits for a running callback to finish, so it comes before the
            // driver is shut down.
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
        // length is in bytes. With two channels a frame takes 8 bytes, so 8192 bytes make 1024
        // frames.
        int frames = length / int(sizeof(float) * kOutputChannels);
        if (self->m_System == nullptr)
        {
            std::fill(out, out + size_t(frames) * kOutputChannels, 0.0f);
            return;
        }
        for (int done = 0; done < frames;)
        {
            // A request longer than a block is split so that no mix exceeds m_BlockFrames: 2500
            // frames with blocks of 1024 become 1024, 1024 and 452.
            int n = std::min(self->m_BlockFrames, frames - done);
            self->m_System->MixBlock(out + size_t(done) * kOutputChannels, n);
            done += n;
        }
    }

    System* m_System = nullptr;
    int m_Rate;
    int m_BlockFrames;
    int m_DeviceCount = -1;
    int m_DeviceRate = 0;
    int m_DeviceChannels = 0;
    SDL_AudioDeviceID m_Device = 0;
    bool m_SubsystemOpen = false;
};
} // namespace

std::unique_ptr<Output> CreateNullOutput()
{
    return std::make_unique<RealTimeOutput>(nullptr);
}

namespace
{
FILE* OpenWavOutputFile(const std::string& path, int rate)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file != nullptr)
        WriteWavHeaderOutput(file, 0, rate);
    return file;
}
} // namespace

std::unique_ptr<Output> CreateWavFileOutput(const std::string& path, int rate)
{
    FILE* file = OpenWavOutputFile(path, rate);
    if (file == nullptr)
        return nullptr;
    return std::make_unique<RealTimeOutput>(file);
}

std::unique_ptr<Output> CreateGameTimeOutput(const std::string& path, int rate)
{
    FILE* file = nullptr;
    // An empty path asks for no file and still gives a working output. Null is returned only when
    // a named file cannot be opened.
    if (!path.empty() && (file = OpenWavOutputFile(path, rate)) == nullptr)
        return nullptr;
    return std::make_unique<GameTimeOutput>(file);
}

bool ProbeDevices(DeviceProbe& probe)
{
    probe = DeviceProbe();
    const bool started = ForEachSoundDriver(
        [&probe]
        {
            // A driver that cannot list its devices still has the default one.
            const int devices = SDL_GetNumAudioDevices(0);
            probe.devices = devices < 0 ? 1 : devices;
            ReadDefaultFormat(probe.rate, probe.channels);
            return true;
        });
    // The accepted driver is still running here; the probe only wanted its answers, so it is shut
    // down again.
    if (started)
        SDL_AudioQuit();
    return started;
}

std::unique_ptr<Output> CreateDeviceOutput(int rate, int blockFrames)
{
    std::unique_ptr<DeviceOutput> output = std::make_unique<DeviceOutput>(rate, blockFrames);
    // When no driver could open a device, the output is destroyed with no device and no driver
    // held, so its Stop has nothing to release.
    if (!output->Open())
        return nullptr;
    return output;
}
} // namespace AudioKit
