#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Our software audio kit: sounds decoded into memory, voices (channels) mixed
// through a tree of channel groups with effect units, at 48 kHz in float
// stereo. Outputs: an SDL2 device, a null output, a WAV file and a manual pump
// for tests. Every call is made from the engine's main thread; the mixer runs
// on the output's thread and takes the system's lock once per block, so a
// call waits at most one block's mixing.
namespace AudioKit
{
enum Result : int
{
    kOK = 0,
    kErrChannelAlloc = 10,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialized = 32,
    kErrInternal = 33,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrUnsupported = 80,
};

// The text of a result code; "Unknown error." above 95.
const char* ResultText(int result);

// What the kit writes to the console, "AudioKit: " first, by the bits set
// (any thread; none at first).
enum DebugLevel : unsigned int
{
    kDebugLevelNone = 0,
    // The output a system opened (or fell back to) and its format, and the
    // sounds it made.
    kDebugLevelLog = 0x1,
    // Outputs that did not start and sounds that did not open, with the reason.
    kDebugLevelError = 0x2,
};
Result Debug_SetLevel(unsigned int level);
unsigned int Debug_GetLevel();

// Flags of System::init.
enum InitFlags : unsigned int
{
    kInitNormal = 0,
    // The profiler: the system measures its mixing (getProfile) and writes
    // what it measured to the console when it closes.
    kInitEnableProfile = 0x1,
};

// What the profiler measured since init.
struct ProfileData
{
    uint64_t blocks = 0;
    uint64_t frames = 0;
    uint64_t mixMicroseconds = 0;
    uint64_t longestBlockMicroseconds = 0;
    // The most voices heard in one block.
    int mostVoices = 0;
};

constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;
// The mixing block length unless setDSPBufferSize gives another.
constexpr int kBlockFrames = 512;
constexpr unsigned int kMinBlockFrames = 64;
constexpr unsigned int kMaxBlockFrames = 8192;

enum class OutputType
{
    kAuto,   // the SDL2 device when one opens, else null
    kNull,   // mixes in real time and discards
    kWavFile, // mixes in real time into a WAV file
    kManual, // mixes only when Pump is called
};

// Sound and channel mode bits.
enum ModeBits : uint32_t
{
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    // A user sound (kModeOpenUser) read block by block while it plays...
    kModeCreateStream = 0x80,
    // ...or read whole when it is made.
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    // Samples come from the creation info's read callback, not from a file.
    kModeOpenUser = 0x400,
    // The bytes are samples in the creation info's format, channels and rate.
    kModeOpenRaw = 0x1000,
    // Accepted for the callers' sake; the decoders need neither.
    kModeMpegSearch = 0x8000,
    kModeIgnoreTags = 0x2000000,
    // createSound answers at once; the data decodes on a loader thread.
    kModeNonBlocking = 0x10000,
};

// Sample formats of user sounds.
enum class SoundFormat : int
{
    kNone = 0,
    kPCM8 = 1,
    kPCM16 = 2,
    kPCMFloat = 5,
};

// A sound's open state.
enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

enum class TimeUnit
{
    kMS,
    kPCM,
    kRawBytes,
};

enum class DSPType
{
    kMaster = 0,
    // Only sums its inputs.
    kMixer = 1,
    kLowPass = 3,
    kHighPass = 5,
    kEcho = 6,
    kDistortion = 8,
    kChorus = 12,
    kSFXReverb = 17,
    kCustom = 100,
    // The kit's own units: a group's head, a voice and the output root.
    kChannelGroupHead = 200,
    kChannelUnit = 201,
    kSoundCard = 202,
};

// The sound type of a sample bank: one file holding several sounds.
constexpr int kSoundTypeSampleBank = 8;

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct ReverbChannelProperties
{
    int Room = 0;
};

// One 3D reverb's settings (levels in millibels, times in seconds).
struct ReverbProperties
{
    int Instance = 0;
    int Environment = -1;
    float EnvDiffusion = 1.0f;
    int Room = -1000;
    int RoomHF = -100;
    int RoomLF = 0;
    float DecayTime = 1.49f;
    float DecayHFRatio = 0.83f;
    float DecayLFRatio = 1.0f;
    int Reflections = -2602;
    float ReflectionsDelay = 0.007f;
    int Reverb = 200;
    float ReverbDelay = 0.011f;
    float ModulationTime = 0.25f;
    float ModulationDepth = 0.0f;
    float HFReference = 5000.0f;
    float LFReference = 250.0f;
    float Diffusion = 100.0f;
    float Density = 100.0f;
    unsigned int Flags = 0x33f;
};

// What the kit's memory is for. A system's memory callbacks hear the type of
// every block; the kit's own standard containers carry it in their allocator.
enum MemoryType : unsigned int
{
    // Objects, lists and everything not below.
    kMemoryNormal = 0x0,
    // Bytes read from a sound's file or a user sound's read callback.
    kMemoryStreamFile = 0x1,
    // Decoded samples a user stream holds while it plays.
    kMemoryStreamDecode = 0x2,
    // Decoded samples of sounds made whole.
    kMemorySampleData = 0x4,
    // The units' output and scratch buffers the mixer works in.
    kMemoryDSPBuffer = 0x8,
    kMemoryAll = 0xffffffffu,
};

// Memory callbacks: sizes in bytes; a block must be aligned to 16 bytes.
// Reallocate keeps the block's contents up to the smaller size. `source`
// names the kit's code that asks (may be null).
typedef void* (*MemoryAllocCallback)(unsigned int size, MemoryType type, const char* source);
typedef void* (*MemoryReallocCallback)(void* ptr, unsigned int size, MemoryType type, const char* source);
typedef void (*MemoryFreeCallback)(void* ptr, MemoryType type, const char* source);

// The kit's memory, before any System exists (else kErrInitialized): the
// blocks of kMemoryNormal and of the types in `memoryTypes` come from the
// callbacks, the others from standard memory. The kit has no pool of its own: a pool answers kErrUnsupported.
// All three callbacks null: standard memory again; some null:
// kErrInvalidParam. Blocks made before keep going back where they came from.
Result Memory_Initialize(void* poolMemory, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, unsigned int memoryTypes = kMemoryAll);
// The kit's allocation entry points (any thread); null when the memory
// callbacks answer null. Free and reallocate take only blocks they made.
void* MemoryAlloc(size_t size, MemoryType type, const char* source = nullptr);
void* MemoryRealloc(void* ptr, size_t size, MemoryType type, const char* source = nullptr);
void MemoryFree(void* ptr, MemoryType type, const char* source = nullptr);

// A standard-container allocator through the kit's memory, by type. Moving a
// container moves its allocator with it, so decoded samples moved into a
// sound are never copied.
template<class T>
class KitAllocator
{
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    KitAllocator() noexcept = default;
    explicit KitAllocator(MemoryType type) noexcept : m_Type(type) {}
    template<class U>
    KitAllocator(const KitAllocator<U>& other) noexcept : m_Type(other.type())
    {
    }

    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* block = MemoryAlloc(count * sizeof(T), m_Type);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { MemoryFree(block, m_Type); }
    MemoryType type() const noexcept { return m_Type; }

