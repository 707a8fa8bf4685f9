/*
 * Plays legacy clips by blending the curves of the enabled states and writing the results to
 * transforms, fields, materials and blend shapes. UpdateAll walks a frame or fixed-step list; each
 * component advances its states, starts queued ones and then blends. Bound keys, bound records and
 * every state's curve table share one slot index, so they are rebuilt together. Changes are
 * gathered as dirty bits, which BlendAndApply turns into a rebind or a sort before it samples. The
 * active-state cache holds raw pointers and is dropped by zeroing its count whenever states are
 * deleted or reordered.
 */
#include "Runtime/Simulation/Animation/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "Runtime/Simulation/Animation/AnimatedField.h"
#include "Runtime/Simulation/Animation/CullingRenderers.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Device/Meshes/BlendShapes.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/Material.h"

namespace
{
AnimationClockFunction s_Clock = nullptr;

// States at or below this weight are treated as silent, both when choosing what to blend and when
// normalizing.
constexpr float kWeightEpsilon = 0.0001f;
// One state takes one bit of the 32-bit activeMask, so this limit cannot grow without widening the
// mask. With more contributing states, BlendGeneral is used instead.
constexpr int kMaxActiveStates = 32;

// Sorted order: higher layer first, then names in descending byte order
// (over the shorter length; the longer name first when equal there).
bool SortsBefore(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    const std::string& x = a->GetName();
    const std::string& y = b->GetName();
    // Compares bytes, not letters: "Walk" sorts before "Run", and "Run2" before "Run".
    const int compared = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    if (compared != 0)
        return compared > 0;
    return x.size() > y.size();
}

uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Each character is sign-extended, so bytes from 0x80 up subtract from the hash. For "ab",
        // h becomes 0x61 and then 0x610 + 0x62 = 0x672. Once the top four bits fill, they are
        // folded back down and cleared, which keeps the result below 2^28.
        h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

struct CurveKeyHash
{
    // Returns the hash stored in the key, which covers the path and attribute alone. Keys that
    // differ just in class or script collide here and are told apart by the map's equality test.
    size_t operator()(const AnimationCurveKey& key) const { return key.hash; }
};

bool NonZero(float value)
{
    // Uses the same dead zone as bool fields in WriteAnimatedField, so a tiny remainder of a blend
    // does not switch an object on.
    return value > 0.001f || value < -0.001f;
}
} // namespace

// The two update lists: components that update in the frame and those that
// update in the fixed step.
class AnimationUpdateLists
{
public:
    Animation::ListNode frame;
    Animation::ListNode fixed;
};

namespace
{
// Null until InitializeClass and again after CleanupClass; AddToManager and UpdateAll check it and
// do nothing then.
AnimationUpdateLists* s_Lists = nullptr;
}

