/*
 * Opens, shares, plays and disposes the kit's sounds. A handle holds one count on a shared record,
 * the instance behind the record owns the kit sound, and the manager keeps every instance in a
 * loading, loaded or dispose list. A sound opened in the background advances only through Update,
 * which polls it, sets its loop points, starts the voices that waited and then links it as loaded.
 * Disposing only queues an instance, and a later pass over the dispose list deletes it. The lists
 * have no lock, so nearly every entry point insists on the main thread.
 */
#include "Runtime/Media/Audio/SoundManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Threads/Thread.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
const char* const kSoundManagerPath = "Runtime/Media/Audio/sound/SoundManager";

// A loop that keeps going for more than 15 seconds means the kit never
// finishes a sound: better a clear exit than a hung process.
class LoopWatchdog
{
public:
    // The clock starts here and is not reset by progress, so the 15 seconds cover the whole loop.
    // The line given is the one where the watchdog is made, which is what the message reports.
    explicit LoopWatchdog(int line) : m_Line(line), m_Start(std::chrono::steady_clock::now()) {}
    void Check() const
    {
        if (std::chrono::steady_clock::now() - m_Start <= std::chrono::seconds(15))
            return;
        std::string message = FormatString("Stuck in loop at %s line %d", kSoundManagerPath, m_Line);
        std::printf("%s\n", message.c_str());
        ErrorString(message.c_str());
        std::exit(1);
    }

private:
    int m_Line;
    std::chrono::steady_clock::time_point m_Start;
};
} // namespace

// A call from another thread ends the process instead of returning an error. The lists and
// instances are changed without locks; only the reference count is atomic.
void AssertAudioMainThread(const char* function)
{
    if (CurrentThread::IsMainThread())
        return;
    ErrorString(FormatString("Function %s may only be called from main thread!", function).c_str());
    std::abort();
}

// --- SoundHandle ---

