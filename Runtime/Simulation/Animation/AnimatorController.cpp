/*
 * Serves a controller's constant, its clips and a cached set of clip bindings to the animators
 * using it. One kind owns the data in its allocator; the other stands on another controller and
 * forwards each query to it, swapping clips on the way back. The caching is written once in the
 * common base class, which reaches constant and clips through virtual calls, so it works for both
 * kinds. Changes travel outward through user lists, from clip to controller and from base to
 * override controller. Users keep pointers into the constant, so building and destroying notify
 * them before that memory is reset.
 */
#include "Runtime/Simulation/Animation/AnimatorController.h"

#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The relay is a static function that gets the owner back as a plain Object; it casts it and
    // makes a virtual call, so the derived class decides what a clip's message means.
    m_Dependencies.SetRelay(&RuntimeAnimatorController::RelayClipDependencyMessage);
}
RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::NotifyUsers(const MessageIdentifier& message)
{
    MessageData data;
    m_Users.SendMessage(message, data);
}

void RuntimeAnimatorController::CleanupBeforeDestroy()
{
    // The notice has to go out before the lists are cleared, while the users can still be reached.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_Users.Clear();
    Super::CleanupBeforeDestroy();
}

void RuntimeAnimatorController::RelayClipDependencyMessage(Object& owner, const MessageIdentifier& message)
{
    static_cast<RuntimeAnimatorController&>(owner).ClipDependencyMessage(message);
}

// Links this controller to the clips it uses now. Clearing first drops the links to clips it no
// longer uses, and an ID that resolves to no clip is skipped. The IDs come from a virtual call, so
// an override controller listens to its replacements.
void RuntimeAnimatorController::RegisterClipDependencies()
{
    const std::vector<int32_t> clips = CopyAnimationClips();
    m_Dependencies.Clear();
    m_Dependencies.Reserve(clips.size());
    for (int32_t id : clips)
    {
        PPtr<AnimationClip> reference;
        reference.SetInstanceID(id);
        if (AnimationClip* clip = reference)
            clip->LinkUser(m_Dependencies);
    }
}

// Gathers the clip IDs of all leaves into one array, each at its leaf's index offset plus its
// place in the leaf. A leaf with offset 2 and IDs {7, 9} grows the array to 4 and fills slots 2
// and 3; slots 0 and 1 stay kNoIndex unless another leaf fills them.
std::vector<uint32_t> RuntimeAnimatorController::LeafClipIDs(const kinemo::ControllerConstant& constant)
{
    std::vector<uint32_t> order;
    for (uint32_t m = 0; m < constant.m_StateMachineArray.size(); ++m)
        for (const kinemo::StateConstant& state : constant.m_StateMachineArray[m].m_StateConstantArray)
            for (const kinemo::LeafInfoConstant& leaves : state.LeafInfos())
            {
                // Leaves may come in any offset order, so the array only ever grows; shrinking it
                // would lose slots already filled.
                if (order.size() < leaves.m_IndexOffset + leaves.m_IDArray.size())
                    order.resize(leaves.m_IndexOffset + leaves.m_IDArray.size(), kinemo::kNoIndex);
                for (uint32_t k = 0; k < leaves.m_IDArray.size(); ++k)
                    order[leaves.m_IndexOffset + k] = leaves.m_IDArray[k];
            }
    return order;
}

// Tells whether the cached set still fits by comparing each clip's stamp with the clip that its ID
// yields now. A missing clip compares as ID 0, null and count 0, so one that has since appeared,
// gone, been swapped or been modified makes the set stale.
bool RuntimeAnimatorController::ClipBindingSetIsCurrent(const kinemo::ControllerConstant* constant, const std::vector<uint32_t>& clipIDs) const
{
    // The size test also keeps the stamp index below in range.
    if (m_ClipBindingSet == nullptr || m_ClipBindingSet->constant != constant || m_ClipBindingSet->clips.size() != clipIDs.size())
        return false;
    for (size_t i = 0; i < clipIDs.size(); ++i)
    {
        const AnimationClip* clip = GetClipForID(clipIDs[i]);
        const SharedClipBindingSet::ClipStamp& stamp = m_ClipBindingSet->clips[i];
        if ((clip != nullptr ? clip->GetInstanceID() : 0) != stamp.instanceID ||
            (clip != nullptr ? static_cast<const void*>(clip->GetMuscleClip()) : nullptr) != stamp.muscleClip ||
            (clip != nullptr ? clip->GetModificationCount() : 0) != stamp.modifications)
            return false;
    }
    return true;
}