double CurrentAnimationTime()
{
    // A clock installed with SetAnimationClock takes precedence over the time manager. With
    // neither present, time stands at 0.
    if (s_Clock != nullptr)
        return s_Clock();
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

void SetAnimationClock(AnimationClockFunction clock)
{
    s_Clock = clock;
}

uint32_t ComputeAnimationCurveHash(const std::string& path, const std::string& attribute)
{
    const uint32_t hash = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    // The results 0 and 1 are raised to 2, so callers never see them. The XOR makes path and
    // attribute interchangeable, which is harmless because key equality still compares both.
    return hash < 2 ? 2 : hash;
}

Animation::Animation(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // UpdateAll walks bare list nodes and gets back to the component through this pointer.
    m_Node.owner = this;
}

Animation::~Animation()
{
    // The renderers' callbacks carry this component as user data, so they must be detached before
    // it goes away.
    RemoveRendererEvents();
    m_Node.Unlink();
    DestroyStates();
    ClearBindings();
}

void Animation::InitializeClass()
{
    AnimationClip::SetStateRefreshHook(&RefreshClipStates);
    s_Lists = new AnimationUpdateLists();
    CreateAnimationStateNetworkProvider();
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationClip::SetStateRefreshHook(nullptr);
    delete s_Lists;
    // A null pointer makes later AddToManager and UpdateAll calls return early instead of touching
    // the deleted lists.
    s_Lists = nullptr;
    ClearAnimatedFieldLayouts();
    DestroyAnimationStateNetworkProvider();
}

void Animation::CleanupBeforeDestroy()
{
    // Unlinking here already keeps UpdateAll from reaching a component whose destruction has
    // begun.
    m_Node.Unlink();
    Super::CleanupBeforeDestroy();
}

void Animation::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading may have changed the culling type, so events are detached and registered anew. With
    // no states yet, registration is left to BuildAnimationStates.
    RemoveRendererEvents();
    if (m_CullingType == 1 && !m_States.empty())
        RegisterRendererEvents();
    // Autoplay needs one of the three mode bits, an active object and a playing world. It stops
    // the states on all layers, not just those on the default clip's layer.
    if (m_PlayAutomatically && (mode & (1 | 4 | 8)) != 0 && IsActive() && IsWorldPlaying())
        PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(DeactivateOperation operation)
{
    Stop();
    // Bindings hold raw pointers into the hierarchy, so they are dropped while the component is
    // inactive. The rebind bit makes the next BlendAndApply look the targets up again.
    if (!m_BoundCurves.empty())
    {
        ClearBindings();
        m_DirtyMask |= AnimationState::kDirtyRebind;
    }
    Super::Deactivate(operation);
}

void Animation::SetWrapMode(int mode)
{
    // Overrides every existing state, including those that took a wrap mode from their clip when
    // they were built.
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

void Animation::AddToManager()
{
    // Unlinking first makes repeated calls harmless and lets a component change lists after
    // m_AnimatePhysics changed.
    m_Node.Unlink();
    if (s_Lists == nullptr)
        return;
    if (IsWorldPlaying())
    {
        // In a playing world an enabled, active component with states is listed, unless it is
        // invisible and its culling type is not 0. A component without states is left out;
        // BuildAnimationStates calls back here once it has some.
        if (!GetEnabled() || (!m_Visible && m_CullingType != 0) || !IsActive() || m_States.empty())
            return;
        m_Node.InsertBefore(m_AnimatePhysics ? s_Lists->fixed : s_Lists->frame);
    }
    else if (IsActive())
        m_Node.InsertBefore(s_Lists->frame);
}

void Animation::RemoveFromManager()
{
    m_Node.Unlink();
}

void Animation::RemoveRendererEvents()
{
    DetachCullingRenderers(m_CullingRenderers, &Animation::OnCullingRendererEvent, this);
}

void Animation::RegisterRendererEvents()
{
    // Detaching first prevents a second registration from delivering each event twice.
    RemoveRendererEvents();
    if (GetGameObjectPtr() != nullptr && GetGameObject().GetTransform() != nullptr)
        AttachCullingRenderers(*static_cast<Transform*>(GetGameObject().GetTransform()), &Animation::OnCullingRendererEvent, this, m_CullingRenderers);
    m_Visible = AnyCullingRendererVisible(m_CullingRenderers);
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!IsWorldPlaying())
        return;
    // Read before AddToManager, which unlinks and links the node again and would hide whether it
    // was listed already.
    const bool wasListed = m_Node.IsLinked();
    AddToManager();
    // A component that has just become visible is updated at once, so it does not show the pose
    // from before it was hidden until the next pass.
    if (m_Node.IsLinked() && !wasListed)
        UpdateAnimation(CurrentAnimationTime());
}

void Animation::OnCullingRendererEvent(void* userData, Object* sender, int eventCode)
{
    Animation& animation = *static_cast<Animation*>(userData);
    // One visible renderer is enough to show the component. When one disappears, the others have
    // to be asked, since any of them may still be visible.
    if (eventCode == kObjectBecameVisible)
        animation.SetVisible(true);
    else if (eventCode == kObjectBecameInvisible)
        animation.SetVisible(AnyCullingRendererVisible(animation.m_CullingRenderers));
    else if (eventCode == kObjectWillBeDestroyed)
        ForgetCullingRenderer(animation.m_CullingRenderers, sender);
}

void Animation::UpdateAll()
{
    if (s_Lists == nullptr)
        return;
    const double now = CurrentAnimationTime();
    TimeManager* time = GetTimeManagerPtr();
    ListNode& list = (time != nullptr && time->IsInsideFixedStep()) ? s_Lists->fixed : s_Lists->frame;
    ListNode pending;
    if (list.IsLinked())
    {
        // Moves the whole list onto a local head by redirecting the outer neighbours, and leaves
        // the shared list empty. Components added during the pass land in the shared list and wait
        // for the next pass.
        pending.next = list.next;
        pending.previous = list.previous;
        list.next->previous = &pending;
        list.previous->next = &pending;
        list.next = list.previous = &list;
    }
    while (pending.IsLinked())
    {
        ListNode* node = pending.next;
        // The node returns to the shared list before its update, because the update may unlink or
        // destroy the component; the node is not touched afterwards. With A and B pending, A can
        // also remove B, as the loop reads pending.next afresh each round.
        node->InsertBefore(list);
        node->owner->UpdateAnimation(now);
    }
}

void Animation::DestroyStates()
{
    for (AnimationState* state : m_States)
        delete state;
    m_States.clear();
    // Queue entries and the active-state cache point at the states just deleted, so both are
    // emptied with them.
    m_Queued.clear();
    m_ActiveCount = 0;
}

void Animation::ClearBindings()
{
    // The states keep their curve tables here. A caller that goes on animating must therefore set
    // the rebind bit, as Deactivate and ValidateBindings do.
    m_BoundCurves.clear();
    m_BoundKeys.clear();
    m_AffectedTransforms.clear();
    m_ActiveCount = 0;
}

void Animation::BuildAnimationStates()
{
    // States are built lazily, on the first lookup that needs them. Existing states are left
    // alone, so calling this repeatedly costs little.
    if (!m_States.empty() || m_Animations.empty())
        return;
    DestroyStates();
    m_States.reserve(m_Animations.size());
    const double now = CurrentAnimationTime();
    for (PPtr<AnimationClip>& reference : m_Animations)
    {
        AnimationClip* clip = reference;
        // Null references and non-legacy clips produce no state, so a state's index need not match
        // its clip's index in m_Animations.
        if (clip == nullptr)
            continue;
        if (!clip->IsLegacy())
        {
            const std::string message =
                FormatString("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.", clip->GetName(), GetName());
            WarningStringObject(message.c_str(), clip->GetInstanceID());
            continue;
        }
        AnimationState* state = new AnimationState();
        // A clip's wrap mode of 0 means it has none of its own, and the component's mode applies.
        state->Init(clip->GetName(), clip, clip->m_WrapMode != 0 ? clip->m_WrapMode : m_WrapMode, false, now, this);
        m_States.push_back(state);
    }
    if (m_CullingType == 1)
        RegisterRendererEvents();
    m_DirtyMask |= AnimationState::kDirtyRebind;
    // AddToManager refuses a component without states in a playing world, so listing has to be
    // tried again now that they exist.
    if (GetGameObjectPtr() != nullptr)
        AddToManager();
}

void Animation::AddClip(AnimationClip& clip, const std::string& name)
{
    m_Animations.push_back(&clip);
    if (m_States.empty())
    {
        // The clip is already in m_Animations, so building covers it, but the state takes the
        // clip's name. It is initialized again below when another name was asked for.
        BuildAnimationStates();
        if (!m_States.empty() && name != m_States.back()->GetName())
            m_States.back()->Init(name, &clip, clip.m_WrapMode != 0 ? clip.m_WrapMode : m_WrapMode, false, CurrentAnimationTime(), this);
        return;
    }
    AnimationState* state = new AnimationState();
    state->Init(name, &clip, clip.m_WrapMode != 0 ? clip.m_WrapMode : m_WrapMode, false, CurrentAnimationTime(), this);
    m_States.push_back(state);
    // The clip may animate properties that have no slot yet, and appending the state ignores layer
    // order, so both a rebind and a sort are due.
    m_DirtyMask |= AnimationState::kDirtyRebind | AnimationState::kDirtyResort;
}

AnimationState* Animation::GetState(const std::string& name)
{
    BuildAnimationStates();
    // The first match in the current order wins. Once sorted, duplicate names therefore resolve to
    // the state on the highest layer. Queued clones have a suffixed name and are not found under
    // their source's name.
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(const AnimationClip& clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_States)
        if (state->GetClip() == &clip)
            return state;
    return nullptr;
}

int Animation::GetStateCount()
{
    BuildAnimationStates();
    return int(m_States.size());
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildAnimationStates();
    // Indices follow the current sort order and count queued clones, so an index can refer to
    // another state after the next update. Out-of-range values give null.
    return index >= 0 && index < int(m_States.size()) ? m_States[size_t(index)] : nullptr;
}

void Animation::ReportNotFound(const std::string& name)
{
    const std::string message = FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip "
                                             "with the name '%s' or call this function only for existing animations.",
                                             name.c_str(), name.c_str());
    ErrorStringObject(message.c_str(), GetInstanceID());
}

