/*
 * Turns the stored or authored data of a mixer into a running graph of kit channel groups and
 * sends its output to another mixer's group or to the manager's own group. The graph is built
 * lazily: most operations go through a macro that does nothing with audio off and otherwise calls
 * EnsureRuntime, which obtains the constant, validates it and creates the runtime from it. The
 * runtime keeps reading the constant, so the code releases the runtime before it replaces or drops
 * the constant. Registration with the manager lets mixers be rerouted together, and such rerouting
 * can re-enter this code, hence the guard flags for routing and cleanup.
 */
#include "Runtime/Media/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/mixer/AudioMixerRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Utilities/GUID.h"

void ReportMissingMixerConstant(const char* name)
{
    ErrorString(FormatString("Unable to generate valid runtime data for serialization of AudioMixer: %s.", name).c_str());
}

// --- Snapshots and groups ---

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
AudioMixerSnapshot::~AudioMixerSnapshot() = default;

void AudioMixerSnapshot::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // A new GUID is made only when bit 4 of the mode is set; other awakes keep the ID the snapshot
    // already has.
    Super::AwakeAfterLoad(mode);
    if ((int(mode) & 4) != 0)
        GenerateGUID(m_SnapshotID.data);
}

AudioMixerGroup::AudioMixerGroup(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
AudioMixerGroup::~AudioMixerGroup() = default;

void AudioMixerGroup::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // As for snapshots, awakes without bit 4 keep the ID. This matters because RouteOutput finds
    // the group's channel group by m_GroupID, so a changed ID would no longer match mixing data
    // that holds the old one.
    if ((int(mode) & 4) != 0)
        GenerateGUID(m_GroupID.data);
}

// --- The mixer ---

AudioMixer::AudioMixer(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode), m_Allocator(label) {}

// The body runs before the members are destroyed, so the constant and the allocator that the
// release needs still exist here.
AudioMixer::~AudioMixer()
{
    ReleaseRuntime();
}

// GetKitSystem is null until the kit has started, so a manager that exists but is not running
// counts as off too. Code past this check may use the manager and its kit without testing them
// again.
bool AudioMixer::IsAudioOff() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr;
}

void AudioMixer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        // Leaving first keeps a repeated awake from registering the mixer twice, and moves it over
        // when the manager has been replaced since.
        LeaveManager();
        manager->AddMixer(this);
        m_JoinedManagerID = manager->GetInstanceID();
    }
}