    template<class U>
    bool operator==(const KitAllocator<U>& other) const noexcept
    {
        return m_Type == other.type();
    }

private:
    MemoryType m_Type = kMemoryNormal;
};

template<class T>
using KitVector = std::vector<T, KitAllocator<T>>;
using SampleBuffer = KitVector<float>;
using ByteBuffer = KitVector<uint8_t>;

// The kit's objects live in its memory (kMemoryNormal).
struct KitObject
{
    static void* operator new(size_t size);
    static void operator delete(void* block) noexcept;
};

class System;
class ChannelGroup;
class Channel;
class Sound;
class DSP;

// User sounds: the read callback fills `length` bytes of samples in the
// sound's format (channels interleaved) and answers kOK; kErrNotReady when it
// has nothing yet (the voice waits, silent). The position callback hears where
// the next read starts after a seek or a new start.
typedef Result (*PCMReadCallback)(Sound* sound, void* data, unsigned int length);
typedef Result (*PCMSetPosCallback)(Sound* sound, int subsound, unsigned int position, TimeUnit unit);

// A sound's bytes read through the caller's file callbacks instead of a
// file: open gives the size and the handle (and user data) the others get.
// Read answers kErrFileEOF with fewer bytes at the end, kErrNotReady when
// the bytes have not arrived.
typedef Result (*FileOpenCallback)(const void* name, unsigned int* fileSize, void** handle, void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned int position, void* userData);

// A system's file callbacks (System::setFileSystem).
struct KitFileSystem
{
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
    int blockAlign = -1;
};

// Decoded sample data: interleaved floats at the sound's own frequency.
class Sound : public KitObject
{
public:
    Result getLength(unsigned int* length, TimeUnit unit) const;
    Result getFormat(int* channels, int* frequency) const;
    Result getMode(uint32_t* mode) const;
    Result setMode(uint32_t mode);
    Result setLoopPoints(unsigned int start, unsigned int end);
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // Loading sounds release themselves when their loader ends.
    Result release();
    // The open state, and for a failed load the reason.
    Result getOpenState(OpenState* state, Result* failure = nullptr) const;
    // The sounds of a sample bank (0 for any other sound); they go with the
    // bank's release and answer kErrUnsupported to their own.
    Result getNumSubSounds(int* count) const;
    Result getSubSound(int index, Sound** subsound) const;

