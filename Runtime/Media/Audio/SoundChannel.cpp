/*
 * Lets a sound channel be configured before the kit has a voice for it. Setters store their values
 * in a parameter buffer; without a kit channel they also mark pending bits, and with one they send
 * the value at once. SetKitChannel links the two sides through the kit's user data, replays the
 * buffer, then sends volume, pitch and pause state. The kit's callback later deletes the instance.
 * Outside code holds SoundChannel handles built on a shared record, whose target the destructor
 * clears, so a handle can outlast its instance. The calls belong on the main thread, which most
 * entry points assert.
 */
#include "Runtime/Media/Audio/SoundChannel.h"

#include <algorithm>

#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Media/Audio/SoundManager.h"

namespace
{
const char* const kSoundChannelPath = "Runtime/Media/Audio/sound/SoundChannel";

// Pending bits of the parameter buffer.
enum SoundChannelPending3D : uint16_t
{
    // These bits live in pending3D, while SoundChannelPending describes the separate word pending.
    // The same bit means different things in the two: bit 9 is the pan level here and the PCM
    // position there.
    kPendingPos = 1 << 0,
    kPendingVel = 1 << 1,
    kPendingOrientation = 1 << 2,
    // Three bits, 0x38, set and cleared as one group, because both angles and the outside volume
    // travel in a single kit call.
    kPendingCone = 7 << 3,
    kPendingDoppler = 1 << 6,
    kPendingDistances = 3 << 7,
    kPendingPanLevel = 1 << 9,
    kPendingSpread = 1 << 10,
    kPendingCallback = 1 << 11,
    kPendingGroup = 1 << 12,
};
// The named bits start at 8 because DelayBits uses the low eight, two for each delay type.
enum SoundChannelPending : uint16_t
{
    kPendingPan = 1 << 8,
    kPendingPositionPCM = 1 << 9,
    kPendingPositionMS = 1 << 10,
    kPendingPriority = 1 << 11,
    kPendingReverb = 1 << 12,
    kPendingMute = 1 << 13,
    kPendingLoop = 1 << 14,
    // Says that something is buffered in either word. Apply tests this bit alone before it looks
    // further, so whoever buffers a 3D value must set it too.
    kPendingAny = 1 << 15,
};

uint16_t DelayBits(int type)
{
    // One bit for each half of the delay, four apart. Type 2 gives 0x04 | 0x40 = 0x44. Types must
    // stay below 4, or the upper bit would run into kPendingPan.
    return uint16_t((1 << type) | (1 << (type + 4)));
}

// The kit keeps a voice's start, end and pause on the sample clock; a delay
// before the end in milliseconds has no kit call.
AudioKit::Result SendDelay(AudioKit::Channel* channel, int type, unsigned int hi, unsigned int lo)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // With hi = 1 and lo = 5 the clock is 4294967301.
    const uint64_t clock = (uint64_t(hi) << 32) | uint64_t(lo);
    switch (type)
    {
    case SoundChannelInstance::kDelayDSPClockStart:
        return channel->setDelayStart(clock);
    case SoundChannelInstance::kDelayDSPClockEnd:
        return channel->setDelayEnd(clock);
    case SoundChannelInstance::kDelayDSPClockPause:
        return channel->setDelayPause(clock);
    default:
        return AudioKit::kErrUnsupported;
    }
}

// Call texts for error reports from Apply, indexed by delay type. The first slot stays null
// because the loop there begins at the sample clock types.
const char* const kApplyDelayCalls[4] = {
    nullptr,
    "channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_START, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_START], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_START])",
    "channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_END, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_END], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_END])",
    "channel->setDelay(AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[AUDIOKIT_DELAYTYPE_DSPCLOCK_PAUSE])",
};

// Reports a failure and returns, so the caller carries on with its next step. Callers that need to
// react to the result keep it themselves.
void CheckChannelCall(AudioKit::Result result, int line, const char* call)
{
    if (result != AudioKit::kOK)
        ReportAudioKitError(kSoundChannelPath, line, call, result);
}
} // namespace