// The manager is remembered by instance ID, not by pointer, and looked up again here. If the ID no
// longer leads to an AudioManager, the cast gives null and only the ID is cleared. Calling this
// when not registered does nothing.
void AudioMixer::LeaveManager()
{
    if (m_JoinedManagerID == 0)
        return;
    if (AudioManager* joined = dynamic_cast<AudioManager*>(Object::IDToPointer(m_JoinedManagerID)))
        joined->RemoveMixer(this);
    m_JoinedManagerID = 0;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty snapshot list leaves the start snapshot null, which FindSnapshotIndex maps to index
    // 0.
    if (m_StartSnapshot.Get() == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots[0];
}

void AudioMixer::CleanupBeforeDestroy()
{
    // Cleanup comes before the mixer leaves its manager. The current manager is then asked as
    // well, since it need not be the one whose ID was remembered.
    Cleanup();
    LeaveManager();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveMixer(this);
    Super::CleanupBeforeDestroy();
}

void AudioMixer::SetConstant(const MixerAuthoring& authoring)
{
    ReleaseRuntime();
    m_Constant.reset(AudioMixerConstant::Build(authoring, m_Allocator));
}

void AudioMixer::SetConstant(const AudioMixerConstant* constant)
{
    // The runtime must go before the constant it refers to. Passing null leaves the mixer without
    // a constant, and the next use that needs one calls BuildConstant.
    ReleaseRuntime();
    m_Constant.reset(constant != nullptr ? AudioMixerConstant::CreateCopy(*constant, m_Allocator) : nullptr);
}

void AudioMixer::PrepareConstantForRead()
{
    // A read makes fresh lists: what an earlier read made goes back first,
    // and the runtime reading it with it.
    if (m_Constant != nullptr)
        ReleaseRuntime();
    m_Constant.reset(AudioMixerConstant::CreateEmpty(m_Allocator));
}

// Returns true at once when a runtime exists, so callers can ask before each operation. A false
// result leaves m_Runtime null, and a later call tries again from the start.
bool AudioMixer::EnsureRuntime()
{
    if (m_Runtime != nullptr)
        return true;
    AudioManager* manager = GetAudioManagerPtr();
    if (m_Constant == nullptr)
        m_Constant.reset(BuildConstant());
    if (m_Constant == nullptr || manager == nullptr || manager->GetKitSystem() == nullptr)
        return false;
    // Stored data that breaks what the runtime relies on never reaches it.
    const std::string fault = m_Constant->Validate();
    if (!fault.empty())
    {
        ErrorStringObject(FormatString("AudioMixer %s: its mixing data cannot be used: %s.", GetName(), fault.c_str()).c_str(), GetInstanceID());
        // Dropping the rejected constant makes the next attempt build a new one instead of
        // validating the same data again.
        m_Constant.reset();
        return false;
    }
    m_Runtime = AudioMixerRuntime::Create(*m_Constant, *manager->GetKitSystem(), m_Allocator, GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // m_Runtime has to be set by now: ApplyMuteSolo returns early without it, and the rerouting it
    // starts can come back to this mixer, where EnsureRuntime must find the graph instead of
    // building a second one.
    ApplyMuteSolo();
    m_Runtime->ApplyEffectBypass();
    return true;
}

// Every operation that needs the graph: nothing with audio off, an error when
// it cannot be built.
#define VELKO_MIXER_REQUIRE_RUNTIME(failed)                  \
    if (IsAudioOff())                                        \
        return failed;                                       \
    if (!EnsureRuntime())                                    \
    {                                                        \
        ErrorStringObject("Mixer is not initialized", GetInstanceID()); \
        return failed;                                       \
    }

bool AudioMixer::SetExposedParameter(const char* name, float value)
{
    VELKO_MIXER_REQUIRE_RUNTIME(false)
    const uint32_t index = m_Constant->FindExposedParameter(name);
    if (index == kMixerNoIndex)
    {
        WarningStringObject(FormatString("Exposed name does not exist: %s", name).c_str(), GetInstanceID());
        return false;
    }
    // NaN and infinities are refused before they reach the graph. The name is checked first, so an
    // unknown name with a bad value reports the name.
    if (!std::isfinite(value))
    {
        WarningStringObject(FormatString("Exposed parameter %s cannot take a value that is not a finite number", name).c_str(), GetInstanceID());
        return false;
    }
    m_Runtime->SetExposedParameterValue(index, value);
    return true;
}

bool AudioMixer::ClearExposedParameter(const char* name)
{
    VELKO_MIXER_REQUIRE_RUNTIME(false)
    const uint32_t index = m_Constant->FindExposedParameter(name);
    if (index == kMixerNoIndex)
    {
        WarningStringObject(FormatString("Exposed name does not exist: %s", name).c_str(), GetInstanceID());
        return false;
    }
    m_Runtime->ClearExposedParameterValue(index);
    return true;
}

void AudioMixer::ClearAllExposedParameters()
{
    // The set values live in the runtime, so without one there is nothing to clear and no graph is
    // built for it.
    if (m_Runtime != nullptr)
        m_Runtime->ClearAllExposedParameterValues();
}

void AudioMixer::ResetToStartSnapshot()
{
    // The set values are cleared before the jump. The jump may build the graph if there is none
    // yet.
    ClearAllExposedParameters();
    JumpToSnapshot(m_StartSnapshot);
}

void AudioMixer::JumpToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot)
{
    TransitionToSnapshot(snapshot, 0.0f);
}

// A null or unknown snapshot does not cancel the transition: FindSnapshotIndex returns 0 for it,
// so the mixer moves to the first snapshot.
void AudioMixer::TransitionToSnapshot(const PPtr<AudioMixerSnapshot>& snapshot, float duration)
{
    VELKO_MIXER_REQUIRE_RUNTIME()
    m_Runtime->SetTargetSnapshot(int32_t(FindSnapshotIndex(snapshot.Get())), duration);
}

uint32_t AudioMixer::FindSnapshotIndex(AudioMixerSnapshot* snapshot)
{
    if (snapshot == nullptr)
        return 0;
    if (m_Constant == nullptr)
        m_Constant.reset(BuildConstant());
    if (m_Constant == nullptr)
        return 0;
    // Snapshots are matched by name, not by GUID, so two that share a name resolve to the same
    // index.
    const uint32_t index = m_Constant->FindSnapshot(snapshot->GetName());
    if (index == kMixerNoIndex)
    {
        ErrorStringObject(FormatString("Snapshot name does not exist: %s", snapshot->GetName()).c_str(), GetInstanceID());
        return 0;
    }
    return index;
}

int32_t AudioMixer::GetStartSnapshotIndex()
{
    return int32_t(FindSnapshotIndex(m_StartSnapshot.Get()));
}

float AudioMixer::GetSuspendThresholdRatio() const
{
    if (!m_EnableSuspend)
        return 0.0f;
    // Comes close to 10^(threshold / 10). A threshold of -20 gives the exponent -6.646 and a ratio
    // of about 0.01; a threshold of 0 gives 1.
    return MixerFastPow2(3.322996f * m_SuspendThreshold / 10.0f);
}

void AudioMixer::Update(float deltaTime)
{
    VELKO_MIXER_REQUIRE_RUNTIME()
    m_Runtime->Update(*GetAudioManager().GetKitSystem(), deltaTime, GetSuspendThresholdRatio());
}

// May build this mixer's graph on demand, which is how an upstream mixer's routing brings up the
// one it plays into. Null with audio off or when the graph cannot be built.
AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const MixerGUID& groupID)
{
    VELKO_MIXER_REQUIRE_RUNTIME(nullptr)
    return m_Runtime->GetGroupChannelGroup(groupID);
}