    const std::string& GetName() const { return m_Name; }
    int GetFrameCount() const { return m_Frames; }

private:
    friend class System;
    friend class Channel;
    Sound() = default;
    ~Sound();

    System* m_System = nullptr;
    Sound* m_Bank = nullptr;
    KitVector<Sound*> m_SubSounds;
    std::string m_Name;
    // Sample data; a user stream's window of decoded frames.
    SampleBuffer m_Samples{KitAllocator<float>(kMemorySampleData)};
    int m_Frames = 0;
    int m_Channels = 0;
    int m_Frequency = 0;
    uint32_t m_Mode = 0;
    unsigned int m_LoopStart = 0;
    unsigned int m_LoopEnd = 0;
    void* m_UserData = nullptr;
    // User sounds read while they play: the frames held start at
    // m_StreamStart; m_StreamRead frames were read since the last seek.
    bool FillStream(uint64_t first, uint64_t last);
    void SeekStream(uint64_t frame);
    PCMReadCallback m_ReadCallback = nullptr;
    PCMSetPosCallback m_SetPosCallback = nullptr;
    bool m_Stream = false;
    SoundFormat m_Format = SoundFormat::kNone;
    int m_ChunkFrames = 0;
    uint64_t m_StreamFrames = 0;
    uint64_t m_StreamStart = 0;
    uint64_t m_StreamRead = 0;
    ByteBuffer m_ReadBuffer{KitAllocator<uint8_t>(kMemoryStreamFile)};
    // Written under the system's lock by the loader thread.
    std::atomic<int> m_OpenState{kOpenStateReady};
    Result m_OpenResult = kOK;
    bool m_ReleaseWhenLoaded = false;
};

// One parameter of a unit made from a description.
struct DSPParameterDesc
{
    float min = 0.0f;
    float max = 0.0f;
    float defaultValue = 0.0f;
    // Room for the names of the kit's own units ("Reflections Delay").
    char name[32] = {};
    char label[16] = {};
    const char* description = nullptr;
};

// A unit whose work is the caller's. The read callback runs on the mixer
// thread for every block the unit processes (input and output may be the same
// buffer); create, release, reset, position and parameter callbacks run on
// the thread that calls the kit. A null callback answers kOK. The unit's user
// data starts as `userData`; parameters beyond 16 reach only the callbacks.
struct DSPDescription
{
    char name[32] = {};
    int numParameters = 0;
    const DSPParameterDesc* parameters = nullptr;
    Result (*create)(DSP* dsp) = nullptr;
    Result (*release)(DSP* dsp) = nullptr;
    Result (*reset)(DSP* dsp) = nullptr;
    Result (*read)(DSP* dsp, float* input, float* output, unsigned int length, int inChannels, int outChannels) = nullptr;
    Result (*setPosition)(DSP* dsp, unsigned int position) = nullptr;
    Result (*setParameter)(DSP* dsp, int index, float value) = nullptr;
    Result (*getParameter)(DSP* dsp, int index, float* value, char* valueText) = nullptr;
    void* userData = nullptr;
};

// A link from one unit's output into another's input, at a mix level.
class DSPConnection : public KitObject
{
public:
    Result setMix(float volume);
    Result getMix(float* volume) const;
    Result getInputUnit(DSP** unit) const;
    Result getOutputUnit(DSP** unit) const;

private:
    friend class DSP;
    friend class System;
    friend class ChannelGroup;
    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
};

// One unit of the DSP graph the mixer walks from the output root: a unit
// sums its inputs (each at its connection's mix), then processes the sum.
// Built-in units take their parameters by index; a custom unit runs the
// given process function on the mixer thread. A group's head applies the
// group's volume; a voice's unit adds the voice.
class DSP : public KitObject
{
public:
    typedef void (*ProcessFunction)(DSP* dsp, float* samples, int frames, int channels);