// --- SoundChannel ---

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    // The handle is built from the record and not from the instance. KitChannelCallback deletes
    // the instance, so a raw pointer to it must not be kept across calls that can end the channel.
    SoundChannelInstance* instance = new SoundChannelInstance(sound, paused);
    return SoundChannel(instance->m_Record);
}

// Passes on what Get returns without testing it. Code that may hold a handle to an ended channel
// checks the result for null first, as ~SoundChannelStopList does.
SoundChannelInstance* SoundChannel::operator->() const
{
    AssertAudioMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return Get();
}

// --- SoundChannelInstance ---

template <> const char* SoundUserDataGeneric<SoundChannelInstance>::GetUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

// The sound is copied to a heap-held handle so that the destructor can release it at a point of
// its own choosing. The channel exists without a kit channel at first, and the setters buffer
// until SetKitChannel is called.
SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_UserData(SoundUserDataGeneric<SoundChannelInstance>::Make(this)), m_SoundHandle(std::make_unique<SoundHandle>(sound))
{
    m_Paused = paused;
    m_Record = std::make_shared<SoundChannelRecord>();
    m_Record->target = this;
    // The sound's own manager is preferred, with the global one for a handle without an instance.
    // The choice is kept, so the destructor unregisters from the same manager even if the global
    // one has changed. It may be null, and then nothing is registered.
    m_Manager = sound.GetInstance() != nullptr ? sound.GetInstance()->GetManager() : GetSoundManager();
    if (m_Manager != nullptr)
        m_Manager->AddChannelInstance(this);
}

// The source, the sound and the manager are told while the record still points here, and only then
// do the handles lose their target. The kit is not told: KitChannelCallback clears the kit's user
// data before its delete, and any other path that deletes an instance with a live kit channel has
// to do that as well.
SoundChannelInstance::~SoundChannelInstance()
{
    if (m_Source != nullptr)
        m_Source->OnChannelDestroyed(m_Record);
    if (SoundHandle::Instance* sound = m_SoundHandle->GetInstance())
        sound->ForgetChannel(this);
    if (m_Manager != nullptr)
        m_Manager->RemoveChannelInstance(this);
    m_Record->target = nullptr;
    m_UserData.typeTag = 0;
    // Last: letting go of the sound may dispose it.
    m_SoundHandle.reset();
}

// Goes back from a kit channel to its instance through the user data that SetKitChannel stored. A
// null channel, a failed query or cleared user data gives null.
SoundChannelInstance* SoundChannelInstance::FromKitChannel(AudioKit::Channel* channel)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != AudioKit::kOK || data == nullptr)
        return nullptr;
    return SoundUserDataGeneric<SoundChannelInstance>::OwnerOf(data);
}

AudioKit::Result SoundChannelInstance::KitChannelCallback(AudioKit::Channel* channel, void*)
{
    SoundChannelInstance* instance = FromKitChannel(channel);
    if (instance == nullptr)
        return AudioKit::kOK;
    // The link is cut on both sides before the delete. The kit can then no longer lead to freed
    // memory, and code that the destructor calls sees a null m_KitChannel and makes no kit calls
    // on it.
    CheckChannelCall(channel->setUserData(nullptr), __LINE__, "kitchannel->setUserData(NULL)");
    instance->m_KitChannel = nullptr;
    delete instance;
    return AudioKit::kOK;
}