// Returns the cached set while its stamps match, else builds a new one. A rebuild makes a new
// shared object instead of changing the old one, so whoever still holds the old set keeps it
// intact.
std::shared_ptr<const SharedClipBindingSet> RuntimeAnimatorController::GetClipBindingSet()
{
    const kinemo::ControllerConstant* constant = GetControllerConstant();
    if (constant == nullptr)
    {
        m_ClipBindingSet.reset();
        return nullptr;
    }
    const std::vector<uint32_t> clipIDs = LeafClipIDs(*constant);
    if (ClipBindingSetIsCurrent(constant, clipIDs))
        return m_ClipBindingSet;
    RegisterClipDependencies();
    auto shared = std::make_shared<SharedClipBindingSet>(GetBindingsAllocator());
    std::vector<ClipBindingSetClip> clips(clipIDs.size());
    shared->clips.resize(clipIDs.size());
    for (size_t i = 0; i < clipIDs.size(); ++i)
    {
        // A clip that does not resolve keeps its slot, so clips and stamps stay in step with the
        // IDs.
        AnimationClip* clip = GetClipForID(clipIDs[i]);
        clips[i] = {PPtr<AnimationClip>(clip), clipIDs[i]};
        if (clip != nullptr)
            shared->clips[i] = {clip->GetInstanceID(), clip->GetMuscleClip(), clip->GetModificationCount()};
    }
    shared->constant = constant;
    // The set is built from the allocator of the shared object that holds it, so the two belong
    // together.
    shared->set = BuildClipBindingSet(constant, clips, shared->GetAllocator());
    m_ClipBindingSet = shared;
    return m_ClipBindingSet;
}

AnimatorController::AnimatorController(MemLabelIdentifier label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}
AnimatorController::~AnimatorController() = default;

void AnimatorController::Build(const kinemo::ControllerDescription& description, const std::vector<AnimationClip*>& clips)
{
    // The animators hold pointers into the old constant.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_Allocator.Reset();
    m_Controller = kinemo::BuildControllerConstant(description, m_Allocator, nullptr);
    // Read straight after the build and with the allocator just reset, so the used size is that of
    // the constant alone.
    m_ControllerSize = uint32_t(m_Allocator.GetUsedSize());
    // The order given is kept, nulls and duplicates included, because a clip ID is an index into
    // this array.
    m_AnimationClips.clear();
    for (AnimationClip* clip : clips)
        m_AnimationClips.push_back(clip);
}

// Copies the stored instance IDs without resolving a clip.
std::vector<int32_t> AnimatorController::CopyAnimationClips() const
{
    std::vector<int32_t> clips;
    clips.reserve(m_AnimationClips.size());
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip.GetInstanceID());
    return clips;
}

// Only the users are told here. Whether the bindings need rebuilding is settled by the stamps when
// the set is next asked for.
void AnimatorController::ClipDependencyMessage(const MessageIdentifier& message)
{
    if (message.messageID == kOnDidModifyMotion.messageID)
        NotifyUsers(kOnDidModifyAnimatorController);
}

// The animators let go first: they hold pointers into the constant.
void AnimatorController::CleanupBeforeDestroy()
{
    NotifyUsers(kOnDidModifyAnimatorController);
    ClearData();
    Super::CleanupBeforeDestroy();
}

void AnimatorController::ClearData()
{
    // The set goes first, since it refers to the constant that the allocator reset below takes
    // away.
    DropClipBindingSet();
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
    // Swapping with an empty vector gives the storage back, which clear() would not promise.
    std::vector<PPtr<AnimationClip>>().swap(m_AnimationClips);
    std::vector<PPtr<Object>>().swap(m_StateMachineBehaviours);
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear();
    std::vector<uint32_t>().swap(m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices);
    // The same answer an override controller gives when it has no base.
    m_MultiThreadedStateMachine = true;
}

// A set that already exists is left alone here; GetClipBindingSet checks it on the next request.
void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers(kOnDidModifyAnimatorController);
    // The clip dependencies and the clips' bindings, once: animators bind to
    // them from here on.
    if (m_Controller != nullptr && !HasClipBindingSet())
        GetClipBindingSet();
}

// Sets both value tables, so code reading the constant finds empty tables instead of null ones.
kinemo::ControllerConstant* AnimatorController::MakeEmptyConstant()
{
    kinemo::ControllerConstant* constant = m_Allocator.Construct<kinemo::ControllerConstant>();
    constant->m_Values.Set(m_Allocator.Construct<kinemo::ValueArrayConstant>());
    constant->m_DefaultValues.Set(m_Allocator.Construct<kinemo::ValueArray>());
    return constant;
}