    // Connects `input` as a new input; a connection that would close a loop
    // is refused with kErrInvalidParam.
    Result addInput(DSP* input, DSPConnection** connection = nullptr);
    Result getNumInputs(int* count) const;
    Result getInput(int index, DSP** input, DSPConnection** connection = nullptr) const;
    Result getNumOutputs(int* count) const;
    Result getOutput(int index, DSP** output, DSPConnection** connection = nullptr) const;
    Result disconnectFrom(DSP* other);
    Result disconnectAll(bool inputs, bool outputs);
    Result getInfo(std::string* name) const;
    Result getSystemObject(System** system) const;

    Result setParameter(int index, float value);
    Result getParameter(int index, float* value) const;
    // Units made from a description have its parameters; others none.
    Result getNumParameters(int* count) const;
    Result getParameterInfo(int index, DSPParameterDesc* info) const;
    Result reset();
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass) const;
    Result setActive(bool active);
    Result getActive(bool* active) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // Takes the unit out of the graph (and its group's chain), joining its
    // inputs to its outputs.
    Result remove();
    // Kit units (group heads, voices, the root) answer kErrUnsupported.
    Result release();
    DSPType GetType() const { return m_Type; }
    const char* GetName() const;

    struct State;

private:
    friend class System;
    friend class ChannelGroup;
    friend class Channel;
    friend class DSPConnection;
    DSP() = default;
    ~DSP();
    void Process(float* samples, int frames);
    // The unit is `unit` or takes its sound, directly or through others.
    bool DependsOn(const DSP* unit) const;
    void Disconnect(DSPConnection* connection);

    System* m_System = nullptr;
    DSPType m_Type = DSPType::kCustom;
    float m_Params[16] = {};
    bool m_Bypass = false;
    bool m_Active = true;
    void* m_UserData = nullptr;
    ProcessFunction m_Process = nullptr;
    // Set for units made by createDSP; the caller keeps its parameter list.
    std::unique_ptr<DSPDescription> m_Description;
    ChannelGroup* m_Group = nullptr;
    State* m_State = nullptr;
    KitVector<DSPConnection*> m_Inputs;
    KitVector<DSPConnection*> m_Outputs;
    // What the unit is the kit's own unit of, if anything.
    ChannelGroup* m_HeadOf = nullptr;
    Channel* m_VoiceOf = nullptr;
    // The block the buffer holds, so a unit with two outputs mixes once.
    SampleBuffer m_Buffer{KitAllocator<float>(kMemoryDSPBuffer)};
    uint64_t m_RenderedBlock = ~uint64_t(0);
};

// A 3D reverb: full inside its minimum distance from the listener, fading
// out to its maximum. The kit blends the active reverbs around the listener
// into one "SFX Reverb" unit that every voice sends to (by its room level).
class Reverb : public KitObject
{
public:
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties) const;
    Result setActive(bool active);
    Result getActive(bool* active) const;
    Result release();

private:
    friend class System;
    Reverb() = default;
    System* m_System = nullptr;
    Vector m_Position;
    float m_MinDistance = 0.0f, m_MaxDistance = 0.0f;
    ReverbProperties m_Properties;
    bool m_Active = true;
};

