/*
 * Owns the audio kit's life and keeps the lists of listeners, sources, reverb zones and mixers
 * that are driven each frame. AwakeAfterLoad starts the kit, or restarts it when the settings
 * differ from those applied last; StopSystem releases what holds kit objects before closing it,
 * and RestartSystem rebuilds them. Update pushes pause state, mixers, scheduled sources,
 * listeners, sources and zones before it lets the kit process the frame, then handles a restart
 * asked for by the device callback. m_SystemStarted guards this work, since the channel groups are
 * null once the system has stopped.
 */
#include "Runtime/Media/Audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioListener.h"
#include "Runtime/Media/Audio/AudioMixer.h"
#include "Runtime/Media/Audio/mixer/AudioEffectHost.h"
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Media/Audio/AudioReverbZone.h"
#include "Runtime/Media/Audio/AudioScriptBuffer.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Media/Audio/ScriptAudioFilters.h"
#include "Runtime/Media/Audio/SoundManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
const char* const kAudioManagerPath = "Runtime/Media/Audio/AudioManager";

// A function-local static is built on first use, so the selection can be set before a manager
// exists.
AudioOutputSelection& OutputSelection()
{
    static AudioOutputSelection s_AudioOutputSelection;
    return s_AudioOutputSelection;
}

AudioKit::Vector ToManagerKitVector(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

// Keeps the order of the other entries; an item that is not listed leaves the list as it was, so
// removing twice is harmless.
template <class T> void RemoveFromAudioList(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Adding an element already listed moves it to the end.
template <class T> void AppendToAudioList(std::vector<T*>& list, T* item)
{
    RemoveFromAudioList(list, item);
    list.push_back(item);
}
} // namespace

// Stores the choice and nothing more: StartSystem and InitializeOutput read it, so a change takes
// effect at the next start or restart.
void SetAudioOutputSelection(const AudioOutputSelection& selection)
{
    OutputSelection() = selection;
}

const AudioOutputSelection& GetAudioOutputSelection()
{
    return OutputSelection();
}

// Builds one line from the call site, the call's text and the kit's result text, in the form
// path(line) : Error executing call (result). The instance ID ties the message to an object.
void ReportAudioKitError(const char* sourcePath, int line, const char* callText, int result, int32_t contextInstanceID)
{
    ErrorStringObject(FormatString("%s(%d) : Error executing %s (%s)", sourcePath, line, callText, AudioKit::ResultText(result)).c_str(),
                      contextInstanceID);
}

namespace
{
// With no manager the answer is false, so audio counts as enabled until one exists.
bool IsProjectAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}
} // namespace

AudioManager::AudioManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    SetEffectHostAudioDisabledQuery(&IsProjectAudioDisabled);
}

AudioManager::~AudioManager()
{
    // After CleanupBeforeDestroy the system is already stopped and this call returns at once.
    // StopSystem closes the kit but does not delete it, so the kit object itself goes here.
    StopSystem();
    delete m_KitSystem;
    m_KitSystem = nullptr;
}

// Forces the settings into the ranges the start-up code works with. A volume of 1.5 becomes 1, a
// speaker mode of 0 or less becomes 1 and one above 7 becomes 7. Sample rate and buffer size may
// stay 0, which InitializeOutput takes to mean that the kit's current value is kept.
void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::clamp(m_DopplerFactor, 0.0f, 10.0f);
    if (m_DefaultSpeakerMode <= 0)
        m_DefaultSpeakerMode = 1;
    if (m_DefaultSpeakerMode > 7)
        m_DefaultSpeakerMode = 7;
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

void AudioManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_DisableAudio)
        return;
    // The first load starts the kit; StartSystem records the settings it was asked for, so the
    // comparison below finds them equal and no second start follows.
    if (!m_SystemStarted)
    {
        StartSystem();
        m_ListenerPause = false;
        if (!m_SystemStarted)
            return;
    }
    // The order must match the applied arrays in StartSystem and InitializeOutput, as the
    // comparison goes by position. Volume, Doppler and rolloff are left out because they are set
    // on the running kit below.
    const int32_t wanted[5] = {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
    if (!std::equal(wanted, wanted + 5, m_AppliedSettings))
    {
        RestartSystem();
        // RestartSystem can leave the system stopped and the channel groups null, so the flag is
        // tested again before the groups are used.
        if (!m_SystemStarted)
            return;
    }
    // A load puts the project's volume back in place of one set through SetVolume; a restart by
    // itself keeps m_CurrentVolume.
    m_CurrentVolume = m_Volume;
    m_ChannelGroup_FX_UseVol->setVolume(m_CurrentVolume);
    m_ChannelGroup_NoFX_UseVol->setVolume(m_CurrentVolume);
    m_KitSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

namespace
{
// A start-up step that failed: its message, then the kit's text.
bool StartStepFailed(int result, const char* message)
{
    // True means failure, so callers can chain steps with || and stop at the first that fails,
    // with its error already logged.
    if (result == AudioKit::kOK)
        return false;
    ErrorString(FormatString("%s%s", message, AudioKit::ResultText(result)).c_str());
    return true;
}

const char* const kInitializeFailed = "The audio kit failed to initialize ... ";
const char* const kDriverCapsFailed = "The audio kit failed to get driver capabilities ... ";
const char* const kChannelGroupsFailed = "The audio kit failed to setup channel groups ... ";

// The master effect: adds each block's length to the effects' clock and
// passes the sound on unchanged.
int MasterDSPProcess(EffectState* state, float* input, float* output, unsigned int length, int, int outChannels)
{
    // Length counts frames: a block of 1024 adds 1024 to the clock whatever the channel count.
    // Relaxed order is enough because the counter is not used here to publish other data.
    static_cast<std::atomic<uint64_t>*>(state->effectData)->fetch_add(length, std::memory_order_relaxed);
    // Processing in place needs no copy. Otherwise length times channels samples are copied, 1024
    // x 2 = 2048 floats for stereo, so the input must hold as many channels as the output.
    if (output != input)
        std::copy(input, input + size_t(length) * size_t(outChannels), output);
    return AudioKit::kOK;
}

EffectDefinitionEntry& MasterDSPDefinition()
{
    // The entry is built once, on the first call, and is not deleted here, so the reference stays
    // valid even during static destruction at exit.
    static EffectDefinitionEntry* s_Entry = []
    {
        EffectDefinition definition{};
        definition.structSize = sizeof(EffectDefinition);
        definition.parameterDefinitionSize = sizeof(EffectParameterDefinition);
        std::snprintf(definition.name, sizeof(definition.name), "MasterDSP");
        definition.process = &MasterDSPProcess;
        return new EffectDefinitionEntry(definition, false);
    }();
    return *s_Entry;
}
} // namespace

// The kit's file callbacks: sounds opened by path read through the engine's
// files, each open file an accessor of its own.
AudioKit::Result AudioFileOpen(const void* name, unsigned int* fileSize, void** handle, void** userData)
{
    *handle = nullptr;
    *userData = nullptr;
    // Raw labelled memory plus placement new lets a failed allocation come back as kErrMemory. In
    // return the destructor and FreeWithLabel have to be called by hand, below when the open fails
    // and otherwise in AudioFileClose.
    void* memory = AllocateWithLabel(sizeof(FileAccessor), alignof(FileAccessor), kMemAudio, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
    if (memory == nullptr)
        return AudioKit::kErrMemory;
    FileAccessor* accessor = new (memory) FileAccessor();
    const std::string path = GetFileSystem().ToAbsolutePath(static_cast<const char*>(name));
    if (!accessor->OpenPath(path.c_str(), kFileOpenRead))
    {
        accessor->~FileAccessor();
        FreeWithLabel(memory, kMemAudio);
        return AudioKit::kErrFileNotFound;
    }
    *fileSize = unsigned(accessor->Size());
    *handle = accessor;
    return AudioKit::kOK;
}

AudioKit::Result AudioFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrFileBad;
    FileAccessor* accessor = static_cast<FileAccessor*>(handle);
    // The result is taken before the accessor is destroyed. The memory is released even if closing
    // failed, so the handle is dead either way.
    const bool closed = accessor->Close();
    accessor->~FileAccessor();
    FreeWithLabel(accessor, kMemAudio);
    return closed ? AudioKit::kOK : AudioKit::kErrFileBad;
}

AudioKit::Result AudioFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrInternal;
    FileAccessor* accessor = static_cast<FileAccessor*>(handle);
    uint64_t read = 0;
    // A short read still delivers its bytes: 4096 asked with 1000 left sets bytesRead to 1000 and
    // returns kErrFileEOF. An accessor error takes precedence and returns kErrFileBad.
    const bool done = accessor->ReadAtCurrent(size, buffer, &read);
    *bytesRead = unsigned(read);
    // Nothing left to read is the end of the file, not a failure.
    if (!done && accessor->Entry().Error() != 0)
        return AudioKit::kErrFileBad;
    return read < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

AudioKit::Result AudioFileSeek(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return AudioKit::kErrInternal;
    return static_cast<FileAccessor*>(handle)->Seek(position, kFileSeekBegin) ? AudioKit::kOK : AudioKit::kErrFileBad;
}

// Alloc, realloc and free all take their label from here, so a block is freed under the label it
// was allocated with as long as the kit passes the same type for it.
MemLabelIdentifier AudioKitMemoryLabel(AudioKit::MemoryType type)
{
    switch (type)
    {
    case AudioKit::kMemoryStreamFile:
    case AudioKit::kMemoryStreamDecode: return kMemAudioKitStream;
    case AudioKit::kMemorySampleData: return kMemAudioKitSample;
    case AudioKit::kMemoryDSPBuffer: return kMemAudioKitExtraDSP;
    default: return kMemAudioKit;
    }
}

// The kit frees what it could not get; nothing is reported here.
void* AudioKitMemoryAlloc(unsigned int size, AudioKit::MemoryType type, const char*)
{
    return AllocateWithLabel(size, 16, AudioKitMemoryLabel(type), kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

void* AudioKitMemoryRealloc(void* ptr, unsigned int size, AudioKit::MemoryType type, const char*)
{
    return ReallocateWithLabel(ptr, size, 16, AudioKitMemoryLabel(type), kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

void AudioKitMemoryFree(void* ptr, AudioKit::MemoryType type, const char*)
{
    FreeWithLabel(ptr, AudioKitMemoryLabel(type));
}

// Brings the kit up in a fixed order: output, callbacks, clock, master effect, channel groups,
// then the sound manager. A step that StartStepFailed rejects returns false and leaves
// m_SystemStarted false, which keeps Update away from half-built state. On a running system the
// call returns true and changes nothing.
bool AudioManager::StartSystem()
{
    if (m_DisableAudio)
        return false;
    if (m_SystemStarted)
        return true;
    // The kit's debug output, as the command line asks ("-audiokitdebuglevel 3").
    AudioKit::Debug_SetLevel(unsigned(StringToInt(GetFirstCommandLineValue("audiokitdebuglevel").c_str())));
    if (m_KitSystem == nullptr)
    {
        // Refused while another system lives; its memory stays as it was.
        AudioKit::Memory_Initialize(nullptr, 0, &AudioKitMemoryAlloc, &AudioKitMemoryRealloc, &AudioKitMemoryFree, AudioKit::kMemoryAll);
        // Made once and kept: StopSystem closes the kit without deleting it, so a restart skips
        // this block and initializes the same object again.
        m_KitSystem = new AudioKit::System();
        m_KitSystem->setFileSystem(&AudioFileOpen, &AudioFileClose, &AudioFileRead, &AudioFileSeek, -1);
    }
    const AudioOutputSelection& selection = GetAudioOutputSelection();
    m_KitSystem->setFileRoot(selection.fileRoot.empty() ? GetDataPath() : selection.fileRoot);
    if (!InitializeOutput())
        return false;
    if (StartStepFailed(m_KitSystem->setStreamBufferSize(64000, AudioKit::TimeUnit::kRawBytes), kInitializeFailed) ||
        StartStepFailed(m_KitSystem->setCallback(&AudioManager::DeviceCallback, this), "The audio kit failed to setup system callbacks ... ") ||
        StartStepFailed(m_KitSystem->set3DRolloffCallback(&AudioSource::RolloffCallback), "The audio kit failed to setup channel callbacks ... ") ||
        StartStepFailed(m_KitSystem->getMasterChannelGroup(&m_ChannelGroup_Master), kChannelGroupsFailed))
        return false;
    m_KitSystem->getSoftwareFormat(&m_OutputSampleRate, nullptr);
    EffectHostState& host = GetEffectHostState();
    {
        // Effects learn the rate and the clock they start from.
        host.sampleRate.store(uint32_t(m_OutputSampleRate), std::memory_order_relaxed);
        uint64_t clock = 0;
        m_KitSystem->getDSPClock(&clock);
        // The tick must be seeded before the master effect runs, since that effect adds to it from
        // then on. Starting at 4096, two blocks of 1024 bring it to 6144.
        host.sampleTick.store(clock, std::memory_order_relaxed);
    }
    // The tick's address is passed as the effect's data, which MasterDSPProcess casts back to an
    // atomic 64-bit counter, so the two types have to match. If no unit is made, start-up goes on
    // without it.
    m_MasterDSP = Instantiate(MasterDSPDefinition(), *m_KitSystem, &host.sampleTick, nullptr);
    if (m_MasterDSP != nullptr)
    {
        const int added = m_ChannelGroup_Master->addDSP(m_MasterDSP);
        if (added != AudioKit::kOK)
            ReportAudioKitError(kAudioManagerPath, __LINE__, "m_ChannelGroup_KitMaster->addDSP(masterDSP, NULL)", added);
    }
    AudioKit::ChannelGroup** groups[4] = {&m_ChannelGroup_FX_IgnoreVol, &m_ChannelGroup_FX_UseVol, &m_ChannelGroup_NoFX_IgnoreVol,
                                          &m_ChannelGroup_NoFX_UseVol};
    const char* names[4] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
        if (StartStepFailed(m_KitSystem->createChannelGroup(names[i], groups[i]), kChannelGroupsFailed))
            return false;
    // Builds two branches under the master: FX_IgnoreVol holding FX_UseVol, and NoFX_IgnoreVol
    // holding NoFX_UseVol. Volume is set on the UseVol groups alone, so at 0.5 a voice placed
    // directly in an IgnoreVol group keeps its level. An effect on an outer group also covers the
    // UseVol group nested in it.
    if (StartStepFailed(m_ChannelGroup_Master->addGroup(m_ChannelGroup_FX_IgnoreVol), kChannelGroupsFailed) ||
        StartStepFailed(m_ChannelGroup_FX_IgnoreVol->addGroup(m_ChannelGroup_FX_UseVol), kChannelGroupsFailed) ||
        StartStepFailed(m_ChannelGroup_Master->addGroup(m_ChannelGroup_NoFX_IgnoreVol), kChannelGroupsFailed) ||
        StartStepFailed(m_ChannelGroup_NoFX_IgnoreVol->addGroup(m_ChannelGroup_NoFX_UseVol), kChannelGroupsFailed))
        return false;
    m_ChannelGroup_FX_UseVol->setVolume(m_CurrentVolume);
    m_ChannelGroup_NoFX_UseVol->setVolume(m_CurrentVolume);
    m_KitSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
    // Raised after the four groups exist, because SetVolume uses two of them without a null test
    // once this is true.
    m_SystemStarted = true;
    RerouteReverbUnits();
    // What was asked, also where the driver or the output played less, so
    // loading the same settings again does not restart the kit.
    const int32_t applied[5] = {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
    // Replaces the speaker mode that InitializeOutput may have lowered to the driver's.
    std::copy(applied, applied + 5, m_AppliedSettings);
    m_SoundManager = new SoundManager(m_KitSystem);
    return true;
}

// Picks the output, applies the project's settings and initializes the kit, falling back where a
// device cannot follow: to the null output when there is no driver or init fails, to stereo for a
// refused speaker mode, to the current rate for a refused one. False means that a fallback failed
// too, or that the kit could not be queried or set up.
bool AudioManager::InitializeOutput()
{
    const AudioOutputSelection& selection = GetAudioOutputSelection();
    AudioKit::OutputType output = selection.type;
    m_KitSystem->setOutput(output);
    int drivers = 0;
    if (StartStepFailed(m_KitSystem->getNumDrivers(&drivers), "The audio kit failed to get number of drivers ... "))
        return false;
    // With no driver the null output is chosen, so the rest of start-up runs the same way as with
    // a device.
    if (drivers == 0)
    {
        output = AudioKit::OutputType::kNull;
        if (StartStepFailed(m_KitSystem->setOutput(output), "The audio kit failed to initialize nosound device ... "))
            return false;
    }
    int driver = 0;
    m_KitSystem->getDriver(&driver);
    int driverSpeakerMode = AudioKit::System::kSpeakerModeStereo;
    if (StartStepFailed(m_KitSystem->getDriverCaps(driver, nullptr, &driverSpeakerMode), kDriverCapsFailed))
        return false;
    // Slot 0 doubles as the mode handed to setSpeakerMode. Asking for mode 6 on a driver that
    // reports 2 gives 2, while a project mode of 7 is passed on unchanged. StartSystem writes the
    // asked value back once start-up succeeds.
    const int32_t applied[5] = {m_DefaultSpeakerMode, m_SampleRate, m_DSPBufferSize, m_VirtualVoiceCount, m_RealVoiceCount};
    std::copy(applied, applied + 5, m_AppliedSettings);
    // A device that carries fewer speakers than the project asks plays on its own.
    if (driverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != 7)
        m_AppliedSettings[0] = driverSpeakerMode;
    const bool profile = HasCommandLineSwitch("audiokitprofiler");
    // A mode the output cannot carry falls back to stereo; the applied
    // settings keep what was asked so an equal reload does not restart.
    if (m_KitSystem->setSpeakerMode(m_AppliedSettings[0]) != AudioKit::kOK)
    {
        WarningString("The audio kit could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        if (StartStepFailed(m_KitSystem->setSpeakerMode(AudioKit::System::kSpeakerModeStereo), "The audio kit failed to set speaker mode ... "))
            return false;
    }
    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        int count = 0;
        // The setter takes length and count together, so the count is read first and handed back
        // unchanged.
        if (StartStepFailed(m_KitSystem->getDSPBufferSize(&length, &count), "The audio kit failed to get DSP Buffer size ... ") ||
            StartStepFailed(m_KitSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count), "The audio kit failed to set DSP Buffer size ... "))
            return false;
    }
    int currentRate = 0;
    if (StartStepFailed(m_KitSystem->getSoftwareFormat(&currentRate, nullptr), kDriverCapsFailed))
        return false;
    // A rate the kit refuses leaves its current one.
    int rate = m_KitSystem->setSoftwareFormat(m_SampleRate != 0 ? m_SampleRate : currentRate);
    // Here rate holds a result code, not a frequency. An invalid-parameter answer is retried with
    // the rate the kit had; another error ends the start.
    if (rate == AudioKit::kErrInvalidParam)
        rate = m_KitSystem->setSoftwareFormat(currentRate);
    if (StartStepFailed(rate, kDriverCapsFailed))
        return false;
    m_KitSystem->setSoftwareChannels(m_RealVoiceCount);
    m_KitSystem->setGameTimeOutput(selection.gameTime);
    const unsigned int flags = profile ? AudioKit::kInitEnableProfile : AudioKit::kInitNormal;
    int result = m_KitSystem->init(output, selection.wavPath, m_VirtualVoiceCount, flags);
    if (result != AudioKit::kOK)
    {
        // The output fell back to the null output; everything else works.
        ErrorString("The audio kit failed to initialize the output device, attempting to initialize the null output.");
        // The second try keeps the voice count and flags but drops the WAV path, which the null
        // output has no use for.
        result = m_KitSystem->init(AudioKit::OutputType::kNull, std::string(), m_VirtualVoiceCount, flags);
        if (StartStepFailed(result, kInitializeFailed))
            return false;
    }
    // Printed when the choice was left to the kit and it ended on the null output; an output that
    // was picked explicitly prints nothing here.
    if (selection.type == AudioKit::OutputType::kAuto && m_KitSystem->GetOutputType() == AudioKit::OutputType::kNull)
        PrintConsole("No sound device could be opened: the sound is off (-audio-out FILE writes it to a WAV file)\n");
    return true;
}

// Moves reverb units from beside the master group to inside it. The walk goes from the master's
// head up to its output (parent) and down two inputs (target); units named SFX Reverb that feed
// parent are detached and made inputs of target, so their sound passes through the master's head.
// If parent or target is missing, nothing is moved.
void AudioManager::RerouteReverbUnits()
{
    if (m_KitSystem == nullptr || m_ChannelGroup_Master == nullptr)
        return;
    int result = m_KitSystem->update();
    if (result != AudioKit::kOK)
        ReportAudioKitError(kAudioManagerPath, __LINE__, "m_KitSystem->update()", result);
    AudioKit::DSP* head = nullptr;
    result = m_ChannelGroup_Master->getDSPHead(&head);
    if (result != AudioKit::kOK)
    {
        ReportAudioKitError(kAudioManagerPath, __LINE__, "m_ChannelGroup_KitMaster->getDSPHead(&head)", result);
        return;
    }
    AudioKit::DSP *parent = nullptr, *first = nullptr, *target = nullptr;
    if ((result = head->getOutput(0, &parent)) != AudioKit::kOK)
        ReportAudioKitError(kAudioManagerPath, __LINE__, "head->getOutput(0, &parent, 0)", result);
    if ((result = head->getInput(0, &first)) != AudioKit::kOK)
        ReportAudioKitError(kAudioManagerPath, __LINE__, "head->getInput(0, &channelsHead, 0)", result);
    if (first != nullptr && (result = first->getInput(0, &target)) != AudioKit::kOK)
        ReportAudioKitError(kAudioManagerPath, __LINE__, "channelsHead->getInput(0, &target, 0)", result);
    if (parent == nullptr || target == nullptr)
        return;
    int count = 0;
    if ((result = parent->getNumInputs(&count)) != AudioKit::kOK)
        ReportAudioKitError(kAudioManagerPath, __LINE__, "parent->getNumInputs(&numinputs)", result);
    // Units are collected first and moved afterwards: detaching input 1 of three during the count
    // would shift input 2 into its place, and the loop would pass over it.
    std::vector<AudioKit::DSP*> reverbs;
    for (int n = 0; n < count; ++n)
    {
        AudioKit::DSP* input = nullptr;
        std::string name;
        if ((result = parent->getInput(n, &input)) != AudioKit::kOK)
        {
            ReportAudioKitError(kAudioManagerPath, __LINE__, "parent->getInput(i, &input, 0)", result);
            continue;
        }
        if ((result = input->getInfo(&name)) != AudioKit::kOK)
            ReportAudioKitError(kAudioManagerPath, __LINE__, "input->getInfo(name, 0, 0, 0, 0)", result);
        if (name == "SFX Reverb")
            reverbs.push_back(input);
    }
    for (AudioKit::DSP* reverb : reverbs)
    {
        if ((result = reverb->disconnectAll(false, true)) != AudioKit::kOK)
            ReportAudioKitError(kAudioManagerPath, __LINE__, "input->disconnectAll(false, true)", result);
        if ((result = target->addInput(reverb)) != AudioKit::kOK)
            ReportAudioKitError(kAudioManagerPath, __LINE__, "target->addInput(input, 0)", result);
    }
}

void AudioManager::StopSystem()
{
    if (!m_SystemStarted)
        return;
    // Script filters keep their bypass across the restart; every unit goes
    // with the kit, also those no source or listener holds. Each walk is in
    // instance-ID order, so sounds and voices go (and come back in
    // RestartSystem) in the same order on every run.
    std::vector<Object*> objects;
    Object::FindAllObjectsOfType(ClassID::TrellisBehaviour, &objects, true);
    for (Object* object : objects)
    {
        // The bypass flag lives in the unit, so it has to be read before ReleaseDSP below;
        // RestoreScriptFilterBypass writes it back after a restart.
        AudioKit::DSP* dsp = GetScriptAudioFilterDSP(*static_cast<TrellisBehaviour*>(object));
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
            dsp->getBypass(&filter->m_SavedBypassState);
    }
    objects.clear();
    // Voices go before the sounds they play: sources are released here, the clips' sounds further
    // down.
    Object::FindAllObjectsOfType(ClassID::AudioSource, &objects, true);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->ReleaseKitState();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::AudioListener, &objects, true);
    for (Object* object : objects)
        static_cast<AudioListener*>(object)->ReleaseFilters();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::AudioReverbZone, &objects, true);
    for (Object* object : objects)
        static_cast<AudioReverbZone*>(object)->ReleaseReverb();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::TrellisBehaviour, &objects, true);
    for (Object* object : objects)
        if (AudioCustomFilter* filter = GetScriptAudioFilter(*static_cast<TrellisBehaviour*>(object)))
            filter->ReleaseDSP();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::AudioClip, &objects, true);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->ReleaseSound();
    // Mixer graphs go before the kit; the next use builds them again.
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        mixer->ReleaseRuntime();
    // Sounds still opening are waited for before they are released.
    delete m_SoundManager;
    m_SoundManager = nullptr;
    // Voices that end now report it before the kit goes.
    m_KitSystem->update();
    // The listener, zone and mixer lists stay filled; RestartSystem walks the first two to rebuild
    // their units.
    m_Sources.clear();
    m_ScheduledSources.clear();
    m_KitSystem->close();
    // These pointers belonged to the graph that was just closed, so they are cleared here and
    // filled again by StartSystem.
    m_ChannelGroup_Master = m_ChannelGroup_FX_IgnoreVol = m_ChannelGroup_FX_UseVol = nullptr;
    m_ChannelGroup_NoFX_IgnoreVol = m_ChannelGroup_NoFX_UseVol = nullptr;
    m_MasterDSP = nullptr;
    m_SystemStarted = false;
}

// Stops and starts the kit, then rebuilds in order of need: clips get their sounds back before
// sources wake, and listener filters are applied before script filters regain their bypass. If the
// start fails, nothing is rebuilt and no notification goes out.
void AudioManager::RestartSystem()
{
    if (m_KitSystem == nullptr)
        return;
    StopSystem();
    if (!StartSystem())
        return;
    std::vector<Object*> objects;
    Object::FindAllObjectsOfType(ClassID::AudioClip, &objects, true);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->ReloadSound();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::AudioSource, &objects, true);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->AwakeAfterLoad(kAwakeDefault);
    for (AudioListener* listener : m_Listeners)
        listener->ApplyFilters();
    objects.clear();
    Object::FindAllObjectsOfType(ClassID::TrellisBehaviour, &objects, true);
    for (Object* object : objects)
    {
        TrellisBehaviour* behaviour = static_cast<TrellisBehaviour*>(object);
        if (GetScriptAudioFilter(*behaviour) != nullptr)
            RestoreScriptFilterBypass(*behaviour);
    }
    // The walk runs over a copy, so a change to the registered list during CreateReverb does not
    // disturb the loop.
    for (AudioReverbZone* zone : std::vector<AudioReverbZone*>(m_ReverbZones))
        zone->CreateReverb();
    // A restart counts as a configuration change even when no device changed, and scripts are told
    // at once rather than at the next Update.
    m_ConfigurationChanged = true;
    RunConfigurationNotification();
}