// Null only drops the pointer and leaves the waiting flag alone. For a real channel the user data
// is stored before the callback is set, because the callback finds its instance through it.
void SoundChannelInstance::SetKitChannel(AudioKit::Channel* channel)
{
    AssertAudioMainThread("void SoundChannelInstance::SetKitChannel(AudioKit::Channel *)");
    m_KitChannel = channel;
    if (channel == nullptr)
        return;
    m_Waiting = false;
    CheckChannelCall(channel->setUserData(&m_UserData), __LINE__, "kitchannel->setUserData(&m_UserData)");
    CheckChannelCall(channel->setCallback(&SoundChannelInstance::KitChannelCallback), __LINE__, "kitchannel->setCallback(KitChannelCallback)");
    // Must be read before the buffer is applied: UpdatePitch, called from there, multiplies this
    // rate.
    CheckChannelCall(channel->getFrequency(&m_BaseFrequency), __LINE__, "kitchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    AssertAudioMainThread("void SoundChannelInstance::ApplyBufferedParameters()");
    if (m_KitChannel == nullptr)
        return;
    // The pause state goes out last, so a channel that is to run is released only after its
    // position, loop mode, volume and pitch have been sent.
    m_Parameters.Apply(m_KitChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

// Replays the buffered values on a new channel, group by group, and touches only those whose bits
// are set. The values stay in the buffer afterwards, where getDelay and getReverbProperties still
// read them.
void SoundChannelInstance::ParameterBuffer::Apply(AudioKit::Channel* channel)
{
    // Covers pending3D as well, since SetParameter raises this bit for 3D values too.
    if ((pending & kPendingAny) == 0)
        return;
    pending = uint16_t(pending & ~kPendingAny);
    // Each step clears its bits whether the kit took it or not.
    auto step = [&](uint16_t& word, uint16_t bits, AudioKit::Result result, int line, const char* call) {
        // The kit call is an argument of step, so it has already been made when the bits are
        // cleared here. A null call text suppresses the error report.
        word = uint16_t(word & ~bits);
        if (call != nullptr)
            CheckChannelCall(result, line, call);
    };
    if (pending & kPendingMute)
        step(pending, kPendingMute, channel->setMute(mute), __LINE__, "channel->setMute(mute)");
    if (pending3D & kPendingCallback)
        step(pending3D, kPendingCallback, channel->setCallback(callback), __LINE__, "channel->setCallback(callback)");
    if (pending & kPendingLoop)
        step(pending, kPendingLoop, channel->setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff), __LINE__, nullptr);
    if (pending & kPendingPositionPCM)
        step(pending, kPendingPositionPCM, channel->setPosition(position_pcm, AudioKit::TimeUnit::kPCM), __LINE__,
             "channel->setPosition(position_pcm, AUDIOKIT_TIMEUNIT_PCM)");
    if (pending & kPendingPositionMS)
        step(pending, kPendingPositionMS, channel->setPosition(position_ms, AudioKit::TimeUnit::kMS), __LINE__,
             "channel->setPosition(position_ms, AUDIOKIT_TIMEUNIT_MS)");
    if (pending3D & kPendingGroup)
        step(pending3D, kPendingGroup, channel->setChannelGroup(group), __LINE__, "channel->setChannelGroup(group)");
    if (pending & kPendingPriority)
        step(pending, kPendingPriority, channel->setPriority(priority), __LINE__, "channel->setPriority(priority)");
    if (pending & kPendingReverb)
        step(pending, kPendingReverb, channel->setReverbProperties(&reverbproperties), __LINE__,
             "channel->setReverbProperties(&reverbproperties)");
    // Testing the lower bit is enough because DelayBits sets both bits of a type together. For
    // type 2 the test reads 0x04 and the step clears 0x44.
    for (int type = kDelayDSPClockStart; type <= kDelayDSPClockPause; ++type)
        if (pending & (1 << type))
            step(pending, DelayBits(type), SendDelay(channel, type, delayhi[type], delaylo[type]), __LINE__, kApplyDelayCalls[type]);
    if (pending & kPendingPan)
        step(pending, kPendingPan, channel->setPan(pan), __LINE__, "channel->setPan(pan)");
    // A velocity alone waits for a position.
    if (pending3D & kPendingPos)
        step(pending3D, kPendingPos | kPendingVel, channel->set3DAttributes(&pos, &vel), __LINE__, "channel->set3DAttributes(&pos, &vel)");
    if (pending3D & kPendingOrientation)
        step(pending3D, kPendingOrientation, channel->set3DConeOrientation(&orientation), __LINE__,
             "channel->set3DConeOrientation(&orientation)");
    if (pending3D & kPendingCone)
        step(pending3D, kPendingCone, channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume), __LINE__,
             "channel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)");
    if (pending3D & kPendingDoppler)
        step(pending3D, kPendingDoppler, channel->set3DDopplerLevel(dopplerlevel), __LINE__, "channel->set3DDopplerLevel(dopplerlevel)");
    if (pending3D & kPendingDistances)
        step(pending3D, kPendingDistances, channel->set3DMinMaxDistance(minDist, maxDist), __LINE__,
             "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (pending3D & kPendingPanLevel)
        step(pending3D, kPendingPanLevel, channel->set3DPanLevel(panlevel), __LINE__, "channel->set3DPanLevel(panlevel)");
    if (pending3D & kPendingSpread)
        step(pending3D, kPendingSpread, channel->set3DSpread(spread), __LINE__, "channel->set3DSpread(spread)");
}

void SoundChannelInstance::UpdateVolume()
{
    AssertAudioMainThread("void SoundChannelInstance::UpdateVolume()");
    if (m_KitChannel == nullptr)
        return;
    // The scale counts for one-shots only. A source volume of 0.8 with a scale of 0.5 sends 0.4
    // for a one-shot and 0.8 otherwise.
    float mixVolume = m_SourceVolume * (m_IsOneShot ? m_OneShotVolumeScale : 1.0f);
    CheckChannelCall(m_KitChannel->setVolume(mixVolume), __LINE__, "m_AudioKitChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    AssertAudioMainThread("void SoundChannelInstance::UpdatePitch()");
    if (m_KitChannel == nullptr)
        return;
    // Pitch is a factor on the rate read when the channel was attached, not on the current one, so
    // repeated calls do not compound. A base of 44100 with pitch 1.5 sends 66150.
    CheckChannelCall(m_KitChannel->setFrequency(m_Pitch * m_BaseFrequency), __LINE__, "m_AudioKitChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

// Without a kit channel m_Paused simply keeps its value, and ApplyBufferedParameters sends it on
// attachment.
void SoundChannelInstance::UpdatePauseState()
{
    AssertAudioMainThread("void SoundChannelInstance::UpdatePauseState()");
    if (m_KitChannel != nullptr)
        CheckChannelCall(m_KitChannel->setPaused(m_Paused), __LINE__, "m_AudioKitChannel->setPaused(paused)");
}

// A channel still waiting for its voice has nothing to stop yet, so the request is only recorded.
// With a voice, the kit's stop has to remain the last use of this object: if it runs
// KitChannelCallback, the instance is deleted before the call returns.
void SoundChannelInstance::Stop()
{
    AssertAudioMainThread("void SoundChannelInstance::Stop()");
    if (m_Waiting)
        m_StopRequested = true;
    if (m_KitChannel != nullptr)
        CheckChannelCall(m_KitChannel->stop(), __LINE__, "m_AudioKitChannel->stop()");
}

// Retries seeks that are still pending. A failed attempt keeps its bit and is not reported, so it
// is made again at the next update until the kit accepts it or a newer position replaces it.
void SoundChannelInstance::Update()
{
    AssertAudioMainThread("void SoundChannelInstance::Update()");
    if (m_KitChannel == nullptr)
        return;
    if ((m_Parameters.pending & kPendingPositionPCM) &&
        m_KitChannel->setPosition(m_Parameters.position_pcm, AudioKit::TimeUnit::kPCM) == AudioKit::kOK)
        m_Parameters.pending = uint16_t(m_Parameters.pending & ~kPendingPositionPCM);
    if ((m_Parameters.pending & kPendingPositionMS) &&
        m_KitChannel->setPosition(m_Parameters.position_ms, AudioKit::TimeUnit::kMS) == AudioKit::kOK)
        m_Parameters.pending = uint16_t(m_Parameters.pending & ~kPendingPositionMS);
}

// Common path of the setters, which store the value in m_Parameters before calling it. The line
// and call text come from the setter, so an error report names the setter's own call.
template <class Send>
AudioKit::Result SoundChannelInstance::SetParameter(uint16_t bits3D, uint16_t bits, int line, const char* call, Send&& send)
{
    if (m_KitChannel == nullptr)
    {
        // Here kOK means buffered, not accepted by the kit. A Doppler level set at this stage
        // leaves 0x40 in pending3D and 0x8000 in pending. Zero bits, from a null argument, add no
        // value to send.
        m_Parameters.pending3D = uint16_t(m_Parameters.pending3D | bits3D);
        m_Parameters.pending = uint16_t(m_Parameters.pending | bits | kPendingAny);
        return AudioKit::kOK;
    }
    // The new value replaces one still waiting, so the old bits go before the send. A failed send
    // does not bring them back: the error is reported and returned, with no retry.
    m_Parameters.pending3D = uint16_t(m_Parameters.pending3D & ~bits3D);
    m_Parameters.pending = uint16_t(m_Parameters.pending & ~bits);
    AudioKit::Result result = send(m_KitChannel);
    CheckChannelCall(result, line, call);
    return result;
}

// A null pointer leaves that half of the buffer as it was. Before a voice exists, a velocity gives
// bits 0x2 and a position after it makes 0x3, and Apply sends both in one call. With a voice, the
// pointers go to the kit as given, nulls included.
AudioKit::Result SoundChannelInstance::set3DAttributes(const AudioKit::Vector* pos, const AudioKit::Vector* vel)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DAttributes(const AUDIOKIT_VECTOR *, const AUDIOKIT_VECTOR *)");
    if (pos != nullptr)
        m_Parameters.pos = *pos;
    if (vel != nullptr)
        m_Parameters.vel = *vel;
    const uint16_t bits = uint16_t((pos != nullptr ? kPendingPos : 0) | (vel != nullptr ? kPendingVel : 0));
    return SetParameter(bits, 0, __LINE__, "m_AudioKitChannel->set3DAttributes(pos, vel)",
                        [&](AudioKit::Channel* c) { return c->set3DAttributes(pos, vel); });
}

// A null orientation stores nothing and marks nothing while buffering, but it is still handed to a
// live kit channel.
AudioKit::Result SoundChannelInstance::set3DConeOrientation(const AudioKit::Vector* orientation)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DConeOrientation(AUDIOKIT_VECTOR *)");
    if (orientation != nullptr)
        m_Parameters.orientation = *orientation;
    return SetParameter(orientation != nullptr ? kPendingOrientation : 0, 0, __LINE__, "m_AudioKitChannel->set3DConeOrientation(orientation)",
                        [&](AudioKit::Channel* c) { return c->set3DConeOrientation(orientation); });
}

AudioKit::Result SoundChannelInstance::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DConeSettings(float, float, float)");
    m_Parameters.insideconeangle = insideconeangle;
    m_Parameters.outsideconeangle = outsideconeangle;
    m_Parameters.outsidevolume = outsidevolume;
    return SetParameter(kPendingCone, 0, __LINE__, "m_AudioKitChannel->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume)",
                        [&](AudioKit::Channel* c) { return c->set3DConeSettings(insideconeangle, outsideconeangle, outsidevolume); });
}

AudioKit::Result SoundChannelInstance::set3DDopplerLevel(float dopplerlevel)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DDopplerLevel(float)");
    m_Parameters.dopplerlevel = dopplerlevel;
    return SetParameter(kPendingDoppler, 0, __LINE__, "m_AudioKitChannel->set3DDopplerLevel(dopplerlevel)",
                        [&](AudioKit::Channel* c) { return c->set3DDopplerLevel(dopplerlevel); });
}

AudioKit::Result SoundChannelInstance::set3DMinMaxDistance(float minDist, float maxDist)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_Parameters.minDist = minDist;
    m_Parameters.maxDist = maxDist;
    return SetParameter(kPendingDistances, 0, __LINE__, "m_AudioKitChannel->set3DMinMaxDistance(minDist, maxDist)",
                        [&](AudioKit::Channel* c) { return c->set3DMinMaxDistance(minDist, maxDist); });
}