class ChannelGroup : public KitObject
{
public:
    Result addGroup(ChannelGroup* child);
    Result getParentGroup(ChannelGroup** parent) const;
    // Appends the unit at the group's output: units added later process later.
    Result addDSP(DSP* dsp);
    Result getNumDSPs(int* count) const;
    Result getDSP(int index, DSP** dsp) const;
    // The group's head unit: everything below the group passes it.
    Result getDSPHead(DSP** head) const;
    Result getNumChannels(int* count) const;
    Result getChannel(int index, Channel** channel) const;
    Result getNumGroups(int* count) const;
    Result getGroup(int index, ChannelGroup** group) const;
    // Scales the frequency of every voice below the group.
    Result setPitch(float pitch);
    Result getPitch(float* pitch) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    // A second volume for the mixer's own use, multiplied into everything
    // below the group whatever setVolume says.
    Result setMixVolume(float volume);
    Result getMixVolume(float* volume) const;
    Result setMute(bool mute);
    Result setPaused(bool paused);
    Result release();
    const std::string& GetName() const { return m_Name; }

private:
    friend class System;
    friend class DSP;
    friend class Channel;
    ChannelGroup() = default;
    void Detach();
    // Where voices and child groups join: the first unit of the chain.
    DSP* Bottom() const;

    System* m_System = nullptr;
    DSP* m_Head = nullptr;
    float m_Pitch = 1.0f;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    KitVector<ChannelGroup*> m_Children;
    KitVector<Channel*> m_Channels;
    KitVector<DSP*> m_DSPs;
    float m_Volume = 1.0f;
    float m_MixVolume = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
};

// One playing voice. It ends by itself at the end of a sound that does not
// loop, or by stop(); the end callback then runs in the next System::update
// on the main thread, after which the channel is gone.
class Channel : public KitObject
{
public:
    typedef Result (*EndCallback)(Channel* channel, void* userData);

    Result stop();
    Result isPlaying(bool* playing) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency) const;
    Result setPan(float pan);
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result setMode(uint32_t mode);
    Result setPosition(unsigned int position, TimeUnit unit);
    Result getPosition(unsigned int* position, TimeUnit unit) const;
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group) const;
    // A start on the system's sample clock: the voice stays silent before it.
    Result setDelayStart(uint64_t dspClock);
    Result getDelayStart(uint64_t* dspClock) const;
    // An end and a pause on the sample clock (0: none): the voice ends, or
    // pauses, at that sample of the mix.
    Result setDelayEnd(uint64_t dspClock);
    Result getDelayEnd(uint64_t* dspClock) const;
    Result setDelayPause(uint64_t dspClock);
    Result getDelayPause(uint64_t* dspClock) const;
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity) const;
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result set3DConeOrientation(const Vector* orientation);
    Result get3DConeOrientation(Vector* orientation) const;
    Result set3DDopplerLevel(float level);
    Result set3DPanLevel(float level);
    Result set3DSpread(float degrees);
    // The voice's send to the reverb: its room level in millibels (0 full, -10000 none).
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    Result setCallback(EndCallback callback);
    // A voice past the system's real-voice count keeps its place but is not heard.
    Result isVirtual(bool* isVirtual) const;

    // The distance gain the rolloff callback gave at the last update.
    float GetDistanceGain() const { return m_DistanceGain; }

private:
    friend class System;
    friend class ChannelGroup;
    friend class Sound;
    friend class DSP;
    Channel() = default;

    System* m_System = nullptr;
    Sound* m_Sound = nullptr;
    // The voice's own unit, and the unit it plays when made by playDSP.
    DSP* m_Unit = nullptr;
    DSP* m_PlayedDSP = nullptr;
    ChannelGroup* m_Group = nullptr;
    double m_Position = 0.0;
    float m_Volume = 1.0f;
    float m_Frequency = 0.0f;
    float m_Pan = 0.0f;
    bool m_Paused = false;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_Is3D = false;
    bool m_Ended = false;
    bool m_Virtual = false;
    int m_Priority = 128;
    uint64_t m_DelayStart = 0;
    uint64_t m_DelayEnd = 0;
    uint64_t m_DelayPause = 0;
    Vector m_Position3D, m_Velocity3D, m_ConeOrientation;
    float m_MinDistance = 1.0f, m_MaxDistance = 10000.0f;
    float m_ConeInside = 360.0f, m_ConeOutside = 360.0f, m_ConeOutsideVolume = 1.0f;
    float m_DopplerLevel = 1.0f;
    float m_PanLevel = 1.0f;
    float m_Spread = 0.0f;
    ReverbChannelProperties m_Reverb;
    // Worked out on the main thread at each update, read by the mixer.
    float m_DistanceGain = 1.0f;
    float m_GainLeft = 1.0f, m_GainRight = 1.0f;
    float m_DopplerPitch = 1.0f;
    void* m_UserData = nullptr;
    EndCallback m_Callback = nullptr;
};

