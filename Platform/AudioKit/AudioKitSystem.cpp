/*
 * Loads sounds, plays them as voices and mixes the voices into blocks of interleaved stereo
 * floats. createSound reads and decodes a file into samples; playSound makes a Channel whose unit
 * feeds its group's lowest unit, and the groups lead through the master group to the root, which
 * MixBlock renders. Blocks are pulled by an Output or by Pump, while the game calls update to turn
 * 3D settings into gains and to remove ended voices. One recursive lock in the System guards
 * voices, groups and units against the mixing and loading threads. Rate, block length and speaker
 * mode must be set before init, and close undoes init.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitOutput.h"
#include "Core/Logging/LogAssert.h"

namespace AudioKit
{
namespace
{
// Update3D compares the velocities with this after the Doppler scales have been applied, so they
// count in the same unit per second.
constexpr float kSpeedOfSound = 340.0f;

// The lock is recursive because locked methods call one another: ChannelGroup::release calls
// addGroup and setChannelGroup, and a loader calls Sound::release. Callbacks made from update also
// run with it held and may call back into the kit on the same thread.
typedef std::lock_guard<std::recursive_mutex> KitLock;

Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const Vector& a)
{
    return std::sqrt(Dot(a, a));
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A balance rather than a constant-power pan: the centre leaves both sides at 1, and moving to one
// side lowers the other alone. A pan of 0.25 gives left 0.75 and right 1.
void PanGains(float pan, float& left, float& right)
{
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}
} // namespace

namespace
{
// Atomic so that any thread can test it without the system lock. Relaxed order is enough because
// no other data is published through it.
std::atomic<unsigned int> s_DebugLevel{kDebugLevelNone};

// One console line when any of `level`'s bits is set.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void KitDebug(unsigned int level, const char* format, ...)
{
    // Tested before formatting, so a message nobody asked for costs one load and a branch.
    if ((s_DebugLevel.load(std::memory_order_relaxed) & level) == 0)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    // A longer message, such as one with a very long path, is cut to 511 characters and still ends
    // in a zero.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    PrintConsole("AudioKit: %s\n", text);
}

const char* OutputName(OutputType output)
{
    switch (output)
    {
    case OutputType::kAuto: return "the sound device";
    case OutputType::kNull: return "the null output";
    case OutputType::kWavFile: return "a WAV file";
    case OutputType::kManual: return "the manual pump";
    }
    // Reached for a value outside the enumerators; the switch has no default label.
    return "?";
}
} // namespace

Result Debug_SetLevel(unsigned int level)
{
    s_DebugLevel.store(level, std::memory_order_relaxed);
    return kOK;
}

unsigned int Debug_GetLevel()
{
    return s_DebugLevel.load(std::memory_order_relaxed);
}

const char* ResultText(int result)
{
    switch (result)
    {
    case kOK: return "No errors.";
    case kErrChannelAlloc: return "Error trying to allocate a channel.";
    case kErrFileBad: return "Error loading file.";
    case kErrFileCouldNotSeek: return "Couldn't perform seek operation.";
    case kErrFileEOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
    case kErrFileNotFound: return "File not found.";
    case kErrFormat: return "Unsupported file or audio format.";
    case kErrInitialized: return "Cannot call this command after a system was made.";
    case kErrInternal: return "An error occured that wasn't supposed to.  Contact support.";
    case kErrInvalidHandle: return "An invalid object handle was used.";
    case kErrInvalidParam: return "An invalid parameter was passed to this function.";
    case kErrMemory: return "Not enough memory or resources.";
    case kErrNotReady: return "Operation could not be performed because specified sound/DSP connection is not ready.";
    case kErrOutputInit: return "Error initializing output device.";
    case kErrUnsupported: return "A command issued was not supported by this object.";
    default: break;
    }
    // Codes from 0 to 95 without a text of their own share the general message below; anything
    // outside that range is reported as unknown.
    if (result < 0 || result > 95)
        return "Unknown error.";
    return "An error occurred in the audio kit.";
}

// --- Sound ---

Result Sound::getLength(unsigned int* length, TimeUnit unit) const
{
    // Decoded sounds keep no file bytes to count.
    if (length == nullptr || unit == TimeUnit::kRawBytes)
        return kErrInvalidParam;
    // Every unit that gets here other than PCM counts as milliseconds. The product is taken in 64
    // bits: 79,380,000 frames at 44100 Hz times 1000 is far beyond 32 bits, yet the result is just
    // 1,800,000 ms. A rate of 0 gives length 0 instead of a division by zero.
    if (unit == TimeUnit::kPCM)
        *length = unsigned(m_Frames);
    else
        *length = m_Frequency > 0 ? unsigned(uint64_t(m_Frames) * 1000u / uint64_t(m_Frequency)) : 0u;
    return kOK;
}

Result Sound::getFormat(int* channels, int* frequency) const
{
    if (channels != nullptr)
        *channels = m_Channels;
    if (frequency != nullptr)
        *frequency = m_Frequency;
    return kOK;
}

Result Sound::getMode(uint32_t* mode) const
{
    *mode = m_Mode;
    return kOK;
}

// Changes what later voices start with. playSound copies the loop and 3D bits into the voice, so
// voices already made keep theirs until Channel::setMode changes them.
Result Sound::setMode(uint32_t mode)
{
    KitLock lock(m_System->m_Lock);
    m_Mode = mode;
    return kOK;
}

// The loop runs from start up to, but not including, end: a whole sound of 48000 frames is 0 and
// 48000. An empty loop is refused. On a sound still loading the end does not last, because the
// arriving samples set it to the full length again.
Result Sound::setLoopPoints(unsigned int start, unsigned int end)
{
    if (start >= end || end > unsigned(m_Frames))
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    m_LoopStart = start;
    m_LoopEnd = end;
    return kOK;
}

Result Sound::setUserData(void* data)
{
    m_UserData = data;
    return kOK;
}

Result Sound::getUserData(void** data) const
{
    *data = m_UserData;
    return kOK;
}

// Takes no lock. The acquire load pairs with the loader's release store, so once the error state
// is seen, the m_OpenResult written before it is visible too.
Result Sound::getOpenState(OpenState* state, Result* failure) const
{
    if (state == nullptr)
        return kErrInvalidParam;
    *state = OpenState(m_OpenState.load(std::memory_order_acquire));
    if (failure != nullptr)
        *failure = *state == kOpenStateError ? m_OpenResult : kOK;
    return kOK;
}

// A bank owns its subsounds. They are not entered in the system's m_Sounds, so this is the one
// place that deletes them.
Sound::~Sound()
{
    for (Sound* subsound : m_SubSounds)
        delete subsound;
}

Result Sound::getNumSubSounds(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    // The loader fills m_SubSounds on its own thread, and this method reads it without the lock;
    // refusing until the state has left loading keeps the two apart. A sound that is no bank
    // reports 0.
    if (m_OpenState.load(std::memory_order_acquire) == kOpenStateLoading)
        return kErrNotReady;
    *count = int(m_SubSounds.size());
    return kOK;
}

// The subsound stays the bank's property: its release answers kErrUnsupported, and its pointer
// dies with the bank.
Result Sound::getSubSound(int index, Sound** subsound) const
{
    if (subsound == nullptr)
        return kErrInvalidParam;
    if (m_OpenState.load(std::memory_order_acquire) == kOpenStateLoading)
        return kErrNotReady;
    if (index < 0 || size_t(index) >= m_SubSounds.size())
        return kErrInvalidParam;
    *subsound = m_SubSounds[size_t(index)];
    return kOK;
}

Result Sound::release()
{
    // Kept in a local because the lock belongs to the system and is still held when this sound is
    // deleted below.
    System* system = m_System;
    KitLock lock(system->m_Lock);
    if (m_Bank != nullptr)
        return kErrUnsupported;
    if (m_OpenState.load(std::memory_order_acquire) == kOpenStateLoading)
    {
        // The loader thread still holds a pointer to this sound, so deleting it now would leave
        // that thread writing to freed memory. The loader calls release again once the state has
        // changed.
        m_ReleaseWhenLoaded = true;
        return kOK;
    }
    // Voices of this sound, or of a subsound when it is a bank, are cut loose before the samples
    // go, or the mixer would read freed memory. They stay in the list as ended until update
    // removes them.
    for (const std::unique_ptr<Channel>& channel : system->m_Channels)
        if (channel->m_Sound == this || (channel->m_Sound != nullptr && channel->m_Sound->m_Bank == this))
        {
            channel->m_Sound = nullptr;
            channel->m_Ended = true;
        }
    system->m_Sounds.erase(std::remove(system->m_Sounds.begin(), system->m_Sounds.end(), this), system->m_Sounds.end());
    delete this;
    return kOK;
}

// --- ChannelGroup ---

Result ChannelGroup::addGroup(ChannelGroup* child)
{
    if (child == nullptr || child == this)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    // Walks from this group up to the top. With master, A, B nested in that order, B->addGroup(A)
    // meets A on the way and is refused; such a ring would make the pitch loop in MixChannelFrames
    // run for ever.
    for (ChannelGroup* g = this; g != nullptr; g = g->m_Parent)
        if (g == child)
            return kErrInvalidParam;
    // Leaves the old parent first, so a group is listed under one parent and its head feeds one
    // place.
    child->Detach();
    child->m_Parent = this;
    m_Children.push_back(child);
    // Joins below this group's own units, so they process the child's sound as well.
    Bottom()->addInput(child->m_Head);
    return kOK;
}

// Takes the group out of its parent's list and cuts its head's outputs, leaving what feeds the
// head in place. It does nothing for a group without a parent, such as the master. The caller then
// hangs the head elsewhere or destroys it.
void ChannelGroup::Detach()
{
    if (m_Parent != nullptr)
    {
        KitVector<ChannelGroup*>& siblings = m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_Parent = nullptr;
        m_Head->disconnectAll(false, true);
    }
}

// The unit that voices and child groups feed. addDSP puts each new unit next to the head and
// appends it to the list, so the first entry is the farthest from the head. After adding A and
// then B the path is voices, A, B, head.
DSP* ChannelGroup::Bottom() const
{
    return m_DSPs.empty() ? m_Head : m_DSPs.front();
}

Result ChannelGroup::getDSPHead(DSP** head) const
{
    if (head == nullptr)
        return kErrInvalidParam;
    *head = m_Head;
    return kOK;
}

Result ChannelGroup::getNumChannels(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *count = int(m_Channels.size());
    return kOK;
}

// Indices shift when a voice leaves the group or is removed by update, so a count taken earlier
// can be out of date; the range check under the lock covers that.
Result ChannelGroup::getChannel(int index, Channel** channel) const
{
    KitLock lock(m_System->m_Lock);
    if (channel == nullptr || index < 0 || size_t(index) >= m_Channels.size())
        return kErrInvalidParam;
    *channel = m_Channels[size_t(index)];
    return kOK;
}

Result ChannelGroup::getNumGroups(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *count = int(m_Children.size());
    return kOK;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group) const
{
    KitLock lock(m_System->m_Lock);
    if (group == nullptr || index < 0 || size_t(index) >= m_Children.size())
        return kErrInvalidParam;
    *group = m_Children[size_t(index)];
    return kOK;
}

// Pitches multiply along the parents: 0.5 inside a group of 2 plays at 1. Zero is allowed and
// holds the voices at their position; negative, infinite and NaN values are refused.
Result ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch < 0.0f)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    m_Pitch = pitch;
    return kOK;
}

Result ChannelGroup::getPitch(float* pitch) const
{
    if (pitch == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *pitch = m_Pitch;
    return kOK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent) const
{
    if (parent == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *parent = m_Parent;
    return kOK;
}

Result ChannelGroup::addDSP(DSP* dsp)
{
    // Group heads, voice units and the root have fixed places in the graph, and a unit of another
    // system is guarded by another lock, so none of them can be inserted.
    if (dsp == nullptr || dsp->m_System != m_System || dsp->m_HeadOf != nullptr || dsp->m_VoiceOf != nullptr || dsp == m_System->m_Root)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    // Taken out of its earlier place first, so that the unit is not wired in two places at once.
    dsp->remove();
    // The unit goes between the head and what fed it, so it processes last.
    std::vector<std::pair<DSP*, float>> inputs;
    // The inputs and their mix levels are noted down first, because cutting them changes the list
    // being walked.
    for (DSPConnection* connection : m_Head->m_Inputs)
        inputs.emplace_back(connection->m_Input, connection->m_Mix);
    m_Head->disconnectAll(true, false);
    for (const std::pair<DSP*, float>& input : inputs)
    {
        // Each input gets a new connection to the unit; the old mix level is carried over so that
        // inserting a unit does not change the balance.
        DSPConnection* connection = nullptr;
        if (dsp->addInput(input.first, &connection) == kOK)
            connection->m_Mix = input.second;
    }
    // The unit is now the head's input. If V1 and V2 fed the head, they now feed the unit; if an
    // earlier unit A fed it, the order becomes A, this unit, head.
    m_Head->addInput(dsp);
    dsp->m_Group = this;
    // Appending keeps the list in processing order, which Bottom relies on.
    m_DSPs.push_back(dsp);
    return kOK;
}

Result ChannelGroup::getNumDSPs(int* count) const
{
    KitLock lock(m_System->m_Lock);
    *count = int(m_DSPs.size());
    return kOK;
}

Result ChannelGroup::getDSP(int index, DSP** dsp) const
{
    KitLock lock(m_System->m_Lock);
    if (index < 0 || size_t(index) >= m_DSPs.size())
        return kErrInvalidParam;
    *dsp = m_DSPs[size_t(index)];
    return kOK;
}

Result ChannelGroup::setVolume(float volume)
{
    KitLock lock(m_System->m_Lock);
    // Values out of range are pulled in rather than refused: -1 becomes 0 and 2000 becomes 1000.
    m_Volume = std::clamp(volume, 0.0f, 1000.0f);
    return kOK;
}

Result ChannelGroup::getVolume(float* volume) const
{
    KitLock lock(m_System->m_Lock);
    *volume = m_Volume;
    return kOK;
}

Result ChannelGroup::setMixVolume(float volume)
{
    // Unlike setVolume this one does not clamp: any finite value is kept as given, negative ones
    // too, while NaN and infinities are refused.
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    m_MixVolume = volume;
    return kOK;
}

Result ChannelGroup::getMixVolume(float* volume) const
{
    if (volume == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *volume = m_MixVolume;
    return kOK;
}

Result ChannelGroup::setMute(bool mute)
{
    KitLock lock(m_System->m_Lock);
    m_Mute = mute;
    return kOK;
}

Result ChannelGroup::setPaused(bool paused)
{
    KitLock lock(m_System->m_Lock);
    m_Paused = paused;
    return kOK;
}

Result ChannelGroup::release()
{
    // Erasing the group from m_Groups below destroys this object, so the system is kept in a local
    // that outlives it, as is the lock.
    System* system = m_System;
    KitLock lock(system->m_Lock);
    // The master group is where the children and voices of released groups go, so it cannot be
    // released itself.
    if (this == system->m_Master)
        return kErrInvalidParam;
    // What hung below the group goes on playing through the master group.
    for (ChannelGroup* child : KitVector<ChannelGroup*>(m_Children))
        system->m_Master->addGroup(child);
    // Walks a copy, since setChannelGroup removes the voice from m_Channels while the loop runs.
    // The loops before and after copy their lists for the same reason.
    for (Channel* channel : KitVector<Channel*>(m_Channels))
        channel->setChannelGroup(system->m_Master);
    for (DSP* dsp : KitVector<DSP*>(m_DSPs))
        dsp->remove();
    // Comes before the head is destroyed, because Detach still uses the head to cut its outputs.
    Detach();
    system->DestroyUnit(m_Head);
    m_Head = nullptr;
    for (auto it = system->m_Groups.begin(); it != system->m_Groups.end(); ++it)
        if (it->get() == this)
        {
            // The list owns the group, so this destroys it; no member may be touched from here on.
            system->m_Groups.erase(it);
            break;
        }
    return kOK;
}

// --- Channel ---

#define VELKO_KIT_CHANNEL_SET(statement) \
    KitLock lock(m_System->m_Lock);      \
    statement;                           \
    return kOK

// Just marks the voice. It falls silent from the next block, and the next update calls its end
// callback and destroys it, so the pointer holds until then.
Result Channel::stop()
{
    VELKO_KIT_CHANNEL_SET(m_Ended = true);
}

Result Channel::isPlaying(bool* playing) const
{
    KitLock lock(m_System->m_Lock);
    *playing = !m_Ended;
    return kOK;
}

Result Channel::setPaused(bool paused)
{
    VELKO_KIT_CHANNEL_SET(m_Paused = paused);
}

Result Channel::getPaused(bool* paused) const
{
    KitLock lock(m_System->m_Lock);
    *paused = m_Paused;
    return kOK;
}

// Volume also decides rank: times the distance gain, it settles which of several equally important
// voices is made virtual or pushed out first.
Result Channel::setVolume(float volume)
{
    VELKO_KIT_CHANNEL_SET(m_Volume = std::clamp(volume, 0.0f, 1000.0f));
}

Result Channel::getVolume(float* volume) const
{
    KitLock lock(m_System->m_Lock);
    *volume = m_Volume;
    return kOK;
}

// Sets the playback rate in Hz. A 44100 Hz sound set to 22050 plays at half speed, 0 holds it in
// place, and a negative rate plays samples backwards. On a sound still loading, the value is
// scaled once the true rate is known.
Result Channel::setFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return kErrInvalidParam;
    VELKO_KIT_CHANNEL_SET(m_Frequency = frequency);
}

Result Channel::getFrequency(float* frequency) const
{
    KitLock lock(m_System->m_Lock);
    *frequency = m_Frequency;
    return kOK;
}

// The mixer reads the gains and not m_Pan, so a new pan is heard after the next update has run
// Update3D.
Result Channel::setPan(float pan)
{
    VELKO_KIT_CHANNEL_SET(m_Pan = std::clamp(pan, -1.0f, 1.0f));
}

Result Channel::setMute(bool mute)
{
    VELKO_KIT_CHANNEL_SET(m_Mute = mute);
}

// A lower number is more important: SelectRealVoices keeps low numbers audible, and
// MakeRoomForVoice takes its victim from the highest.
Result Channel::setPriority(int priority)
{
    VELKO_KIT_CHANNEL_SET(m_Priority = priority);
}

// Bits that are absent leave the setting alone. If both bits of a pair are given, looping off and
// 2D win, because they are tested last.
Result Channel::setMode(uint32_t mode)
{
    KitLock lock(m_System->m_Lock);
    if (mode & kModeLoopNormal)
        m_Loop = true;
    if (mode & kModeLoopOff)
        m_Loop = false;
    if (mode & kMode3D)
        m_Is3D = true;
    if (mode & kMode2D)
        m_Is3D = false;
    return kOK;
}

Result Channel::setPosition(unsigned int position, TimeUnit unit)
{
    KitLock lock(m_System->m_Lock);
    // A voice playing a unit has no position; its start is where it is.
    if (m_Sound == nullptr)
        return m_PlayedDSP != nullptr && position == 0 ? kOK : kErrInvalidHandle;
    if (unit == TimeUnit::kRawBytes)
        return kErrInvalidParam;
    // Kept as a double, so milliseconds that fall between frames lose nothing: 500 ms at 44100 Hz
    // is frame 22050.
    double frame = unit == TimeUnit::kPCM ? double(position) : double(position) * double(m_Sound->m_Frequency) / 1000.0;
    // The position just past the last frame is accepted; a voice playing forwards without a loop
    // then ends in its next block.
    if (frame > double(m_Sound->m_Frames))
        return kErrInvalidParam;
    if (m_Sound->m_Stream && m_Sound->m_SetPosCallback == nullptr)
        return kErrFileCouldNotSeek;
    // For a stream both places must move: the voice's own position, which getPosition reports, and
    // the sound's single read position.
    m_Position = frame;
    if (m_Sound->m_Stream)
        m_Sound->SeekStream(uint64_t(frame));
    return kOK;
}

// The part of a frame the voice has moved on is dropped: position 22050.7 reports frame 22050.
Result Channel::getPosition(unsigned int* position, TimeUnit unit) const
{
    KitLock lock(m_System->m_Lock);
    if (m_Sound == nullptr)
        return kErrInvalidHandle;
    if (unit == TimeUnit::kRawBytes)
        return kErrInvalidParam;
    *position = unit == TimeUnit::kPCM ? unsigned(m_Position) : unsigned(m_Position * 1000.0 / double(m_Sound->m_Frequency));
    return kOK;
}

// A null group means the master group. NewVoice uses this for a new voice, which is in no group
// yet.
Result Channel::setChannelGroup(ChannelGroup* group)
{
    KitLock lock(m_System->m_Lock);
    if (group == nullptr)
        group = m_System->m_Master;
    if (m_Group != nullptr)
    {
        // Leaves the old list before joining the new one, so moving a voice to the group it is
        // already in does not list it twice.
        KitVector<Channel*>& list = m_Group->m_Channels;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_Group = group;
    group->m_Channels.push_back(this);
    // The old output is cut first, or the voice would be heard through both groups. Its inputs
    // stay, so a unit it plays goes on feeding it.
    m_Unit->disconnectAll(false, true);
    group->Bottom()->addInput(m_Unit);
    return kOK;
}

Result Channel::getChannelGroup(ChannelGroup** group) const
{
    KitLock lock(m_System->m_Lock);
    *group = m_Group;
    return kOK;
}

// The time is on the clock of getDSPClock, in output frames. MixChannel starts the voice at that
// frame inside the block and not at the block's edge; a time already past has no effect.
Result Channel::setDelayStart(uint64_t dspClock)
{
    VELKO_KIT_CHANNEL_SET(m_DelayStart = dspClock);
}

Result Channel::getDelayStart(uint64_t* dspClock) const
{
    KitLock lock(m_System->m_Lock);
    *dspClock = m_DelayStart;
    return kOK;
}

// Zero means no scheduled end. A time already past ends the voice in the next block that mixes it.
Result Channel::setDelayEnd(uint64_t dspClock)
{
    VELKO_KIT_CHANNEL_SET(m_DelayEnd = dspClock);
}

Result Channel::getDelayEnd(uint64_t* dspClock) const
{
    KitLock lock(m_System->m_Lock);
    *dspClock = m_DelayEnd;
    return kOK;
}

// Zero means no scheduled pause. MixChannel clears the value once the pause has happened, so an
// unpaused voice does not stop again at once.
Result Channel::setDelayPause(uint64_t dspClock)
{
    VELKO_KIT_CHANNEL_SET(m_DelayPause = dspClock);
}

Result Channel::getDelayPause(uint64_t* dspClock) const
{
    KitLock lock(m_System->m_Lock);
    *dspClock = m_DelayPause;
    return kOK;
}

// A null pointer leaves that attribute as it was. The new values reach the gains at the next
// update.
Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    KitLock lock(m_System->m_Lock);
    if (position != nullptr)
        m_Position3D = *position;
    if (velocity != nullptr)
        m_Velocity3D = *velocity;
    return kOK;
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity) const
{
    KitLock lock(m_System->m_Lock);
    if (position != nullptr)
        *position = m_Position3D;
    if (velocity != nullptr)
        *velocity = m_Velocity3D;
    return kOK;
}

Result Channel::get3DConeOrientation(Vector* orientation) const
{
    KitLock lock(m_System->m_Lock);
    *orientation = m_ConeOrientation;
    return kOK;
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // Written as negated comparisons so that NaN is refused too, since every comparison with NaN
    // is false.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

// The angles are the full widths of the cones, in degrees, not the angle from the axis. An outside
// angle of 360 switches the cone off in Update3D.
Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (insideAngle < 0.0f || insideAngle > 360.0f || outsideAngle < insideAngle || outsideAngle > 360.0f)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    m_ConeInside = insideAngle;
    m_ConeOutside = outsideAngle;
    m_ConeOutsideVolume = std::clamp(outsideVolume, 0.0f, 1.0f);
    return kOK;
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    if (orientation == nullptr)
        return kErrInvalidParam;
    VELKO_KIT_CHANNEL_SET(m_ConeOrientation = *orientation);
}

// Zero turns the Doppler shift off for this voice; other values multiply the system's Doppler
// scale.
Result Channel::set3DDopplerLevel(float level)
{
    VELKO_KIT_CHANNEL_SET(m_DopplerLevel = std::clamp(level, 0.0f, 5.0f));
}

// Blends between the plain pan at 0 and the 3D position at 1, for gains and for Doppler pitch
// alike. It has no effect on a voice in 2D mode.
Result Channel::set3DPanLevel(float level)
{
    VELKO_KIT_CHANNEL_SET(m_PanLevel = std::clamp(level, 0.0f, 1.0f));
}

Result Channel::set3DSpread(float degrees)
{
    VELKO_KIT_CHANNEL_SET(m_Spread = std::clamp(degrees, 0.0f, 360.0f));
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    VELKO_KIT_CHANNEL_SET(m_Reverb = *properties);
}

Result Channel::setUserData(void* data)
{
    VELKO_KIT_CHANNEL_SET(m_UserData = data);
}

Result Channel::getUserData(void** data) const
{
    KitLock lock(m_System->m_Lock);
    *data = m_UserData;
    return kOK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties) const
{
    if (properties == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *properties = m_Reverb;
    return kOK;
}

// The answer is what SelectRealVoices decided for the last block mixed. A virtual voice is silent
// but still moves through its sound.
Result Channel::isVirtual(bool* isVirtual) const
{
    if (isVirtual == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_System->m_Lock);
    *isVirtual = m_Virtual;
    return kOK;
}

// update makes the call on its own thread, with the lock held and just before it destroys the
// voice, so the Channel pointer must not be kept afterwards.
Result Channel::setCallback(EndCallback callback)
{
    VELKO_KIT_CHANNEL_SET(m_Callback = callback);
}

#undef VELKO_KIT_CHANNEL_SET

// --- System ---

System::System()
{
    KitSystemMade();
}

System::~System()
{
    // Frees voices, sounds and units while this system still counts as existing; the memory
    // callbacks may change once none does.
    close();
    KitSystemGone();
}

Result System::init(OutputType output, const std::string& wavPath, int maxChannels, unsigned int flags)
{
    // A second init starts from nothing: the old output, sounds, groups and units go first, and
    // pointers to them become invalid.
    close();
    {
        KitLock lock(m_Lock);
        // At least one voice is allowed whatever is asked; 0 becomes 1 and 10000 becomes 4096.
        m_MaxChannels = std::clamp(maxChannels, 1, 4096);
        m_Groups.emplace_back(new ChannelGroup());
        m_Master = m_Groups.back().get();
        m_Master->m_System = this;
        m_Master->m_Name = "master";
        m_Master->m_Head = NewKitUnit(DSPType::kChannelGroupHead);
        m_Master->m_Head->m_HeadOf = m_Master;
        // The root is the end of the graph. The master group's head feeds it, and each later group
        // or voice is hung below the master.
        m_Root = NewKitUnit(DSPType::kSoundCard);
        m_Root->addInput(m_Master->m_Head);
        m_Clock = 0;
        m_Profiling = (flags & kInitEnableProfile) != 0;
        m_Profile = ProfileData();
        m_Initialized = true;
    }
    // Sets the pending output too, so a choice made with setOutput gives way to the one passed
    // here.
    m_OutputType = m_PendingOutput = output;
    Result result = kOK;
    if (output == OutputType::kWavFile)
    {
        m_Output = m_GameTime ? CreateGameTimeOutput(wavPath, m_Rate) : CreateWavFileOutput(wavPath, m_Rate);
        if (m_Output == nullptr)
        {
            KitDebug(kDebugLevelError, "the WAV file \"%s\" could not be created", wavPath.c_str());
            // The system goes on with an output that discards the sound, in the same kind of time,
            // so the game can run on; the caller still gets kErrOutputInit. Without a device, by
            // contrast, the fallback returns kOK.
            m_OutputType = OutputType::kNull;
            m_Output = m_GameTime ? CreateGameTimeOutput(std::string(), m_Rate) : CreateNullOutput();
            result = kErrOutputInit;
        }
    }
    else if (output == OutputType::kAuto)
    {
        m_Output = CreateDeviceOutput(m_Rate, int(m_BlockFrames));
        if (m_Output == nullptr)
        {
            KitDebug(kDebugLevelError, "no sound device opened");
            m_Output = CreateNullOutput();
            m_OutputType = OutputType::kNull;
        }
    }
    else if (output == OutputType::kNull)
        m_Output = m_GameTime ? CreateGameTimeOutput(std::string(), m_Rate) : CreateNullOutput();
    KitDebug(kDebugLevelLog, "mixing into %s: %d Hz, %s, blocks of %u frames, %d voices%s", OutputName(m_OutputType), m_Rate,
             m_SpeakerMode == kSpeakerModeMono ? "mono" : "stereo", m_BlockFrames, m_MaxChannels, m_Profiling ? ", profiled" : "");
    // Started last, when the graph is complete, and outside the lock, because the output's thread
    // takes that lock in MixBlock. With the manual output there is none, and blocks come from
    // Pump.
    if (m_Output != nullptr)
        m_Output->Start(this);
    return result;
}

Result System::close()
{
    // Comes before the lock is taken: a loader needs the lock to finish, so waiting for it with
    // the lock held would deadlock.
    JoinLoaders(true);
    if (m_Output != nullptr)
    {
        // Also without the lock: Stop waits for the last block, and MixBlock cannot finish that
        // block while another thread holds the lock.
        m_Output->Stop();
        m_Output.reset();
    }
    KitLock lock(m_Lock);
    if (m_Initialized)
        KitDebug(kDebugLevelLog, "closed %s", OutputName(m_OutputType));
    if (m_Initialized && m_Profiling)
    {
        // The profiler's report: what it measured over the system's life.
        const ProfileData& p = m_Profile;
        PrintConsole("AudioKit profile: %llu blocks, %llu frames, %llu us mixing (%llu us a block on average, %llu at most), at most %d voices\n",
                     (unsigned long long)p.blocks, (unsigned long long)p.frames, (unsigned long long)p.mixMicroseconds,
                     (unsigned long long)(p.blocks != 0 ? p.mixMicroseconds / p.blocks : 0), (unsigned long long)p.longestBlockMicroseconds,
                     p.mostVoices);
        m_Profiling = false;
    }
    // The voices go before the sounds and units they point to.
    m_Channels.clear();
    // Only top-level sounds are in this list; each bank deletes its own subsounds.
    for (Sound* sound : m_Sounds)
        delete sound;
    m_Sounds.clear();
    // Units the caller describes hear their release, so their own state goes too.
    for (DSP* dsp : KitVector<DSP*>(m_DSPs))
        if (dsp->m_Description != nullptr && dsp->m_Description->release != nullptr)
        {
            dsp->m_Description->release(dsp);
            // Cleared so that the callback is not called a second time for this unit.
            dsp->m_Description->release = nullptr;
        }
    // Every connection is some unit's input.
    for (DSP* dsp : m_DSPs)
        for (DSPConnection* connection : dsp->m_Inputs)
            delete connection;
    // A pass of its own after the connections, because finding them reads the units' input lists.
    for (DSP* dsp : m_DSPs)
        delete dsp;
    m_DSPs.clear();
    m_Groups.clear();
    m_Reverbs.clear();
    m_Master = nullptr;
    m_Root = nullptr;
    m_ReverbUnit = nullptr;
    m_Initialized = false;
    return kOK;
}

bool System::ResolvePath(const std::string& path, std::string& resolved) const
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (m_FileRoot.empty())
    {
        // Without a root the path is used exactly as given, and no check applies.
        resolved = path;
        return true;
    }
    // Resolves links and dot-dot parts as far as the path exists, so a file that is missing still
    // gets a comparable path.
    fs::path root = fs::weakly_canonical(fs::path(m_FileRoot), error);
    if (error)
        return false;
    // An absolute path is taken as it is, but it must still lie below the root to pass the check.
    fs::path candidate = fs::path(path).is_absolute() ? fs::path(path) : root / path;
    fs::path full = fs::weakly_canonical(candidate, error);
    if (error)
        return false;
    std::string rootText = root.string(), fullText = full.string();
    // The closing slash makes the comparison stop at a folder boundary. With the root /game/data,
    // the path /game/database/a.wav would otherwise match; ../a.wav becomes /game/a.wav and is
    // refused as well.
    if (!rootText.empty() && rootText.back() != '/')
        rootText += '/';
    if (fullText.compare(0, rootText.size(), rootText) != 0)
        return false;
    resolved = fullText;
    return true;
}

namespace
{
// Reads the byte range of a file (whole file for length 0).
// A range of a file, read `block` bytes at a time: through the system's
// file callbacks when it has them, else from the file itself.
Result KitReadFileRange(const KitFileSystem* files, const std::string& resolved, uint64_t offset, uint64_t length, ByteBuffer& bytes,
                        unsigned int block)
{
    if (files != nullptr)
    {
        unsigned int size = 0;
        void* handle = nullptr;
        void* userData = nullptr;
        Result result = files->open(resolved.c_str(), &size, &handle, &userData);
        if (result != kOK)
            return result;
        // Length 0 means the rest of the file: size 100 and offset 40 give 60 bytes.
        if (length == 0)
            length = size > offset ? size - offset : 0;
        // Compared by subtraction, so a huge offset plus length cannot wrap around; the first test
        // keeps the subtraction itself from going below zero. An empty range counts as an
        // unexpected end.
        if (offset > size || length > size - offset || length == 0)
            result = kErrFileEOF;
        else
            result = files->seek(handle, unsigned(offset), userData);
        bytes.assign(result == kOK ? static_cast<size_t>(length) : 0u, 0);
        for (uint64_t at = 0; result == kOK && at < length;)
        {
            // The last request may be shorter than a block: 10 bytes in blocks of 4 are asked for
            // as 4, 4 and 2.
            const unsigned int want = unsigned(std::min<uint64_t>(block, length - at));
            unsigned int got = 0;
            result = files->read(handle, bytes.data() + at, want, &got, userData);
            // A callback that claims more bytes than were asked for cannot push the position past
            // the range.
            at += std::min(got, want);
            // Fewer bytes than asked: the end, which must be the range's.
            if (result == kErrFileEOF || (result == kOK && got < want))
                result = at == length ? kOK : kErrFileEOF;
        }
        // Runs after a failed seek or read too, since the file was opened.
        files->close(handle, userData);
        return result;
    }
    std::ifstream file(resolved, std::ios::binary | std::ios::ate);
    if (!file)
        return kErrFileNotFound;
    // The file was opened at its end, so the position is its size.
    uint64_t fileSize = uint64_t(file.tellg());
    if (length == 0)
        length = fileSize > offset ? fileSize - offset : 0;
    if (offset > fileSize || length > fileSize - offset || length == 0)
        return kErrFileEOF;
    bytes.resize(static_cast<size_t>(length));
    file.seekg(std::streamoff(offset));
    // The range was checked against the size above, so a short read here means a bad file and not
    // its end.
    for (uint64_t at = 0; at < length; at += block)
        if (!file.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(std::min<uint64_t>(block, length - at))))
            return kErrFileBad;
    return kOK;
}

// One sound's samples, or a bank's sounds.
struct KitDecodedSound
{
    DecodedAudio single;
    std::vector<DecodedAudio> bank;
    // Tells which of the two members above holds the result.
    bool isBank = false;
};

Result KitDecodeSoundData(const ByteBuffer& bytes, KitDecodedSound& decoded)
{
    if (IsSampleBank(bytes.data(), bytes.size()))
    {
        decoded.isBank = true;
        return DecodeSampleBank(bytes.data(), bytes.size(), decoded.bank);
    }
    Result result = DecodeAudio(bytes.data(), bytes.size(), decoded.single);
    // A single sound needs both: getPosition divides by the rate, and the mixer reads at least one
    // channel for each frame.
    if (result == kOK && (decoded.single.frequency <= 0 || decoded.single.channels <= 0))
        result = kErrFormat;
    return result;
}

// All a sound's bytes through the caller's file callbacks, read in blocks.
Result KitReadThroughCallbacks(const CreateSoundInfo& info, ByteBuffer& bytes, unsigned int streamBlock)
{
    unsigned int size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = info.fileOpen(info.fileName, &size, &handle, &userData);
    if (result != kOK)
        return result;
    // The creation info's own block length wins; 0 there means the system's stream buffer size.
    const unsigned int block = info.decodeBufferSize != 0 ? info.decodeBufferSize : streamBlock;
    result = info.fileSeek(handle, unsigned(info.fileOffset), userData);
    // The size is the whole file's although reading starts at the offset, so the end may come
    // early. With size 10, offset 4 and blocks of 8, the first read brings 6 bytes and the second
    // none, which ends the loop with 6 bytes.
    while (result == kOK && bytes.size() < size)
    {
        const size_t at = bytes.size();
        const unsigned int want = std::min<unsigned int>(block, unsigned(size - at));
        unsigned int got = 0;
        bytes.resize(at + want);
        result = info.fileRead(handle, bytes.data() + at, want, &got, userData);
        // Shrinks the buffer to what really came, so no zero padding reaches the decoder.
        bytes.resize(at + std::min(got, want));
        // The end of the file is a normal finish here; whether the bytes are enough is left to the
        // decoder.
        if (result == kErrFileEOF)
        {
            result = kOK;
            break;
        }
        if (result == kOK && got == 0)
            break;
    }
    info.fileClose(handle, userData);
    return result;
}

// Raw samples in the creation info's format.
Result KitDecodeRaw(const ByteBuffer& bytes, const CreateSoundInfo& info, DecodedAudio& out)
{
    // Bytes in one sample; 0 marks a format this function does not read.
    const int width = info.format == SoundFormat::kPCM8 ? 1 : info.format == SoundFormat::kPCM16 ? 2 : info.format == SoundFormat::kPCMFloat ? 4 : 0;
    if (width == 0 || info.numChannels <= 0 || info.defaultFrequency <= 0)
        return kErrFormat;
    const size_t count = bytes.size() / size_t(width);
    out.channels = info.numChannels;
    out.frequency = info.defaultFrequency;
    // A part of a frame at the end is dropped: 10 bytes of 16-bit stereo hold 5 samples, which
    // make 2 frames.
    out.frames = int(count / size_t(info.numChannels));
    out.samples.resize(size_t(out.frames) * size_t(out.channels));
    for (size_t i = 0; i < out.samples.size(); ++i)
    {
        // 8-bit samples are unsigned around 128, so byte 0 becomes -1. 16-bit ones are read low
        // byte first: 00 80 is -32768 and becomes -1. Floats are copied bytewise, because the
        // address need not be aligned for a float.
        const uint8_t* p = bytes.data() + i * size_t(width);
        if (width == 1)
            out.samples[i] = (float(p[0]) - 128.0f) / 128.0f;
        else if (width == 2)
            out.samples[i] = float(int16_t(uint16_t(p[0] | (p[1] << 8)))) / 32768.0f;
        else
            std::memcpy(&out.samples[i], p, 4);
    }
    return kOK;
}

// Whether the bytes at `offset` of a file start a sample bank.
bool KitFileHoldsSampleBank(const KitFileSystem* files, const std::string& resolved, uint64_t offset)
{
    // Reads just the first four bytes instead of the whole file. A file that is missing or too
    // short answers false, which OpenSound then reports as a wrong format.
    ByteBuffer magic{KitAllocator<uint8_t>(kMemoryStreamFile)};
    return KitReadFileRange(files, resolved, offset, 4, magic, 4) == kOK && IsSampleBank(magic.data(), magic.size());
}
} // namespace

// One background load. The system's list owns it, and JoinLoaders must join the thread before it
// is erased, because destroying a running std::thread ends the program.
struct System::Loader : KitObject
{
    std::thread thread;
    // Set as the thread's last act, after it has let go of the system lock. A thread that holds
    // the lock can therefore join a finished loader without waiting for itself.
    std::atomic<bool> done{false};
};

// With `all` it waits for every loader and must be called without the system lock. Otherwise it
// collects the finished ones and may be called with the lock held, as update does.
void System::JoinLoaders(bool all)
{
    for (auto it = m_Loaders.begin(); it != m_Loaders.end();)
        if (all || (*it)->done.load(std::memory_order_acquire))
        {
            (*it)->thread.join();
            it = m_Loaders.erase(it);
        }
        else
            ++it;
}

Result System::createSound(const std::string& path, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    const Result result = OpenSound(path, mode, info, sound);
    if (result != kOK)
        KitDebug(kDebugLevelError, "the sound \"%s\" did not open%s (%s)", path.c_str(),
                 info != nullptr && info->suggestedSoundType == kSoundTypeSampleBank ? " as a sample bank" : "", ResultText(result));
    else if ((mode & kModeNonBlocking) && !m_GameTime && !(mode & kModeOpenUser))
        // Its loader fills it in; the kit reports a failed load when it is asked.
        KitDebug(kDebugLevelLog, "loading the sound \"%s\"", path.c_str());
    else if (Debug_GetLevel() & kDebugLevelLog)
    {
        // Another thread could be changing the sound by now, so its fields are read under the
        // lock.
        KitLock lock(m_Lock);
        KitDebug(kDebugLevelLog, "made the sound \"%s\": %d frames, %d channels, %d Hz", path.c_str(), (*sound)->m_Frames,
                 (*sound)->m_Channels, (*sound)->m_Frequency);
    }
    return result;
}

Result System::OpenSound(const std::string& path, uint32_t mode, const CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kErrInvalidParam;
    *sound = nullptr;
    if (!m_Initialized)
        return kErrUnsupported;
    // Sounds filled by the caller need no file; their format comes from the creation info, which
    // is therefore required.
    if (mode & kModeOpenUser)
        return info != nullptr ? CreateUserSound(path, mode, *info, sound) : kErrInvalidParam;
    std::string resolved;
    // The file's bytes, kept until they are decoded.
    ByteBuffer bytes{KitAllocator<uint8_t>(kMemoryStreamFile)};
    // All four callbacks count together. If one is missing, the others are ignored and the bytes
    // come from memory or from the path.
    const bool throughCallbacks = info != nullptr && info->fileOpen != nullptr && info->fileClose != nullptr && info->fileRead != nullptr &&
                                  info->fileSeek != nullptr;
    const bool fromMemory = throughCallbacks || (info != nullptr && info->memory != nullptr);
    if (throughCallbacks)
    {
        // Runs on the caller's thread even when non-blocking mode is asked for; only the decoding
        // is then left to the loader.
        Result read = KitReadThroughCallbacks(*info, bytes, m_StreamBufferSize);
        if (read != kOK)
            return read;
    }
    else if (fromMemory)
        bytes.assign(static_cast<const uint8_t*>(info->memory), static_cast<const uint8_t*>(info->memory) + info->memoryLength);
    else if (!ResolvePath(path, resolved))
        return kErrFileNotFound;
    if ((mode & kModeOpenRaw) != 0)
    {
        // Raw samples decode at once; a file is read first.
        if (info == nullptr)
            return kErrInvalidParam;
        if (!fromMemory)
        {
            Result read = KitReadFileRange(Files(), resolved, info->fileOffset, info->length, bytes, FileBlock());
            if (read != kOK)
                return read;
        }
        DecodedAudio raw;
        Result decoded = KitDecodeRaw(bytes, *info, raw);
        if (decoded != kOK)
            return decoded;
        const std::vector<uint8_t> wav = EncodeWav16(raw.samples.data(), raw.frames, raw.channels, raw.frequency);
        bytes.assign(wav.begin(), wav.end());
    }
    const uint64_t offset = info != nullptr ? info->fileOffset : 0;
    const uint64_t length = info != nullptr ? info->length : 0;
    // Asked for a bank, anything else is the wrong format, found out at once.
    if (info != nullptr && info->suggestedSoundType == kSoundTypeSampleBank &&
        !(fromMemory ? IsSampleBank(bytes.data(), bytes.size()) : KitFileHoldsSampleBank(Files(), resolved, offset)))
        return kErrFormat;

    // Under the lock: the sound takes its samples, or a bank its sounds.
    auto fill = [this](Sound* sound, KitDecodedSound& decoded) {
        // The bank itself gets no samples. Each part becomes a subsound named after the bank, such
        // as path#0, and its m_Bank is what makes release refuse it.
        if (decoded.isBank)
        {
            for (size_t i = 0; i < decoded.bank.size(); ++i)
            {
                Sound* subsound = new Sound();
                subsound->m_System = this;
                subsound->m_Bank = sound;
                subsound->m_Name = sound->m_Name + "#" + std::to_string(i);
                subsound->m_Mode = sound->m_Mode;
                DecodedAudio& part = decoded.bank[i];
                subsound->m_Samples = std::move(part.samples);
                subsound->m_Frames = part.frames;
                subsound->m_Channels = part.channels;
                subsound->m_Frequency = part.frequency;
                subsound->m_LoopEnd = unsigned(part.frames);
                sound->m_SubSounds.push_back(subsound);
            }
            return;
        }
        sound->m_Samples = std::move(decoded.single.samples);
        sound->m_Frames = decoded.single.frames;
        sound->m_Channels = decoded.single.channels;
        sound->m_Frequency = decoded.single.frequency;
        // The loop covers the whole sound until setLoopPoints narrows it.
        sound->m_LoopEnd = unsigned(decoded.single.frames);
    };

    Sound* made = new Sound();
    made->m_System = this;
    made->m_Name = path;
    // Non-blocking is about the opening alone, so the sound does not keep that bit.
    made->m_Mode = mode & ~uint32_t(kModeNonBlocking);
    // In game time the load runs in place instead, so what is mixed does not depend on how fast a
    // thread reads the file.
    if ((mode & kModeNonBlocking) && !m_GameTime)
    {
        // A guess, so that voices can be made before the true rate is known. The loader corrects
        // them.
        made->m_Frequency = info != nullptr && info->expectedFrequency > 0 ? info->expectedFrequency : kOutputRate;
        made->m_OpenState.store(kOpenStateLoading, std::memory_order_release);
        KitLock lock(m_Lock);
        m_Sounds.push_back(made);
        // Collects finished loaders at each new load, so the list does not grow with every sound
        // opened.
        JoinLoaders(false);
        m_Loaders.emplace_back(new Loader());
        Loader* loader = m_Loaders.back().get();
        // The thread works on its own copies of the path and the bytes. The pointers stay valid:
        // close joins the loaders before freeing anything, release is put off while loading, and
        // the file callbacks cannot change while the system is initialized.
        loader->thread = std::thread([this, made, loader, fill, fromMemory, resolved, offset, length, files = Files(), block = FileBlock(),
                                      data = std::move(bytes)]() mutable {
            // Reading and decoding run without the lock, so mixing goes on meanwhile.
            KitDecodedSound decoded;
            Result result = fromMemory ? kOK : KitReadFileRange(files, resolved, offset, length, data, block);
            if (result == kOK)
                result = KitDecodeSoundData(data, decoded);
            {
                KitLock lock(m_Lock);
                if (result == kOK)
                {
                    // Voices made while loading keep their pitch relative to the guess.
                    const float ratio = decoded.isBank ? 1.0f : float(decoded.single.frequency) / float(made->m_Frequency);
                    // With a guess of 44100 and a file of 22050 the ratio is 0.5: a voice left at
                    // 44100 goes to 22050, and one set to 88200, twice the speed, goes to 44100
                    // and is still at twice the speed.
                    for (const std::unique_ptr<Channel>& channel : m_Channels)
                        if (channel->m_Sound == made)
                            channel->m_Frequency *= ratio;
                    if (decoded.isBank)
                        made->m_Frequency = 0;
                    fill(made, decoded);
                    // Stored after the samples are in place, so a thread that sees the sound ready
                    // without taking the lock also sees its data.
                    made->m_OpenState.store(kOpenStateReady, std::memory_order_release);
                }
                else
                {
                    made->m_OpenResult = result;
                    made->m_OpenState.store(kOpenStateError, std::memory_order_release);
                    // Voices waiting for this sound would otherwise stay silent for ever; ended,
                    // they are removed by the next update.
                    for (const std::unique_ptr<Channel>& channel : m_Channels)
                        if (channel->m_Sound == made)
                            channel->m_Ended = true;
                }
                // Carries out a release asked for during the load. It deletes the sound, so it
                // must stay the last use of it.
                if (made->m_ReleaseWhenLoaded)
                    made->release();
            }
            loader->done.store(true, std::memory_order_release);
        });
        *sound = made;
        return kOK;
    }

    KitDecodedSound decoded;
    Result result = fromMemory ? kOK : KitReadFileRange(Files(), resolved, offset, length, bytes, FileBlock());
    if (result == kOK)
        result = KitDecodeSoundData(bytes, decoded);
    if (result != kOK)
    {
        // The sound is not in m_Sounds yet, so nothing else refers to it and it can be deleted
        // directly.
        delete made;
        return result;
    }
    KitLock lock(m_Lock);
    fill(made, decoded);
    m_Sounds.push_back(made);
    *sound = made;
    return kOK;
}

// A sound that is still loading can be played: its voice waits silently and starts when the
// samples arrive. A sound that failed to load returns the error of its load.
Result System::playSound(Sound* sound, bool paused, Channel** channel)
{
    if (sound == nullptr || channel == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    if (sound->m_OpenState.load(std::memory_order_acquire) == kOpenStateError)
        return sound->m_OpenResult;
    Result result = MakeRoomForVoice();
    if (result != kOK)
        return result;
    if (sound->m_Stream)
    {
        // A stream has one read position: a new voice takes it over from the start.
        for (const std::unique_ptr<Channel>& c : m_Channels)
            if (c->m_Sound == sound)
                c->m_Ended = true;
        sound->SeekStream(0);
    }
    Channel* made = NewVoice(paused);
    made->m_Sound = sound;
    made->m_Frequency = float(sound->m_Frequency);
    made->m_Loop = (sound->m_Mode & kModeLoopNormal) != 0;
    made->m_Is3D = (sound->m_Mode & kMode3D) != 0;
    // Done at once, so the first block has proper gains without waiting for an update.
    Update3D(made);
    *channel = made;
    return kOK;
}

Result System::playDSP(DSP* dsp, bool paused, Channel** channel)
{
    if (dsp == nullptr || channel == nullptr || dsp->m_System != this)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    // A unit that already feeds something is refused, as are heads, voice units and the root, so
    // one unit plays in one voice at a time.
    if (dsp->m_HeadOf != nullptr || dsp->m_VoiceOf != nullptr || dsp == m_Root || !dsp->m_Outputs.empty())
        return kErrInvalidParam;
    Result result = MakeRoomForVoice();
    if (result != kOK)
        return result;
    Channel* made = NewVoice(paused);
    made->m_PlayedDSP = dsp;
    made->m_Frequency = float(m_Rate);
    made->m_Loop = true;
    made->m_Unit->addInput(dsp);
    Update3D(made);
    *channel = made;
    return kOK;
}

// The caller holds the lock and has made room. The list owns the voice, which starts in the master
// group with a unit of its own.
Channel* System::NewVoice(bool paused)
{
    m_Channels.emplace_back(new Channel());
    Channel* made = m_Channels.back().get();
    made->m_System = this;
    made->m_Paused = paused;
    made->m_Unit = NewKitUnit(DSPType::kChannelUnit);
    made->m_Unit->m_VoiceOf = made;
    made->setChannelGroup(m_Master);
    return made;
}

// Counts voices that have not ended. Ended ones stay in m_Channels until update but take no slot,
// so the list can be longer than the limit.
Result System::MakeRoomForVoice()
{
    int live = 0;
    Channel* victim = nullptr;
    for (const std::unique_ptr<Channel>& c : m_Channels)
    {
        if (c->m_Ended)
            continue;
        ++live;
        // The least important voice, the quietest among equals.
        if (victim == nullptr || c->m_Priority > victim->m_Priority ||
            (c->m_Priority == victim->m_Priority && c->m_Volume * c->m_DistanceGain < victim->m_Volume * victim->m_DistanceGain))
            victim = c.get();
    }
    if (live >= m_MaxChannels)
    {
        // A new voice has the default priority; it never pushes out a more important one.
        if (victim == nullptr || victim->m_Priority < 128)
            return kErrChannelAlloc;
        // Marking it is enough to free the slot; its end callback follows at the next update. At a
        // limit of 3 with priorities 0, 128 and 200, the voice at 200 goes; if all three were
        // below 128, the new voice would be refused instead.
        victim->m_Ended = true;
    }
    return kOK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    m_Groups.emplace_back(new ChannelGroup());
    ChannelGroup* made = m_Groups.back().get();
    made->m_System = this;
    made->m_Name = name != nullptr ? name : "";
    made->m_Head = NewKitUnit(DSPType::kChannelGroupHead);
    made->m_Head->m_HeadOf = made;
    // Each new group starts below the master, so it is heard without further wiring; addGroup can
    // move it later.
    m_Master->addGroup(made);
    *group = made;
    return kOK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    KitLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    *group = m_Master;
    return kOK;
}

// Counts output frames mixed since init. It is read without the lock, so the caller does not wait
// for a block in progress, and it moves on by a whole block at a time.
Result System::getDSPClock(uint64_t* clock) const
{
    *clock = m_Clock.load();
    return kOK;
}

Result System::setDSPBufferSize(unsigned int length, int count)
{
    KitLock lock(m_Lock);
    // The output is created with this block length in init, so it cannot change while the system
    // runs.
    if (m_Initialized)
        return kErrUnsupported;
    if (length < kMinBlockFrames || length > kMaxBlockFrames || count < 1)
        return kErrInvalidParam;
    m_BlockFrames = length;
    m_BlockCount = count;
    return kOK;
}

Result System::getDSPBufferSize(unsigned int* length, int* count) const
{
    KitLock lock(m_Lock);
    if (length != nullptr)
        *length = m_BlockFrames;
    if (count != nullptr)
        *count = m_BlockCount;
    return kOK;
}

Result System::setSoftwareFormat(int rate)
{
    KitLock lock(m_Lock);
    if (m_Initialized)
        return kErrUnsupported;
    if (rate < 8000 || rate > 192000)
        return kErrInvalidParam;
    m_Rate = rate;
    return kOK;
}

Result System::setSpeakerMode(int mode)
{
    KitLock lock(m_Lock);
    if (m_Initialized)
        return kErrUnsupported;
    if (mode != kSpeakerModeMono && mode != kSpeakerModeStereo)
        return kErrUnsupported;
    m_SpeakerMode = mode;
    return kOK;
}

Result System::getSpeakerMode(int* mode) const
{
    if (mode == nullptr)
        return kErrInvalidParam;
    *mode = m_SpeakerMode;
    return kOK;
}

// How many voices are really heard at once, as opposed to how many may exist. It can change at any
// time and takes effect with the next block.
Result System::setSoftwareChannels(int count)
{
    if (count < 1)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    m_RealChannels = count;
    return kOK;
}

Result System::setCallback(SystemCallback callback, void* userData)
{
    KitLock lock(m_Lock);
    m_SystemCallback = callback;
    m_SystemCallbackData = userData;
    return kOK;
}

Result System::getNumDrivers(int* count) const
{
    if (count == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    DeviceProbe probe;
    if (m_Output != nullptr)
        *count = m_Output->DriverCount();
    else if (!m_Initialized && m_PendingOutput == OutputType::kAuto)
        // Before init: the devices the device output would find.
        *count = ProbeDevices(probe) ? probe.devices : 0;
    else
        *count = 1;
    return kOK;
}

// Tells getNumDrivers and getDriverCaps what to report before init. init itself takes its output
// as an argument and overwrites this.
Result System::setOutput(OutputType output)
{
    KitLock lock(m_Lock);
    if (m_Initialized)
        return kErrUnsupported;
    m_PendingOutput = output;
    return kOK;
}

// The default device is the single choice, matching setDriver, which accepts no index but 0.
Result System::getDriver(int* index) const
{
    if (index == nullptr)
        return kErrInvalidParam;
    *index = 0;
    return kOK;
}

Result System::getDriverCaps(int index, int* outputRate, int* speakerMode) const
{
    if (index != 0)
        return kErrInvalidParam;
    int rate = 0, channels = 0;
    {
        KitLock lock(m_Lock);
        if (m_Output != nullptr)
            m_Output->DeviceFormat(&rate, &channels);
        else if (!m_Initialized && m_PendingOutput == OutputType::kAuto)
        {
            DeviceProbe probe;
            if (ProbeDevices(probe))
            {
                rate = probe.rate;
                channels = probe.channels;
            }
        }
        // When the device does not state its rate, or there is no device, the mixing rate is
        // reported.
        if (rate <= 0)
            rate = m_Rate;
    }
    if (outputRate != nullptr)
        *outputRate = rate;
    // Anything but exactly one channel is reported as stereo, including an unknown count of 0.
    if (speakerMode != nullptr)
        *speakerMode = channels == 1 ? kSpeakerModeMono : kSpeakerModeStereo;
    return kOK;
}

Result System::setStreamBufferSize(unsigned int size, TimeUnit unit)
{
    // Zero must be refused: the reading loops move on by this many bytes and would not end.
    if (size == 0 || unit != TimeUnit::kRawBytes)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    m_StreamBufferSize = size;
    return kOK;
}

Result System::getStreamBufferSize(unsigned int* size, TimeUnit* unit) const
{
    KitLock lock(m_Lock);
    if (size != nullptr)
        *size = m_StreamBufferSize;
    if (unit != nullptr)
        *unit = TimeUnit::kRawBytes;
    return kOK;
}

Result System::setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read, FileSeekCallback seek, int blockAlign)
{
    const bool none = open == nullptr && close == nullptr && read == nullptr && seek == nullptr;
    // The four callbacks come together or not at all; four nulls go back to reading files
    // directly.
    if (!none && (open == nullptr || close == nullptr || read == nullptr || seek == nullptr))
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    // Loader threads keep a pointer to these callbacks and read them without the lock, so they
    // must not change while the system runs.
    if (m_Initialized)
        return kErrUnsupported;
    m_FileSystem = KitFileSystem{open, close, read, seek, blockAlign};
    return kOK;
}

// Null means that files are read directly. Otherwise the pointer leads into this system and is
// valid as long as it lives.
const KitFileSystem* System::Files() const
{
    return m_FileSystem.open != nullptr ? &m_FileSystem : nullptr;
}

unsigned int System::FileBlock() const
{
    // Whole alignment blocks when the callbacks ask for them.
    const unsigned int align = m_FileSystem.open != nullptr && m_FileSystem.blockAlign > 0 ? unsigned(m_FileSystem.blockAlign) : 1u;
    // Rounds up to a multiple of the alignment: 5000 bytes with an alignment of 2048 become 6144.
    return (m_StreamBufferSize + align - 1) / align * align;
}

Result System::getProfile(ProfileData* data) const
{
    if (data == nullptr)
        return kErrInvalidParam;
    KitLock lock(m_Lock);
    // close switches profiling off after printing its report, so the figures must be fetched
    // before that.
    if (!m_Initialized || !m_Profiling)
        return kErrUnsupported;
    *data = m_Profile;
    return kOK;
}

Result System::setDriver(int index)
{
    KitLock lock(m_Lock);
    if (index != 0)
        return kErrInvalidParam;
    // Choosing driver 0 again opens the default device anew, which is how a caller follows a
    // changed default. Without an output there is nothing to reopen and the call succeeds.
    if (m_Output != nullptr && !m_Output->Reopen())
        return kErrOutputInit;
    return kOK;
}

// Picks the voices that are heard when more are active than m_RealChannels. The others become
// virtual: MixChannelFrames gives them volume 0 but still moves their position, so they come back
// at the right place.
void System::SelectRealVoices()
{
    // Called under the lock, once a block.
    int audible = 0;
    for (const std::unique_ptr<Channel>& c : m_Channels)
        if (!c->m_Ended && !c->m_Paused)
            ++audible;
    if (audible <= m_RealChannels)
    {
        for (const std::unique_ptr<Channel>& c : m_Channels)
            c->m_Virtual = false;
        return;
    }
    std::vector<Channel*> order;
    order.reserve(size_t(audible));
    for (const std::unique_ptr<Channel>& c : m_Channels)
    {
        // All start as virtual, the paused and ended ones too, and the chosen ones are cleared at
        // the end.
        c->m_Virtual = true;
        if (!c->m_Ended && !c->m_Paused)
            order.push_back(c.get());
    }
    // Most important first, then loudest after distance. The sort is stable, so equal voices keep
    // the order they were made in and do not trade places from block to block.
    std::stable_sort(order.begin(), order.end(), [](const Channel* a, const Channel* b) {
        if (a->m_Priority != b->m_Priority)
            return a->m_Priority < b->m_Priority;
        return a->m_Volume * a->m_DistanceGain > b->m_Volume * b->m_DistanceGain;
    });
    // There are more active voices than m_RealChannels at this point, so the index stays inside
    // the list.
    for (int i = 0; i < m_RealChannels; ++i)
        order[size_t(i)]->m_Virtual = false;
}

Result System::getSoftwareFormat(int* rate, int* channels, int* maxInputChannels) const
{
    if (rate != nullptr)
        *rate = m_Rate;
    // The count stays the same in mono mode, because MixBlock then writes the same value to both
    // sides.
    if (channels != nullptr)
        *channels = kOutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = kOutputChannels;
    return kOK;
}

// The values are stored here and reach the voices when the next update runs Update3D.
Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    KitLock lock(m_Lock);
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return kOK;
}

Result System::set3DListenerAttributes(const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
{
    KitLock lock(m_Lock);
    if (position != nullptr)
        m_ListenerPosition = *position;
    if (velocity != nullptr)
        m_ListenerVelocity = *velocity;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return kOK;
}

Result System::get3DListenerAttributes(Vector* position, Vector* velocity, Vector* forward, Vector* up) const
{
    KitLock lock(m_Lock);
    if (position != nullptr)
        *position = m_ListenerPosition;
    if (velocity != nullptr)
        *velocity = m_ListenerVelocity;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return kOK;
}

// Replaces the built-in distance curve for all voices; null brings it back. The callback runs
// under the lock and gets the distance already multiplied by the distance factor.
Result System::set3DRolloffCallback(RolloffCallback callback)
{
    KitLock lock(m_Lock);
    m_Rolloff = callback;
    return kOK;
}

// Paused, virtual and waiting voices count as playing; ended ones do not, even while they are
// still in the list.
int System::getNumPlayingChannels() const
{
    KitLock lock(m_Lock);
    int count = 0;
    for (const std::unique_ptr<Channel>& channel : m_Channels)
        count += channel->m_Ended ? 0 : 1;
    return count;
}

// Turns a voice's pan, position, cone and velocity into the left and right gains and the pitch
// that the mixer uses. The 2D and 3D results are worked out separately and blended by the pan
// level.
void System::Update3D(Channel* channel)
{
    float left2D, right2D;
    PanGains(channel->m_Pan, left2D, right2D);
    // A 2D voice gets level 0, which skips the 3D part and leaves the plain pan and a pitch of 1.
    float panLevel = channel->m_Is3D ? channel->m_PanLevel : 0.0f;
    float left3D = 0.0f, right3D = 0.0f, pitch = 1.0f;
    if (panLevel > 0.0f)
    {
        Vector toSource = Sub(channel->m_Position3D, m_ListenerPosition);
        float distance = Length(toSource) * m_DistanceFactor;
        float gain;
        if (m_Rolloff != nullptr)
            gain = m_Rolloff(channel, distance);
        else
            gain = std::min(1.0f, channel->m_MinDistance / std::max(distance, 0.000001f));
        // Kept for ranking voices by loudness in MakeRoomForVoice and SelectRealVoices. The
        // built-in curve gives 1 up to the minimum distance and then falls as minimum over
        // distance: 2 over 8 is 0.25.
        channel->m_DistanceGain = gain;
        float pan3D = 0.0f;
        // A source at the listener's own place has no direction, so it stays in the middle.
        if (distance > 0.0001f)
        {
            // With up (0,1,0) and forward (0,0,1) this gives right as (1,0,0). Dividing by both
            // lengths below means the vectors need not be of unit length; a source at (3,0,4) from
            // the listener pans to 0.6.
            Vector right = Cross(m_ListenerUp, m_ListenerForward);
            float rightLength = Length(right);
            if (rightLength > 0.00001f)
                pan3D = Dot(toSource, right) / (rightLength * Length(toSource));
        }
        // The cone: full volume inside, the outside volume beyond, a blend between.
        float cone = 1.0f;
        float orientationLength = Length(channel->m_ConeOrientation);
        // A zero orientation, or an outside angle of 360, means the source sounds the same in
        // every direction.
        if (orientationLength > 0.00001f && distance > 0.0001f && channel->m_ConeOutside < 360.0f)
        {
            Vector toListener = Sub(m_ListenerPosition, channel->m_Position3D);
            float cosine = Dot(toListener, channel->m_ConeOrientation) / (Length(toListener) * orientationLength);
            // Doubled because the cone settings are full widths: a listener 45 degrees off the
            // axis compares as 90. The clamp keeps rounding from taking the cosine outside the
            // range acos accepts.
            float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 2.0f * 57.29578f;
            if (angle > channel->m_ConeOutside)
                cone = channel->m_ConeOutsideVolume;
            else if (angle > channel->m_ConeInside)
            {
                // With an inside angle of 90, an outside angle of 180 and an outside volume of 0,
                // an angle of 135 gives t 0.5 and a cone gain of 0.5. The lower bound avoids
                // dividing by zero.
                float t = (angle - channel->m_ConeInside) / std::max(channel->m_ConeOutside - channel->m_ConeInside, 0.0001f);
                cone = 1.0f + (channel->m_ConeOutsideVolume - 1.0f) * t;
            }
        }
        // Spread widens the source: 180 degrees fills both sides alike,
        // 360 swaps them.
        pan3D *= std::cos(channel->m_Spread * 3.14159265f / 360.0f);
        PanGains(pan3D, left3D, right3D);
        left3D *= gain * cone;
        right3D *= gain * cone;
        // Doppler from the velocities along the line from source to listener.
        if (distance > 0.0001f && channel->m_DopplerLevel > 0.0f && m_DopplerScale > 0.0f)
        {
            Vector direction = Sub(m_ListenerPosition, channel->m_Position3D);
            float inverse = 1.0f / Length(direction);
            float scale = channel->m_DopplerLevel * m_DopplerScale;
            // Both speeds are positive in the direction from source to listener, so a positive
            // listener speed means moving away and a positive source speed means approaching.
            float listenerSpeed = Dot(m_ListenerVelocity, direction) * inverse * scale;
            float sourceSpeed = Dot(channel->m_Velocity3D, direction) * inverse * scale;
            // Holding both speeds to nine tenths of the speed of sound keeps the divisor below at
            // 34 or more.
            listenerSpeed = std::clamp(listenerSpeed, -kSpeedOfSound * 0.9f, kSpeedOfSound * 0.9f);
            sourceSpeed = std::clamp(sourceSpeed, -kSpeedOfSound * 0.9f, kSpeedOfSound * 0.9f);
            // A source approaching at 34 gives 340 / 306, about 1.11; a listener moving away at 34
            // gives 306 / 340, which is 0.9.
            pitch = (kSpeedOfSound - listenerSpeed) / (kSpeedOfSound - sourceSpeed);
            pitch = 1.0f + (pitch - 1.0f) * panLevel;
        }
    }
    channel->m_GainLeft = left2D * (1.0f - panLevel) + left3D * panLevel;
    channel->m_GainRight = right2D * (1.0f - panLevel) + right3D * panLevel;
    // Both speeds at their limits could still give 646 / 34, which is 19, so the factor is held
    // between 0.1 and 10.
    channel->m_DopplerPitch = std::clamp(pitch, 0.1f, 10.0f);
}

// Removes the voice from its group and destroys its unit before the list entry, which owns the
// Channel, is erased. The pointer is dead afterwards.
void System::DestroyChannel(Channel* channel)
{
    if (channel->m_Group != nullptr)
    {
        KitVector<Channel*>& list = channel->m_Group->m_Channels;
        list.erase(std::remove(list.begin(), list.end(), channel), list.end());
    }
    DestroyUnit(channel->m_Unit);
    for (auto it = m_Channels.begin(); it != m_Channels.end(); ++it)
        if (it->get() == channel)
        {
            m_Channels.erase(it);
            break;
        }
}

// Must be called regularly: it removes ended voices, calls the end callbacks, refreshes the 3D
// gains and collects finished loaders. All of it runs under the lock, callbacks included.
Result System::update()
{
    KitLock lock(m_Lock);
    if (!m_Initialized)
        return kErrUnsupported;
    JoinLoaders(false);
    if (m_Output != nullptr && m_Output->PollDeviceListChanged())
        m_DeviceListChanged = true;
    // The flag is cleared before the callback runs, so a change that arrives meanwhile is reported
    // by the next update.
    if (m_DeviceListChanged.exchange(false) && m_SystemCallback != nullptr)
        m_SystemCallback(this, kCallbackDeviceListChanged, m_SystemCallbackData);
    // Ended voices are gathered first, because destroying one changes m_Channels while it is being
    // walked. A voice that ends after this point waits for the next update.
    std::vector<Channel*> ended;
    for (const std::unique_ptr<Channel>& channel : m_Channels)
    {
        if (channel->m_Ended)
            ended.push_back(channel.get());
        else
            Update3D(channel.get());
    }
    UpdateReverb();
    for (Channel* channel : ended)
    {
        // The voice still exists during its callback and is destroyed right after it.
        if (channel->m_Callback != nullptr)
            channel->m_Callback(channel, channel->m_UserData);
        DestroyChannel(channel);
    }
    return kOK;
}

// Decides which part of the block the voice sounds in and leaves the samples to MixChannelFrames.
// A voice that plays a unit has no sound and is skipped here.
void System::MixChannel(Channel* channel, float* out, int frames, uint64_t clock)
{
    Sound* sound = channel->m_Sound;
    if (channel->m_Ended || channel->m_Paused || sound == nullptr)
        return;
    // A voice of a sound still loading waits, silent, at its start.
    if (sound->m_OpenState.load(std::memory_order_acquire) == kOpenStateLoading)
        return;
    // A sound without samples ends at once rather than playing silence for ever.
    if (sound->m_Frames == 0)
    {
        channel->m_Ended = true;
        return;
    }
    int start = 0;
    if (channel->m_DelayStart > clock)
    {
        if (channel->m_DelayStart >= clock + uint64_t(frames))
            return;
        // With the clock at 1000 and a start at 1200, the voice enters at frame 200 of the block.
        start = int(channel->m_DelayStart - clock);
    }
    // A scheduled end or pause cuts the block at its sample.
    const uint64_t blockEnd = clock + uint64_t(frames);
    bool endsHere = false, pausesHere = false;
    // An end exactly at the block's edge is left to the next block, where no frames remain and the
    // voice ends without a sound.
    if (channel->m_DelayEnd != 0 && channel->m_DelayEnd < blockEnd)
    {
        endsHere = true;
        frames = channel->m_DelayEnd > clock ? int(channel->m_DelayEnd - clock) : 0;
    }
    // Compared with the block as the end has already cut it, so whichever comes first wins. An end
    // at 1300 and a pause at 1100 pause the voice, and the end stays set for later; at equal times
    // the end wins.
    if (channel->m_DelayPause != 0 && channel->m_DelayPause < clock + uint64_t(frames))
    {
        pausesHere = true;
        endsHere = false;
        frames = channel->m_DelayPause > clock ? int(channel->m_DelayPause - clock) : 0;
    }
    // If the end or pause lies before the start, the range becomes empty instead of running
    // backwards.
    MixChannelFrames(channel, out, start, std::max(start, frames));
    if (endsHere)
        channel->m_Ended = true;
    if (pausesHere)
    {
        channel->m_Paused = true;
        channel->m_DelayPause = 0;
    }
}

// Mixes the block's frames from `start` up to, but not including, `frames`, which is an end index
// and not a count. Reads between samples are interpolated in a straight line.
void System::MixChannelFrames(Channel* channel, float* out, int start, int frames)
{
    Sound* sound = channel->m_Sound;
    // A muted or virtual voice goes through the whole loop at volume 0, so its position and its
    // end stay on time.
    float volume = channel->m_Mute || channel->m_Virtual ? 0.0f : channel->m_Volume;
    float gainLeft = volume * channel->m_GainLeft, gainRight = volume * channel->m_GainRight;
    double pitch = 1.0;
    for (const ChannelGroup* group = channel->m_Group; group != nullptr; group = group->m_Parent)
        pitch *= double(group->m_Pitch);
    // Source frames for each output frame: a 22050 Hz sound mixed at 44100 moves 0.5 at a time, or
    // 1 with a pitch of 2. A negative step plays backwards.
    double step = double(channel->m_Frequency) * double(channel->m_DopplerPitch) * pitch / double(m_Rate);
    if (sound->m_Stream)
    {
        MixStreamChannel(channel, out, start, frames, step, gainLeft, gainRight);
        return;
    }
    const int soundChannels = sound->m_Channels;
    const float* data = sound->m_Samples.data();
    const double loopStart = double(sound->m_LoopStart);
    // A looping voice turns round at the loop end and does not reach the frames after it.
    const double end = channel->m_Loop ? double(sound->m_LoopEnd) : double(sound->m_Frames);
    const int lastFrame = sound->m_Frames - 1;
    double position = channel->m_Position;
    for (int i = start; i < frames; ++i)
    {
        if (step >= 0.0 ? position >= end : position < (channel->m_Loop ? loopStart : 0.0))
        {
            if (!channel->m_Loop || end - loopStart <= 0.0)
            {
                channel->m_Ended = true;
                break;
            }
            // The overshoot is kept, so the loop's timing stays exact. With a loop from 100 to
            // 200, position 205.5 goes to 105.5, and playing backwards 97 goes to 197. A step
            // longer than the loop works too.
            position = step >= 0.0 ? loopStart + std::fmod(position - loopStart, end - loopStart) : end - std::fmod(loopStart - position, end - loopStart);
        }
        int i0 = int(position);
        float t = float(position - double(i0));
        int i1 = i0 + 1;
        // At the loop's end the next sample is the loop's first, so frame 199 blends into frame
        // 100 without a click from the wrong neighbour. Without a loop the last frame is repeated.
        if (i1 >= int(end))
            i1 = channel->m_Loop ? int(loopStart) : lastFrame;
        // Keeps both reads inside the sample data.
        i0 = std::min(i0, lastFrame);
        i1 = std::min(i1, lastFrame);
        const float* a = data + size_t(i0) * size_t(soundChannels);
        const float* b = data + size_t(i1) * size_t(soundChannels);
        float left = a[0] + (b[0] - a[0]) * t;
        // A mono sound feeds both sides, and channels beyond the second are not read.
        float right = soundChannels > 1 ? a[1] + (b[1] - a[1]) * t : left;
        // Added to what is there, so the buffer must already hold silence or other voices.
        out[i * 2] += left * gainLeft;
        out[i * 2 + 1] += right * gainRight;
        position += step;
    }
    // The fraction is kept as well, so the next block goes on without a jump.
    channel->m_Position = position;
}

// Makes one block of interleaved stereo and moves the clock on by it. It holds the lock for the
// whole block, so any call that takes the lock can wait that long.
void System::MixBlock(float* out, int frames)
{
    // Filled first, so that a system not yet initialized, or already closed, gives silence.
    std::fill(out, out + size_t(frames) * kOutputChannels, 0.0f);
    KitLock lock(m_Lock);
    if (!m_Initialized || m_Master == nullptr)
        return;
    uint64_t clock = m_Clock.load();
    const auto started = m_Profiling ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    SelectRealVoices();
    ++m_BlockIndex;
    const size_t count = size_t(frames) * kOutputChannels;
    if (m_ReverbUnit != nullptr)
    {
        // The reverb hears what the voices sent in the block before.
        m_ReverbSend.swap(m_ReverbSendNext);
        // Resized because blocks can differ in length, as the last one of a Pump call does. The
        // other buffer is cleared to collect what the voices send in this block.
        m_ReverbSend.resize(count, 0.0f);
        m_ReverbSendNext.assign(count, 0.0f);
    }
    const float* mixed = Render(m_Root, frames, clock);
    std::copy(mixed, mixed + count, out);
    if (m_SpeakerMode == kSpeakerModeMono)
        for (int i = 0; i < frames; ++i)
        {
            // The average, not the sum, so equal sides keep their level: 0.8 and 0.2 both become
            // 0.5.
            float mono = 0.5f * (out[i * 2] + out[i * 2 + 1]);
            out[i * 2] = out[i * 2 + 1] = mono;
        }
    // Moved on after rendering, so everything in the block was given the same starting time.
    m_Clock.store(clock + uint64_t(frames));
    if (m_Profiling)
    {
        // Timing began after the lock was taken, so waiting for other threads is not counted as
        // mixing.
        const uint64_t took =
            uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count());
        int heard = 0;
        for (const std::unique_ptr<Channel>& c : m_Channels)
            if (!c->m_Ended && !c->m_Paused && !c->m_Virtual)
                ++heard;
        ++m_Profile.blocks;
        m_Profile.frames += uint64_t(frames);
        m_Profile.mixMicroseconds += took;
        m_Profile.longestBlockMicroseconds = std::max(m_Profile.longestBlockMicroseconds, took);
        m_Profile.mostVoices = std::max(m_Profile.mostVoices, heard);
    }
}

Result System::setGameTimeOutput(bool gameTime)
{
    // init chooses the kind of output by this flag, so it cannot change afterwards. The flag also
    // makes non-blocking loads run in place.
    if (m_Initialized)
        return kErrUnsupported;
    m_GameTime = gameTime;
    return kOK;
}

// `seconds` is the total time since the output began, not the step since the last call: at 48000
// Hz, 0.5 asks for blocks until 24000 frames have been mixed in all. Zero or less mixes nothing
// and still succeeds.
Result System::AdvanceOutput(double seconds)
{
    if (!m_GameTime || m_Output == nullptr || m_OutputType == OutputType::kAuto || m_OutputType == OutputType::kManual)
        return kErrUnsupported;
    if (seconds > 0.0)
        m_Output->MixUntil(uint64_t(seconds * double(m_Rate)));
    return kOK;
}

// Mixes on the caller's thread for the manual output. `out` must have room for `frames` times
// kOutputChannels floats.
Result System::Pump(float* out, int frames)
{
    if (m_OutputType != OutputType::kManual || !m_Initialized)
        return kErrUnsupported;
    for (int done = 0; done < frames;)
    {
        // Split so that no block is longer than the set length: 1100 frames with blocks of 512 are
        // mixed as 512, 512 and 76.
        int n = std::min(int(m_BlockFrames), frames - done);
        MixBlock(out + size_t(done) * kOutputChannels, n);
        done += n;
    }
    return kOK;
}
} // namespace AudioKit