// Replaces an unusable constant with an empty one. After a read error the constant is not
// validated at all and the preset text is reported; otherwise validation supplies the reason.
// Without a constant nothing happens.
void AnimatorController::DropCorruptConstant(bool readError)
{
    std::string error = "the data ends inside it";
    if (m_Controller == nullptr || (!readError && kinemo::ValidateControllerConstant(*m_Controller, error)))
        return;
    const std::string message =
        std::string("The animator controller '") + GetName() + "' holds a corrupt constant: " + error + ". It is read as an empty controller.";
    ErrorStringObject(message.c_str(), GetInstanceID());
    // The message is complete by now, so nothing below needs the old constant.
    m_Allocator.Reset();
    m_ControllerSize = 0;
    m_Controller = MakeEmptyConstant();
}

std::string AnimatorController::StringFromID(uint32_t id) const
{
    auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : std::string();
}

// The ID is a position in the clip array: with two clips, 0 and 1 resolve and 2 gives null.
AnimationClip* AnimatorController::GetClipForID(uint32_t clipID) const
{
    return clipID < m_AnimationClips.size() ? static_cast<AnimationClip*>(m_AnimationClips[clipID]) : nullptr;
}

std::vector<AnimationClip*> AnimatorController::GetAnimationClips() const
{
    std::vector<AnimationClip*> clips;
    for (const PPtr<AnimationClip>& clip : m_AnimationClips)
        clips.push_back(clip);
    return clips;
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelIdentifier label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_BindingsAllocator(label)
{
    m_BaseLink.SetRelay(&AnimatorOverrideController::RelayBaseMessage);
}
AnimatorOverrideController::~AnimatorOverrideController() = default;

namespace
{
// Override controllers may stand on one another; a stored loop of them is
// cut instead of followed until the stack runs out.
thread_local int t_ForwardDepth = 0;
// Each forwarding method raises the depth before it asks for its base, so the outermost call sees
// 1. The call at depth 63 still gets its base; the one at 64 gets null and answers as if it had
// none.
const int kMaxForwardDepth = 64;

// Counts one level of forwarding for as long as it lives, early returns included. A copy would
// lower the depth twice for one raise, so copying is deleted.
struct ForwardScope
{
    ForwardScope() { ++t_ForwardDepth; }
    ~ForwardScope() { --t_ForwardDepth; }
    ForwardScope(const ForwardScope&) = delete;
    ForwardScope& operator=(const ForwardScope&) = delete;
};
} // namespace

// A controller standing on itself is cut at once, a longer loop by the depth limit. Callers must
// handle null, and a forwarding caller must open its ForwardScope first or the depth would not
// grow.
RuntimeAnimatorController* AnimatorOverrideController::Base() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller != this && t_ForwardDepth < kMaxForwardDepth ? controller : nullptr;
}

const kinemo::ControllerConstant* AnimatorOverrideController::GetControllerConstant() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->GetControllerConstant() : nullptr;
}

// The first pair naming the clip decides; an override that does not resolve
// leaves the original.
AnimationClip* AnimatorOverrideController::Replace(AnimationClip* clip) const
{
    if (clip == nullptr)
        return nullptr;
    for (const AnimationClipOverride& entry : m_Clips)
    {
        if (entry.m_OriginalClip.GetInstanceID() != clip->GetInstanceID())
            continue;
        AnimationClip* replacement = entry.m_OverrideClip;
        return replacement != nullptr ? replacement : clip;
    }
    return clip;
}

// The base answers first and this controller's pairs apply to its answer. If the base turns clip A
// into B, a pair for B matches here and a pair for A does not.
AnimationClip* AnimatorOverrideController::GetClipForID(uint32_t clipID) const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? Replace(controller->GetClipForID(clipID)) : nullptr;
}

std::vector<AnimationClip*> AnimatorOverrideController::GetBaseClips() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->GetAnimationClips() : std::vector<AnimationClip*>();
}

// Keeps the length and order of the base's list; null entries stay null.
std::vector<AnimationClip*> AnimatorOverrideController::GetAnimationClips() const
{
    std::vector<AnimationClip*> clips = GetBaseClips();
    for (AnimationClip*& clip : clips)
        clip = Replace(clip);
    return clips;
}

const std::vector<PPtr<Object>>* AnimatorOverrideController::GetStateMachineBehaviours() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->GetStateMachineBehaviours() : nullptr;
}