AudioKit::Result SoundChannelInstance::set3DPanLevel(float panlevel)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DPanLevel(float)");
    m_Parameters.panlevel = panlevel;
    return SetParameter(kPendingPanLevel, 0, __LINE__, "m_AudioKitChannel->set3DPanLevel(clamp(panlevel, 0.0f, 1.0f))",
                        [&](AudioKit::Channel* c) { return c->set3DPanLevel(std::clamp(panlevel, 0.0f, 1.0f)); });
}

AudioKit::Result SoundChannelInstance::set3DSpread(float spread)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::set3DSpread(float)");
    m_Parameters.spread = spread;
    return SetParameter(kPendingSpread, 0, __LINE__, "m_AudioKitChannel->set3DSpread(spread)",
                        [&](AudioKit::Channel* c) { return c->set3DSpread(spread); });
}

AudioKit::Result SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup *)");
    // Only the pointer is kept, so the group must stay alive until the buffer has been applied.
    m_Parameters.group = group;
    return SetParameter(kPendingGroup, 0, __LINE__, "m_AudioKitChannel->setChannelGroup(group)",
                        [&](AudioKit::Channel* c) { return c->setChannelGroup(group); });
}

AudioKit::Result SoundChannelInstance::setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setDelay(AUDIOKIT_DELAYTYPE, unsigned int, unsigned int)");
    // Guards the array index below as well as the shifts in DelayBits, and it rejects a bad type
    // before anything is stored.
    if (delaytype < kDelayEndMS || delaytype > kDelayDSPClockPause)
        return AudioKit::kErrInvalidParam;
    m_Parameters.delayhi[delaytype] = delayhi;
    m_Parameters.delaylo[delaytype] = delaylo;
    return SetParameter(0, DelayBits(delaytype), __LINE__, "m_AudioKitChannel->setDelay(delaytype, delayhi, delaylo)",
                        [&](AudioKit::Channel* c) { return SendDelay(c, delaytype, delayhi, delaylo); });
}