SoundHandle::SoundHandle(Instance* instance)
{
    // An instance that has already left its shared record (see StopChannelsAndLeaveOwner) yields
    // an empty handle. The instance holds one count itself, so a sound with a single handle stands
    // at 2.
    if (instance != nullptr && instance->m_Shared != nullptr)
    {
        m_Shared = instance->m_Shared;
        m_Shared->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

// Has no main-thread check, unlike assignment and Release: it only adds to the atomic count.
// Relaxed order is enough, because the handle being copied keeps the record alive meanwhile.
SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(other.m_Shared)
{
    if (m_Shared != nullptr)
        m_Shared->refs.fetch_add(1, std::memory_order_relaxed);
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    AssertAudioMainThread("SoundHandle &SoundHandle::operator=(const SoundHandle &)");
    if (other.m_Shared != nullptr)
        other.m_Shared->refs.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_Shared = other.m_Shared;
    return *this;
}

// An empty handle holds nothing of the manager's, so an object whose sound
// was let go on the main thread may be freed on another.
SoundHandle::~SoundHandle()
{
    if (m_Shared != nullptr)
        Release();
}

// Gives up this handle's count and leaves the handle empty; calling it again does nothing. Even an
// empty handle must be released on the main thread, which is why the destructor tests for one
// first.
void SoundHandle::Release()
{
    AssertAudioMainThread("void SoundHandle::Release()");
    SharedData* shared = m_Shared;
    if (shared == nullptr)
        return;
    m_Shared = nullptr;
    // Read before the count is given up, since the record may be deleted just below.
    Instance* instance = shared->instance;
    // An old count of 1 means the instance has already left and this was the last handle, so only
    // the record remains to delete. With the instance present and one handle, the old count is 2:
    // the record stays, and the instance then finds only its own count left and may queue itself
    // for disposal.
    if (shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete shared;
        return;
    }
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

// A handle whose instance has gone reports kUnloaded, even if the load had failed; HasFailed tells
// the two apart.
SoundHandle::LoadState SoundHandle::GetLoadState() const
{
    AssertAudioMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const");
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_LoadState : kUnloaded;
}

float SoundHandle::GetLengthMS() const
{
    AssertAudioMainThread("float SoundHandleAPI::GetLengthMS() const");
    Instance* instance = GetInstance();
    // Zero stands for any sound without a length yet: gone, still opening or failed. A caller
    // cannot tell these from a truly empty sound by the length alone.
    if (instance == nullptr || instance->m_LoadState != kLoaded || instance->m_Sound == nullptr)
        return 0.0f;
    unsigned int length = 0;
    int result = instance->m_Sound->getLength(&length, AudioKit::TimeUnit::kMS);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kSoundManagerPath, __LINE__, "instance->m_Sound->getLength(&length, AUDIOKIT_TIMEUNIT_MS)", result);
    return float(length);
}

bool SoundHandle::HasFailed() const
{
    // The flag in the shared record is written when the instance leaves, so a failure stays
    // visible to handles that outlive it. While the instance is there, its load state answers.
    return m_Shared != nullptr && (m_Shared->failed || GetLoadState() == kFailed);
}

AudioKit::Sound* SoundHandle::GetKitSound() const
{
    Instance* instance = GetInstance();
    return instance != nullptr ? instance->m_Sound : nullptr;
}

// May change this handle: for a sound that needs one instance per playback, it is moved to the
// sibling that carries the new voice.
SoundChannel SoundHandle::CreateChannel(bool paused)
{
    AssertAudioMainThread("SoundChannel SoundHandle::CreateChannel()");
    Instance* instance = GetInstance();
    if (instance == nullptr)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// --- SoundHandle::Instance ---

template <> const char* SoundUserDataGeneric<SoundHandle::Instance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

SoundHandle::Instance::Instance(SoundManager* manager) : m_Manager(manager)
{
    // Kit sounds are given the address of this member as their user data, and FromKitSound leads
    // back from it to the instance. The instance must therefore stay at one address for as long as
    // the kit knows the sound.
    m_UserData = UserData::Make(this);
    m_Shared = new SharedData();
    m_Shared->instance = this;
}

// Ends the voices before the kit sound is released, and leaves the manager's list last. Reached
// through the manager's Destroy, never straight from a handle.
SoundHandle::Instance::~Instance()
{
    StopChannelsAndLeaveOwner();
    m_Channels.clear();
    m_Pending.clear();
    // A bank takes its subsounds with it.
    if (m_FSB != nullptr)
    {
        int result = m_FSB->release();
        if (result != AudioKit::kOK)
            ReportAudioKitError(kSoundManagerPath, __LINE__, "m_FSB->release()", result);
    }
    else if (m_Sound != nullptr)
    {
        int result = m_Sound->release();
        if (result != AudioKit::kOK)
            ReportAudioKitError(kSoundManagerPath, __LINE__, "m_Sound->release()", result);
    }
    m_FSB = nullptr;
    m_Sound = nullptr;
    m_Manager->Unlink(this);
}

// Cuts the instance off from its handles and voices but keeps the kit sound. It can run twice,
// from Dispose and again from the destructor: the test on m_Shared keeps the instance's own count
// from being given up a second time.
void SoundHandle::Instance::StopChannelsAndLeaveOwner()
{
    // The walk below uses a copy, so an edit of m_Channels by ForgetChannel while voices end
    // cannot disturb it.
    const std::vector<std::shared_ptr<SoundChannelRecord>> channels(m_Channels);
    // Surviving handles see no sound from here on.
    if (m_Shared != nullptr)
    {
        m_Shared->failed = m_LoadState == kFailed;
        // Cleared before any voice is stopped or deleted: a handle released from then on finds no
        // instance and cannot queue this one for disposal halfway through.
        m_Shared->instance = nullptr;
        SharedData* shared = m_Shared;
        m_Shared = nullptr;
        if (shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete shared;
    }
    LeaveRing();
    // Playing voices end at the kit's next update; voices still waiting for
    // the sound can never start, so they go now.
    for (const std::shared_ptr<SoundChannelRecord>& record : channels)
        if (SoundChannelInstance* channel = record->target)
        {
            if (channel->IsAttached())
                channel->Stop();
            else
                delete channel;
        }
    m_Pending.clear();
}

// Finds the voice by its record's target, so it must be called while the target still names the
// voice; once that is cleared, nothing matches.
void SoundHandle::Instance::ForgetChannel(SoundChannelInstance* channel)
{
    auto named = [channel](const std::shared_ptr<SoundChannelRecord>& record) { return record->target == channel; };
    m_Channels.erase(std::remove_if(m_Channels.begin(), m_Channels.end(), named), m_Channels.end());
    m_Pending.erase(std::remove_if(m_Pending.begin(), m_Pending.end(), named), m_Pending.end());
}

SoundHandle::Instance* SoundHandle::Instance::FromKitSound(AudioKit::Sound* sound)
{
    void* data = nullptr;
    if (sound == nullptr || sound->getUserData(&data) != AudioKit::kOK || data == nullptr)
        return nullptr;
    return UserData::OwnerOf(data);
}

// Moves the load on by polling the kit, without waiting. A bank that is ready goes on to its
// subsound in the same call, so both stages can finish at once. When a state query fails, nothing
// changes and the next call asks again. A sound made by createSound has no bank and goes straight
// to the check of m_Sound.
void SoundHandle::Instance::UpdateLoadState()
{
    AssertAudioMainThread("void SoundHandle::Instance::UpdateLoadState()");
    // Opening the bank: a bank without subsounds is itself the sound.
    if (m_LoadState == kOpeningBank && m_FSB != nullptr)
    {
        AudioKit::OpenState state = AudioKit::kOpenStateReady;
        if (m_FSB->getOpenState(&state) != AudioKit::kOK)
            return;
        if (state == AudioKit::kOpenStateError)
        {
            m_LoadState = kFailed;
            return;
        }
        if (state != AudioKit::kOpenStateReady)
            return;
        int result = m_FSB->setUserData(&m_UserData);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kSoundManagerPath, __LINE__, "m_FSB->setUserData(&m_UserData)", result);
        int numSubSounds = 0;
        result = m_FSB->getNumSubSounds(&numSubSounds);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kSoundManagerPath, __LINE__, "m_FSB->getNumSubSounds(&numSubSounds)", result);
        if (numSubSounds < 1)
        {
            // The pointer moves from m_FSB to m_Sound instead of being copied, so the destructor
            // releases the kit object once, as a plain sound.
            m_Sound = m_FSB;
            m_FSB = nullptr;
            m_LoadState = kLoaded;
            return;
        }
        result = m_FSB->getSubSound(m_SubsoundIndex, &m_Sound);
        if (result != AudioKit::kOK)
        {
            m_Sound = nullptr;
            // A subsound the bank does not hold never comes: waiting for it
            // would keep the sound opening for ever. Tried again only when
            // the bank was not ready.
            if (result != AudioKit::kErrNotReady)
                m_LoadState = kFailed;
            return;
        }
        m_LoadState = kOpeningSubsound;
    }
    // Loaded, failed and unloaded sounds are left as they are, so polling them again is harmless.
    if (m_LoadState != kOpeningBank && m_LoadState != kOpeningSubsound)
        return;
    if (m_Sound == nullptr)
    {
        m_LoadState = kFailed;
        return;
    }
    AudioKit::OpenState state = AudioKit::kOpenStateReady;
    if (m_Sound->getOpenState(&state) != AudioKit::kOK)
        return;
    if (state == AudioKit::kOpenStateReady)
    {
        int result = m_Sound->setUserData(&m_UserData);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kSoundManagerPath, __LINE__, "m_Sound->setUserData(&m_UserData)", result);
        m_LoadState = kLoaded;
    }
    else if (state == AudioKit::kOpenStateError)
        m_LoadState = kFailed;
}

bool SoundHandle::Instance::HasLiveChannel() const
{
    for (const std::shared_ptr<SoundChannelRecord>& record : m_Channels)
        if (record->target != nullptr)
            return true;
    return false;
}

// Records stay in m_Channels after their voice has died, until the next CreateChannel clears them
// out. The size of the list can therefore exceed the number of live voices, and only records with
// a target count.
int SoundHandle::Instance::GetChannelCount() const
{
    int count = 0;
    for (const std::shared_ptr<SoundChannelRecord>& record : m_Channels)
        count += record->target != nullptr ? 1 : 0;
    return count;
}

// Puts this instance just ahead of the other in the circular list of siblings. The other's old
// previous link is used twice before the last line overwrites it. With A alone, A's previous is A:
// linking B makes B's next and previous A, then A's next B, then A's previous B.
void SoundHandle::Instance::LinkIntoRingBefore(Instance* other)
{
    LeaveRing();
    m_RingNext = other;
    m_RingPrevious = other->m_RingPrevious;
    other->m_RingPrevious->m_RingNext = this;
    other->m_RingPrevious = this;
}

// An instance on its own points at itself, so leaving twice, or without ever having joined,
// changes nothing.
void SoundHandle::Instance::LeaveRing()
{
    m_RingPrevious->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrevious = m_RingPrevious;
    m_RingNext = m_RingPrevious = this;
}

// Makes a voice and starts it if the sound is loaded; otherwise the voice is queued. An empty
// channel means that no voice was made or that it could not be kept. The handle is taken by
// reference because a sibling may replace it.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    AssertAudioMainThread("SoundChannel SoundHandle::Instance::CreateChannel()");
    if (m_LoadState == kFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    // Drop records of voices that ended.
    m_Channels.erase(std::remove_if(m_Channels.begin(), m_Channels.end(),
                                    [](const std::shared_ptr<SoundChannelRecord>& record) { return record->target == nullptr; }),
                     m_Channels.end());
    // Dead records were dropped just above, so a list that is not empty means a voice is still
    // playing or waiting. The first play uses this instance; a second one during it opens the same
    // file range again as a sibling.
    if ((m_Flags & kInstancePerPlay) != 0 && !m_Channels.empty())
    {
        // The last argument forces a new instance; without it the search for shareable sounds
        // could hand back this very one.
        SoundHandle sibling = m_Manager->GetHandle(m_Path, m_Offset, m_Size, m_SubsoundIndex, m_Mode, m_Flags,
                                                        dynamic_cast<SampleClip*>(Object::IDToPointer(m_ClipID)), true);
        Instance* made = sibling.GetInstance();
        if (made == nullptr)
            return SoundChannel();
        made->LinkIntoRingBefore(this);
        if (made->m_LoadState == kFailed)
        {
            made->Dispose();
            return SoundChannel();
        }
        // The caller's handle now follows the sibling. That may drop the last count on this
        // instance, so only the sibling is used from here on. The sibling has no voices yet, so
        // the nested call does not branch here again.
        handle = sibling;
        return made->CreateChannel(handle, paused);
    }
    SoundChannel made = SoundChannel::Create(handle, paused);
    m_Channels.push_back(made.GetRecord());
    if (m_LoadState != kLoaded)
    {
        // Still loading: the voice waits, keeping its settings, and starts
        // at the update that sees the sound loaded.
        made.Get()->m_Waiting = true;
        m_Pending.push_back(made.GetRecord());
        return made;
    }
    // A false result has two meanings. If StartChannel marked the voice as waiting, it lives on,
    // detached, and is returned; otherwise the kit refused it and the voice is deleted here.
    if (!m_Manager->StartChannel(this, made.Get(), made.GetRecord()))
    {
        SoundChannelInstance* waiting = made.Get();
        if (waiting != nullptr && !waiting->m_Waiting)
        {
            delete waiting;
            return SoundChannel();
        }
    }
    return made;
}

// Ends the voices and detaches the handles at once, while the instance itself is only queued. Its
// memory stays valid until a later pass over the dispose list, and DynamicUnload relies on that.
void SoundHandle::Instance::Dispose()
{
    AssertAudioMainThread("void SoundHandle::Instance::Dispose()");
    SoundHandle keep(this);
    StopChannelsAndLeaveOwner();
    m_Manager->DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    AssertAudioMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()");
    // The one remaining count is the instance's own. A null record means it has already left its
    // handles and is being disposed of by another path.
    if (m_Shared == nullptr || m_Shared->refs.load(std::memory_order_acquire) != 1)
        return;
    // A sound still opening is left alone even when nobody holds it; Update makes this call again
    // once the sound has loaded.
    if (m_LoadState == kLoaded || m_LoadState == kFailed)
        m_Manager->DisposeSound(this);
}

// --- SoundManager ---

namespace
{
void SoundManagerExitPlayMode()
{
    // Looked up at each call, because the callback list takes a plain function and the audio
    // manager may be gone by then.
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}
} // namespace

SoundManager::SoundManager(AudioKit::System* system) : m_System(system)
{
    GetGlobalCallbackLists().exitPlayMode.Register(&SoundManagerExitPlayMode);
}

// Lets background loads finish, disposes of the loaded sounds and then waits for the dispose list
// to empty. The kit system must still work throughout, since both loops update it.
SoundManager::~SoundManager()
{
    GetGlobalCallbackLists().exitPlayMode.Unregister(&SoundManagerExitPlayMode);
    LoopWatchdog watchdog(__LINE__);
    while (!m_Lists[kLoading].empty())
    {
        Update();
        m_System->update();
        watchdog.Check();
    }
    // Walks a copy, because DisposeSound moves each instance out of this very list.
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Lists[kLoaded]))
        DisposeSound(instance);
    FlushDisposedSounds();
    // Voices the kit has not ended yet outlive the manager.
    for (SoundChannelInstance* channel : m_ChannelInstances)
        channel->m_Manager = nullptr;
}