void Animation::ReportNotAttached(const AnimationState& state)
{
    const std::string message = FormatString("The animation state %s could not be played because it is not attached to the animation component!\nYou "
                                             "have to provide an animation state that is attached to the same animation component.",
                                             state.GetName().c_str());
    ErrorStringObject(message.c_str(), GetInstanceID());
}

bool Animation::Play(const std::string& name, int mode)
{
    // False when no state has the name: nothing plays then.
    if (mode == kQueueBehind)
        return QueueCrossFade(name, 0.0f, false, kStopSameLayer) != nullptr;
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return false;
    }
    // A fade of 0 takes CrossFade's immediate branch: the target gets full weight and the other
    // states in reach stop at once.
    CrossFade(*state, mode, 0.0f, true);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kQueueBehind)
        QueueCrossFade(state, 0.0f, false, kStopSameLayer);
    else
        CrossFade(state, mode, 0.0f, true);
}

bool Animation::PlayDefaultAnimation(int mode)
{
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    // Looked up by clip rather than by name, because AddClip can give a state a name different
    // from its clip's.
    if (AnimationState* state = GetState(*clip))
    {
        Play(*state, mode);
        return true;
    }
    ReportMessage("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__, kLogMode, GetInstanceID());
    return false;
}

void Animation::CrossFade(const std::string& name, float fade, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return;
    }
    CrossFade(*state, mode, fade, true);
}

void Animation::CrossFade(AnimationState& target, int mode, float fade, bool clearQueued)
{
    // With kStopAll every layer is affected; otherwise states on layers other than the target's
    // keep playing untouched.
    const bool all = (mode & kStopAll) != 0;
    bool found = false;
    for (AnimationState* state : m_States)
    {
        if (!all && state->GetLayer() != target.GetLayer())
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            // Fades of up to 0.001 count as immediate. With 0.3, the target heads for weight 1
            // while the other states in reach head for 0 over the same 0.3.
            if (fade > 0.001f)
                state->SetWeightTarget(1.0f, fade, false);
            else
                state->SetWeight(1.0f);
            state->SetFadeOutLength(fade);
            found = true;
        }
        else if (fade > 0.001f)
            state->SetWeightTarget(0.0f, fade, true);
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    if (clearQueued)
    {
        // Discarded entries leave clones that are still in m_States. They are stopped and marked
        // here, and UpdateAnimation deletes them on its next pass. StartQueuedAnimations passes
        // false for clearQueued, so starting one entry does not throw away those waiting behind
        // it.
        for (size_t i = 0; i < m_Queued.size();)
        {
            AnimationState* queued = m_Queued[i].state;
            if (all || queued->GetLayer() == target.GetLayer())
            {
                queued->Stop();
                queued->SetFlag(AnimationState::kAutoCleanup | AnimationState::kMarkedForDestruction, true);
                m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(i));
            }
            else
                ++i;
        }
    }
    if (!found)
        ReportNotAttached(target);
}

AnimationState* Animation::QueueCrossFade(const std::string& name, float fade, bool playNow, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportNotFound(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fade, playNow, mode);
}

AnimationState* Animation::MakeQueuedClone(AnimationState& source)
{
    BuildAnimationStates();
    // Only a state of this component can be cloned; the null result makes QueueCrossFade report
    // the state as not attached.
    if (std::find(m_States.begin(), m_States.end(), &source) == m_States.end())
        return nullptr;
    AnimationState* clone = new AnimationState();
    // A clone lets the same clip wait, or fade in, while its source is still playing. For "Run" it
    // is named "Run - Queued Clone", and the parent name lets IsPlaying("Run") find it.
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), source.GetWrapMode(), true, CurrentAnimationTime(), this);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    // The clone borrows its source's curve table, passing false where RebuildBindings passes true
    // for a table it has just allocated. It animates the same clip and so fits the existing slots.
    clone->SetCurves(source.GetCurves(), false);
    // Initialization and the setters may have raised dirty bits. Dropping them avoids a full
    // rebind for a clone whose curves are already bound; a sort is all that is needed.
    clone->ClearDirtyBits();
    m_States.push_back(clone);
    m_DirtyMask |= AnimationState::kDirtyResort;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fade, bool playNow, int mode)
{
    AnimationState* clone = MakeQueuedClone(state);
    if (clone == nullptr)
    {
        ReportNotAttached(state);
        return nullptr;
    }
    // The flag marks the clone as temporary, unlike states built from the clip list.
    clone->SetFlag(AnimationState::kAutoCleanup, true);
    if (playNow)
        CrossFade(*clone, mode, fade, true);
    else
        m_Queued.push_back({mode, fade, clone});
    return clone;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // The queue does not own its clones; they stay in m_States.
    m_Queued.clear();
}

void Animation::Stop(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->Stop();
}

bool Animation::IsPlaying() const
{
    for (const AnimationState* state : m_States)
        if (state->IsEnabled())
            return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->IsEnabled())
        return true;
    // A queued copy counts as its source playing, so clones are matched by parent name.
    for (const AnimationState* other : m_States)
        if (other->HasFlag(AnimationState::kClone) && other->GetParentName() == name && other->IsEnabled())
            return true;
    return false;
}

void Animation::Sample()
{
    bool contributes = false;
    for (AnimationState* state : m_States)
    {
        // Dirty bits are collected even from silent states, since BlendAndApply acts on the
        // component's mask and not on the states. Time does not advance here, and if no state
        // contributes, the current pose is left as it is.
        m_DirtyMask |= state->TakeDirtyBits();
        contributes |= state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightEpsilon;
    }
    if (contributes)
        BlendAndApply();
}