AudioKit::Result SoundChannelInstance::setMute(bool mute)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setMute(bool)");
    m_Parameters.mute = mute;
    return SetParameter(0, kPendingMute, __LINE__, "m_AudioKitChannel->setMute(mute)", [&](AudioKit::Channel* c) { return c->setMute(mute); });
}

AudioKit::Result SoundChannelInstance::setPan(float pan)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setPan(float)");
    m_Parameters.pan = pan;
    return SetParameter(0, kPendingPan, __LINE__, "m_AudioKitChannel->setPan(pan)", [&](AudioKit::Channel* c) { return c->setPan(pan); });
}

AudioKit::Result SoundChannelInstance::setPriority(int priority)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setPriority(int)");
    m_Parameters.priority = priority;
    return SetParameter(0, kPendingPriority, __LINE__, "m_AudioKitChannel->setPriority(priority)",
                        [&](AudioKit::Channel* c) { return c->setPriority(priority); });
}

AudioKit::Result SoundChannelInstance::setReverbProperties(const AudioKit::ReverbChannelProperties* reverbproperties)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::setReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES *)");
    // The struct is copied, so the caller's own need not live until a voice arrives.
    if (reverbproperties != nullptr)
        m_Parameters.reverbproperties = *reverbproperties;
    return SetParameter(0, reverbproperties != nullptr ? kPendingReverb : 0, __LINE__, "m_AudioKitChannel->setReverbProperties(reverbproperties)",
                        [&](AudioKit::Channel* c) { return c->setReverbProperties(reverbproperties); });
}