void SoundManager::RemoveChannelInstance(SoundChannelInstance* channel)
{
    m_ChannelInstances.erase(std::remove(m_ChannelInstances.begin(), m_ChannelInstances.end(), channel), m_ChannelInstances.end());
}

bool SoundManager::StartChannel(SoundHandle::Instance* instance, SoundChannelInstance* channel, const std::shared_ptr<SoundChannelRecord>& record)
{
    AudioKit::Channel* kitChannel = nullptr;
    // Started paused, so that SetKitChannel can send the kept settings, volume and pitch before
    // anything is heard, and only then the wanted pause state.
    int result = m_System->playSound(instance->m_Sound, true, &kitChannel);
    if (result == AudioKit::kOK && kitChannel != nullptr)
    {
        channel->SetKitChannel(kitChannel);
        return true;
    }
    if (result == AudioKit::kErrChannelAlloc)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", instance->m_ClipID);
    else if (result == AudioKit::kErrNotReady)
    {
        WarningStringObject(FormatString("Streaming system overload -- deferring playback. AudioKit Error: %s", AudioKit::ResultText(result)).c_str(),
                            instance->m_ClipID);
        // A voice that waited for the load is already in m_Pending, and this test keeps it from
        // being listed twice. For a new voice, the mark also tells CreateChannel not to delete it.
        if (!channel->m_Waiting)
        {
            channel->m_Waiting = true;
            instance->m_Pending.push_back(record);
        }
    }
    else
        ErrorStringObject(FormatString("Sound could not be played. AudioKit Error: %s", AudioKit::ResultText(result)).c_str(), instance->m_ClipID);
    return false;
}