bool Animation::StartQueuedAnimations()
{
    float layerLongest = -1.0f;
    float allLongest = -1.0f;
    int lastLayer = 0;
    bool started = false;
    auto longest = [&](bool onlyLayer, int layer)
    {
        // Finds how long the longest enabled state still has to run. With none enabled the result
        // is 0, so a queued entry starts right away. A state already past its end counts as 0 too,
        // through the max below.
        float result = 0.0f;
        for (AnimationState* state : m_States)
        {
            if (!state->IsEnabled() || (onlyLayer && state->GetLayer() != layer))
                continue;
            // A wrap mode from kWrapLoop up has no end, so a finite fade cannot reach it and the
            // entry waits until that state is stopped.
            const float remaining =
                state->GetWrapMode() >= kWrapLoop ? std::numeric_limits<float>::infinity() : state->GetRange().second - state->GetTime();
            result = std::max(result, remaining);
        }
        return result;
    };
    for (size_t i = 0; i < m_Queued.size();)
    {
        // Copied, because the entry is erased from the queue before CrossFade uses it.
        QueuedAnimation entry = m_Queued[i];
        const int layer = entry.state->GetLayer();
        float used;
        if (entry.mode != kStopAll)
        {
            // The remaining times are cached between entries and computed again for another layer.
            // A negative value means not computed yet.
            if (layer != lastLayer || layerLongest < 0.0f)
            {
                layerLongest = longest(true, layer);
                allLongest = longest(false, 0);
                lastLayer = layer;
            }
            used = layerLongest;
        }
        else
        {
            if (allLongest < 0.0f)
            {
                layerLongest = longest(true, layer);
                allLongest = longest(false, 0);
                lastLayer = layer;
            }
            used = allLongest;
        }
        // An entry starts once its fade covers the time left, so the two animations overlap. A
        // state at 1.8 in a range ending at 2.0 has 0.2 left: a fade of 0.3 starts now, and a fade
        // of 0.1 waits.
        if (entry.fade >= used)
        {
            m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(i));
            CrossFade(*entry.state, entry.mode, entry.fade, false);
            // CrossFade has just changed which states are enabled, so the cached times no longer
            // hold for the entries that follow.
            layerLongest = allLongest = -1.0f;
            started = true;
        }
        else
            ++i;
    }
    return started;
}

void Animation::UpdateAnimation(double now)
{
    std::vector<AnimationState*> stopped;
    bool sample = false;
    for (size_t i = 0; i < m_States.size();)
    {
        AnimationState* state = m_States[i];
        // States that end in this step are remembered for one last blend. Those marked for
        // destruction are excluded, because they are deleted below and would leave dangling
        // pointers in the list.
        if (state->IsEnabled() && state->Update(now) && !state->HasFlag(AnimationState::kMarkedForDestruction))
            stopped.push_back(state);
        sample |= state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightEpsilon;
        // Taken before the deletion below, so that the dirty bits of a removed state are not lost.
        m_DirtyMask |= state->TakeDirtyBits();
        if (state->HasFlag(AnimationState::kMarkedForDestruction))
        {
            delete state;
            m_States.erase(m_States.begin() + std::ptrdiff_t(i));
            m_DirtyMask |= AnimationState::kDirtyResort;
            // m_ActiveStates may still contain the deleted pointer; a count of 0 makes
            // CollectActiveStates fill it again.
            m_ActiveCount = 0;
            continue;
        }
        ++i;
    }
    // Runs after the states have advanced, so it sees this step's remaining times, and before
    // blending, so a newly started state is part of this pose.
    if (StartQueuedAnimations())
        sample = true;
    if (stopped.empty() && !sample)
        return;
    // A state that has just ended is already disabled and would be skipped. Enabling it for this
    // one blend writes its final pose, and the setting is restored afterwards.
    for (AnimationState* state : stopped)
        state->TemporaryReenable();
    BlendAndApply();
    for (AnimationState* state : stopped)
        state->RestoreAfterReenable();
}

bool Animation::ValidateBindings()
{
    for (const AnimationBoundCurveRecord& bound : m_BoundCurves)
    {
        // Targets may have been destroyed since binding, so the stored pointer is compared with a
        // lookup by instance ID and never dereferenced. Slots without a target have ID 0 and
        // compare as null.
        Object* found = bound.targetInstanceID != 0 ? Object::IDToPointer(bound.targetInstanceID) : nullptr;
        if (found != bound.target)
        {
            // One lost target discards all bindings, since a change in the hierarchy may affect
            // other paths as well.
            ClearBindings();
            m_DirtyMask |= AnimationState::kDirtyRebind;
            return false;
        }
    }
    return true;
}

void Animation::SortStates()
{
    // CalculateWeights relies on states of one layer being adjacent, with higher layers first. The
    // stable sort keeps equal states in their previous order.
    std::stable_sort(m_States.begin(), m_States.end(), SortsBefore);
    m_DirtyMask &= ~uint32_t(AnimationState::kDirtyResort);
    // Bit k of a slot's mask means entry k of m_ActiveStates, and that order has just changed.
    m_ActiveCount = 0;
}

void Animation::RebuildBindings()
{
    std::unordered_map<AnimationCurveKey, int, CurveKeyHash> set;
    set.reserve(1024);
    m_BoundKeys.clear();
    auto add = [&](const std::string& path, int32_t classID, const std::string& attribute, const Object* script)
    {
        AnimationCurveKey key{path, classID, attribute, script, ComputeAnimationCurveHash(path, attribute)};
        // The number of keys so far becomes the slot of a new key, while a known key returns its
        // earlier slot. Two clips that both move "Arm" thus share one slot for its position.
        auto [it, inserted] = set.emplace(key, int(m_BoundKeys.size()));
        if (inserted)
            m_BoundKeys.push_back(key);
        return it->second;
    };
    const bool hasTransform = GetGameObjectPtr() != nullptr && GetGameObject().GetTransform() != nullptr;
    if (hasTransform)
    {
        for (AnimationState* state : m_States)
        {
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            for (QuaternionCurve& curve : clip->m_RotationCurves)
                add(curve.path, ClassID::Transform, "m_LocalRotation", nullptr);
            for (Vector3Curve& curve : clip->m_PositionCurves)
                add(curve.path, ClassID::Transform, "m_LocalPosition", nullptr);
            for (Vector3Curve& curve : clip->m_ScaleCurves)
                add(curve.path, ClassID::Transform, "m_LocalScale", nullptr);
            for (FloatCurve& curve : clip->m_FloatCurves)
                add(curve.path, curve.classID, curve.attribute, curve.script.Get());
        }
    }
    // Binding needs the complete key list, as it sizes m_BoundCurves from it and keeps the same
    // indices.
    BindCurves();
    for (AnimationState* state : m_States)
    {
        // Each state gets a table as long as the key list, with null entries where its clip has no
        // curve. With three keys, a clip that animates one of them has one filled entry and two
        // null ones.
        auto* curves = new std::vector<AnimationStateCurve>(m_BoundKeys.size());
        state->SetCurves(curves, true);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr || !hasTransform)
            continue;
        auto place = [&](const std::string& path, int32_t classID, const std::string& attribute, const Object* script, void* curve,
                         AnimationStateCurve::Kind kind, int keyCount)
        {
            // A curve without keys leaves its entry null, so the state does not count as
            // contributing to that property.
            if (keyCount == 0)
                return;
            auto it = set.find(AnimationCurveKey{path, classID, attribute, script, ComputeAnimationCurveHash(path, attribute)});
            if (it != set.end())
                (*curves)[size_t(it->second)] = {curve, kind};
        };
        for (QuaternionCurve& curve : clip->m_RotationCurves)
            place(curve.path, ClassID::Transform, "m_LocalRotation", nullptr, &curve.curve, AnimationStateCurve::kRotation, curve.curve.GetKeyCount());
        for (Vector3Curve& curve : clip->m_PositionCurves)
            place(curve.path, ClassID::Transform, "m_LocalPosition", nullptr, &curve.curve, AnimationStateCurve::kVector3, curve.curve.GetKeyCount());
        for (Vector3Curve& curve : clip->m_ScaleCurves)
            place(curve.path, ClassID::Transform, "m_LocalScale", nullptr, &curve.curve, AnimationStateCurve::kVector3, curve.curve.GetKeyCount());
        for (FloatCurve& curve : clip->m_FloatCurves)
            place(curve.path, curve.classID, curve.attribute, curve.script.Get(), &curve.curve, AnimationStateCurve::kFloat, curve.curve.GetKeyCount());
    }
    m_ActiveCount = 0;
    m_DirtyMask &= ~uint32_t(AnimationState::kDirtyRebind);
}