AudioKit::Result SoundChannelInstance::SetLoop(bool loop)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::SetLoop(bool)");
    m_Parameters.loop = loop;
    return SetParameter(0, kPendingLoop, __LINE__, "m_AudioKitChannel->setMode(loop ? AUDIOKIT_LOOP_NORMAL : AUDIOKIT_LOOP_OFF)",
                        [&](AudioKit::Channel* c) { return c->setMode(loop ? AudioKit::kModeLoopNormal : AudioKit::kModeLoopOff); });
}

// Does not use SetParameter, because a seek refused as not ready must keep its pending bit for
// Update to retry.
AudioKit::Result SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Parameters.position_pcm = position;
    // The latest position wins: a millisecond seek left pending would otherwise be sent after this
    // one and override it.
    m_Parameters.pending = uint16_t(m_Parameters.pending & ~kPendingPositionMS);
    if (m_KitChannel == nullptr)
    {
        m_Parameters.pending = uint16_t(m_Parameters.pending | kPendingPositionPCM | kPendingAny);
        return AudioKit::kOK;
    }
    m_Parameters.pending = uint16_t(m_Parameters.pending & ~kPendingPositionPCM);
    AudioKit::Result result = m_KitChannel->setPosition(position, AudioKit::TimeUnit::kPCM);
    // A stream not ready for the seek gets it again at each update.
    if (result == AudioKit::kErrNotReady)
        m_Parameters.pending = uint16_t(m_Parameters.pending | kPendingPositionPCM | kPendingAny);
    else
        CheckChannelCall(result, __LINE__, "result");
    // Other errors are reported but not returned, so the caller gets kOK on every path.
    return AudioKit::kOK;
}