void SoundManager::StartPendingChannels(SoundHandle::Instance* instance)
{
    // A copy, since every voice that starts is taken out of m_Pending inside the loop. Deleting a
    // voice may also let go of the sound, but disposal only queues the instance, so it stays valid
    // here.
    const std::vector<std::shared_ptr<SoundChannelRecord>> pending(instance->m_Pending);
    size_t stopped = 0;
    for (const std::shared_ptr<SoundChannelRecord>& record : pending)
    {
        SoundChannelInstance* channel = record->target;
        // A voice that ended by itself is skipped and not counted as stopped. With three waiting,
        // two stopped and one already gone, stopped is 2 against 3, and the sound is not disposed
        // of here.
        if (channel == nullptr)
            continue;
        if (channel->m_StopRequested)
        {
            // Stopped while it waited: it never plays.
            ++stopped;
            delete channel;
            continue;
        }
        if (!StartChannel(instance, channel, record))
            continue;
        channel->ApplyBufferedParameters();
        channel->UpdateVolume();
        channel->UpdatePauseState();
        instance->m_Pending.erase(std::remove(instance->m_Pending.begin(), instance->m_Pending.end(), record), instance->m_Pending.end());
    }
    // Every voice it loaded for was stopped: nobody wants the sound now.
    if (!pending.empty() && stopped == pending.size())
        DisposeSound(instance);
}