void AudioManager::RestoreScriptFilterBypass(TrellisBehaviour& behaviour)
{
    AudioKit::DSP* dsp = GetOrCreateScriptAudioFilter(behaviour);
    if (dsp == nullptr)
        return;
    void* data = nullptr;
    AudioKit::Result result = dsp->getUserData(&data);
    AudioCustomFilter* filter = result == AudioKit::kOK ? AudioCustomFilter::FromDSP(dsp) : nullptr;
    if (filter != nullptr)
    {
        dsp->setBypass(filter->m_SavedBypassState);
        return;
    }
    // Without a filter there is no saved state to use. The failure is reported, as
    // kErrInvalidHandle if the call itself succeeded, and the bypass follows the behaviour
    // instead: enabled is heard, disabled is bypassed.
    ReportAudioKitError(kAudioManagerPath, __LINE__, "dsp->getUserData((void**)&filter)",
                        result == AudioKit::kOK ? AudioKit::kErrInvalidHandle : result, behaviour.GetInstanceID());
    dsp->setBypass(!behaviour.GetEnabled());
}

// Called by the kit with the manager as user data, as StartSystem registered it. It selects driver
// 0 if there is at least one driver and then just raises flags; Update does the restart and the
// script notification later, after the kit's own update has returned. A restart is requested when
// selecting the driver failed.
AudioKit::Result AudioManager::DeviceCallback(AudioKit::System* system, AudioKit::System::CallbackType type, void* userData)
{
    if (type != AudioKit::System::kCallbackDeviceListChanged)
        return AudioKit::kOK;
    int drivers = 0;
    AudioKit::Result result = system->getNumDrivers(&drivers);
    if (result != AudioKit::kOK || drivers < 1)
        return result;
    result = system->setDriver(0);
    AudioManager* manager = static_cast<AudioManager*>(userData);
    if (manager == nullptr)
        return result;
    manager->m_ConfigurationChanged = true;
    manager->m_DeviceWasChanged = true;
    ++manager->m_OutputDeviceChanges;
    if (result != AudioKit::kOK)
    {
        WarningString(FormatString("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
                                   AudioKit::ResultText(result))
                          .c_str());
        manager->m_ResetRequested = true;
    }
    return result;
}