AudioMixer* AudioMixer::MixerOfGroup(const PPtr<AudioMixerGroup>& group)
{
    AudioMixerGroup* resolved = group.Get();
    return resolved != nullptr ? resolved->m_AudioMixer.Get() : nullptr;
}

void AudioMixer::RouteOutput()
{
    // Building a graph, this one or the downstream one, ends in UpdateMixerRouting, which can call
    // back here. The flag stops that recursion, and is set only after the runtime check because
    // that check can return early and would leave it set.
    if (m_Routing)
        return;
    VELKO_MIXER_REQUIRE_RUNTIME()
    m_Routing = true;
    AudioManager& manager = GetAudioManager();
    // The manager's group is the default and is replaced only once a downstream channel group is
    // found, so a broken output reference still leaves the mixer audible.
    AudioKit::ChannelGroup* target = manager.GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* group = m_OutputGroup.Get())
    {
        AudioMixer* downstream = group->m_AudioMixer.Get();
        AudioKit::ChannelGroup* output = downstream != nullptr ? downstream->GetGroupChannelGroup(group->m_GroupID) : nullptr;
        if (output == nullptr)
            ErrorStringObject(
                FormatString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()).c_str(),
                GetInstanceID());
        else
            target = output;
    }
    // Building the downstream mixer may have released this one's graph (it
    // cleans up what feeds it only when destroyed, but stay safe).
    if (m_Runtime != nullptr && !m_Runtime->AttachOutput(target))
    {
        ErrorStringObject(FormatString("AudioMixer %s: its output would feed back into itself, routing directly to device output.", GetName()).c_str(),
                          GetInstanceID());
        m_Runtime->AttachOutput(manager.GetChannelGroup_FX_UseVolume());
    }
    m_Routing = false;
}

// Wakes this mixer and then each one downstream, since sound must pass through all of them. With A
// feeding B and B feeding A, A and B are resumed once and the walk ends on meeting A again. It
// also ends at the first mixer that cannot be resumed.
void AudioMixer::ResumeProcessing()
{
    // A chain of mixers that loops back is walked once.
    std::vector<AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr && std::find(visited.begin(), visited.end(), mixer) == visited.end();
         mixer = MixerOfGroup(mixer->m_OutputGroup))
    {
        visited.push_back(mixer);
        if (!mixer->ResumeOne())
            return;
    }
}

bool AudioMixer::ResumeOne()
{
    VELKO_MIXER_REQUIRE_RUNTIME(false)
    m_Runtime->SetSuspended(false);
    return true;
}

#undef VELKO_MIXER_REQUIRE_RUNTIME

// Once any group is solo, mute flags are ignored and a group stays unmuted only if it or an
// ancestor is solo. With group 0 as master, 1 and 3 below it and 2 below 1, a solo on 1 unmutes 1
// and 2 and mutes 0 and 3. Without a solo, a mute on 1 mutes 1 and 2.
void AudioMixer::ApplyMuteSolo()
{
    if (m_Runtime == nullptr || m_Constant == nullptr)
        return;
    const MixerSpan<GroupConstant> groups = m_Constant->Groups();
    const bool anySolo = std::any_of(groups.begin(), groups.end(), [](const GroupConstant& g) { return g.solo; });
    for (size_t i = 0; i < groups.size(); ++i)
    {
        bool soloOnWalk = false, muteOnWalk = false;
        // The constant was validated: every walk reaches the master.
        for (int32_t g = int32_t(i); g >= 0; g = groups[size_t(g)].parentConstantIndex)
        {
            soloOnWalk = soloOnWalk || groups[size_t(g)].solo;
            muteOnWalk = muteOnWalk || groups[size_t(g)].mute;
        }
        m_Runtime->SetGroupMuted(uint32_t(i), anySolo ? !soloOnWalk : muteOnWalk);
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateMixerRouting();
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioMixerRuntime* runtime = m_Runtime;
    // Cleared before the teardown, so a call that comes back meanwhile does not see a
    // half-destroyed graph.
    m_Runtime = nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager != nullptr ? manager->GetKitSystem() : nullptr;
    if (system != nullptr)
        AudioMixerRuntime::Destroy(runtime, runtime->GetConstant(), *system, m_Allocator);
    else
    {
        // The kit and its units are gone already.
        runtime->~AudioMixerRuntime();
        m_Allocator.Deallocate(runtime);
    }
}

// Drops both the graph and the constant, in that order. MixerOutputsChanged cleans up the mixers
// that feed this one, so mixers that feed each other would return here without end but for
// m_InCleanup.
void AudioMixer::Cleanup()
{
    if (m_InCleanup)
        return;
    m_InCleanup = true;
    ReleaseRuntime();
    m_Constant.reset();
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->MixerOutputsChanged(this);
        // What played into the released groups goes back to the manager's own.
        if (manager->GetKitSystem() != nullptr)
            manager->UpdateMixerRouting();
    }
    m_InCleanup = false;
}

VELKO_IMPLEMENT_CLASS(AudioMixerSnapshot)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)
VELKO_IMPLEMENT_CLASS(AudioMixerGroup)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)
VELKO_IMPLEMENT_CLASS(AudioMixer)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)