void Animation::BindCurves()
{
    // Every key gets a record, and those that cannot be bound stay at the default. Skipping them
    // would shift the slots against the states' tables.
    m_BoundCurves.assign(m_BoundKeys.size(), AnimationBoundCurveRecord());
    m_AffectedTransforms.clear();
    m_TransformChangeMask = 0;
    Transform* root = GetGameObjectPtr() != nullptr ? static_cast<Transform*>(GetGameObject().GetTransform()) : nullptr;
    if (root == nullptr)
        return;
    std::vector<Transform*> marked;
    for (size_t i = 0; i < m_BoundKeys.size(); ++i)
    {
        const AnimationCurveKey& key = m_BoundKeys[i];
        // An empty path means the object that carries the component.
        Transform* transform = key.path.empty() ? root : root->FindRelativeTransformWithPath(key.path, false);
        if (transform == nullptr)
            continue;
        AnimationBoundCurveRecord bound;
        if (!BindCurve(key, *transform, bound))
            continue;
        m_BoundCurves[i] = bound;
        if (key.classID == ClassID::Transform && bound.type >= AnimationBoundCurveRecord::kLocalPosition &&
            bound.type <= AnimationBoundCurveRecord::kLocalScale)
        {
            // Transform values are written without notification, so the transforms are noted here
            // for BlendAndApply to notify later. The change mask is one union for the whole
            // component: a single rotation curve sets the rotation bit for all affected
            // transforms.
            marked.push_back(transform);
            m_TransformChangeMask |= bound.type == AnimationBoundCurveRecord::kLocalRotation   ? kRotationChanged
                                     : bound.type == AnimationBoundCurveRecord::kLocalPosition ? kPositionChanged
                                                                                               : kScaleChanged;
        }
    }
    // The top-most marked transforms, in depth-first order.
    std::vector<Transform*> stack{root};
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        // The walk does not go below a marked transform. If both "Hips" and "Hips/Leg" are
        // animated, "Hips" alone is listed and stands for its subtree.
        if (std::find(marked.begin(), marked.end(), transform) != marked.end())
        {
            m_AffectedTransforms.push_back(transform);
            continue;
        }
        // Pushed last to first, so that the first child is popped first.
        for (int c = transform->GetChildrenCount() - 1; c >= 0; --c)
            stack.push_back(&transform->GetChild(c));
    }
}

