/*
 * Exercises AudioKit's mixing graph, reverb zones, sample banks, file callbacks and caller-written
 * units by listening to what comes out. Most tests go through Kit, whose system has manual output:
 * sound moves on only when Render pulls frames, so frame counts and loudness can be checked
 * closely. Synthetic sines with known pitch and amplitude go in, and RMS and zero crossings of the
 * left channel are compared with values worked out by hand. The last test instead uses an output
 * with its own thread, so it polls and sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitGraphTestsFile
{
using namespace AudioKit;

std::vector<float> Sine(float frequency, int rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> samples(size_t(frames), 0.0f);
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = amplitude * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate));
    return samples;
}

std::vector<uint8_t> SineWav(float frequency, int frames, int rate = 48000)
{
    std::vector<float> sine = Sine(frequency, rate, frames);
    return EncodeWav16(sine.data(), frames, 1, rate);
}

// Takes interleaved stereo and a half-open range of frames, not samples; an empty range gives
// zero.
float LeftRms(const std::vector<float>& stereo, size_t fromFrame, size_t toFrame)
{
    double sum = 0.0;
    for (size_t i = fromFrame; i < toFrame; ++i)
        sum += double(stereo[i * 2]) * stereo[i * 2];
    return toFrame > fromFrame ? float(std::sqrt(sum / double(toFrame - fromFrame))) : 0.0f;
}

// Assumes interleaved stereo at 48000 Hz. 300 rises in 24000 frames read as 600 a second, so for
// short buffers one missed crossing weighs more.
float RisingCrossingsPerSecond(const std::vector<float>& stereo)
{
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f)
            ++crossings;
    return float(crossings) * 48000.0f / float(stereo.size() / 2);
}

// One system with manual output and the steps the tests share. The helpers use EXPECT, as they
// return values: a failure is recorded but the test runs on, possibly with a null pointer.
struct Kit
{
    System system;
    Kit() { EXPECT_EQ(kOK, system.init(OutputType::kManual)); }

    // Callers pass temporary vectors and render after those are gone, so the sound must not depend
    // on the bytes once it is created. Looping is the default so that a short wave keeps sounding
    // through long renders.
    Sound* Make(const std::vector<uint8_t>& bytes, uint32_t mode = kModeLoopNormal, int suggestedType = 0)
    {
        CreateSoundInfo info;
        info.memory = bytes.data();
        info.memoryLength = bytes.size();
        info.suggestedSoundType = suggestedType;
        Sound* sound = nullptr;
        EXPECT_EQ(kOK, system.createSound("memory", mode, &info, &sound));
        return sound;
    }
    // Starts the voice paused so that its group and mode are settled before it is first heard. The
    // 2D mode keeps position and distance out of the measured level.
    Channel* Play(Sound* sound, ChannelGroup* group = nullptr)
    {
        Channel* channel = nullptr;
        EXPECT_EQ(kOK, system.playSound(sound, true, &channel));
        if (group != nullptr)
            channel->setChannelGroup(group);
        channel->setMode(kMode2D);
        channel->setPaused(false);
        return channel;
    }
    // Updates the system, then pulls the given number of frames as interleaved stereo. On a Kit, a
    // test's audio time moves only through this call.
    std::vector<float> Render(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        system.update();
        EXPECT_EQ(kOK, system.Pump(out.data(), frames));
        return out;
    }
};

std::string NameOf(DSP* unit)
{
    std::string name;
    EXPECT_EQ(kOK, unit->getInfo(&name));
    return name;
}

// Gives null and records a failure if there is no such input. The link between the two units is
// handed back too when the caller asks for it.
DSP* InputOf(DSP* unit, int index, DSPConnection** connection = nullptr)
{
    DSP* input = nullptr;
    EXPECT_EQ(kOK, unit->getInput(index, &input, connection));
    return input;
}

// Doubles what it hears.
void DoubleProcess(DSP*, float* samples, int frames, int channels)
{
    for (int i = 0; i < frames * channels; ++i)
        samples[i] *= 2.0f;
}

// Writes a 500 Hz tone over what it hears, counting its blocks in its user data.
void ToneProcess(DSP* dsp, float* samples, int frames, int channels)
{
    void* user = nullptr;
    dsp->getUserData(&user);
    // A reference into the caller's counter, so the phase carries over from block to block and the
    // tone has no clicks at the seams. It also tells the test how many frames were pulled.
    int64_t& frame = *static_cast<int64_t*>(user);
    for (int i = 0; i < frames; ++i, ++frame)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = 0.5f * std::sin(2.0f * 3.14159265f * 500.0f * float(frame) / 48000.0f);
}

// Walks the chain unit by unit through inputs. The unit added last sits next to the group's head
// and the one added first next to the voice.
TEST(AudioKitGraph, AGroupsUnitsChainBetweenItsHeadAndItsVoicesAndRemovingOneJoinsTheChainAgain)
{
    Kit kit;
    ChannelGroup* master = nullptr;
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOK, kit.system.getMasterChannelGroup(&master));
    ASSERT_EQ(kOK, kit.system.createChannelGroup("effects", &group));
    DSP *first = nullptr, *second = nullptr, *root = nullptr, *masterHead = nullptr, *head = nullptr;
    ASSERT_EQ(kOK, kit.system.createDSPByType(DSPType::kLowPass, &first));
    ASSERT_EQ(kOK, kit.system.createDSPByType(DSPType::kHighPass, &second));
    ASSERT_EQ(kOK, group->addDSP(first));
    ASSERT_EQ(kOK, group->addDSP(second));
    ASSERT_EQ(kOK, kit.system.getDSPHead(&root));
    ASSERT_EQ(kOK, master->getDSPHead(&masterHead));
    ASSERT_EQ(kOK, group->getDSPHead(&head));
    kit.Play(kit.Make(SineWav(440.0f, 4800)), group);

    // root <- master head <- group head <- second <- first <- the voice.
    EXPECT_EQ("SoundCard", NameOf(root));
    EXPECT_EQ(masterHead, InputOf(root, 0));
    EXPECT_EQ(head, InputOf(masterHead, 0));
    // The same link seen from its other end: the group's head must name the master's head as its
    // output.
    DSP* output = nullptr;
    ASSERT_EQ(kOK, head->getOutput(0, &output));
    EXPECT_EQ(masterHead, output);
    EXPECT_EQ(second, InputOf(head, 0));
    EXPECT_EQ(first, InputOf(second, 0));
    EXPECT_EQ("Channel", NameOf(InputOf(first, 0)));
    EXPECT_EQ("ChannelGroup", NameOf(head));

    // Removing the unit in the middle must join its neighbours: the voice now feeds the second
    // unit directly, and the removed one keeps no links on either side.
    ASSERT_EQ(kOK, first->remove());
    int count = 0;
    group->getNumDSPs(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ("Channel", NameOf(InputOf(second, 0)));
    first->getNumInputs(&count);
    EXPECT_EQ(0, count);
    first->getNumOutputs(&count);
    EXPECT_EQ(0, count);

    // No loops, and the kit's own units stay the kit's.
    EXPECT_EQ(kErrInvalidParam, InputOf(second, 0)->addInput(head));
    // A unit feeding itself is the shortest loop; the check above tries a longer one, from the
    // head back into the voice that feeds it.
    EXPECT_EQ(kErrInvalidParam, head->addInput(head));
    EXPECT_EQ(kErrUnsupported, head->release());
    EXPECT_EQ(kErrUnsupported, root->release());
    // The head of another group is not a unit that a group may take into its chain.
    EXPECT_EQ(kErrInvalidParam, group->addDSP(masterHead));
}

TEST(AudioKitGraph, ConnectionMixesScaleWhatPassesAndADryPathBesideAUnitMixesWithIt)
{
    Kit kit;
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOK, kit.system.createChannelGroup("wet", &group));
    DSP* doubler = nullptr;
    ASSERT_EQ(kOK, kit.system.createCustomDSP("double", &DoubleProcess, &doubler));
    ASSERT_EQ(kOK, group->addDSP(doubler));
    kit.Play(kit.Make(SineWav(1000.0f, 48000)), group);
    // The RMS of a sine is its peak divided by the root of two: 0.5 gives about 0.354, and the
    // doubler lifts that to 0.707.
    const float plain = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(2.0f * plain, LeftRms(kit.Render(4800), 0, 4800), 0.02f);

    // As the mixer does: the unit's input also reaches its output directly.
    DSP* input = InputOf(doubler, 0);
    DSP* output = nullptr;
    DSPConnection *wet = nullptr, *dry = nullptr;
    // Asks for the unit behind the doubler and the link to it in one call. Afterwards wet is the
    // doubler's own link and dry the new one that goes around it.
    ASSERT_EQ(kOK, doubler->getOutput(0, &output, &wet));
    ASSERT_EQ(kOK, output->addInput(input, &dry));
    DSP* unit = nullptr;
    dry->getInputUnit(&unit);
    EXPECT_EQ(input, unit);
    dry->getOutputUnit(&unit);
    EXPECT_EQ(output, unit);

    struct Case
    {
        float wetMix, dryMix, expected;
    };
    // Both paths carry the same voice in phase, so their amplitudes add: the expected factor is 2
    // * wetMix + dryMix, for example 2 * 0.25 + 0.75 = 1.25.
    for (const Case& c : {Case{1.0f, 0.0f, 2.0f}, Case{0.25f, 0.75f, 1.25f}, Case{0.0f, 1.0f, 1.0f}, Case{0.0f, 0.0f, 0.0f}})
    {
        ASSERT_EQ(kOK, wet->setMix(c.wetMix));
        ASSERT_EQ(kOK, dry->setMix(c.dryMix));
        float mix = 0.0f;
        wet->getMix(&mix);
        EXPECT_EQ(c.wetMix, mix);
        EXPECT_NEAR(c.expected * plain, LeftRms(kit.Render(4800), 0, 4800), 0.02f) << c.wetMix << " " << c.dryMix;
    }
    EXPECT_EQ(kErrInvalidParam, wet->setMix(NAN));

    // Cutting the dry path leaves the unit's way only.
    ASSERT_EQ(kOK, output->disconnectFrom(input));
    // The last case left this mix at zero, so it has to be raised again before the doubled level
    // can return.
    wet->setMix(1.0f);
    EXPECT_NEAR(2.0f * plain, LeftRms(kit.Render(4800), 0, 4800), 0.02f);
}

// The tone unit's frame counter shows directly whether the unit was asked for sound, which silence
// alone would not prove.
TEST(AudioKitGraph, AVoiceCanPlayWhatAUnitMakesAndAPausedOneIsNotPulled)
{
    Kit kit;
    int64_t frame = 0;
    DSP* tone = nullptr;
    ASSERT_EQ(kOK, kit.system.createCustomDSP("tone", &ToneProcess, &tone));
    tone->setUserData(&frame);
    Channel* voice = nullptr;
    ASSERT_EQ(kOK, kit.system.playDSP(tone, true, &voice));
    EXPECT_EQ(0.0f, LeftRms(kit.Render(4800), 0, 4800));
    // A paused voice must leave its unit uncalled, not merely mute it; otherwise the tone would
    // have moved on by 4800 frames.
    EXPECT_EQ(0, frame);

    voice->setPaused(false);
    std::vector<float> heard = kit.Render(48000);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), LeftRms(heard, 0, 48000), 0.02f);
    EXPECT_NEAR(500.0f, RisingCrossingsPerSecond(heard), 3.0f);
    // One call's worth of frames for each frame heard: the unit is pulled neither twice nor ahead
    // of time.
    EXPECT_EQ(48000, frame);
    voice->setVolume(0.5f);
    EXPECT_NEAR(0.25f / std::sqrt(2.0f), LeftRms(kit.Render(4800), 0, 4800), 0.01f);

    // A unit already in the graph cannot be played; a stopped voice frees its unit.
    Channel* second = nullptr;
    // The tone still feeds the first voice, so a second voice cannot take it.
    EXPECT_EQ(kErrInvalidParam, kit.system.playDSP(tone, false, &second));
    voice->stop();
    // After the stop, this gives the system an update and a short block before the unit's outputs
    // are counted.
    kit.Render(512);
    // Starts at a value no count can have, so the zero below must come from the call.
    int outputs = -1;
    tone->getNumOutputs(&outputs);
    EXPECT_EQ(0, outputs);
    EXPECT_EQ(kOK, kit.system.playDSP(tone, false, &second));
    EXPECT_GT(LeftRms(kit.Render(4800), 0, 4800), 0.1f);
}

// A 50 ms tone, then how loud the half second after it is.
float TailAfterABurst(const std::function<void(Kit&, Channel*)>& setUp)
{
    Kit kit;
    // 2400 frames at 48 kHz are 50 ms, and without looping the voice then ends by itself.
    Channel* voice = kit.Play(kit.Make(SineWav(700.0f, 2400), kModeLoopOff));
    // Runs before the first frame is rendered, so the zone or send settings hold for the whole
    // burst.
    setUp(kit, voice);
    std::vector<float> heard = kit.Render(48000);
    // Frames 9600 to 33600 are 0.2 s to 0.7 s, well after the burst's end at 0.05 s, so only a
    // reverb tail can be heard there.
    return LeftRms(heard, 9600, 33600);
}

TEST(AudioKitReverb, AReverbAroundTheListenerLeavesATailThatDistanceAndSwitchingOffTakeAway)
{
    // Builds a set-up step that puts a reverb zone x units along one axis. The values are captured
    // by copy, as the step runs after zoneAt has returned.
    auto zoneAt = [](float x, bool active) {
        return [x, active](Kit& kit, Channel*) {
            Reverb* reverb = nullptr;
            ASSERT_EQ(kOK, kit.system.createReverb(&reverb));
            Vector position{x, 0.0f, 0.0f};
            // Full strength up to 10 units from the centre, fading to nothing at 20; the distances
            // tried below are 0, 15 and 25.
            ASSERT_EQ(kOK, reverb->set3DAttributes(&position, 10.0f, 20.0f));
            ReverbProperties cave;
            cave.Room = 0;
            cave.DecayTime = 2.9f;
            ASSERT_EQ(kOK, reverb->setProperties(&cave));
            ReverbProperties back;
            reverb->getProperties(&back);
            EXPECT_EQ(2.9f, back.DecayTime);
            reverb->setActive(active);
        };
    };
    // The baseline: with no reverb the window is exactly silent, so the other cases can compare
    // with zero without a tolerance.
    EXPECT_EQ(0.0f, TailAfterABurst([](Kit&, Channel*) {}));
    const float inside = TailAfterABurst(zoneAt(0.0f, true));
    EXPECT_GT(inside, 0.003f);
    // Half-way between the radii: a weaker tail.
    const float between = TailAfterABurst(zoneAt(15.0f, true));
    EXPECT_GT(between, 0.0005f);
    // The margin makes sure that the tail is clearly weaker, not just different by rounding.
    EXPECT_LT(between, inside * 0.8f);
    EXPECT_EQ(0.0f, TailAfterABurst(zoneAt(25.0f, true)));
    EXPECT_EQ(0.0f, TailAfterABurst(zoneAt(0.0f, false)));
    // A voice that sends nothing to the reverb leaves no tail.
    EXPECT_EQ(0.0f, TailAfterABurst([&](Kit& kit, Channel* voice) {
        // Sets up the same audible zone as the first case, so the silence can come only from the
        // voice's own send level.
        zoneAt(0.0f, true)(kit, voice);
        ReverbChannelProperties none;
        none.Room = -10000;
        voice->setReverbProperties(&none);
    }));

    Kit kit;
    Reverb* reverb = nullptr;
    ASSERT_EQ(kOK, kit.system.createReverb(&reverb));
    // A minimum radius of 5 beyond a maximum of 2 leaves no range to fade over.
    EXPECT_EQ(kErrInvalidParam, reverb->set3DAttributes(nullptr, 5.0f, 2.0f));
    // The reverb unit feeds the output root under its own name.
    DSP* root = nullptr;
    // Input 0 of the root is the master group's head, so the reverb is looked for at input 1.
    kit.system.getDSPHead(&root);
    EXPECT_EQ("SFX Reverb", NameOf(InputOf(root, 1)));
    EXPECT_EQ(kOK, reverb->release());
}

TEST(AudioKitBanks, ABankOpensAsItsSoundsWhichGoWithItsRelease)
{
    Kit kit;
    // Each sound has its own pitch and length, so a mixed-up index shows in both checks below.
    const std::vector<uint8_t> bank = EncodeSampleBank({SineWav(300.0f, 48000), SineWav(600.0f, 24000), SineWav(900.0f, 12000)});
    Sound* sound = kit.Make(bank, kModeLoopNormal, kSoundTypeSampleBank);
    int count = 0;
    ASSERT_EQ(kOK, sound->getNumSubSounds(&count));
    ASSERT_EQ(3, count);
    Sound* second = nullptr;
    ASSERT_EQ(kOK, sound->getSubSound(1, &second));
    unsigned int length = 0;
    second->getLength(&length, TimeUnit::kPCM);
    EXPECT_EQ(24000u, length);
    Sound* none = nullptr;
    // With three sounds the valid indices are 0 to 2; both neighbours of that range are refused.
    EXPECT_EQ(kErrInvalidParam, sound->getSubSound(3, &none));
    EXPECT_EQ(kErrInvalidParam, sound->getSubSound(-1, &none));

    Channel* voice = kit.Play(second);
    EXPECT_NEAR(600.0f, RisingCrossingsPerSecond(kit.Render(24000)), 3.0f);
    // The subsound belongs to its bank and cannot be released alone. Releasing the bank ends it
    // together with the voice playing it, so second must not be used after that.
    EXPECT_EQ(kErrUnsupported, second->release());
    ASSERT_EQ(kOK, sound->release());
    bool playing = true;
    voice->isPlaying(&playing);
    EXPECT_FALSE(playing);

    // A plain sound has no subsounds, and is refused where only a bank will do.
    const std::vector<uint8_t> wav = SineWav(300.0f, 480);
    Sound* plain = kit.Make(wav);
    plain->getNumSubSounds(&count);
    EXPECT_EQ(0, count);
    // Filled in by hand because Make expects the creation to succeed.
    CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    info.suggestedSoundType = kSoundTypeSampleBank;
    Sound* refused = nullptr;
    EXPECT_EQ(kErrFormat, kit.system.createSound("plain", kModeLoopOff, &info, &refused));
    EXPECT_EQ(nullptr, refused);
}

TEST(AudioKitBanks, ABankLoadingInTheBackgroundAnswersNotReadyUntilItsSoundsArrive)
{
    Kit kit;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string folder = ::testing::TempDir() + "kitbank" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> bank = EncodeSampleBank({SineWav(300.0f, 4800), SineWav(600.0f, 4800)});
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before loading starts.
    std::ofstream(folder + "/sounds.bank", std::ios::binary).write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
    kit.system.setFileRoot(folder);
    CreateSoundInfo info;
    info.suggestedSoundType = kSoundTypeSampleBank;
    Sound* sound = nullptr;
    // Success here means only that loading was started; the result shows in the open state.
    ASSERT_EQ(kOK, kit.system.createSound("sounds.bank", kModeNonBlocking, &info, &sound));
    OpenState state = kOpenStateLoading;
    int count = -1;
    // Waits at most 500 times 2 ms, about a second, and checks on each round that a loading bank
    // answers not ready.
    for (int i = 0; i < 500; ++i)
    {
        sound->getOpenState(&state);
        if (state != kOpenStateLoading)
            break;
        EXPECT_EQ(kErrNotReady, sound->getNumSubSounds(&count));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(kOpenStateReady, state);
    ASSERT_EQ(kOK, sound->getNumSubSounds(&count));
    EXPECT_EQ(2, count);
    std::filesystem::remove_all(folder);
}

TEST(AudioKitBanks, BadBanksAreRefusedWithoutReadingPastTheirEnd)
{
    const std::vector<uint8_t> wav = SineWav(300.0f, 480);
    std::vector<uint8_t> good = EncodeSampleBank({wav, wav});
    // Copies the good bank and overwrites four bytes at the given place, so each bad case differs
    // from it in one field. As the cases use it, the count is at 4 and the first sound's offset
    // and length at 8 and 12.
    auto withWord = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    std::vector<uint8_t> garbage = good;
    // Counting one sound's size back from the end reaches the first byte of the second sound. Its
    // header breaks while the bank's table stays valid.
    garbage[good.size() - wav.size()] = 'X';
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        Result expected;
    };
    // The good bank shows that the refusals come from the changed field. The huge length is picked
    // so that adding it to an offset of 16 or more wraps around in 32 bits, where a careless end
    // check would pass.
    const std::vector<Case> cases = {
        {"good", good, kOK},
        {"count past the table", withWord(4, 0x10000000u), kErrFileEOF},
        {"offset past the end", withWord(8, uint32_t(good.size() + 1)), kErrFileEOF},
        {"length past the end", withWord(12, 0xFFFFFFF0u), kErrFileEOF},
        {"sound not audio", garbage, kErrFormat},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 6), kErrFormat},
    };
    for (const Case& c : cases)
    {
        std::vector<DecodedAudio> sounds;
        EXPECT_EQ(c.expected, DecodeSampleBank(c.bytes.data(), c.bytes.size(), sounds)) << c.what;
    }
}
// Bytes served through file callbacks, up to how many have "arrived".
struct CallbackFile
{
    std::vector<uint8_t> bytes;
    // Read serves bytes up to this mark only, while Open reports the full size.
    size_t arrived = 0;
    size_t position = 0;
    // The name is no text but the CallbackFile itself, passed through fileName, and it becomes the
    // handle for the other callbacks.
    static Result Open(const void* name, unsigned int* size, void** handle, void** user)
    {
        CallbackFile* file = static_cast<CallbackFile*>(const_cast<void*>(name));
        *size = unsigned(file->bytes.size());
        *handle = file;
        *user = nullptr;
        // Lets the test try the same file again after a failed attempt.
        file->position = 0;
        return kOK;
    }
    static Result Close(void*, void*) { return kOK; }
    static Result Read(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
    {
        CallbackFile* file = static_cast<CallbackFile*>(handle);
        // Nothing left to give answers not ready, while a partial read below delivers what there
        // is and reports the end: 100 bytes asked with 30 left gives 30 and kErrFileEOF.
        if (file->position >= file->arrived)
            return kErrNotReady;
        *read = unsigned(std::min<size_t>(size, file->arrived - file->position));
        std::memcpy(buffer, file->bytes.data() + file->position, *read);
        file->position += *read;
        return *read < size ? kErrFileEOF : kOK;
    }
    static Result Seek(void* handle, unsigned int position, void*)
    {
        // Accepts positions past what has arrived; the next read then answers not ready.
        static_cast<CallbackFile*>(handle)->position = position;
        return kOK;
    }
};

TEST(AudioKitFiles, SoundsReadThroughFileCallbacksAndRawSamplesInTheGivenFormat)
{
    Kit kit;
    CallbackFile file;
    file.bytes = SineWav(500.0f, 4800);
    CreateSoundInfo info;
    info.fileOpen = &CallbackFile::Open;
    info.fileClose = &CallbackFile::Close;
    info.fileRead = &CallbackFile::Read;
    info.fileSeek = &CallbackFile::Seek;
    info.fileName = &file;
    info.decodeBufferSize = 1000;
    Sound* sound = nullptr;
    // The first of three attempts with the same info: nothing arrived, half arrived, all arrived.
    // Only the last may give a sound.
    EXPECT_EQ(kErrNotReady, kit.system.createSound("", kModeLoopOff, &info, &sound)) << "nothing arrived";
    file.arrived = file.bytes.size() / 2;
    EXPECT_EQ(kErrFileEOF, kit.system.createSound("", kModeLoopOff, &info, &sound)) << "half of it is truncated data";
    EXPECT_EQ(nullptr, sound);
    file.arrived = file.bytes.size();
    ASSERT_EQ(kOK, kit.system.createSound("", kModeLoopOff, &info, &sound));
    unsigned int length = 0;
    sound->getLength(&length, TimeUnit::kPCM);
    EXPECT_EQ(4800u, length);

    // 16-bit stereo at 24 kHz, as the creation info says.
    std::vector<int16_t> raw(2 * 2400, 8192);
    CreateSoundInfo rawInfo;
    rawInfo.memory = raw.data();
    // The length is in bytes: 4800 samples of 2 bytes are 9600. At 4 bytes a stereo frame, that
    // makes the 2400 frames checked below.
    rawInfo.memoryLength = raw.size() * 2;
    rawInfo.format = SoundFormat::kPCM16;
    rawInfo.numChannels = 2;
    rawInfo.defaultFrequency = 24000;
    Sound* rawSound = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("", kModeOpenRaw | kModeLoopOff, &rawInfo, &rawSound));
    int channels = 0, frequency = 0;
    rawSound->getFormat(&channels, &frequency);
    EXPECT_EQ(2, channels);
    EXPECT_EQ(24000, frequency);
    rawSound->getLength(&length, TimeUnit::kPCM);
    EXPECT_EQ(2400u, length);
    // Raw data has no header, so without a sample format there is no telling how to read it.
    rawInfo.format = SoundFormat::kNone;
    EXPECT_EQ(kErrFormat, kit.system.createSound("", kModeOpenRaw, &rawInfo, &rawSound));
}
// A unit whose work is the caller's: its read callback runs on the output's
// thread while the main thread sets its parameters and bypass, and its release
// callback runs once, also when the kit closes with the unit still there.
std::atomic<int> s_DescribedReads{0};
// Like the gain and the read count, shared by both units of the test, so it sums their releases.
int s_DescribedReleases = 0;
float s_DescribedGain = 1.0f;

Result DescribedRead(DSP*, float* input, float* output, unsigned int length, int inChannels, int)
{
    ++s_DescribedReads;
    // Counts single samples, frames times channels, and writes to a separate output buffer, unlike
    // the in-place callbacks above.
    for (size_t i = 0; i < size_t(length) * size_t(inChannels); ++i)
        output[i] = input[i] * s_DescribedGain;
    return kOK;
}

Result DescribedSetParameter(DSP*, int, float value)
{
    s_DescribedGain = value;
    return kOK;
}

Result DescribedRelease(DSP*)
{
    ++s_DescribedReleases;
    return kOK;
}

TEST(AudioKitGraph, DescribedUnitsRunOnTheMixerThreadAndHearTheirRelease)
{
    // The descriptions live outside the inner block, so they and the parameter they point to
    // outlast the system and its units.
    DSPParameterDesc gain;
    gain.max = 1.0f;
    gain.defaultValue = 1.0f;
    std::strncpy(gain.name, "Gain", sizeof(gain.name) - 1);
    DSPDescription description;
    std::strncpy(description.name, "Described", sizeof(description.name) - 1);
    description.numParameters = 1;
    description.parameters = &gain;
    description.read = &DescribedRead;
    description.setParameter = &DescribedSetParameter;
    description.release = &DescribedRelease;
    // Set back because file-level counters would keep their values if the test ran again in the
    // same process.
    s_DescribedReleases = 0;
    s_DescribedReads = 0;
    {
        // The inner block closes the system while the second unit is still in the graph, before
        // the last release count is checked.
        System system;
        ASSERT_EQ(kOK, system.init(OutputType::kNull));
        ChannelGroup* master = nullptr;
        system.getMasterChannelGroup(&master);
        DSP* first = nullptr;
        DSP* second = nullptr;
        ASSERT_EQ(kOK, system.createDSP(&description, &first));
        ASSERT_EQ(kOK, system.createDSP(&description, &second));
        EXPECT_STREQ("Described", first->GetName());
        master->addDSP(first);
        master->addDSP(second);
        // Stops after eight reads or about a second. Meanwhile the gain flips between 0 and 1 and
        // the bypass is on in every third round, so both change while the other thread mixes.
        for (int i = 0; i < 200 && s_DescribedReads.load() < 8; ++i)
        {
            first->setParameter(0, float(i % 2));
            first->setBypass(i % 3 == 0);
            float value = 0.0f;
            EXPECT_EQ(kOK, first->getParameter(0, &value));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GE(s_DescribedReads.load(), 8);
        // There is one parameter, so index 0 is the only valid one.
        EXPECT_EQ(kErrInvalidParam, first->setParameter(1, 0.0f));
        EXPECT_EQ(kOK, first->release());
        // The callback must have run by the time release returns, and for this unit alone.
        EXPECT_EQ(1, s_DescribedReleases);
    }
    EXPECT_EQ(2, s_DescribedReleases); // the second went with the kit
}

} // namespace AudioKitGraphTestsFile