// Answers from the buffer and never asks the kit, so it gives the last values passed to setDelay
// even if the kit refused them. Either output may be null when only one half is wanted.
AudioKit::Result SoundChannelInstance::getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo) const
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::getDelay(AUDIOKIT_DELAYTYPE, unsigned int *, unsigned int *)");
    if (delaytype < kDelayEndMS || delaytype > kDelayDSPClockPause)
        return AudioKit::kErrInvalidParam;
    if (delayhi != nullptr)
        *delayhi = m_Parameters.delayhi[delaytype];
    if (delaylo != nullptr)
        *delaylo = m_Parameters.delaylo[delaytype];
    return AudioKit::kOK;
}

AudioKit::Result SoundChannelInstance::getReverbProperties(AudioKit::ReverbChannelProperties* reverbproperties) const
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::getReverbProperties(AUDIOKIT_REVERB_CHANNELPROPERTIES *)");
    // Filled from the buffer first, which is the whole answer while there is no voice. With one,
    // the kit's query then gets the same struct.
    if (reverbproperties != nullptr)
        *reverbproperties = m_Parameters.reverbproperties;
    if (m_KitChannel == nullptr)
        return AudioKit::kOK;
    AudioKit::Result result = m_KitChannel->getReverbProperties(reverbproperties);
    CheckChannelCall(result, __LINE__, "m_AudioKitChannel->getReverbProperties(reverbproperties)");
    return result;
}

// A channel still waiting for its voice counts as not playing. The pointer must not be null, since
// that branch writes through it without a test.
AudioKit::Result SoundChannelInstance::isPlaying(bool* playing) const
{
    AssertAudioMainThread("AUDIOKIT_RESULT SoundChannelInstance::isPlaying(bool *)");
    if (m_KitChannel == nullptr)
    {
        *playing = false;
        return AudioKit::kOK;
    }
    AudioKit::Result result = m_KitChannel->isPlaying(playing);
    CheckChannelCall(result, __LINE__, "m_AudioKitChannel->isPlaying(playing)");
    return result;
}

// --- SoundChannelStopList ---

void SoundChannelStopList::Add(const SoundChannel& channel)
{
    // Handles to one instance share its record, so comparing records finds duplicates even between
    // separate handle objects. The scan is linear in the length of the list.
    for (const SoundChannel& listed : m_Channels)
        if (listed.GetRecord() == channel.GetRecord())
            return;
    m_Channels.push_back(channel);
}

// Stops the collected channels when the list goes out of scope. The list holds handles, so a
// channel that ended in the meantime, perhaps through an earlier Stop in this loop, gives null and
// is skipped.
SoundChannelStopList::~SoundChannelStopList()
{
    for (const SoundChannel& channel : m_Channels)
        if (SoundChannelInstance* instance = channel.operator->())
            instance->Stop();
}