bool Animation::BindCurve(const AnimationCurveKey& key, Transform& transform, AnimationBoundCurveRecord& bound)
{
    GameObject& gameObject = transform.GetGameObject();
    Object* target = nullptr;
    // Material curves address the renderer that holds the material. For classes without a case of
    // their own, the first component of that class, or of one derived from it, is taken.
    if (key.classID == ClassID::GameObject)
        target = &gameObject;
    else if (key.classID == ClassID::Material)
        target = gameObject.QueryComponentDerived(ClassID::Renderer);
    else if (key.classID == ClassID::Transform)
        target = &transform;
    else
    {
        for (int i = 0; i < gameObject.GetComponentCount() && target == nullptr; ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component == nullptr || !Object::IsDerivedFrom(component->GetClassID(), key.classID))
                continue;
            // A script component's curve names its script.
            if (key.classID == ClassID::TrellisBehaviour && static_cast<TrellisBehaviour*>(component)->GetScript().Get() != key.script)
                continue;
            target = component;
        }
    }
    if (target == nullptr)
        return false;
    bound.target = target;
    bound.targetInstanceID = target->GetInstanceID();

    // The prefix is 11 characters long and the rest is the channel name. The channel goes above
    // the four type bits, so channel 3 adds 0x30. If the mesh has no such channel, the attribute
    // is still tried as a plain field at the end.
    if (key.classID == ClassID::SkinnedMeshRenderer && key.attribute.compare(0, 11, "blendShape.") == 0)
    {
        const Mesh* mesh = static_cast<SkinnedMeshRenderer*>(target)->GetMesh();
        const int channel = mesh != nullptr ? FindBlendShapeChannelByName(mesh->GetBlendShapes(), key.attribute.substr(11)) : -1;
        if (channel >= 0)
        {
            bound.type = AnimationBoundCurveRecord::kBlendShape | channel << 4;
            return true;
        }
    }
    if (key.classID == ClassID::GameObject && key.attribute == "m_IsActive")
    {
        bound.type = AnimationBoundCurveRecord::kGameObjectActive;
        return true;
    }
    if (key.classID == ClassID::Transform)
    {
        if (key.attribute == "m_LocalPosition")
        {
            bound.type = AnimationBoundCurveRecord::kLocalPosition;
            return true;
        }
        if (key.attribute == "m_LocalRotation")
        {
            bound.type = AnimationBoundCurveRecord::kLocalRotation;
            return true;
        }
        if (key.attribute == "m_LocalScale")
        {
            bound.type = AnimationBoundCurveRecord::kLocalScale;
            return true;
        }
    }
    if (key.classID == ClassID::Material)
    {
        // "[n]." material index, property name, optional component suffix.
        std::string rest = key.attribute;
        int index = 0;
        // For "[2]._Color.r" the index is 2 and the rest "_Color.r", which splits into property
        // "_Color" and suffix "r". Without brackets the index is 0. A bracket that is not closed
        // and followed by a dot rejects the curve.
        if (!rest.empty() && rest[0] == '[')
        {
            const size_t close = rest.find(']');
            if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != '.')
                return false;
            index = std::atoi(rest.substr(1, close - 1).c_str());
            rest = rest.substr(close + 2);
        }
        const size_t dot = rest.find('.');
        const int id = FastPropertyName::FindOrCreate(rest.substr(0, dot).c_str());
        bound.address = uintptr_t(index);
        if (dot == std::string::npos)
        {
            // Bits 0 to 3 hold the type and bits 4 to 27 the property id, hence the 24-bit mask.
            // WriteFloat unpacks them with the same shifts.
            bound.type = AnimationBoundCurveRecord::kMaterialFloat | (id & 0xFFFFFF) << 4;
            return true;
        }
        const std::string suffix = rest.substr(dot + 1);
        const char last = key.attribute.back();
        int component = -1;
        int type = AnimationBoundCurveRecord::kMaterialColor;
        // An empty suffix reaches the default case, leaves the component at -1 and is rejected
        // below.
        switch (suffix.empty() ? '\0' : suffix[0])
        {
        case 'r':
            component = suffix.size() == 1 ? 0 : -1;
            break;
        case 'x':
            component = 0;
            break;
        case 'g':
        case 'y':
            component = 1;
            break;
        case 'b':
        case 'z':
            component = 2;
            break;
        case 'a':
        case 'w':
            component = 3;
            break;
        // Scale takes components 0 and 1, offset 2 and 3. "_MainTex.offset.x" begins its suffix
        // with 'o' and ends in 'x', giving 2; "_MainTex.scale.y" gives 1.
        case 'o':
            type = AnimationBoundCurveRecord::kMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        case 's':
            type = AnimationBoundCurveRecord::kMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        default:
            break;
        }
        if (component < 0)
            return false;
        // The component is at most 3 and fills bits 28 and 29, so the sign bit of the packed value
        // stays clear.
        bound.type = type | (id & 0xFFFFFF) << 4 | component << 28;
        return true;
    }

    // A plain field found through the class's stored layout; a script
    // component's fields lie in its script object.
    AnimatedField field;
    if (key.classID == ClassID::TrellisBehaviour)
        field = FindScriptFieldByHash(*static_cast<TrellisBehaviour*>(target), kinemo::ComputeCRC32(key.attribute));
    // Fields of the script object are tried first; when none matches, the behaviour's own stored
    // fields are searched.
    if (field.kind == AnimatedField::kNone)
        field = FindAnimatedField(*target, key.attribute);
    switch (field.kind)
    {
    case AnimatedField::kFloat:
        bound.type = AnimationBoundCurveRecord::kFloatField;
        break;
    case AnimatedField::kBool:
        bound.type = AnimationBoundCurveRecord::kBoolField;
        break;
    case AnimatedField::kMaterialReference:
        bound.type = AnimationBoundCurveRecord::kMaterialReference;
        break;
    case AnimatedField::kSpriteReference:
        bound.type = AnimationBoundCurveRecord::kSpriteReference;
        break;
    default:
        return false;
    }
    bound.address = field.address;
    return true;
}

bool Animation::CollectActiveStates()
{
    AnimationState* taken[kMaxActiveStates];
    int count = 0;
    for (AnimationState* state : m_States)
    {
        if (state->GetClip() == nullptr || !state->IsEnabled() || state->GetWeight() <= kWeightEpsilon)
            continue;
        // More states than mask bits: the caller falls back to BlendGeneral, and the cached set
        // and its masks remain unchanged.
        if (count == kMaxActiveStates)
            return false;
        taken[count++] = state;
    }
    // The masks depend on which states are active and in what order, not on their weights, so a
    // running fade does not force them to be recomputed.
    if (count == m_ActiveCount && std::equal(taken, taken + count, m_ActiveStates))
        return true;
    std::copy(taken, taken + count, m_ActiveStates);
    m_ActiveCount = count;
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
        {
            const std::vector<AnimationStateCurve>* curves = taken[k]->GetCurves();
            // Bit k is set when state k has a curve in this slot. If states 0 and 2 of three have
            // one, the mask is 5.
            if (curves != nullptr && i < curves->size() && (*curves)[i].curve != nullptr)
                mask |= 1u << k;
        }
        m_BoundCurves[i].activeMask = mask;
    }
    return true;
}

namespace
{
// Weights of one property over the candidates: higher layers take up to
// their summed weight, lower layers share the rest, the result sums to 1.
void CalculateWeights(AnimationState* const* candidates, int count, const std::vector<bool>& contributes, std::vector<float>& weights)
{
    weights.assign(size_t(count), 0.0f);
    if (count == 0)
        return;
    std::vector<float> sums(size_t(count) + 1, 0.0f);
    std::vector<int> groups(size_t(count), 0);
    int group = 0;
    int previousLayer = candidates[0]->GetLayer();
    for (int k = 0; k < count; ++k)
    {
        if (contributes[size_t(k)])
        {
            if (candidates[k]->GetLayer() != previousLayer)
                ++group;
            sums[size_t(group)] += candidates[k]->GetWeight();
            groups[size_t(k)] = group;
            weights[size_t(k)] = candidates[k]->GetWeight();
        }
        previousLayer = candidates[k]->GetLayer();
    }
    std::vector<float> factors(size_t(group) + 1, 0.0f);
    float remaining = 1.0f;
    for (int j = 0; j <= group; ++j)
    {
        // A layer whose weights sum to less than 1 keeps them as they are and leaves the rest to
        // lower layers; a larger sum is scaled down to 1. If a higher layer contributes 0.25 and a
        // lower one 1.0, the factors are 1 and 0.75 and the weights 0.25 and 0.75. Two states of
        // weight 1 on one layer get 0.5 each.
        const float s = std::max(sums[size_t(j)], 1.0f);
        factors[size_t(j)] = remaining * (s > kWeightEpsilon ? 1.0f / s : 0.0f);
        // Clamped because a sum above 1 would make the share negative: with a sum of 2, 1 - 2
        // becomes 0.
        remaining = std::max(remaining - remaining * sums[size_t(j)], 0.0f);
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        weights[size_t(k)] *= factors[size_t(groups[size_t(k)])];
        total += weights[size_t(k)];
    }
    // Dividing by the total lets a lone state of weight 0.4 apply fully. A total near zero gives
    // zero weights instead of a huge quotient.
    for (float& weight : weights)
        weight = total > kWeightEpsilon ? weight / total : 0.0f;
}

// Blends one property from the curves of the given states and writes it.
class PropertyWriter
{
public:
    // The object written last has no successor to trigger its notification, so the end of the
    // blend does it.
    ~PropertyWriter() { Flush(); }