void AudioManager::RunConfigurationNotification()
{
    if (!m_ConfigurationChanged)
        return;
    // Both flags are cleared before the script runs, so a change made during the call raises them
    // again and is not lost.
    m_ConfigurationChanged = false;
    const bool deviceWasChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    // Depths 0 and 1 invoke the script, so one notification may run inside another; a call
    // arriving at depth 2 logs the error instead. The count is lowered on both paths and is back
    // at 0 when the outermost call ends.
    if (m_NotificationDepth++ < 2)
    {
        ScriptingInvocation invocation(kEngineImageName, "VelkoEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
        invocation.Arguments().AddBoolean(deviceWasChanged);
        invocation.InvokeChecked();
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two "
                    "recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.");
    --m_NotificationDepth;
}

// Opens a sound whose bytes come from the clip's WWW callbacks instead of the engine's file
// callbacks, with the web request passed in the file name's place. Null comes back when the kit,
// the clip, its legacy data or its request is missing, or when creation fails.
AudioKit::Sound* AudioManager::CreateSoundForWebStream(AudioClip* clip)
{
    if (GetKitSystem() == nullptr || clip == nullptr || clip->GetLegacyData() == nullptr || clip->GetLegacyData()->webRequest == nullptr)
        return nullptr;
    const AudioClip::LegacyData& legacy = *clip->GetLegacyData();
    AudioKit::CreateSoundInfo exinfo;
    exinfo.decodeBufferSize = 16384;
    exinfo.suggestedSoundType = legacy.audioType;
    exinfo.defaultFrequency = clip->m_Frequency;
    exinfo.format = legacy.soundFormat;
    exinfo.numChannels = clip->m_Channels;
    exinfo.fileOpen = &AudioClip::WWWOpen;
    exinfo.fileClose = &AudioClip::WWWClose;
    exinfo.fileRead = &AudioClip::WWWRead;
    exinfo.fileSeek = &AudioClip::WWWSeek;
    exinfo.fileName = legacy.webRequest;
    uint32_t mode = AudioKit::kModeIgnoreTags | AudioKit::kMode3D | AudioKit::kModeLoopNormal;
    // Streaming wins over compressed: with both flags set the sound is a stream, and with neither
    // it is created as a plain sample.
    mode |= legacy.webStream ? AudioKit::kModeCreateStream : legacy.webCompressed ? AudioKit::kModeCreateCompressedSample : AudioKit::kModeCreateSample;
    // The ignore-tags bit was switched on above, so it has to be masked out here before the search
    // bit is added.
    if (legacy.audioType == 13)
        mode = (mode & ~uint32_t(AudioKit::kModeIgnoreTags)) | AudioKit::kModeMpegSearch;
    if (legacy.audioType == 16)
        mode |= AudioKit::kModeOpenRaw;
    AudioKit::Sound* sound = nullptr;
    if (m_KitSystem->createSound(std::string(), mode, &exinfo, &sound) != AudioKit::kOK)
        return nullptr;
    // Loops are set per voice.
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

// The sound has no file behind it; AudioClip::pcmread supplies the samples. The format is fixed at
// 16-bit mono with 22050 samples per second, and the length is the largest 32-bit value, so it
// does not mark a real end.
AudioKit::Sound* AudioManager::CreateSoundForQueuedData(AudioClip*)
{
    if (GetKitSystem() == nullptr)
        return nullptr;
    AudioKit::CreateSoundInfo exinfo;
    exinfo.length = 0xFFFFFFFFu;
    exinfo.decodeBufferSize = 4096;
    exinfo.format = AudioKit::SoundFormat::kPCM16;
    exinfo.defaultFrequency = 22050;
    exinfo.numChannels = 1;
    exinfo.pcmReadCallback = &AudioClip::pcmread;
    // The clip is found through the sound handle the caller makes next.
    const uint32_t mode = AudioKit::kModeOpenUser | AudioKit::kModeCreateStream | AudioKit::kMode3D | AudioKit::kModeLoopNormal;
    AudioKit::Sound* sound = nullptr;
    if (m_KitSystem->createSound(std::string(), mode, &exinfo, &sound) != AudioKit::kOK)
        return nullptr;
    // Loops are set per voice.
    sound->setMode((mode & ~uint32_t(AudioKit::kModeLoopNormal)) | AudioKit::kModeLoopOff);
    return sound;
}

AudioScriptBuffer& AudioManager::GetScriptBuffer()
{
    // Kit threads may ask first: made once, under a lock of its own.
    static std::mutex s_AudioScriptBufferMade;
    std::lock_guard<std::mutex> lock(s_AudioScriptBufferMade);
    // With audio disabled the buffer is still made, just without a kit system, so callers get a
    // valid reference in both cases.
    if (m_ScriptBuffer == nullptr)
        m_ScriptBuffer = std::make_unique<AudioScriptBuffer>(m_DisableAudio ? nullptr : GetKitSystem());
    return *m_ScriptBuffer;
}

float AudioManager::ComputeSmoothingCoefficient(float fraction, float samples)
{
    return MixerSmoothingCoefficient(fraction, samples);
}

void AudioManager::CleanupBeforeDestroy()
{
    // Stopping comes first because it still has to release the runtimes of the listed mixers; the
    // lists are emptied afterwards.
    StopSystem();
    m_ScriptBuffer.reset();
    m_Listeners.clear();
    m_ReverbZones.clear();
    m_Mixers.clear();
    Super::CleanupBeforeDestroy();
}

// Objects are updated before m_KitSystem->update(), so the kit works with this frame's positions
// and pause state, and a requested restart waits until that call is done. The lists are walked as
// copies, since an update can add or remove entries.
void AudioManager::Update()
{
    if (!m_SystemStarted)
        return;
    // A time scale of 0 (the game paused by its scripts) pauses the sound too.
    if (TimeManager* time = GetTimeManagerPtr())
    {
        const bool timePaused = time->GetTimeScale() == 0.0f;
        // Acts when the time scale enters or leaves 0, so a pause set directly through
        // SetListenerPause is not overwritten every frame.
        if (timePaused != m_TimeScalePause)
        {
            m_TimeScalePause = timePaused;
            SetListenerPause(timePaused);
        }
    }
    if (TimeManager* time = GetTimeManagerPtr())
        for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
            if (std::find(m_Mixers.begin(), m_Mixers.end(), mixer) != m_Mixers.end())
                mixer->Update(time->GetDeltaTime());
    StartScheduledSources();
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->Update();
    // The copy may still hold a source that was removed earlier in this walk, so each one is
    // looked up in the live list before it is used.
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        if (IsSourceActive(source))
            source->Update();
    for (AudioReverbZone* zone : std::vector<AudioReverbZone*>(m_ReverbZones))
        zone->Update();
    UpdateEffectHostState();
    m_KitSystem->update();
    // In game time the output holds as much sound as the frames have shown.
    if (m_KitSystem->IsGameTimeOutput())
    {
        if (TimeManager* time = GetTimeManagerPtr())
            m_KitSystem->AdvanceOutput(time->GetRealtimeSinceStartup());
    }
    if (m_ResetRequested)
    {
        // Cleared before the restart, so a request raised while it runs is kept for the next
        // Update.
        m_ResetRequested = false;
        RestartSystem();
    }
    RunConfigurationNotification();
}

// What every effect reads of the player: updates run (bit 0), and whether
// the application is paused (bit 1); and the output's rate.
void AudioManager::UpdateEffectHostState()
{
    EffectHostState& host = GetEffectHostState();
    m_KitSystem->getSoftwareFormat(&m_OutputSampleRate, nullptr);
    host.sampleRate.store(uint32_t(m_OutputSampleRate), std::memory_order_relaxed);
    // Starts from the stored flags so that other bits survive. With no other bits set, a paused
    // application yields 3 (bits 0 and 1) and a running one yields 1.
    uint32_t flags = host.flags.load(std::memory_order_relaxed) & ~uint32_t(kEffectStatePaused);
    flags |= kEffectStatePlaying | (m_ApplicationPause ? uint32_t(kEffectStatePaused) : 0u);
    host.flags.store(flags, std::memory_order_relaxed);
}

// The fixed-step counterpart of Update. Listeners in velocity mode 1 push their attributes from
// here, so their speed is measured between fixed steps; the kit itself is not updated.
void AudioManager::FixedUpdate()
{
    if (!m_SystemStarted)
        return;
    for (AudioListener* listener : std::vector<AudioListener*>(m_Listeners))
        listener->FixedUpdate();
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        if (IsSourceActive(source))
            source->FixedUpdate();
}

// Compares addresses and does not look inside the source, so it can be asked about a pointer whose
// object is already gone.
bool AudioManager::IsSourceActive(const AudioSource* source) const
{
    return std::find(m_Sources.begin(), m_Sources.end(), source) != m_Sources.end();
}

void AudioManager::StartScheduledSources()
{
    std::vector<AudioSource*> scheduled;
    // The swap empties the member first, so a source scheduled during the loop lands in the fresh
    // list and waits for the next call.
    scheduled.swap(m_ScheduledSources);
    for (AudioSource* source : scheduled)
    {
        AppendToAudioList(m_Sources, source);
        source->UpdatePauseState();
    }
}

// Queues a source to join the playing list at the next Update. The sign of time picks its meaning:
// positive is an absolute time in seconds, negative is a delay from now, and zero sets no start
// clock.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    source->SetScheduledTime(time);
    if (time != 0.0)
    {
        // The start clock is set at once, so the voice never sounds early.
        const uint64_t now = GetDSPClock();
        const double rate = double(GetOutputSampleRate());
        // At 48000 Hz, time 2.0 with 24000 paused ticks gives 96000 + 24000 = 120000, as finished
        // pauses push absolute times back. Time -0.5 at clock 100000 gives 24000 + 100000 =
        // 124000.
        const uint64_t start = time > 0.0 ? uint64_t(time * rate) + m_PausedSampleTicks : uint64_t(-time * rate) + now;
        if (SoundChannelInstance* voice = source->GetMainChannel().Get())
        {
            // The 64-bit clock is passed as two 32-bit halves, high half first: 2^32 + 5 goes in
            // as 1 and 5.
            voice->setDelay(SoundChannelInstance::kDelayDSPClockStart, unsigned(start >> 32), unsigned(start));
            source->SetHasScheduledStart(true);
        }
    }
    AppendToAudioList(m_ScheduledSources, source);
}

void AudioManager::AddSource(AudioSource* source)
{
    AppendToAudioList(m_Sources, source);
}

// Scheduling does not take a source off the playing list, so it may stand in both lists and has to
// leave both.
void AudioManager::RemoveSource(AudioSource* source)
{
    RemoveFromAudioList(m_Sources, source);
    RemoveFromAudioList(m_ScheduledSources, source);
}

void AudioManager::RemoveScheduledSource(AudioSource* source)
{
    RemoveFromAudioList(m_ScheduledSources, source);
}

void AudioManager::AddListener(AudioListener* listener)
{
    AppendToAudioList(m_Listeners, listener);
}

void AudioManager::RemoveListener(AudioListener* listener)
{
    RemoveFromAudioList(m_Listeners, listener);
}

void AudioManager::AddReverbZone(AudioReverbZone* zone)
{
    AppendToAudioList(m_ReverbZones, zone);
}

void AudioManager::AddMixer(AudioMixer* mixer)
{
    AppendToAudioList(m_Mixers, mixer);
}

void AudioManager::RemoveMixer(AudioMixer* mixer)
{
    RemoveFromAudioList(m_Mixers, mixer);
}

// Sources attach to their groups first, then the mixers route their own outputs. Entries that
// leave a list during its walk are skipped.
void AudioManager::UpdateMixerRouting()
{
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        if (IsSourceActive(source))
            source->AttachGroups();
    for (AudioMixer* mixer : std::vector<AudioMixer*>(m_Mixers))
        if (std::find(m_Mixers.begin(), m_Mixers.end(), mixer) != m_Mixers.end())
            mixer->RouteOutput();
}

// Cleans up the mixers whose output group belongs to the given mixer; the mixer itself is passed
// over even if it feeds one of its own groups.
void AudioManager::MixerOutputsChanged(AudioMixer* mixer)
{
    for (AudioMixer* feeding : std::vector<AudioMixer*>(m_Mixers))
        if (feeding != mixer && AudioMixer::MixerOfGroup(feeding->m_OutputGroup) == mixer)
            feeding->Cleanup();
}

void AudioManager::RemoveReverbZone(AudioReverbZone* zone)
{
    RemoveFromAudioList(m_ReverbZones, zone);
}

// The listener added last wins, since adding puts it at the end of the list; removing it makes the
// one before it active again. Null means that none is registered.
AudioListener* AudioManager::GetActiveListener() const
{
    return m_Listeners.empty() ? nullptr : m_Listeners.back();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up)
{
    if (!m_SystemStarted)
        return;
    AudioKit::Vector p = ToManagerKitVector(position), v = ToManagerKitVector(velocity), f = ToManagerKitVector(forward),
                     u = ToManagerKitVector(up);
    m_KitSystem->set3DListenerAttributes(&p, &v, &f, &u);
}

// Listener pause and application pause are separate switches, and the clock bookkeeping in
// UpdatePauseState treats the sound as paused until both are off. Setting the value already held
// does nothing.
void AudioManager::SetListenerPause(bool pause)
{
    if (pause == m_ListenerPause)
        return;
    m_ListenerPause = pause;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool pause)
{
    if (pause == m_ApplicationPause)
        return;
    m_ApplicationPause = pause;
    UpdatePauseState();
}

// The application pause applies to every caller; passing true exempts the caller from the listener
// pause alone.
bool AudioManager::IsPaused(bool ignoreListenerPause) const
{
    return m_ApplicationPause || (!ignoreListenerPause && m_ListenerPause);
}

void AudioManager::UpdatePauseState()
{
    const uint64_t now = GetDSPClock();
    const bool paused = m_ListenerPause || m_ApplicationPause;
    // Zero in m_PauseStart means no pause is running, so a pause that begins at clock 0 is stored
    // as 1. A second switch thrown during a pause keeps the first start.
    if (paused && m_PauseStart == 0)
        m_PauseStart = std::max<uint64_t>(now, 1);
    if (!paused && m_PauseStart != 0)
    {
        // Pausing at 1000 and resuming at 5000 adds 4000 ticks, which ScheduleSource adds to
        // absolute times. The min keeps the unsigned subtraction from wrapping if the clock is now
        // below the start: 200 against 1000 adds 0.
        m_PausedSampleTicks += now - std::min(now, m_PauseStart);
        m_PauseStart = 0;
    }
    for (AudioSource* source : std::vector<AudioSource*>(m_Sources))
        source->UpdatePauseState();
}

// Changes the volume in use and leaves the project's m_Volume alone, so the next AwakeAfterLoad on
// a running system replaces it. While the system is stopped the call is dropped and
// m_CurrentVolume keeps its value.
void AudioManager::SetVolume(float volume)
{
    if (!m_SystemStarted)
        return;
    m_ChannelGroup_FX_UseVol->setVolume(volume);
    m_ChannelGroup_NoFX_UseVol->setVolume(volume);
    m_CurrentVolume = volume;
}

// Returns 0 while the system is stopped, so a caller cannot tell a stopped system from a clock
// that has just begun.
uint64_t AudioManager::GetDSPClock() const
{
    uint64_t clock = 0;
    if (m_SystemStarted)
        m_KitSystem->getDSPClock(&clock);
    return clock;
}

// Climbs from the object towards the root: a Rigidbody on the object or on a parent gives 1, so
// movement is sampled in FixedUpdate. No body, no transform or a null object gives 2, sampled in
// Update.
int AudioManager::GetAutomaticVelocityUpdateMode(GameObject* gameObject)
{
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    for (; transform != nullptr; transform = transform->GetParent())
        if (transform->GetGameObjectPtr() != nullptr && transform->GetGameObject().QueryComponentDerived(ClassID::Rigidbody) != nullptr)
            return 1;
    return 2;
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager& GetAudioManager()
{
    // Dereferences without a test; code that can run while no manager exists has to use
    // GetAudioManagerPtr and check the result.
    return *GetAudioManagerPtr();
}

VELKO_IMPLEMENT_CLASS(AudioManager)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioManager)