// Unlinks first, so an instance is in one list at most and m_List names it. Linking into another
// list therefore also takes the instance off the dispose list.
void SoundManager::Link(SoundHandle::Instance* instance, int list)
{
    Unlink(instance);
    m_Lists[list].push_back(instance);
    instance->m_List = list;
}

void SoundManager::Unlink(SoundHandle::Instance* instance)
{
    if (instance->m_List < 0)
        return;
    std::vector<SoundHandle::Instance*>& list = m_Lists[instance->m_List];
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
    instance->m_List = -1;
}

void SoundManager::Destroy(SoundHandle::Instance* instance)
{
    delete instance;
}

void SoundManager::ApplyLoopPoints(SoundHandle::Instance* instance, AudioKit::Sound* sound)
{
    // The clip may have gone while its sound loaded: look it up by its ID.
    SampleClip* clip = instance->m_ClipID != 0 ? dynamic_cast<SampleClip*>(Object::IDToPointer(instance->m_ClipID)) : nullptr;
    if (sound == nullptr || clip == nullptr || clip->m_CompressionFormat != 7)
        return;
    // This format's encoder puts 2112 samples of priming ahead of the sound.
    const unsigned int start = 2112;
    // The end is shifted by the same priming as the start. A clip of 2 seconds at 44100 Hz loops
    // from 2112 to 88200 + 2112 = 90312. The product is taken in double because a float is exact
    // only up to 16777216 samples, which is under seven minutes at that rate.
    const unsigned int end = static_cast<unsigned int>(double(clip->m_Length) * double(clip->m_Frequency) + 2112.0);
    sound->setLoopPoints(start, end);
}