    void Write(AnimationBoundCurveRecord& bound, AnimationState* const* states, const float* weights, int count, size_t slot)
    {
        // The low four bits carry the kind of target; the bits above carry a channel, or a
        // property id and component.
        const int type = bound.type & 0xF;
        if (type == AnimationBoundCurveRecord::kUnbound)
            return;
        // Callers must pass states with a curve in this slot, because the vector and rotation
        // branches dereference it unchecked.
        auto curveOf = [&](int k) -> AnimationStateCurve& { return (*states[k]->GetCurves())[slot]; };
        if (type == AnimationBoundCurveRecord::kLocalPosition || type == AnimationBoundCurveRecord::kLocalScale)
        {
            Vector3f sum(0.0f, 0.0f, 0.0f);
            for (int k = 0; k < count; ++k)
                sum += static_cast<AnimationCurveTpl<Vector3f>*>(curveOf(k).curve)->EvaluateClamped(states[k]->GetWrappedTime()) * weights[k];
            Transform& transform = *static_cast<Transform*>(bound.target);
            if (type == AnimationBoundCurveRecord::kLocalPosition)
                transform.SetLocalPositionWithoutNotification(sum);
            else
                transform.SetLocalScaleWithoutNotification(sum);
            return;
        }
        if (type == AnimationBoundCurveRecord::kLocalRotation)
        {
            Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (int k = 0; k < count; ++k)
            {
                Quaternionf sample = static_cast<AnimationCurveTpl<Quaternionf>*>(curveOf(k).curve)->EvaluateClamped(states[k]->GetWrappedTime());
                const float dot = sample.x * sum.x + sample.y * sum.y + sample.z * sum.z + sample.w * sum.w;
                // A quaternion and its negative are the same rotation, so a sample facing away
                // from the sum is flipped. For w values of 1 and -1 at weights of 0.5, the sum
                // becomes 1; unflipped they would cancel to 0.
                const float w = dot < 0.0f ? -weights[k] : weights[k];
                sum.x += sample.x * w;
                sum.y += sample.y * w;
                sum.z += sample.z * w;
                sum.w += sample.w * w;
            }
            const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z + sum.w * sum.w);
            // Samples that nearly cancel have no usable direction, so identity is written instead
            // of dividing by almost zero.
            if (length < 0.00001f)
                sum = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            else
                sum = Quaternionf(sum.x / length, sum.y / length, sum.z / length, sum.w / length);
            static_cast<Transform*>(bound.target)->SetLocalRotationWithoutNotification(sum);
            return;
        }
        float value = 0.0f;
        for (int k = 0; k < count; ++k)
        {
            AnimationStateCurve& curve = curveOf(k);
            if (curve.kind == AnimationStateCurve::kFloat)
                value += static_cast<AnimationCurve*>(curve.curve)->Evaluate(states[k]->GetWrappedTime()) * weights[k];
        }
        WriteFloat(bound, type, value);
    }

    void Flush()
    {
        // Fields are written straight into memory, so the object learns of it through
        // AwakeAfterLoad, once per run of consecutive slots with the same target.
        if (m_LastField != nullptr)
            m_LastField->AwakeAfterLoad(kAwakeDefault);
        m_LastField = nullptr;
    }

private:
    void WriteFloat(AnimationBoundCurveRecord& bound, int type, float value)
    {
        switch (type)
        {
        case AnimationBoundCurveRecord::kFloatField:
        case AnimationBoundCurveRecord::kBoolField:
            WriteAnimatedField({type == AnimationBoundCurveRecord::kFloatField ? AnimatedField::kFloat : AnimatedField::kBool, bound.address},
                               value);
            // A new target first flushes the previous one. This happens even if the written value
            // was the same, as the result of WriteAnimatedField is not used.
            if (bound.target != m_LastField)
            {
                Flush();
                m_LastField = bound.target;
            }
            break;
        case AnimationBoundCurveRecord::kGameObjectActive:
        {
            GameObject& gameObject = *static_cast<GameObject*>(bound.target);
            // SetActive is called on a real change only, not on every blend.
            if (gameObject.IsSelfActive() != NonZero(value))
                gameObject.SetActive(NonZero(value));
            break;
        }
        case AnimationBoundCurveRecord::kMaterialFloat:
        case AnimationBoundCurveRecord::kMaterialColor:
        case AnimationBoundCurveRecord::kMaterialScaleOffset:
        {
            Renderer& renderer = *static_cast<Renderer*>(bound.target);
            const int index = int(bound.address);
            // The renderer may have fewer materials now than the curve names, as binding does not
            // check the index.
            if (index >= renderer.GetMaterialCount())
                break;
            const AnimatedRendererHooks& hooks = GetAnimatedRendererHooks();
            Velko::Material* material = hooks.materialInstance ? hooks.materialInstance(renderer, index) : nullptr;
            if (material == nullptr)
                break;
            const int id = (bound.type >> 4) & 0xFFFFFF;
            const int component = (bound.type >> 28) & 3;
            if (type == AnimationBoundCurveRecord::kMaterialFloat)
                material->SetFloat(id, value);
            else if (type == AnimationBoundCurveRecord::kMaterialColor)
                material->SetColorComponent(id, component, value);
            else
                material->SetTextureScaleOffsetComponent(id, component, value);
            break;
        }
        case AnimationBoundCurveRecord::kBlendShape:
            // The unsigned shift drops the type bits and leaves the channel packed by BindCurve.
            GetAnimatedRendererHooks().setBlendShapeWeight.CallIfFilled(*static_cast<Component*>(bound.target), uint32_t(bound.type) >> 4, value);
            break;
        default:
            break;
        }
    }

    Object* m_LastField = nullptr;
};
} // namespace