class Output;

// Where created sounds may be read from. Paths outside the folder (after
// resolving "..") are refused with kErrFileNotFound.
struct FileRoot
{
    std::string folder;
};

struct CreateSoundInfo
{
    uint64_t fileOffset = 0;
    uint64_t length = 0; // 0: to the end of the file
    const void* memory = nullptr; // when set, the bytes to decode instead of a file
    size_t memoryLength = 0;
    // The frequency voices of a sound still loading start with; they keep
    // their pitch relative to it when the real one arrives.
    int expectedFrequency = 0;
    // User sounds (kModeOpenUser): `length` is their size in bytes.
    int numChannels = 0;
    int defaultFrequency = 0;
    SoundFormat format = SoundFormat::kNone;
    // Frames per read of a user stream; 0: 1024.
    unsigned int decodeBufferSize = 0;
    PCMReadCallback pcmReadCallback = nullptr;
    PCMSetPosCallback pcmSetPosCallback = nullptr;
    // The new sound's user data.
    void* userData = nullptr;
    // kSoundTypeSampleBank: only a sample bank is taken (else kErrFormat).
    int suggestedSoundType = 0;
    // When all four are set the bytes come through them, opened by fileName
    // (the path is not used).
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    const void* fileName = nullptr;
};

class System
{
public:
    typedef float (*RolloffCallback)(Channel* channel, float distance);
    // System notifications, run on the main thread inside update().
    enum CallbackType
    {
        kCallbackDeviceListChanged = 0,
    };
    typedef Result (*SystemCallback)(System* system, CallbackType type, void* userData);
    // Speaker modes the output takes: 1 mono (both sides carry the mix), 2 stereo.
    enum SpeakerMode
    {
        kSpeakerModeMono = 1,
        kSpeakerModeStereo = 2,
    };

    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Opens the output; kAuto falls back to the null output when no device
    // opens. A WAV-file output needs a path.
    // At most `maxChannels` voices exist at once: a new voice takes the place
    // of the least important one no more important than it (a higher
    // priority number is less important), or fails with kErrChannelAlloc.
    // `flags` are InitFlags.
    Result init(OutputType output, const std::string& wavPath = std::string(), int maxChannels = 4096, unsigned int flags = kInitNormal);
    // Before init: the output the driver calls ask about (init opens the one
    // it is given).
    Result setOutput(OutputType output);
    // Before init: the mixing rate (8000 to 192000 Hz, else kErrInvalidParam).
    Result setSoftwareFormat(int rate);
    // Before init: the mixing block length in frames (64 to 8192, else
    // kErrInvalidParam) and the device's block count. Outputs pull blocks of
    // that length, so it sets the latency.
    Result setDSPBufferSize(unsigned int length, int count);
    Result getDSPBufferSize(unsigned int* length, int* count) const;
    // Before init: the speaker mode; modes the stereo output cannot carry
    // answer kErrUnsupported.
    Result setSpeakerMode(int mode);
    Result getSpeakerMode(int* mode) const;
    // Only this many voices are heard, the most important and loudest first.
    Result setSoftwareChannels(int count);
    Result setCallback(SystemCallback callback, void* userData);
    // Playback devices: those of the device output (before init, of the one
    // it would open: 0 when no sound driver starts), else 1 (the output itself).
    Result getNumDrivers(int* count) const;
    // Opens the default device again (index 0 only).
    Result setDriver(int index);
    // The driver in use: the default device, 0.
    Result getDriver(int* index) const;
    // The format of driver `index` (0) as the kit can play on it: a device
    // output asks the default device for its own rate and channels (mono or
    // stereo, the most the kit mixes), before init the device it would open;
    // the other outputs answer stereo at the mixing rate. Either pointer may
    // be null.
    Result getDriverCaps(int index, int* outputRate, int* speakerMode) const;
    // The bytes the kit reads a sound file in at a time (kRawBytes only).
    Result setStreamBufferSize(unsigned int size, TimeUnit unit);
    Result getStreamBufferSize(unsigned int* size, TimeUnit* unit) const;
    // Before init: sounds opened by path read their bytes through these,
    // opened by the resolved path (a char string); a read asks for whole
    // multiples of `blockAlign` (0 or -1: any length) but for the file's
    // last bytes. All four null: the kit reads the files itself again; some
    // null: kErrInvalidParam.
    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int blockAlign);
    // kErrUnsupported unless init was given kInitEnableProfile.
    Result getProfile(ProfileData* data) const;
    // Any thread: the device list changed; the callback runs at the next update.
    void NotifyDeviceListChanged() { m_DeviceListChanged = true; }
    Result close();
    OutputType GetOutputType() const { return m_OutputType; }
    // Main thread, once a frame: distance gains, pans and doppler of the 3D
    // voices, then the end callbacks of the voices that ended.
    Result update();

    // Restricts sound files to a folder; empty: any path.
    void setFileRoot(const std::string& folder) { m_FileRoot = folder; }
    Result createSound(const std::string& path, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    Result playSound(Sound* sound, bool paused, Channel** channel);
    // A voice that plays what a unit makes; the unit must not be connected.
    Result playDSP(DSP* dsp, bool paused, Channel** channel);
    Result createReverb(Reverb** reverb);
    // The output root: the master group's head and the reverb units feed it.
    Result getDSPHead(DSP** root) const;
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createDSPByType(DSPType type, DSP** dsp);
    Result createCustomDSP(const char* name, DSP::ProcessFunction process, DSP** dsp);
    // A unit from a description; a failing create callback fails the call
    // and leaves no unit.
    Result createDSP(const DSPDescription* description, DSP** dsp);

    Result getDSPClock(uint64_t* clock) const;
    // `maxInputChannels`: the most channels a unit is given a block in (the
    // kit mixes every voice to the output's channels before its units).
    Result getSoftwareFormat(int* rate, int* channels, int* maxInputChannels = nullptr) const;
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result set3DListenerAttributes(const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(Vector* position, Vector* velocity, Vector* forward, Vector* up) const;
    Result set3DRolloffCallback(RolloffCallback callback);
    int getNumPlayingChannels() const;

    // Manual output: mixes `frames` frames of interleaved stereo into `out`.
    Result Pump(float* out, int frames);
    // Before init: the null and WAV-file outputs mix in game time, only as far
    // as AdvanceOutput says, and sounds load before createSound returns, so a
    // run at a fixed frame rate mixes the same samples every time.
    Result setGameTimeOutput(bool gameTime);
    bool IsGameTimeOutput() const { return m_GameTime; }
    // Game-time output, main thread: mixes whole blocks until the output holds
    // `seconds` of sound (the rest of a block waits for the next call). Other
    // outputs keep their own clock and answer kErrUnsupported.
    Result AdvanceOutput(double seconds);
    // Mixes one block into `out` (interleaved stereo); the outputs call it.
    void MixBlock(float* out, int frames);

private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class DSPConnection;
    friend class Reverb;

    Result OpenSound(const std::string& path, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    // The file callbacks, or null; the bytes a file read asks for.
    const KitFileSystem* Files() const;
    unsigned int FileBlock() const;
    const float* Render(DSP* unit, int frames, uint64_t clock);
    void MixChannel(Channel* channel, float* out, int frames, uint64_t clock);
    DSP* NewKitUnit(DSPType type);
    Result MakeRoomForVoice();
    Channel* NewVoice(bool paused);
    void DestroyUnit(DSP* unit);
    void UpdateReverb();
    void MixChannelFrames(Channel* channel, float* out, int start, int frames);
    void MixStreamChannel(Channel* channel, float* out, int start, int frames, double step, float gainLeft, float gainRight);
    Result CreateUserSound(const std::string& name, uint32_t mode, const CreateSoundInfo& info, Sound** sound);
    void Update3D(Channel* channel);
    void DestroyChannel(Channel* channel);
    bool ResolvePath(const std::string& path, std::string& resolved) const;

    mutable std::recursive_mutex m_Lock;
    OutputType m_OutputType = OutputType::kManual;
    bool m_GameTime = false;
    std::unique_ptr<Output> m_Output;
    bool m_Initialized = false;
    std::string m_FileRoot;
    ChannelGroup* m_Master = nullptr;
    KitVector<std::unique_ptr<ChannelGroup>> m_Groups;
    KitVector<std::unique_ptr<Channel>> m_Channels;
    KitVector<Sound*> m_Sounds;
    KitVector<DSP*> m_DSPs;
    DSP* m_Root = nullptr;
    // Made with the first reverb; voices send into it a block ahead.
    DSP* m_ReverbUnit = nullptr;
    KitVector<std::unique_ptr<Reverb>> m_Reverbs;
    SampleBuffer m_ReverbSend{KitAllocator<float>(kMemoryDSPBuffer)};
    SampleBuffer m_ReverbSendNext{KitAllocator<float>(kMemoryDSPBuffer)};
    uint64_t m_BlockIndex = 0;
    std::atomic<uint64_t> m_Clock{0};
    float m_DopplerScale = 1.0f, m_DistanceFactor = 1.0f, m_RolloffScale = 1.0f;
    Vector m_ListenerPosition, m_ListenerVelocity, m_ListenerForward{0, 0, 1}, m_ListenerUp{0, 1, 0};
    RolloffCallback m_Rolloff = nullptr;
    int m_Rate = kOutputRate;
    unsigned int m_BlockFrames = kBlockFrames;
    int m_BlockCount = 4;
    int m_SpeakerMode = kSpeakerModeStereo;
    OutputType m_PendingOutput = OutputType::kAuto;
    unsigned int m_StreamBufferSize = 16384;
    KitFileSystem m_FileSystem;
    bool m_Profiling = false;
    ProfileData m_Profile;
    int m_MaxChannels = 4096;
    int m_RealChannels = 4096;
    SystemCallback m_SystemCallback = nullptr;
    void* m_SystemCallbackData = nullptr;
    std::atomic<bool> m_DeviceListChanged{false};
    void SelectRealVoices();
    SampleBuffer m_Scratch{KitAllocator<float>(kMemoryDSPBuffer)};
    struct Loader;
    KitVector<std::unique_ptr<Loader>> m_Loaders;
    void JoinLoaders(bool all);
};

// Decoders, also used by the content builder's checks and by the tests.
// Interleaved floats; false with a result code for unreadable or truncated
// data (a stream that ends before its declared length is an error).
struct DecodedAudio
{
    SampleBuffer samples{KitAllocator<float>(kMemorySampleData)};
    int channels = 0;
    int frequency = 0;
    int frames = 0;
};
Result DecodeWav(const uint8_t* data, size_t size, DecodedAudio& out);
Result DecodeOgg(const uint8_t* data, size_t size, DecodedAudio& out);
Result DecodeAudio(const uint8_t* data, size_t size, DecodedAudio& out);
// MPEG audio (layers I to III) through libmpg123: at the stream's own rate.
bool IsMpegAudio(const uint8_t* data, size_t size);
Result DecodeMpeg(const uint8_t* data, size_t size, DecodedAudio& out);
// IT, XM, S3M and MOD modules through libopenmpt, rendered once through the
// song as stereo at the given rate.
bool IsTrackerModule(const uint8_t* data, size_t size);
Result DecodeTracker(const uint8_t* data, size_t size, int frequency, DecodedAudio& out);
// 16-bit PCM WAV bytes of interleaved float samples.
std::vector<uint8_t> EncodeWav16(const float* samples, int frames, int channels, int frequency);
// Sample banks: "VKSB", a 32-bit count, then per sound a 32-bit offset and
// length from the bank's start; each sound is WAV or Ogg bytes.
bool IsSampleBank(const uint8_t* data, size_t size);
Result DecodeSampleBank(const uint8_t* data, size_t size, std::vector<DecodedAudio>& sounds);
// A sample bank of the given encoded sounds (WAV or Ogg bytes each).
std::vector<uint8_t> EncodeSampleBank(const std::vector<std::vector<uint8_t>>& sounds);
// Ogg Vorbis bytes (quality -0.1 to 1); empty when the encoder refuses the format.
std::vector<uint8_t> EncodeOgg(const float* samples, int frames, int channels, int frequency, float quality);
} // namespace AudioKit