// Returns a handle on a matching loaded sound or opens a new one; an empty handle means the open
// failed. Only the loaded list is searched, so two requests for a sound still loading in the
// background open it twice. Flags and clip are not compared: a shared sound keeps those of its
// first request.
SoundHandle SoundManager::GetHandle(const std::string& path, uint64_t offset, uint64_t size, int subsoundIndex, uint32_t mode,
                                    uint32_t flags, SampleClip* clip, bool alwaysNew)
{
    AssertAudioMainThread("SoundHandle SoundManager::GetHandle()");
    if (!alwaysNew)
        for (SoundHandle::Instance* instance : m_Lists[kLoaded])
            if ((instance->m_Flags & SoundHandle::kShareable) != 0 && instance->m_Path == path && instance->m_Offset == offset &&
                instance->m_Size == size && instance->m_SubsoundIndex == subsoundIndex && instance->m_Mode == mode)
                return SoundHandle(instance);
    SoundHandle::Instance* instance = new SoundHandle::Instance(this);
    instance->m_LoadState = SoundHandle::kOpeningBank;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_Mode = mode;
    instance->m_Flags = flags;
    instance->m_Path = path;
    instance->m_Offset = offset;
    instance->m_Size = size;
    instance->m_Clip = clip;
    instance->m_ClipID = clip != nullptr ? clip->GetInstanceID() : 0;
    const bool nonBlocking = (mode & AudioKit::kModeNonBlocking) != 0;
    Link(instance, nonBlocking ? kLoading : kLoaded);

    AudioKit::CreateSoundInfo info;
    info.fileOffset = offset;
    info.length = size;
    if (nonBlocking && clip != nullptr)
        info.expectedFrequency = clip->m_Frequency;
    // A blocking open asks for a sample bank first, then for any format.
    if (!nonBlocking)
        info.suggestedSoundType = AudioKit::kSoundTypeSampleBank;
    int result = m_System->createSound(path, mode, &info, &instance->m_FSB);
    // Only a format error earns the second try, and only when a type was suggested; other errors
    // would not be cured by dropping the hint.
    if (result == AudioKit::kErrFormat && info.suggestedSoundType != 0)
    {
        info.suggestedSoundType = 0;
        result = m_System->createSound(path, mode, &info, &instance->m_FSB);
    }
    if (result != AudioKit::kOK)
    {
        instance->m_FSB = nullptr;
        ErrorStringObject(FormatString("Error: Cannot create AudioKit::Sound instance for resource %s, (%s)", path.c_str(), AudioKit::ResultText(result))
                              .c_str(),
                          instance->m_ClipID);
        instance->m_LoadState = SoundHandle::kFailed;
        Destroy(instance);
        return SoundHandle();
    }
    if (!nonBlocking && !AwaitLoading(instance))
    {
        Destroy(instance);
        return SoundHandle();
    }
    // The loop points go to the playable sound, not to the bank: a bank's
    // own loop never reaches its subsound, and a plain file has no bank, so
    // they would be lost. A background load gets them when it completes.
    ApplyLoopPoints(instance, instance->m_Sound);
    return SoundHandle(instance);
}