void Animation::BlendMasked()
{
    std::vector<float> weights;
    std::vector<bool> contributes(size_t(m_ActiveCount), false);
    uint32_t previousMask = 0;
    bool first = true;
    PropertyWriter writer;
    AnimationState* selected[kMaxActiveStates];
    float selectedWeights[kMaxActiveStates];
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        AnimationBoundCurveRecord& bound = m_BoundCurves[i];
        // State weights do not change between slots, so the result depends on the mask alone, and
        // a run of slots with equal masks shares one calculation.
        if (first || bound.activeMask != previousMask)
        {
            for (int k = 0; k < m_ActiveCount; ++k)
                contributes[size_t(k)] = (bound.activeMask >> k) & 1u;
            CalculateWeights(m_ActiveStates, m_ActiveCount, contributes, weights);
            previousMask = bound.activeMask;
            first = false;
        }
        if (bound.activeMask == 0)
            continue;
        int count = 0;
        for (int k = 0; k < m_ActiveCount; ++k)
        {
            if ((bound.activeMask >> k) & 1u)
            {
                // Packs the contributing states and their weights together, so Write never meets a
                // state without a curve in this slot.
                selected[count] = m_ActiveStates[k];
                selectedWeights[count++] = weights[size_t(k)];
            }
        }
        writer.Write(bound, selected, selectedWeights, count, i);
    }
}

void Animation::BlendGeneral()
{
    std::vector<float> weights;
    std::vector<bool> contributes(m_States.size(), false);
    PropertyWriter writer;
    std::vector<AnimationState*> selected;
    std::vector<float> selectedWeights;
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        for (size_t k = 0; k < m_States.size(); ++k)
        {
            AnimationState* state = m_States[k];
            const std::vector<AnimationStateCurve>* curves = state->GetCurves();
            // Repeats the tests of CollectActiveStates for each slot, since there are no masks for
            // this many states.
            contributes[k] = state->GetClip() != nullptr && state->IsEnabled() && state->GetWeight() > kWeightEpsilon && curves != nullptr &&
                             i < curves->size() && (*curves)[i].curve != nullptr;
        }
        CalculateWeights(m_States.data(), int(m_States.size()), contributes, weights);
        selected.clear();
        selectedWeights.clear();
        for (size_t k = 0; k < m_States.size(); ++k)
        {
            // Tested again after normalization, where lower layers can end up with almost nothing.
            if (contributes[k] && weights[k] > kWeightEpsilon)
            {
                selected.push_back(m_States[k]);
                selectedWeights.push_back(weights[k]);
            }
        }
        if (!selected.empty())
            writer.Write(m_BoundCurves[i], selected.data(), selectedWeights.data(), int(selected.size()), i);
    }
}

void Animation::BlendAndApply()
{
    // Validation comes first because it may request the rebind handled next. Rebinding and sorting
    // may run in either order, as each state carries its own curve table, but both must precede
    // CollectActiveStates.
    ValidateBindings();
    if (m_DirtyMask & AnimationState::kDirtyRebind)
        RebuildBindings();
    if (m_DirtyMask & AnimationState::kDirtyResort)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!CollectActiveStates())
        BlendGeneral();
    else if (m_ActiveCount > 0)
        BlendMasked();
    // The change mask says what may have changed, not what did; a component updating with physics
    // adds one more bit.
    const int mask = m_TransformChangeMask | (m_AnimatePhysics ? 16 : 0);
    // Sent after all properties are written, so receivers see the finished pose and not one that
    // is half updated.
    for (Transform* transform : m_AffectedTransforms)
        transform->SendTransformChanged(mask);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Animation)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Animation, &Animation::InitializeClass, nullptr, &Animation::CleanupClass)

namespace
{
Animation* AsAnimation(Object& component)
{
    // Other component types give null, which the provider answers with a count of 0 or by doing
    // nothing.
    return component.IsDerivedFrom<Animation>() ? static_cast<Animation*>(&component) : nullptr;
}
} // namespace

void CreateAnimationStateNetworkProvider()
{
    // Allocated by label and built with placement new, so it must be returned through
    // FreeWithLabel with the same label and not with delete.
    void* memory = AllocateWithLabelDefaultOptions(sizeof(AnimationStateNetworkProvider), kMemPhysics, false, 16, __FILE__, __LINE__);
    SetIAnimationStateNetworkProvider(new (memory) AnimationStateNetworkProvider());
}

void DestroyAnimationStateNetworkProvider()
{
    // The provider holds nothing: its memory goes back without a destructor.
    FreeWithLabel(GetIAnimationStateNetworkProvider(), kMemPhysics);
    SetIAnimationStateNetworkProvider(nullptr);
}

int AnimationStateNetworkProvider::GetNetworkAnimationStateCount(Object& component)
{
    Animation* animation = AsAnimation(component);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

void AnimationStateNetworkProvider::GetNetworkAnimationState(Object& component, uint8_t* buffer, int count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr)
        return;
    // Limited to the states that exist; records beyond them are left untouched. The buffer must
    // hold the requested number of records.
    count = std::min(count, animation->GetStateCount());
    for (int i = 0; i < count; ++i)
    {
        const AnimationState& state = *animation->GetStateAtIndex(i);
        uint8_t* record = buffer + size_t(i) * kNetworkAnimationStateSize;
        // The padding is sent too: zero it rather than leak memory.
        std::memset(record, 0, kNetworkAnimationStateSize);
        // Byte 0 is the enabled flag, bytes 4 to 7 the weight and bytes 8 to 11 the time. The
        // floats are copied in the machine's own byte order, and memcpy avoids alignment demands
        // on the buffer.
        record[0] = state.IsEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        const float time = state.GetTime();
        std::memcpy(record + 4, &weight, sizeof(float));
        std::memcpy(record + 8, &time, sizeof(float));
    }
}

void AnimationStateNetworkProvider::SetNetworkAnimationState(Object& component, const uint8_t* buffer, int count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr)
        return;
    count = std::min(count, animation->GetStateCount());
    for (int i = 0; i < count; ++i)
    {
        // Records carry no name and are matched by index, so sender and receiver need the same
        // states in the same order.
        AnimationState& state = *animation->GetStateAtIndex(i);
        const uint8_t* record = buffer + size_t(i) * kNetworkAnimationStateSize;
        float weight, time;
        std::memcpy(&weight, record + 4, sizeof(float));
        std::memcpy(&time, record + 8, sizeof(float));
        state.SetEnabled(record[0] != 0);
        state.SetWeightDirect(weight);
        state.SetTime(time);
    }
}