const StateMachineBehaviourVectorDescription* AnimatorOverrideController::GetStateMachineBehaviourDescription() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->GetStateMachineBehaviourDescription() : nullptr;
}

bool AnimatorOverrideController::IsMultiThreadedStateMachine() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller == nullptr || controller->IsMultiThreadedStateMachine();
}

std::string AnimatorOverrideController::NameFromHash(uint32_t id) const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->NameFromHash(id) : std::string();
}

void AnimatorOverrideController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The link to the former base is dropped before the present one is joined, so messages arrive
    // from one base only.
    m_BaseLink.Clear();
    if (RuntimeAnimatorController* base = Base())
        base->GetUsers().AddUserList(m_BaseLink);
    NotifyUsers(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::CleanupBeforeDestroy()
{
    // Leaves the base's user list first, so no message from it reaches an object being torn down.
    m_BaseLink.Clear();
    Super::CleanupBeforeDestroy();
}

// Passes a base's change on to this controller's own users. The flag stops a loop of override
// controllers: a notice that comes back while this one is still sending ends here.
void AnimatorOverrideController::RelayBaseMessage(Object& owner, const MessageIdentifier& message)
{
    AnimatorOverrideController& controller = static_cast<AnimatorOverrideController&>(owner);
    if (message.messageID != kOnDidModifyAnimatorController.messageID || controller.m_Relaying)
        return;
    controller.m_Relaying = true;
    // The cache is released before the users hear of the change, so one that asks for bindings
    // during the notice does not get the old ones.
    controller.ReleaseBindingsCache();
    controller.NotifyUsers(kOnDidModifyAnimatorController);
    controller.m_Relaying = false;
}

void AnimatorOverrideController::ClipDependencyMessage(const MessageIdentifier& message)
{
    if (message.messageID == kOnDidModifyMotion.messageID)
        ReleaseBindingsCache();
}

Object* AnimatorOverrideController::ForwardedQuery(int32_t first, int32_t second) const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    return controller != nullptr ? controller->ForwardedQuery(first, second) : nullptr;
}

// Compares IDs only, so neither the originals nor the replacements have to resolve.
std::vector<int32_t> AnimatorOverrideController::CopyAnimationClips() const
{
    ForwardScope scope;
    RuntimeAnimatorController* controller = Base();
    std::vector<int32_t> clips = controller != nullptr ? controller->CopyAnimationClips() : std::vector<int32_t>();
    for (int32_t& clip : clips)
        for (const AnimationClipOverride& entry : m_Clips)
            if (entry.m_OriginalClip.GetInstanceID() == clip)
            {
                clip = entry.m_OverrideClip.GetInstanceID();
                // The ID has just been overwritten, so going on would test the replacement against
                // later pairs: with A to B followed by B to C, A would end as C instead of B.
                break;
            }
    return clips;
}

std::shared_ptr<const SharedClipBindingSet> AnimatorOverrideController::GetClipBindingSet()
{
    // Without a constant the call also clears the override pairs, so asking for the set can change
    // this controller.
    if (GetControllerConstant() == nullptr)
        return BuildBindingsCache();
    return RuntimeAnimatorController::GetClipBindingSet();
}

std::shared_ptr<const SharedClipBindingSet> AnimatorOverrideController::BuildBindingsCache()
{
    ReleaseBindingsCache();
    if (GetControllerConstant() != nullptr)
        return RuntimeAnimatorController::GetClipBindingSet();
    // Without a base there is nothing to override.
    std::vector<AnimationClipOverride>().swap(m_Clips);
    return nullptr;
}

// Keeps one pair per original by updating the pair found. A null replacement leaves the pair in
// place, and Replace then falls back to the original. The cached set is not touched here: the next
// request finds another clip's stamp and rebuilds.
void AnimatorOverrideController::SetOverride(AnimationClip& original, AnimationClip* replacement)
{
    NotifyUsers(kOnDidModifyAnimatorController);
    for (AnimationClipOverride& entry : m_Clips)
    {
        if (static_cast<AnimationClip*>(entry.m_OriginalClip) == &original)
        {
            entry.m_OverrideClip = replacement;
            return;
        }
    }
    m_Clips.push_back({&original, replacement});
}

VELKO_IMPLEMENT_ABSTRACT_CLASS(RuntimeAnimatorController)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)
VELKO_IMPLEMENT_CLASS(AnimatorController)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)
VELKO_IMPLEMENT_CLASS(AnimatorOverrideController)