// Wraps a kit sound made elsewhere, or finds the instance that already wraps it. A new instance
// takes the sound over: its destructor releases it, so the caller must not. The sound counts as
// loaded at once and is not polled.
SoundHandle SoundManager::GetHandleFromAudioKitSound(AudioKit::Sound* sound, uint32_t flags, SampleClip* clip)
{
    AssertAudioMainThread("SoundHandle SoundManager::GetHandleFromAudioKitSound()");
    if (sound == nullptr)
        return SoundHandle();
    for (SoundHandle::Instance* instance : m_Lists[kLoaded])
        if (instance->m_Sound == sound)
            return SoundHandle(instance);
    SoundHandle::Instance* instance = new SoundHandle::Instance(this);
    instance->m_Sound = sound;
    instance->m_Flags = flags;
    instance->m_Clip = clip;
    instance->m_ClipID = clip != nullptr ? clip->GetInstanceID() : 0;
    instance->m_LoadState = SoundHandle::kLoaded;
    // The kit's read callbacks find the clip through the instance.
    sound->setUserData(&instance->m_UserData);
    int result = sound->getMode(&instance->m_Mode);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kSoundManagerPath, __LINE__, "sound->getMode(&instance->m_Mode)", result);
    Link(instance, kLoaded);
    return SoundHandle(instance);
}

// Returns the kit's result and gives the sound through the out handle, which is emptied when the
// kit refuses. The kit object goes into m_Sound with no bank, so it is played as it stands and no
// subsound is looked up.
int SoundManager::createSound(const std::string& name, uint32_t mode, const AudioKit::CreateSoundInfo* info, SoundHandle& out,
                              uint32_t flags, SampleClip* clip)
{
    AssertAudioMainThread("int SoundManager::createSound()");
    SoundHandle::Instance* instance = new SoundHandle::Instance(this);
    instance->m_LoadState = SoundHandle::kLoaded;
    instance->m_Mode = mode;
    instance->m_Flags = flags;
    instance->m_Clip = clip;
    instance->m_ClipID = clip != nullptr ? clip->GetInstanceID() : 0;
    const bool nonBlocking = (mode & AudioKit::kModeNonBlocking) != 0;
    // A sound the kit opens in the background counts as loaded only once the
    // kit has opened it: until then it has no length to report and no
    // samples to set loop points in. The update polls it like a bank.
    if (nonBlocking)
        instance->m_LoadState = SoundHandle::kOpeningBank;
    Link(instance, nonBlocking ? kLoading : kLoaded);
    // A user sound may be read while it is made: its callbacks need the
    // instance from the start.
    AudioKit::CreateSoundInfo userInfo;
    if (info != nullptr && (mode & AudioKit::kModeOpenUser) != 0)
    {
        // The caller's info is const, so a copy carries the user data. Whatever user data the
        // caller had set is replaced by the instance's.
        userInfo = *info;
        userInfo.userData = &instance->m_UserData;
        info = &userInfo;
    }
    int result = m_System->createSound(name, mode, info, &instance->m_Sound);
    if (result != AudioKit::kOK)
    {
        instance->m_Sound = nullptr;
        Destroy(instance);
        out.Release();
        return result;
    }
    instance->m_Sound->setUserData(&instance->m_UserData);
    if (!nonBlocking && !AwaitLoading(instance))
    {
        Destroy(instance);
        out.Release();
        return AudioKit::kErrFileNotFound;
    }
    ApplyLoopPoints(instance, instance->m_Sound);
    out = SoundHandle(instance);
    return AudioKit::kOK;
}

// True means only that the sound has not failed. If the kit still reports it as opening after two
// steps, the result is true as well, and the load state has to be asked for the difference.
bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    AssertAudioMainThread("bool SoundManager::AwaitLoading()");
    // At most two steps (bank, then subsound); a blocking open never loops.
    for (int step = 0; step < 2; ++step)
    {
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed)
            break;
        instance->UpdateLoadState();
    }
    return instance->m_LoadState != SoundHandle::kFailed;
}

void SoundManager::UpdateChannels()
{
    AssertAudioMainThread("void SoundManager::UpdateChannels()");
    for (SoundChannelInstance* channel : std::vector<SoundChannelInstance*>(m_ChannelInstances))
        channel->Update();
}

// Advances voices first, then loading sounds, then disposals. The order lets a sound that fails,
// or is found unwanted when its load completes, be queued and destroyed in the same call. Each
// list is copied for its walk, because linking, disposing and destroying all edit it.
void SoundManager::Update()
{
    AssertAudioMainThread("void SoundManager::Update()");
    UpdateChannels();
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Lists[kLoading]))
    {
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kFailed)
            DisposeSound(instance);
        else if (instance->m_LoadState == SoundHandle::kLoaded)
        {
            // Only now is the playable sound there, with its length.
            ApplyLoopPoints(instance, instance->m_Sound);
            StartPendingChannels(instance);
            // All its waiting voices may have been stopped, which disposes of the sound. Linking
            // it as loaded would then pull it off the dispose list, and as m_Disposed stays set,
            // DisposeSound would never queue it again.
            if (instance->m_Disposed)
                continue;
            Link(instance, kLoaded);
            // Nobody kept it while it loaded and no voice waits on it.
            instance->ReleaseIfNotReferenced();
        }
    }
    for (SoundHandle::Instance* instance : std::vector<SoundHandle::Instance*>(m_Lists[kDispose]))
    {
        // A disposed sound that is still opening is polled on and stays queued; it is destroyed
        // only once it has loaded or failed.
        if (instance->m_LoadState == SoundHandle::kOpeningBank || instance->m_LoadState == SoundHandle::kOpeningSubsound)
            instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kFailed ||
            instance->m_LoadState == SoundHandle::kUnloaded)
            Destroy(instance);
    }
}

// Moves the instance to the dispose list once and ignores repeats. It neither stops voices nor
// frees anything, so a method of the instance can call it and still return normally. Voices end
// through Dispose beforehand or in the destructor.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    AssertAudioMainThread("void SoundManager::DisposeSound()");
    if (instance->m_Disposed)
        return;
    Link(instance, kDispose);
    instance->m_Disposed = true;
}

// Blocks the main thread until the list is empty. The kit is updated on each turn so that sounds
// still opening can finish; without that the loop could run until the watchdog ends the process.
void SoundManager::FlushDisposedSounds()
{
    AssertAudioMainThread("void SoundManager::FlushDisposedSounds()");
    LoopWatchdog watchdog(__LINE__);
    while (!m_Lists[kDispose].empty())
    {
        Update();
        m_System->update();
        if (m_Lists[kDispose].empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        watchdog.Check();
    }
}

// Removing before adding keeps each clip in the list once, at the end. The list holds bare
// pointers, so a clip must be taken out with ForgetModifiedClip before it is destroyed.
void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    AssertAudioMainThread("void SoundManager::RegisterModifiedClip()");
    m_ModifiedClips.erase(std::remove(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip), m_ModifiedClips.end());
    m_ModifiedClips.push_back(clip);
}

void SoundManager::ForgetModifiedClip(SampleClip* clip)
{
    m_ModifiedClips.erase(std::remove(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip), m_ModifiedClips.end());
}

// A clip without a live sound is simply taken off the modified list.
void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    AssertAudioMainThread("void SoundManager::UnloadDynamicClip()");
    if (SoundHandle::Instance* instance = clip->GetSoundHandle().GetInstance())
        DynamicUnload(instance);
    m_ModifiedClips.erase(std::remove(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip), m_ModifiedClips.end());
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    AssertAudioMainThread("void SoundManager::DynamicUnload()");
    // Every sibling made for extra playbacks goes with the sound.
    SoundHandle::Instance* current = instance;
    while (current != nullptr)
    {
        // Read before Dispose, which takes the instance out of the ring and makes it point at
        // itself. With A and B in the ring, A's previous is B; after A has left, B is alone, so
        // its previous counts as null and the loop ends after B.
        SoundHandle::Instance* previous = current->m_RingPrevious != current ? current->m_RingPrevious : nullptr;
        current->Dispose();
        current = previous;
    }
}

void SoundManager::OnExitPlayMode()
{
    AssertAudioMainThread("void SoundManager::OnExitPlayMode()");
    // Walks a copy, since clips are removed from the list on the way.
    for (SampleClip* clip : std::vector<SampleClip*>(m_ModifiedClips))
    {
        // Clips that preload, or are not loaded on demand, get their file's data back now, as
        // nothing later would ask for it. The others just drop their data.
        if (clip->m_PreloadAudioData || !clip->IsLoadedOnDemand())
        {
            // Taken off before the reload, so that a registration made during it would be kept.
            m_ModifiedClips.erase(std::remove(m_ModifiedClips.begin(), m_ModifiedClips.end(), clip), m_ModifiedClips.end());
            clip->ReloadFromFile();
        }
        else
            clip->UnloadAudioData();
    }
}

// Null while there is no audio manager, so callers have to test the result.
SoundManager* GetSoundManager()
{
    AssertAudioMainThread("SoundManager *GetSoundManager()");
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
