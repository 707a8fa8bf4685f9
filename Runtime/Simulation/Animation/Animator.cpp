/*
 * Steps animators in two passes: the first binds and evaluates them and runs their callbacks, the
 * second solves humanoid poses and writes results to transforms and fields. Evaluation and most
 * transform writes run as jobs on each animator's own data set, while script calls stay on the
 * main thread. Rebind builds that data set on demand and ClearBindings tears it down; a null m_Set
 * means the animator is not bound to a controller. Since a callback may unbind the animator, the
 * stepping code tests m_Set again after callbacks. Parameter and state requests are stored in the
 * same data set for a later evaluation.
 */
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/KinemoAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Runtime/Simulation/Animation/AnimatorManager.h"
#include "Runtime/Simulation/Animation/AvatarPoseSkinning.h"
#include "Runtime/Simulation/Animation/CullingRenderers.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Simulation/Animation/kinemo/RootMotion.h"
#include "Runtime/Objects/BaseClasses/CloneObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/RootMotion.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Jobs/JobQueue.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Hooks/PlayerLoopHooks.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

using namespace kinemo;

Animator::Animator(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Animator::~Animator()
{
    // The renderers hold this animator's address as callback data, so they are detached before the
    // object goes; one that lives longer would otherwise call into freed memory.
    ReleaseCullingRenderers();
    // Objects are not destroyed from a destructor; a deactivation destroyed
    // the clones before.
    m_Behaviours.clear();
    m_BehaviourOwned.clear();
    // ClearBindings ends in DestroyBehaviours. With both lists already emptied above, that call
    // finds no clone to destroy, so these steps must stay in this order.
    ClearBindings();
}

namespace
{
// A renderer added beside the animator joins the culling list.
void AnimatorDidAddComponent(Component* receiver, int, MessageData& data)
{
    Component* added = data.GetPointer<Component>();
    // The list is rebuilt instead of extended: InitializeCulling releases the old entries first,
    // so a renderer that is already attached is not attached a second time.
    if (added != nullptr && added->IsDerivedFrom<Renderer>())
        static_cast<Animator*>(receiver)->InitializeCulling();
}
} // namespace

// Only drops the bindings. EnsureInitialized binds again at the next use, so several changes in a
// row cost one new binding.
void Animator::AvatarDidModify(Component* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// BindController links each distinct clip of the controller to this animator, so a changed clip
// unbinds it and the values bound from the old clip data are not used again.
void Animator::MotionDidModify(Component* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

// The int of the message is the mask of changed parts, which HandleTransformChanged tests bit by
// bit.
void Animator::TransformDidChange(Component* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->HandleTransformChanged(data.GetInt());
}

// Since LinkControllers registers with the whole override chain, a change to an overridden
// controller unbinds this animator too, not just a change to the one assigned to it.
void Animator::ControllerDidModify(Component* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearBindings();
}

void Animator::LinkControllers()
{
    // Old links go first, so a repeated call does not register twice. For an override A over B
    // over C the walk links A, B and C; if C led back to B, the search would find B in the list
    // and stop with those three.
    m_ControllerUsers.Clear();
    // Each controller of an override chain once; a loop ends where it closes.
    std::vector<const RuntimeAnimatorController*> linked;
    // The size test is a second bound beside the search for repeats: at most 64 controllers are
    // linked, however long the chain is.
    for (RuntimeAnimatorController* controller = m_Controller; controller != nullptr && linked.size() < 64;
         controller = controller->GetOverriddenController())
    {
        if (std::find(linked.begin(), linked.end(), controller) != linked.end())
            break;
        linked.push_back(controller);
        controller->GetUsers().AddUserList(m_ControllerUsers);
    }
}

void Animator::InitializeClass()
{
    RegisterMessageHandler(ClassID::Animator, kOnDidAddComponent, &AnimatorDidAddComponent, ClassID::Component);
    RegisterMessageHandler(ClassID::Animator, kOnDidModifyAvatar, &Animator::AvatarDidModify, 0);
    RegisterMessageHandler(ClassID::Animator, kOnDidModifyMotion, &Animator::MotionDidModify, 0);
    RegisterMessageHandler(ClassID::Animator, kOnDidModifyAnimatorController, &Animator::ControllerDidModify, 0);
    // TransformDidChange reads its argument with GetInt, so this handler is registered with the
    // int parameter kind, unlike those above that ignore their data.
    RegisterMessageHandler(ClassID::Animator, kOnTransformChanged, &Animator::TransformDidChange, kMessageParameterInt);
    InitializeAnimatorManager();
    GetAnimationHashTable();
}

void Animator::CleanupClass()
{
    CleanupAnimatorManager();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    // Set directly and not through SetUpdateMode, so the manager's lists are not touched here;
    // AwakeAfterLoad is where the mode is compared with the list the animator stands in.
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Listed under another update mode than its own (loaded over): out of both.
    AnimatorManager* manager = GetAnimatorManager();
    // The manager keeps two lists, each with its own index in the animator, where -1 means not
    // listed. An animator loaded with kUpdateAnimatePhysics while m_ManagerIndex is 5 is taken out
    // here, and UpdateManagerMembership below enters it again under its new mode.
    const bool fixed = m_UpdateMode == kUpdateAnimatePhysics;
    if (manager != nullptr && (fixed ? m_ManagerIndex != -1 : m_FixedManagerIndex != -1))
        manager->RemoveAnimator(*this);
    // Bound to what it was loaded with, its renderers followed (an inactive
    // one binds when it first plays).
    Rebind();
    UpdateManagerMembership();
}

// Brings the list in line with what the animator needs now. It does nothing when both already
// agree, so it can be called after any change to the controller, the mode or the active state.
void Animator::UpdateManagerMembership()
{
    AnimatorManager* manager = GetAnimatorManager();
    if (manager == nullptr)
        return;
    // An animator without a controller has nothing to step and stays out of the lists, even while
    // it is active.
    const bool wanted = HasController() && IsAddedToManager();
    if (IsListed() && !wanted)
        manager->RemoveAnimator(*this);
    else if (!IsListed() && wanted)
        manager->AddAnimator(*this);
}

void Animator::SetUpdateMode(int32_t mode)
{
    if (mode == m_UpdateMode)
        return;
    // The removal comes before the new mode is stored, because the mode decides which list the
    // animator belongs to; UpdateManagerMembership then adds it under the new mode if it is still
    // wanted.
    AnimatorManager* manager = GetAnimatorManager();
    if (manager != nullptr)
        manager->RemoveAnimator(*this);
    m_UpdateMode = mode;
    UpdateManagerMembership();
}

// Unloading hands a batch to the deleter thread after this: the links into
// the renderers' events and the avatar's users, which may stay, go here on
// the main thread.
void Animator::CleanupBeforeDestroy()
{
    // Skin jobs may still be reading the skeleton pose of this animator, so they are waited for
    // before its records are released.
    SyncSkinMatrixFence();
    ReleaseCullingRenderers();
    // The bound objects' callbacks name the binding records: taken back
    // here, on the main thread.
    ReleaseBindingRecords();
    m_AvatarUser.Clear();
    m_ClipUsers.Clear();
    m_ControllerUsers.Clear();
    Super::CleanupBeforeDestroy();
}

// An inactive animator keeps no bindings, behaviour clones or renderer callbacks. Rebind refuses
// to build them again until the game object is active in the hierarchy.
void Animator::Deactivate(DeactivateOperation operation)
{
    ClearBindings();
    ReleaseCullingRenderers();
    Super::Deactivate(operation);
}

void Animator::InitializeCulling()
{
    // Releasing first lets this be called at any time, as after a new binding or an added
    // renderer, without attaching one renderer twice.
    ReleaseCullingRenderers();
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return;
    // In this mode no renderer is watched and m_Visible simply stays true, so the visibility tests
    // elsewhere need no special case for a missing list.
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    AttachCullingRenderers(*static_cast<Transform*>(GetGameObject().GetTransform()), &Animator::OnCullingRendererEvent, this, m_CullingRenderers);
    // The events report changes from here on, so the starting value has to be read from the
    // renderers themselves.
    m_Visible = AnyCullingRendererVisible();
}

void Animator::CatchUpOnBecomingVisible()
{
    // A culled animator coming into view is brought up to date at once with
    // the frame's step: all of it when it was skipped whole, else its writes.
    TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Nothing is caught up when the world is not playing or the frame has no time step.
    // EnsureInitialized stands last because it may build the whole binding, which the cheaper
    // tests can spare.
    if (m_CullingMode == kCullAlwaysAnimate || !IsWorldPlaying() || delta == 0.0f || !IsListed() || !EnsureInitialized())
        return;
    AvatarMemory& memory = *m_Set->m_AvatarMemory;
    // Read before m_FirstEval is set on the next line; the other way round this would be true in
    // every culling mode. An animator that was culled only for its writes has done its first pass
    // this frame, so it needs just the second one.
    const bool fullyCulled = m_CullingMode == kCullCompletely || memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    Animator* self = this;
    // A batch of one is exempt from the listed test in UpdateAnimators, and m_Visible is already
    // true here, so the second pass does not cull the animator again.
    UpdateAnimators(&self, 1, fullyCulled ? kFirstPass | kSecondPass : kSecondPass, delta, 0.0f);
}

void Animator::ReleaseCullingRenderers()
{
    // The function and the user data must be the same pair that InitializeCulling passed when it
    // attached the renderers.
    DetachCullingRenderers(m_CullingRenderers, &Animator::OnCullingRendererEvent, this);
}

bool Animator::AnyCullingRendererVisible() const
{
    // The leading :: reaches the free function, which the member of the same name hides inside
    // this class.
    return ::AnyCullingRendererVisible(m_CullingRenderers);
}

void Animator::OnCullingRendererEvent(void* userData, Object* sender, int eventCode)
{
    Animator& animator = *static_cast<Animator*>(userData);
    if (eventCode == kObjectBecameVisible)
    {
        // Only the change from invisible to visible triggers the catch-up. If three renderers come
        // into view one after another, the first one brings the animator up to date and the other
        // two find wasVisible true. The flag is set before the call because WillWrite tests it.
        const bool wasVisible = animator.m_Visible;
        animator.m_Visible = true;
        if (!wasVisible)
            animator.CatchUpOnBecomingVisible();
    }
    else if (eventCode == kObjectBecameInvisible)
        animator.m_Visible = animator.AnyCullingRendererVisible();
    else if (eventCode == kObjectWillBeDestroyed)
    {
        // The dying renderer leaves the list before visibility is worked out again, so it is not
        // asked for its state and does not keep the animator visible.
        ForgetCullingRenderer(animator.m_CullingRenderers, sender);
        animator.m_Visible = animator.m_CullingMode == kCullAlwaysAnimate || animator.AnyCullingRendererVisible();
    }
}

void Animator::AddToManager()
{
    // The IsListed test keeps an animator from being entered twice and so stepped twice a frame.
    if (AnimatorManager* manager = GetAnimatorManager(); manager != nullptr && !IsListed())
        manager->AddAnimator(*this);
}

void Animator::RemoveFromManager()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        manager->RemoveAnimator(*this);
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    // The old records are released while m_Controller still names the controller they came from.
    // The new one is not bound here; that happens when the animator is next stepped or queried.
    ClearBindings();
    m_Controller = controller;
    UpdateManagerMembership();
}

void Animator::ClearBindings()
{
    // Skinned meshes that took their bones from this animator drop their
    // mapping to the skeleton.
    InvokeEvent(kObjectAnimatorBindingsCleared);
    // The wait must come before the skeleton pose is emptied further down, since skin jobs may
    // still read it.
    SyncSkinMatrixFence();
    ReleaseBindingRecords();
    // The clips' bindings belong to the controller's set.
    m_ClipUsers.Clear();
    m_ControllerUsers.Clear();
    // The shared clip set is given up only after the generic bindings built from it have been
    // released or set aside.
    m_ClipBindingSet.reset();
    // Only a default constant created by Rebind is destroyed here. A constant that came from an
    // Avatar belongs to that asset and is merely forgotten.
    if (m_OwnsDefaultAvatarConstant)
        DestroyAvatarConstant(const_cast<AvatarConstant*>(m_AvatarConstant), m_Allocator);
    m_OwnsDefaultAvatarConstant = false;
    m_AvatarConstant = nullptr;
    m_ControllerConstant = nullptr;
    // The cached root depends on the avatar's skeleton, so it is searched for again at the next
    // binding.
    m_AvatarRoot = nullptr;
    m_AvatarRootID = 0;
    m_SkeletonPose.clear();
    m_SkeletonPoseReady = false;
    // These are plain pointers to transforms, so none may be left over from an old binding.
    m_DeferredStores.clear();
    m_AvatarUser.Clear();
    // Destroying the clones comes last: script code that runs because of it finds an animator that
    // is fully unbound, with m_Set null.
    DestroyBehaviours();
}

void Animator::ReleaseBindingRecords()
{
    // The data set first: its controller side reads the bound values record.
    if (m_WritingFields && m_RetiredSet == nullptr)
    {
        // WriteBack is in the middle of reading these two records, so they are set aside and it
        // frees them when it is done. Only the first pair is kept this way: if a handler rebinds
        // and unbinds again during the same write, the later records are freed at once, as the
        // running write does not read them.
        m_RetiredSet = m_AvatarSet;
        m_RetiredGenericBindings = m_GenericBindings;
    }
    else
    {
        DestroyAvatarDataSet(m_AvatarSet, m_SetAllocator);
        ReleaseGenericBindings(m_GenericBindings, m_Allocator);
    }
    // m_Set is either null or the same object as m_AvatarSet, so the set is destroyed once and
    // both pointers are cleared together.
    m_AvatarSet = nullptr;
    m_Set = nullptr;
    ReleaseAvatarBindings(m_AvatarBindings, m_Allocator);
    m_GenericBindings = nullptr;
    m_AvatarBindings = nullptr;
    DestroySkeletonPose(m_GlobalPose, m_Allocator);
    m_GlobalPose = nullptr;
    // Without this flag WillWrite is false, so a new binding writes nothing until its own first
    // pass has finished.
    m_HasOutput = false;
}

// Folds a missing avatar, a missing constant and an empty skeleton into one null result. A
// skeleton that is returned has at least one node, which WriteOptimizedPose relies on when it
// overwrites node 0.
const kinemo::Skeleton* Animator::AvatarSkeleton() const
{
    const Avatar* avatar = m_Avatar;
    const AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull() || constant->m_AvatarSkeleton->m_Count == 0)
        return nullptr;
    return constant->m_AvatarSkeleton.Get();
}

Transform* Animator::GetAvatarRoot()
{
    // The pointer is compared, not followed: looking the instance ID up shows whether the cached
    // transform still lives. If it was destroyed, the lookup no longer gives the same address and
    // the search runs again.
    if (m_AvatarRoot != nullptr && Object::IDToPointer(m_AvatarRootID) == m_AvatarRoot)
        return m_AvatarRoot;
    m_AvatarRoot = nullptr;
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Transform& own = *static_cast<Transform*>(GetGameObject().GetTransform());
    // The animator's own transform is the answer when there is no skeleton or when the search
    // finds no better root, so past this point the result is not null.
    m_AvatarRoot = &own;
    if (const Skeleton* skeleton = AvatarSkeleton())
    {
        const AvatarConstant& constant = *static_cast<const Avatar*>(m_Avatar)->GetAvatarConstant();
        // The names are used only when there is at least one for each node. With 40 names for a
        // skeleton of 50 nodes null is passed, since reading by node index would run past the
        // array.
        const uint32_t* names = constant.m_SkeletonNameIDCount >= skeleton->m_Count ? constant.m_SkeletonNameIDArray.Get() : nullptr;
        if (Transform* found = FindAvatarRoot(*skeleton, names, own, m_HasTransformHierarchy))
            m_AvatarRoot = found;
    }
    m_AvatarRootID = m_AvatarRoot->GetInstanceID();
    return m_AvatarRoot;
}

// Null until WriteOptimizedPose has filled the pose for the current binding, so a caller can tell
// a missing pose from an empty one.
const std::vector<kinemo::xform>* Animator::GetSkeletonPoseOutput() const
{
    return m_SkeletonPoseReady ? &m_SkeletonPose : nullptr;
}

// ClearBindings waits here before it empties the skeleton pose, and UpdateAnimators waits before
// it prepares each animator's first pass.
void Animator::SyncSkinMatrixFence()
{
    if (!m_SkinMatrixFence.IsEmpty())
        SyncFence(m_SkinMatrixFence);
}

// Builds the pose of an animator without bone transforms: local values first, then the root
// replaced by its world placement, then the walk from local to global. It reads the world
// placement of the root transform, which is why RunWritePass keeps it on the main thread.
void Animator::WriteOptimizedPose()
{
    const Skeleton* skeleton = AvatarSkeleton();
    Transform* root = GetAvatarRoot();
    // Any missing part ends the call before m_SkeletonPoseReady is set, so a pose from an earlier
    // write stays in place.
    if (skeleton == nullptr || root == nullptr || m_GlobalPose == nullptr || m_Set == nullptr || m_Set->m_Output->m_SkeletonPose == nullptr)
        return;
    const AvatarConstant& avatar = *m_AvatarConstant;
    // The human passes wrote the local pose; otherwise it is the avatar's
    // pose with the evaluated values on the nodes they animate.
    SkeletonPose& local = *m_Set->m_Output->m_SkeletonPose;
    if (!avatar.IsHuman())
    {
        if (!avatar.m_AvatarSkeletonPose.IsNull())
            CopySkeletonPose(*avatar.m_AvatarSkeletonPose, local);
        // The avatar's own pose is copied first and the animated values go over it. Nodes without
        // animation keep the avatar's pose; the reverse order would wipe the animation out.
        WriteNodeValues(*m_GenericBindings, *m_Set->m_Output->m_DynamicValues, local);
    }
    // The root node stands where the avatar root is in the world.
    const Vector3f p = root->GetPosition();
    const Quaternionf q = root->GetRotation();
    const Vector3f s = root->GetWorldScaleLossy();
    // Node 0 takes world values, so the result is in world space. With the root at (10, 0, 0) and
    // a child at local (0, 1, 0), without rotation and at scale 1, the child ends up at (10, 1,
    // 0).
    local.m_X[0].t = float4(p.x, p.y, p.z, 0.0f);
    local.m_X[0].q = float4(q.x, q.y, q.z, q.w);
    local.m_X[0].s = float4(s.x, s.y, s.z, 1.0f);
    SkeletonPoseLocalToGlobal(*skeleton, local, *m_GlobalPose);
    // The renderers get a copy, so m_GlobalPose remains free for the animator's own later steps
    // such as WriteExposedTransforms.
    m_SkeletonPose.assign(m_GlobalPose->m_X.Get(), m_GlobalPose->m_X.Get() + m_GlobalPose->m_Count);
    m_SkeletonPoseReady = true;
    m_Set->m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

bool Animator::ResolveSkeletonNodes(const uint32_t* hashes, int count, uint16_t* out)
{
    // With bone transforms the renderer skins from them, not from the pose.
    if (m_HasTransformHierarchy)
        return false;
    const AvatarConstant* avatar = GetAvatarConstantEnsured();
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    // The avatar constant can be the default one that Rebind makes when no avatar is set, so
    // m_Avatar may be null here and its name and ID need their own tests.
    Avatar* named = m_Avatar;
    return BoneIndicesFromHashes(avatar, named != nullptr ? named->GetName() : nullptr, named != nullptr ? named->GetInstanceID() : 0, hashes,
                                 uint32_t(std::max(count, 0)), out);
}

const StateMachineBehaviourVectorDescription* Animator::GetBehaviourVectorDescription() const
{
    const RuntimeAnimatorController* controller = m_Controller;
    return controller != nullptr ? controller->GetStateMachineBehaviourDescription() : nullptr;
}

// The common entry for lazy binding. Rebind may give up, for example on an inactive object or
// without a controller, so the state is tested again and callers must respect a false result.
bool Animator::EnsureInitialized()
{
    if (!IsInitialized())
        Rebind();
    return IsInitialized();
}

// Needs just the avatar half of the binding, which exists even without a controller. When Rebind
// gives up because the object is inactive, the avatar's own constant is returned instead, and that
// may be null.
const kinemo::AvatarConstant* Animator::GetAvatarConstantEnsured()
{
    if (m_AvatarSet == nullptr)
        Rebind();
    if (m_AvatarSet != nullptr)
        return m_AvatarConstant;
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
}

void Animator::HandleTransformChanged(int mask)
{
    // Before the avatar data set exists there is no record to update. Rebind calls this with all
    // three bits once it has created the set, so no change is lost.
    if (m_AvatarSet == nullptr)
        return;
    const Transform& transform = *static_cast<Transform*>(GetGameObject().GetTransform());
    xform& avatar = m_AvatarSet->m_AvatarMemory->m_AvatarX;
    // Each bit is tested on its own, so a mask with only position and rotation leaves the recorded
    // scale as it was.
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f p = transform.GetPosition();
        avatar.t = float4(p.x, p.y, p.z, 0.0f);
    }
    if ((mask & kRotationChanged) != 0)
    {
        const Quaternionf q = transform.GetRotation();
        avatar.q = float4(q.x, q.y, q.z, q.w);
    }
    if ((mask & kScaleChanged) != 0)
    {
        const Vector3f sc = transform.GetWorldScaleLossy();
        avatar.s = float4(sc.x, sc.y, sc.z, 1.0f);
    }
}

// Builds the binding in two halves. The avatar half comes first and needs no controller;
// BindController adds the second half and sets m_Set only when it succeeds.
void Animator::Rebind()
{
    // An inactive or detached animator returns before anything is cleared, so a failed attempt
    // changes nothing.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ClearBindings();

    // The avatar's side: its constant (a default one without an avatar), the
    // transform its skeleton's root stands at, which both bindings bind
    // from, and the records that follow it between evaluations.
    Avatar* avatarObject = m_Avatar;
    m_AvatarConstant = avatarObject != nullptr ? avatarObject->GetAvatarConstant() : nullptr;
    // The link is made even when the avatar has no constant yet, so a later change to the avatar
    // still unbinds the animator and lets it bind anew.
    if (avatarObject != nullptr)
        avatarObject->GetUsers().AddUser(m_AvatarUser);
    Transform* root = GetAvatarRoot();
    if (m_AvatarConstant == nullptr)
    {
        m_AvatarConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform(), m_Allocator);
        // Marks the constant as the animator's own, so ClearBindings destroys it. Without the mark
        // it would leak; with the mark on an avatar's constant, the asset's data would be freed.
        m_OwnsDefaultAvatarConstant = true;
    }
    const AvatarConstant& avatar = *m_AvatarConstant;
    // Holds only the avatar's data at this point. CreateControllerData fills in the controller's
    // side of the same set later.
    m_AvatarSet = CreateAvatarDataSet(&avatar, m_HasTransformHierarchy, m_SetAllocator);
    m_AvatarBindings = m_HasTransformHierarchy ? BindAvatarTransforms(*root, avatar, m_Allocator) : BindAvatarExposedTransforms(*root, avatar, m_Allocator);
    // The avatar root stands where the game object stands in the world.
    HandleTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
    // May return early and leave m_Set null. The avatar half stays usable then, which
    // GetAvatarConstantEnsured depends on.
    BindController(*root);
    InitializeCulling();
}

void Animator::BindController(Transform& root)
{
    // A controller that changes or goes unbinds the animator, bound yet or not.
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // Linking comes before the tests that follow, so a controller whose constant or clip set is
    // not there yet can still report its later change.
    LinkControllers();
    const ControllerConstant* constant = controller->GetControllerConstant();
    if (constant == nullptr)
        return;
    // The controller's clips, merged once for every animator that plays it.
    std::shared_ptr<const SharedClipBindingSet> shared = controller->GetClipBindingSet();
    if (shared == nullptr || shared->set == nullptr)
        return;
    const ClipBindingSet& set = *shared->set;
    const bool optimized = IsOptimized();
    m_GenericBindings = optimized ? BindGenericBindingsOptimized(set, root, *m_AvatarConstant, *constant, *m_AvatarBindings,
                                                                 m_AllowConstantClipSamplingOptimization, m_Allocator)
                                  : BindGenericBindings(set, root, *m_AvatarConstant, *constant, m_AllowConstantClipSamplingOptimization, m_Allocator);
    // Shared ownership keeps the merged clip set alive while this animator is bound to it, even if
    // the controller builds a new one.
    m_ClipBindingSet = shared;
    // The same clip may appear several times in the list. If entries 0 and 3 carry one instance
    // ID, entry 3 finds entry 0 in the inner loop and is not linked again. An ID that no longer
    // leads to a clip is skipped.
    for (size_t i = 0; i < shared->clips.size(); ++i)
    {
        AnimationClip* clip = dynamic_cast<AnimationClip*>(Object::IDToPointer(shared->clips[i].instanceID));
        bool linked = false;
        for (size_t k = 0; k < i && !linked; ++k)
            linked = shared->clips[k].instanceID == shared->clips[i].instanceID;
        if (clip != nullptr && !linked)
            clip->LinkUser(m_ClipUsers);
    }
    m_ControllerConstant = constant;
    CreateControllerData(*m_AvatarSet, m_GenericBindings->boundValues, m_SetAllocator);
    // Set only after the controller data has been created, so code that sees a non-null m_Set may
    // read both the avatar and the controller side.
    m_Set = m_AvatarSet;
    // The global pose exists only for optimized animators, and WriteJob and RunWritePass use its
    // presence to tell the two kinds apart.
    if (optimized)
        m_GlobalPose = CreateSkeletonPose(AvatarSkeleton(), m_Allocator);
    // The write jobs store without allocating: two stores per skeleton
    // transform, one per transform value.
    m_DeferredStores.reserve(m_GenericBindings->transformBindingCount + 2 * m_AvatarBindings->skeletonTransformCount);
    InstantiateBehaviours();
}

// Fills m_Behaviours with one entry for each entry of the controller's list, in the same order.
// DispatchBehaviourMessage looks behaviours up by that position, so an entry must never be left
// out.
void Animator::InstantiateBehaviours()
{
    DestroyBehaviours();
    RuntimeAnimatorController* controller = m_Controller;
    const std::vector<PPtr<Object>>* behaviours = controller != nullptr ? controller->GetStateMachineBehaviours() : nullptr;
    if (behaviours == nullptr)
        return;
    for (const PPtr<Object>& reference : *behaviours)
    {
        Object* source = reference;
        TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(source);
        const TrellisScriptCache* cache = behaviour != nullptr ? behaviour->GetMethodCache() : nullptr;
        if (source == nullptr || (cache != nullptr && cache->IsSharedBetweenAnimators()))
        {
            // A missing one keeps its entry; a shared one is everyone's.
            m_Behaviours.push_back(reference.GetInstanceID());
            // Not owned, so DestroyBehaviours leaves the shared object alone.
            m_BehaviourOwned.push_back(false);
            continue;
        }
        Object* clone = CloneObject(*source);
        TrellisBehaviour* instance = dynamic_cast<TrellisBehaviour*>(clone);
        if (clone != nullptr)
            clone->SetHideFlags(61);
        // A clone that is not a TrellisBehaviour is destroyed again below, but its place is kept
        // with the ID 0. Its owned mark does no harm, because DestroyBehaviours passes over the ID
        // 0.
        m_Behaviours.push_back(instance != nullptr ? instance->GetInstanceID() : 0);
        m_BehaviourOwned.push_back(clone != nullptr);
        if (clone != nullptr && instance == nullptr)
            DestroyObjectWithChecks(clone, true);
    }
}

void Animator::DestroyBehaviours()
{
    std::vector<int32_t> behaviours;
    // The lists are moved into locals first. If destroying a clone leads back into ClearBindings,
    // the members are already empty and no clone is destroyed twice.
    behaviours.swap(m_Behaviours);
    std::vector<bool> owned;
    owned.swap(m_BehaviourOwned);
    for (size_t i = 0; i < behaviours.size(); ++i)
        if (owned[i] && behaviours[i] != 0)
            DestroyObjectWithChecks(Object::IDToPointer(behaviours[i]), true);
}

// Walks the state machines, then the layers that play each one, then the current and the next
// state of that machine. The result is true if at least one behaviour method ran without an
// exception.
bool Animator::SendBehaviourMessages(uint32_t mask)
{
    // Nothing before the controller's first step of time.
    if (m_Behaviours.empty() || m_Set == nullptr || m_Set->m_Memory->m_FirstEval == 0)
        return false;
    const ControllerConstant& controller = *m_ControllerConstant;
    bool delivered = false;
    for (uint32_t machine = 0; machine < m_Set->m_Memory->m_StateMachineCount && m_Set != nullptr; ++machine)
    {
        const StateMachineOutput& output = *m_Set->m_Scratch->m_StateMachineOutput[machine];
        // Both parts are copied, because a behaviour may unbind the animator and free the output
        // they come from while this loop still needs them.
        const StateOutput parts[2] = {output.m_Current, output.m_Next};
        for (uint32_t layer = 0; layer < controller.m_LayerArray.size() && m_Set != nullptr; ++layer)
        {
            // Several layers may play one machine. If layers 0 and 2 both use machine 0, its
            // states are reported twice, once with each layer index.
            if (controller.m_LayerArray[layer].m_StateMachineIndex != machine)
                continue;
            for (const StateOutput& part : parts)
            {
                if (part.m_Flags == kStateMessageNone || (part.m_Flags & mask) == 0 || m_Set == nullptr)
                    continue;
                // A play record with only the layer and the path filled in is enough for
                // StateInfoOfPlay, which reads no other field.
                ClipPlayRecord play;
                play.m_LayerIndex = int32_t(layer);
                play.m_StatePathHash = part.m_FullPathID;
                // Taken once before the messages, so enter, exit, update, move and IK of one state
                // all carry the same values.
                const StateInfo info = StateInfoOfPlay(play);
                for (uint32_t message : {uint32_t(kOnStateEnter), uint32_t(kOnStateExit), uint32_t(kOnStateUpdate), uint32_t(kOnStateMove),
                                         uint32_t(kOnStateIK)})
                    if ((part.m_Flags & mask & message) != 0 && m_Set != nullptr)
                        delivered |= DispatchBehaviourMessage(part.m_FullPathID, int(layer), info, message);
            }
        }
    }
    return delivered;
}

bool Animator::SendBehaviourMessagesSafely(uint32_t mask)
{
    // Behaviours may destroy objects: not before the walk is over.
    const bool disabled = GetDisableImmediateDestruction();
    // The former setting is put back afterwards and not simply switched off, since a caller such
    // as UpdateAnimators may already have set it for a longer stretch.
    SetDisableImmediateDestruction(true);
    const bool delivered = SendBehaviourMessages(mask);
    SetDisableImmediateDestruction(disabled);
    return delivered;
}

// Goes from the state and layer to a range, from the range to behaviour positions, and from a
// position to the animator's own instance. The behaviours run in the order of that range.
bool Animator::DispatchBehaviourMessage(uint32_t stateKey, int layer, const StateInfo& info, uint32_t message)
{
    RuntimeAnimatorController* controller = m_Controller;
    const StateMachineBehaviourVectorDescription* description = controller != nullptr ? controller->GetStateMachineBehaviourDescription() : nullptr;
    if (description == nullptr)
        return false;
    // The search needs the ranges sorted by state ID and then by layer. With entries (5, 0), (5,
    // 1) and (9, 0), the key (5, 1) finds the second one.
    const auto& ranges = description->m_StateMachineBehaviourRanges;
    const auto found = std::lower_bound(ranges.begin(), ranges.end(), std::make_pair(stateKey, layer),
                                        [](const std::pair<StateKey, StateRange>& entry, const std::pair<uint32_t, int>& key)
                                        {
                                            return entry.first.m_StateID != key.first ? entry.first.m_StateID < key.first
                                                                                      : entry.first.m_LayerIndex < key.second;
                                        });
    // The lower bound may land on the next larger entry. The key (5, 2) in that example would find
    // (9, 0), so both parts of the key are compared before the entry is used.
    if (found == ranges.end() || found->first.m_StateID != stateKey || found->first.m_LayerIndex != layer)
        return false;
    // The script method entries follow kScriptOnStateEnter in the order of the cases below, so the
    // two orders must stay in step.
    int entry = -1;
    switch (message)
    {
    case kOnStateEnter: entry = kScriptOnStateEnter; break;
    case kOnStateExit: entry = kScriptOnStateEnter + 1; break;
    case kOnStateUpdate: entry = kScriptOnStateEnter + 2; break;
    case kOnStateMove: entry = kScriptOnStateEnter + 3; break;
    case kOnStateIK: entry = kScriptOnStateEnter + 4; break;
    case kOnStateMachineEnter: entry = kScriptOnStateEnter + 5; break;
    case kOnStateMachineExit: entry = kScriptOnStateEnter + 6; break;
    default:
    {
        char text[48];
        std::snprintf(text, sizeof(text), "Unknow Message ID: %x", message);
        WarningStringObject(text, GetInstanceID());
    }
        return false;
    }
    bool delivered = false;
    // The range selects places in the index array, and those values select behaviours. A range
    // starting at 4 with count 2 reads places 4 and 5; if place 4 holds 7, m_Behaviours[7] is
    // called.
    const StateRange range = found->second;
    for (uint32_t i = range.m_StartIndex; i < range.m_StartIndex + range.m_Count && i < description->m_StateMachineBehaviourIndices.size(); ++i)
    {
        // A behaviour that rebinds or destroys the animator ends the walk.
        if (m_Set == nullptr)
            break;
        const uint32_t index = description->m_StateMachineBehaviourIndices[i];
        if (index >= m_Behaviours.size())
            continue;
        // Looked up by ID on each call, so a behaviour destroyed since the binding gives null and
        // is skipped.
        TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(Object::IDToPointer(m_Behaviours[index]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        ScriptingMethodPtr method = behaviour->GetMethod(entry);
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        AimAtBehaviour(invocation, *behaviour);
        invocation.Arguments().AddObject(ScriptingWrapperFor(this));
        // The struct is handed to the script by address, so each behaviour gets its own copy and
        // cannot change what the next one sees.
        StateInfo argument = info;
        // Machine enter and exit methods take the animator and the path hash; the state methods
        // take the animator, the state info and the layer.
        if (message == kOnStateMachineEnter || message == kOnStateMachineExit)
            invocation.Arguments().AddInt(int32_t(stateKey));
        else
        {
            invocation.Arguments().AddStruct(&argument);
            invocation.Arguments().AddInt(layer);
        }
        ScriptingExceptionPtr exception = nullptr;
        // The exception is caught here, so one failing behaviour does not stop the others. It just
        // does not count as delivered.
        invocation.Invoke(&exception);
        delivered |= exception == nullptr;
    }
    return delivered;
}

// Binds on demand, so parameters can be set before the first step. Null means that binding was not
// possible.
ValueArray* Animator::ParameterValues()
{
    return EnsureInitialized() ? m_Set->m_Memory->m_Values.Get() : nullptr;
}

// Turns a name into a place in the typed value array: the CRC32 of the name finds the entry, the
// type must match, and m_Index is then the place among values of that type. A float in entry 4
// with m_Index 1 lives in m_FloatValues[1]. An unbound animator, an unknown name or a wrong type
// gives -1.
int32_t Animator::FindParameter(const std::string& name, uint32_t type)
{
    ValueArray* values = ParameterValues();
    if (values == nullptr)
        return -1;
    const ValueArrayConstant* constant = m_ControllerConstant->m_Values.Get();
    const int32_t index = FindValueIndex(constant, ComputeCRC32(name.c_str()));
    if (index < 0 || constant->m_ValueArray[uint32_t(index)].m_Type != type)
        return -1;
    return int32_t(constant->m_ValueArray[uint32_t(index)].m_Index);
}

bool Animator::SetFloat(const std::string& name, float value)
{
    const int32_t index = FindParameter(name, kFloatType);
    if (index < 0)
        return false;
    // An index of 0 or more proves that the animator was bound a moment ago, so ParameterValues
    // cannot be null here. The other accessors below rely on the same fact.
    ParameterValues()->m_FloatValues[uint32_t(index)] = value;
    return true;
}

bool Animator::GetFloat(const std::string& name, float& value)
{
    const int32_t index = FindParameter(name, kFloatType);
    if (index < 0)
        return false;
    value = ParameterValues()->m_FloatValues[uint32_t(index)];
    return true;
}

bool Animator::SetBool(const std::string& name, bool value)
{
    const int32_t index = FindParameter(name, kBoolType);
    if (index < 0)
        return false;
    // Stored as exactly 1 or 0, the same two values that SetTrigger and ResetTrigger use in this
    // array.
    ParameterValues()->m_BoolValues[uint32_t(index)] = value ? 1 : 0;
    return true;
}

bool Animator::GetBool(const std::string& name, bool& value)
{
    const int32_t index = FindParameter(name, kBoolType);
    if (index < 0)
        return false;
    value = ParameterValues()->m_BoolValues[uint32_t(index)] != 0;
    return true;
}

bool Animator::SetInteger(const std::string& name, int32_t value)
{
    const int32_t index = FindParameter(name, kInt32Type);
    if (index < 0)
        return false;
    ParameterValues()->m_IntValues[uint32_t(index)] = value;
    return true;
}

bool Animator::SetTrigger(const std::string& name)
{
    // Triggers are kept with the bools.
    const int32_t index = FindParameter(name, kTriggerType);
    // Although bools and triggers share storage, the type test in FindParameter keeps them apart:
    // SetBool on a trigger's name returns false, and so does SetTrigger on a bool's.
    if (index < 0)
        return false;
    ParameterValues()->m_BoolValues[uint32_t(index)] = 1;
    return true;
}

bool Animator::ResetTrigger(const std::string& name)
{
    const int32_t index = FindParameter(name, kTriggerType);
    if (index < 0)
        return false;
    ParameterValues()->m_BoolValues[uint32_t(index)] = 0;
    return true;
}

int Animator::GetLayerCount()
{
    return EnsureInitialized() ? int(m_ControllerConstant->m_LayerArray.size()) : 0;
}

// A cross-fade of duration 0. Like CrossFade it returns false when the layer lacks the state.
bool Animator::Play(const std::string& stateName, int layer, float normalizedTime)
{
    return CrossFade(stateName, 0.0f, layer, normalizedTime);
}

bool Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer, float normalizedTime)
{
    return RequestState(ComputeCRC32(stateName.c_str()), layer, normalizedTime, normalizedDuration);
}

// Only records the request; the state changes when the controller is next evaluated. Unlike
// GotoState it needs an explicit layer, checks that the state exists there and logs nothing.
bool Animator::RequestState(uint32_t stateHash, int layer, float normalizedTime, float duration)
{
    if (!EnsureInitialized() || layer < 0 || uint32_t(layer) >= m_ControllerConstant->m_LayerArray.size())
        return false;
    const LayerConstant& constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)];
    if (constant.m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount)
        return false;
    if (FindStateIndex(m_ControllerConstant->m_StateMachineArray[constant.m_StateMachineIndex], stateHash) == kNoIndex)
        return false;
    GotoStateRequest& request = m_Set->m_Input->m_GotoRequests[layer];
    // The slot is reset first, so a transition time left by an earlier GotoState on this layer
    // does not carry over.
    request = GotoStateRequest();
    request.m_StateID = stateHash;
    request.m_NormalizedTime = normalizedTime;
    // A negative duration is raised to 0, so -0.5 acts as an immediate change.
    request.m_TransitionDuration = std::max(duration, 0.0f);
    // The request is stored by layer but the flag belongs to the state machine, and these two
    // indices can differ.
    m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex]->m_ActiveGotoState = true;
    return true;
}

// Logs an error only for an index out of range. A layer without a state machine fails silently
// here and is left to the caller.
bool Animator::ValidateLayer(int layer)
{
    if (!EnsureInitialized())
        return false;
    if (layer < 0 || layer >= GetLayerCount())
    {
        ErrorStringObject("Invalid Layer Index", GetInstanceID());
        return false;
    }
    return m_ControllerConstant->m_LayerArray[uint32_t(layer)].m_StateMachineIndex != kNoIndex;
}

// Reads m_ControllerConstant without binding first, so the animator must already be initialized.
// The outputs are left untouched when nothing is found.
bool Animator::FindStateInLayers(uint32_t stateHash, int& layer, uint32_t& stateIndex)
{
    const ControllerConstant& controller = *m_ControllerConstant;
    for (uint32_t i = 0; i < controller.m_LayerArray.size(); ++i)
    {
        // A synchronized layer plays another layer's machine: not searched.
        const uint32_t machine = controller.m_LayerArray[i].m_StateMachineIndex;
        if (controller.m_LayerArray[i].m_StateMachineMotionSetIndex != 0 || machine >= controller.m_StateMachineArray.size())
            continue;
        const uint32_t state = FindStateIndex(controller.m_StateMachineArray[machine], stateHash);
        if (state != kNoIndex)
        {
            layer = int(i);
            stateIndex = state;
            return true;
        }
    }
    return false;
}

// Layer -1 is the first layer holding the state; layer 0 for the hash 0.
static int ResolveGotoLayer(Animator& animator, int layer, uint32_t stateHash)
{
    // An explicit layer is handed back unchecked, even if it is out of range; ValidateLayer
    // rejects it afterwards.
    if (layer != -1)
        return layer;
    if (stateHash == 0)
        return 0;
    uint32_t state = 0;
    int found = -1;
    // When no layer has the state, found keeps its -1, and ValidateGotoState reports that.
    animator.FindStateInLayers(stateHash, found, state);
    return found;
}

bool Animator::ValidateGotoState(int layer, uint32_t stateHash)
{
    if (!EnsureInitialized())
        return false;
    const int resolved = ResolveGotoLayer(*this, layer, stateHash);
    if (layer == -1 && resolved == -1)
        ErrorStringObject("Animator.GotoState: State could not be found", GetInstanceID());
    // An unresolved -1 fails here as well, so the code below indexes the layer array with a valid
    // number.
    if (!ValidateLayer(resolved))
        return false;
    const ControllerConstant& controller = *m_ControllerConstant;
    const LayerConstant& constant = controller.m_LayerArray[uint32_t(resolved)];
    if (constant.m_StateMachineIndex >= controller.m_StateMachineArray.size() || constant.m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount)
    {
        ErrorStringObject("Animator.GotoState: Cannot find statemachine", GetInstanceID());
        return false;
    }
    // A synchronized layer plays the machine of another layer, so a request has to be made on the
    // layer that owns the machine.
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        ErrorStringObject("Calling Animator.GotoState on Synchronize layer", GetInstanceID());
        return false;
    }
    return true;
}

void Animator::GotoState(int layer, uint32_t stateHash, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateGotoState(layer, stateHash))
        return;
    // Resolved a second time because the validation does not hand its result back. It cannot give
    // -1 now, since that case has already been refused.
    layer = ResolveGotoLayer(*this, layer, stateHash);
    const ControllerConstant& controller = *m_ControllerConstant;
    const LayerConstant& constant = controller.m_LayerArray[uint32_t(layer)];
    // Minus infinity stands for a request without a start time. If the layer is already in the
    // wanted state the call does nothing and the state plays on; otherwise the new state starts at
    // 0.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f)
    {
        const StateMachineConstant& machine = controller.m_StateMachineArray[constant.m_StateMachineIndex];
        const uint32_t current = m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex]->m_CurrentStateIndex;
        if (current < machine.m_StateConstantArray.size())
        {
            const StateConstant& state = machine.m_StateConstantArray[current];
            // The hash may have been made from the short name, the path or the full path, so all
            // three are compared.
            if (state.m_NameID == stateHash || state.m_PathID == stateHash || state.m_FullPathID == stateHash)
                return;
        }
        normalizedTime = 0.0f;
    }
    // Recorded even for a state this layer lacks: the machine takes it up
    // once it can find it.
    GotoStateRequest& request = m_Set->m_Input->m_GotoRequests[layer];
    request.m_StateID = stateHash;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    // Without this flag on the machine the filled request alone would not mark a pending change.
    m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex]->m_ActiveGotoState = true;
}

void Animator::FillStateInfo(StateInfo& info, const kinemo::StateConstant& state, float normalizedTime, float length)
{
    // The hashes go out as signed numbers with their bits kept: 0xFFFFFFFF becomes -1.
    // FindStateInfoByFullPath casts back before it compares.
    info.name = int32_t(state.m_NameID);
    info.path = int32_t(state.m_PathID);
    info.fullPath = int32_t(state.m_FullPathID);
    info.tag = int32_t(state.m_TagID);
    info.loop = state.m_Loop ? 1 : 0;
    info.normalizedTime = normalizedTime;
    info.length = length;
}

// If the state is no longer current, next or exiting on that layer, the result is a default
// StateInfo and no error is raised.
Animator::StateInfo Animator::StateInfoOfPlay(const ClipPlayRecord& play)
{
    StateInfo info;
    FindStateInfoByFullPath(play.m_LayerIndex, play.m_StatePathHash, info);
    return info;
}

bool Animator::GetAnimatorStateInfo(int layer, int which, StateInfo& out)
{
    if (!EnsureInitialized() || layer < 0 || layer >= GetLayerCount())
        return false;
    const ControllerConstant& controller = *m_ControllerConstant;
    const LayerConstant& constant = controller.m_LayerArray[uint32_t(layer)];
    // The index must fit both the running memory and the constant data, because both are indexed
    // with it below.
    if (constant.m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount || constant.m_StateMachineIndex >= controller.m_StateMachineArray.size())
        return false;
    const StateMachineMemory& memory = *m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex];
    const StateMachineConstant& machine = controller.m_StateMachineArray[constant.m_StateMachineIndex];
    uint32_t index = kNoIndex;
    float normalizedTime = 0.0f, length = 0.0f;
    switch (which)
    {
    case kCurrentState:
        index = memory.m_CurrentStateIndex;
        normalizedTime = memory.m_CurrentStatePreviousTime;
        length = memory.m_CurrentStateDuration;
        break;
    case kNextState:
        // The next state has meaning only during a transition, so outside of one the call fails
        // instead of giving old values.
        if (!memory.m_InTransition)
            return false;
        index = memory.m_NextStateIndex;
        normalizedTime = memory.m_NextStatePreviousTime;
        length = memory.m_NextStateDuration;
        break;
    case kExitingState:
        index = memory.m_ExitStateIndex;
        // A state on its way out is reported as played to its end, with the fixed normalized time
        // 1.
        normalizedTime = 1.0f;
        length = memory.m_ExitStateDuration;
        break;
    default:
        return false;
    }
    // An index outside the machine's states returns false and leaves out unchanged.
    if (index >= machine.m_StateConstantArray.size())
        return false;
    FillStateInfo(out, machine.m_StateConstantArray[index], normalizedTime, length);
    return true;
}

bool Animator::FindStateInfoByFullPath(int layer, uint32_t fullPathHash, StateInfo& out)
{
    // The order matters when a state transitions to itself: it is then both current and next, and
    // the current one is reported.
    for (int which : {kCurrentState, kNextState, kExitingState})
    {
        StateInfo info;
        if (GetAnimatorStateInfo(layer, which, info) && uint32_t(info.fullPath) == fullPathHash)
        {
            out = info;
            return true;
        }
    }
    return false;
}

Animator::StateInfo Animator::GetCurrentStateInfo(int layer)
{
    StateInfo info;
    if (!EnsureInitialized())
        return info;
    // Unlike GetAnimatorStateInfo this logs bad layers, and it returns a default StateInfo in
    // those cases.
    if (layer < 0 || layer >= GetLayerCount())
    {
        ErrorStringObject("Invalid Layer Index", GetInstanceID());
        return info;
    }
    if (m_ControllerConstant->m_LayerArray[uint32_t(layer)].m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount)
    {
        ErrorStringObject("Animator.GetCurrentAnimatorStateInfo: the layer has no state machine of its own", GetInstanceID());
        return info;
    }
    GetAnimatorStateInfo(layer, kCurrentState, info);
    return info;
}

// Returns 0 for an unbound animator, a bad layer or a layer without a usable machine, and logs
// nothing.
uint32_t Animator::GetCurrentStateNameHash(int layer)
{
    if (!EnsureInitialized() || layer < 0 || layer >= GetLayerCount())
        return 0;
    const LayerConstant& constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)];
    if (constant.m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount)
        return 0;
    const StateMachineMemory& memory = *m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex];
    const StateMachineConstant& machine = m_ControllerConstant->m_StateMachineArray[constant.m_StateMachineIndex];
    return memory.m_CurrentStateIndex < machine.m_StateConstantArray.size() ? machine.m_StateConstantArray[memory.m_CurrentStateIndex].m_NameID : 0;
}

bool Animator::IsInTransition(int layer)
{
    if (!EnsureInitialized() || layer < 0 || layer >= GetLayerCount())
        return false;
    const LayerConstant& constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)];
    if (constant.m_StateMachineIndex >= m_Set->m_Memory->m_StateMachineCount)
        return false;
    return m_Set->m_Memory->m_StateMachineMemory[constant.m_StateMachineIndex]->m_InTransition;
}

// Steps this animator alone and at once, through both passes, whether or not the manager lists it.
void Animator::Update(float deltaTime)
{
    Animator* self = this;
    UpdateAnimators(&self, 1, kFirstPass | kSecondPass, deltaTime, 0.0f);
}

namespace
{
// One job of a batch: its function and its animator.
struct AnimatorJob
{
    void (*function)(Animator& animator);
    Animator* animator;
};
// Two pointers make 16 bytes only where a pointer has 8, so a 32-bit build stops here. The sizes
// in JobBatch are worked out from this record.
static_assert(sizeof(AnimatorJob) == 16, "a job record is its function and its animator");

// Each job receives the start of the whole array and picks its own record by index.
void RunAnimatorJob(void* userData, unsigned index)
{
    const AnimatorJob& job = static_cast<const AnimatorJob*>(userData)[index];
    job.function(*job.animator);
}
} // namespace

// The job records of one pass, sized for its input count once: on the stack
// below 2000 bytes, else under the temporary label. Each batch is one job
// group, waited for at once.
class Animator::JobBatch
{
public:
    explicit JobBatch(size_t capacity) : m_Capacity(capacity)
    {
        // With 16 bytes a record, 124 records take 1984 bytes and fit on the stack, while 125 take
        // 2000 and go to the heap. kStackJobs comes to the same 124, so the two limits must change
        // together.
        if (capacity * sizeof(AnimatorJob) >= 2000)
            m_Jobs = static_cast<AnimatorJob*>(VELKO_MALLOC_ALIGNED(kMemTempAlloc, capacity * sizeof(AnimatorJob), 16));
    }
    ~JobBatch()
    {
        // Comparing with the stack array tells whether the records were allocated and need
        // freeing.
        if (m_Jobs != m_Stack)
            VELKO_FREE(kMemTempAlloc, m_Jobs);
    }
    // A copy would point into the other batch's stack array or free the same heap block twice.
    JobBatch(const JobBatch&) = delete;
    JobBatch& operator=(const JobBatch&) = delete;

    void Add(void (*function)(Animator&), Animator& animator)
    {
        // A job beyond the capacity is dropped without notice. The passes add at most one job for
        // each animator, and UpdateAnimators sizes the batch by its animator count.
        if (m_Count < m_Capacity)
            m_Jobs[m_Count++] = AnimatorJob{function, &animator};
    }
    void Run()
    {
        if (m_Count == 0)
            return;
        JobFence fence;
        ScheduleJobForEach(fence, &RunAnimatorJob, m_Jobs, int(m_Count), nullptr);
        // The wait is what lets the batch be filled again straight away and makes each pass finish
        // for all its animators before the next begins.
        SyncFence(fence);
        m_Count = 0;
    }

private:
    static const size_t kStackJobs = 1999 / sizeof(AnimatorJob);
    alignas(16) AnimatorJob m_Stack[kStackJobs];
    AnimatorJob* m_Jobs = m_Stack;
    size_t m_Capacity;
    size_t m_Count = 0;
};

namespace
{
// Runs of up to this many animators a job: enough that the read-ahead inside
// a run hides most waits on the records.
const uint32_t kMaxAnimatorsPerRun = 32;
const uint32_t kReadAheadDistance = 2;

struct AnimatorRun
{
    Animator* const* first;
    uint32_t count;
};
} // namespace

void Animator::EvaluateControllerRun(Animator* const* run, uint32_t count)
{
    // A run of one has no later animator to read ahead for, so it also skips noting its lines.
    if (count == 1)
    {
        run[0]->EvaluateStep(run[0]->m_StepDelta);
        return;
    }
    // Only this run's records are read ahead: the other runs' jobs write theirs.
    for (uint32_t i = 0; i < count; ++i)
    {
        // In a run of five, steps 0 to 2 touch the records of animators 2 to 4. The last two steps
        // have nothing ahead of them within the run.
        if (i + kReadAheadDistance < count)
        {
            const Animator& next = *run[i + kReadAheadDistance];
            kinemo::TouchEvaluationLines(*next.m_Set, next.m_EvaluationLines);
        }
        Animator& animator = *run[i];
        animator.EvaluateStep(animator.m_StepDelta);
        // Noted after the step, so the next frame's read-ahead can use what this evaluation left
        // in m_EvaluationLines.
        kinemo::NoteEvaluationLines(*animator.m_Set, animator.m_EvaluationLines);
    }
}

void Animator::EvaluateControllerRuns(const dynamic_array<Animator*>& animators)
{
    const uint32_t count = uint32_t(animators.size());
    if (count == 0)
        return;
    // A handful of animators keeps a job each, spread over the workers; many
    // go in runs, as many runs as workers at least.
    const uint32_t workers = uint32_t(std::max(1, GetJobQueueThreadCount()));
    // With 8 workers, 5 animators give length 1 and five runs, 100 give length 12 and nine runs,
    // and 1000 would give 125 but are held to 32, which makes 32 runs.
    const uint32_t length = std::clamp(count / workers, 1u, kMaxAnimatorsPerRun);
    dynamic_array<AnimatorRun> runs(kMemTempAlloc);
    // This is the number of runs rounded up: 100 animators at length 12 need (100 + 11) / 12 = 9,
    // the last run holding 4.
    runs.reserve((count + length - 1) / length);
    for (uint32_t start = 0; start < count; start += length)
        runs.push_back(AnimatorRun{animators.data() + start, std::min(length, count - start)});
    auto job = [](void* userData, unsigned index)
    {
        const AnimatorRun& run = static_cast<const AnimatorRun*>(userData)[index];
        EvaluateControllerRun(run.first, run.count);
    };
    JobFence fence;
    ScheduleJobForEach(fence, job, runs.data(), int(runs.size()), nullptr);
    // The runs point into the caller's array and this local one, so the jobs must be over before
    // the function returns.
    SyncFence(fence);
}

// Runs the chosen passes over one batch. Each phase ends for the whole batch before the next
// starts, so callbacks of one animator do not overlap with the evaluation jobs of another.
void Animator::UpdateAnimators(Animator* const* input, int count, int passes, float delta, float unscaledDelta)
{
    if (count <= 0)
        return;
    // Scripts called from a pass may add, remove or destroy animators: the
    // pass walks its own copy and skips any that died or left the lists
    // (an animator updated alone by a script need not be listed).
    dynamic_array<Animator*> animators(kMemTempAlloc);
    animators.assign(input, input + count);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // The IDs are taken while the animators are known to live. Later they show whether a stored
    // pointer still leads to the same object.
    ids.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(animators[size_t(i)]->GetInstanceID());
    const bool playing = IsWorldPlaying();
    auto stillThere = [&](int i)
    {
        Animator* animator = animators[size_t(i)];
        return Object::IDToPointer(ids[size_t(i)]) == animator && (count == 1 || animator->IsListed());
    };
    JobBatch batch{size_t(count)};
    if ((passes & kFirstPass) != 0)
    {
        // Binding and everything that reads the scene on the main thread; the
        // evaluation of each animator's own data as one job each; events,
        // script messages and the move phase on the main thread again.
        dynamic_array<uint8_t> prepared(size_t(count), uint8_t(0), kMemTempAlloc);
        for (int i = 0; i < count; ++i)
        {
            Animator* animator = animators[size_t(i)];
            // Skin jobs of the last frame may still read the pose this pass rewrites.
            if (stillThere(i))
                animator->SyncSkinMatrixFence();
            // Unscaled time counts only while the world plays; otherwise an animator in that mode
            // also steps by delta.
            animator->m_StepDelta = animator->m_UpdateMode == kUpdateUnscaledTime && playing ? unscaledDelta : delta;
            prepared[size_t(i)] = stillThere(i) && animator->PrepareStep(animator->m_StepDelta) ? 1 : 0;
        }
        // Only animators whose PrepareStep succeeded go to the jobs, which use m_Set without
        // testing it.
        dynamic_array<Animator*> evaluated(kMemTempAlloc);
        evaluated.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (prepared[size_t(i)] != 0)
                evaluated.push_back(animators[size_t(i)]);
        EvaluateControllerRuns(evaluated);
        // Events, behaviours and "OnAnimatorMove" may ask to destroy
        // objects, this animator too: not while it is still being stepped.
        const bool disabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        for (int i = 0; i < count; ++i)
            if (prepared[size_t(i)] != 0 && stillThere(i))
                animators[size_t(i)]->FinishStep();
        SetDisableImmediateDestruction(disabled);
    }
    if ((passes & kSecondPass) != 0)
    {
        // Animators with a humanoid avatar build their human skeleton pose
        // and hear of their IK layers before the writes, layer by layer
        // across all of them; each IK layer is solved and written before the
        // next one's scripts run.
        dynamic_array<int> human(kMemTempAlloc);
        human.reserve(size_t(count));
        int layers = 0;
        for (int i = 0; i < count; ++i)
        {
            Animator* animator = animators[size_t(i)];
            if (!stillThere(i) || !animator->WillWrite())
                continue;
            // Marks the animator for one write. WriteJob clears the mark, so later write passes
            // skip the animator unless it is set again.
            animator->m_Set->m_Scratch->m_WritePending = 1;
            if (!animator->HasHumanAvatar())
                continue;
            // Both flags are set for the solve before the layers; m_FirstRetarget tells
            // RetargetIKJob that it is the first one of this pass.
            animator->m_Set->m_Scratch->m_IKPending = animator->m_Set->m_Scratch->m_FirstRetarget = 1;
            // Indices are kept rather than pointers, so stillThere can test each animator again
            // after scripts have run.
            human.push_back(i);
            // The loop runs to the highest layer count. With animators of 2 and 4 layers it runs 4
            // times, and LayerHasIKPass is false for the first animator from layer 2 on.
            layers = std::max(layers, animator->GetLayerCount());
        }
        // Scripts may unbind or destroy animators between the batches.
        dynamic_array<Animator*> bound(kMemTempAlloc);
        bound.reserve(size_t(count));
        auto humanStillBound = [&]() -> const dynamic_array<Animator*>&
        {
            // One buffer is refilled on every call, so the returned reference shows the newest
            // result only and must not be kept across another call.
            bound.clear();
            for (int i : human)
                if (stillThere(i) && animators[size_t(i)]->HasHumanAvatar())
                    bound.push_back(animators[size_t(i)]);
            return bound;
        };
        auto solveAndWrite = [&]
        {
            humanStillBound();
            RunHumanPass(batch, bound, &Animator::RetargetIKJob);
            RunWritePass(batch, bound);
        };
        if (!human.empty())
        {
            // Every human pose is built before the first solve, because the IK solve starts from
            // it.
            RunHumanPass(batch, humanStillBound(), &Animator::HumanPoseJob);
            solveAndWrite();
        }
        for (int layer = 0; layer < layers; ++layer)
        {
            for (Animator* animator : humanStillBound())
            {
                const bool ik = animator->LayerHasIKPass(layer);
                if (ik)
                    animator->DispatchAnimatorIK(layer);
                // The script may have unbound it.
                if (animator->m_Set == nullptr)
                    continue;
                ControllerScratch& switches = *animator->m_Set->m_Scratch;
                // An animator without an IK pass on this layer gets 0 for both, so the solve and
                // write jobs of this round leave it alone.
                switches.m_IKPending = switches.m_WritePending = ik ? 1 : 0;
                switches.m_FirstRetarget = 0;
            }
            solveAndWrite();
        }
        // The write jobs of every animator still write-pending, then the
        // main thread's part.
        dynamic_array<Animator*> writers(kMemTempAlloc);
        writers.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            if (stillThere(i))
                writers.push_back(animators[size_t(i)]);
        // Humanoid animators have usually been written above and carry no mark any more, so this
        // mainly serves the others, whose mark from the start of the pass is still set.
        RunWritePass(batch, writers);
        for (Animator* animator : writers)
            if (Object::IDToPointer(animator->GetInstanceID()) == animator)
                animator->WriteStep();
    }
}

void Animator::HumanPoseJob(Animator& animator)
{
    EvaluateHumanPosePass(*animator.m_Set);
}

void Animator::RetargetIKJob(Animator& animator)
{
    // The flag is per animator, so one pass over the whole batch solves just those whose current
    // layer asked for it.
    if (animator.m_Set->m_Scratch->m_IKPending == 0)
        return;
    SolveHumanPoseIK(*animator.m_Set, animator.m_Set->m_Scratch->m_FirstRetarget != 0);
    WriteHumanSkeletonPose(*animator.m_Set);
}

void Animator::RunHumanPass(JobBatch& batch, const dynamic_array<Animator*>& animators, JobFunction job)
{
    for (Animator* animator : animators)
        batch.Add(job, *animator);
    batch.Run();
}

// WriteStep applies the same conditions again and adds the active test, since callbacks may run
// between the two.
bool Animator::WillWrite() const
{
    return m_Set != nullptr && m_HasOutput && (m_CullingMode == kCullAlwaysAnimate || m_Visible);
}

bool Animator::HasHumanAvatar() const
{
    return m_Set != nullptr && m_Set->m_Output->m_HumanPose != nullptr;
}

// Accepts any layer number and returns false outside the range, so the layer loop need not know
// each animator's own count.
bool Animator::LayerHasIKPass(int layer)
{
    return layer >= 0 && layer < GetLayerCount() && m_ControllerConstant->m_LayerArray[uint32_t(layer)].m_IKPass;
}

void Animator::DispatchAnimatorIK(int layer)
{
    // Marks the animator as being inside the IK callback for as long as this object lives, that
    // is, until the function returns.
    const CallbackScope solving(*this, kInAnimatorIK);
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    if (GetGameObject().WillHandleMessage(kOnAnimatorIK))
    {
        MessageData data;
        data.SetInt(layer);
        GetGameObject().SendMessageAny(kOnAnimatorIK, data);
    }
    // The game object's scripts hear first and may have unbound the animator, in which case the
    // state behaviours are not called.
    if (m_Set != nullptr)
        SendBehaviourMessages(kOnStateIK);
    SetDisableImmediateDestruction(disabled);
}

void Animator::SendStateMachineMessage(uint32_t pathHash, uint32_t message)
{
    // Behaviours may destroy objects: not before the delivery is over.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    // Machine enter and exit carry neither state info nor layer to the script, so a default
    // StateInfo will do. The layer 0 still takes part in the lookup, so only behaviours registered
    // for layer 0 are found.
    DispatchBehaviourMessage(pathHash, 0, StateInfo(), message);
    SetDisableImmediateDestruction(disabled);
}

// The main-thread part before the evaluation jobs. A false result keeps the animator out of both
// the jobs and FinishStep for this pass.
bool Animator::PrepareStep(float deltaTime)
{
    if (!EnsureInitialized())
        return false;
    // Completely culled while no renderer of the hierarchy is visible, once
    // its first evaluation is done.
    if (m_CullingMode == kCullCompletely && !m_Visible && !m_Set->m_AvatarMemory->m_FirstEval)
        return false;
    // Each step's motion starts from where the root stands now (scripts may
    // have moved it, or the motion was not applied).
    if (HasRootMotion())
        m_RootStartPosition = PlaceAvatarAtRoot();
    m_Set->m_Input->m_LinearVelocityBlending = m_LinearVelocityBlending;
    m_Set->m_AvatarMemory->m_SkeletonPoseOutputReady = false;
    // FinishStep acts only when EvaluateStep has set this again, so an animator that was prepared
    // but not evaluated sends no events.
    m_Evaluated = false;
    m_StateMachinesDone = false;
    RuntimeAnimatorController* controller = m_Controller;
    if (controller != nullptr && !controller->IsMultiThreadedStateMachine())
    {
        // Here, where the state machines may call the behaviours.
        m_Set->m_Input->m_Sender = this;
        // The step is scaled by the animator's speed: 0.02 seconds at speed 0.5 advance the
        // controller by 0.01.
        BeginControllerStep(*m_Set, deltaTime * m_Speed);
        const bool valid = EvaluateStateMachines(*m_Set);
        if (m_Set == nullptr || !valid)
            return false;
        // Cleared before the jobs start, so they hold no animator to call behaviours on.
        m_Set->m_Input->m_Sender = nullptr;
        // Tells EvaluateStep that the state machines have already run for this step; running them
        // again would advance them twice.
        m_StateMachinesDone = true;
    }
    return true;
}

Vector3f Animator::PlaceAvatarAtRoot()
{
    const Transform& root = *static_cast<Transform*>(GetGameObject().GetTransform());
    const Vector3f position = root.GetPosition();
    const Quaternionf rotation = root.GetRotation();
    // Position and rotation are replaced, the recorded scale is kept. The returned position is the
    // start from which FinishStep measures the motion.
    m_Set->m_AvatarMemory->m_AvatarX.t = float4(position.x, position.y, position.z, 0.0f);
    m_Set->m_AvatarMemory->m_AvatarX.q = float4(rotation.x, rotation.y, rotation.z, rotation.w);
    return position;
}

// Runs inside a job and touches this animator's data alone. The result reaches the scene later, in
// FinishStep and the second pass.
void Animator::EvaluateStep(float deltaTime)
{
    // The human passes wait for the second pass.
    EvaluateControllerFirstPass(*m_Set, deltaTime * m_Speed, m_StateMachinesDone);
    m_Evaluated = true;
}

// The order is events, state messages, the move phase, then the root's own values. Each part may
// run scripts, so each is followed by a test that the binding survived.
void Animator::FinishStep()
{
    if (m_Set == nullptr || !m_Evaluated)
        return;
    // Cleared before any callback, so one evaluation is not finished twice.
    m_Evaluated = false;
    FireAnimationEvents();
    if (m_Set == nullptr)
        return;
    SendBehaviourMessagesSafely(kOnStateEnter | kOnStateExit | kOnStateUpdate);
    if (m_Set == nullptr)
        return;
    // The move phase: scripts that handle "OnAnimatorMove", or states'
    // behaviours that handle the move, move the game object themselves.
    const CallbackScope moving(*this, kInAnimatorMove);
    bool handled = GetGameObject().WillHandleMessage(kOnAnimatorMove);
    if (handled)
    {
        GetGameObject().SendMessage(kOnAnimatorMove);
        if (m_Set == nullptr)
            return;
    }
    // The call is made even when handled is already true, because |= does not stop early. State
    // behaviours therefore hear of the move as well.
    handled |= SendBehaviourMessagesSafely(kOnStateMove);
    if (m_Set == nullptr)
        return;
    m_RootMotionByScripts = handled;
    if (!handled && m_ApplyRootMotion && HasRootMotion())
    {
        // A rigid body or character controller on the object takes the
        // motion and moves itself; otherwise the transform goes there.
        const xform& avatar = m_Set->m_AvatarMemory->m_AvatarX;
        const float4 q = NormalizeQ(avatar.q);
        AnimatorMoveData motion;
        // The motion is the evaluated position minus where the root stood when the step was
        // prepared. From (2, 0, 0) to (2.5, 0, 0) it is (0.5, 0, 0).
        motion.deltaPosition = Vector3f(avatar.t.x, avatar.t.y, avatar.t.z) - m_RootStartPosition;
        motion.targetRotation = Quaternionf(q.x, q.y, q.z, q.w);
        const RootMotionRecord* record = m_Set->m_Output->m_MotionOutput;
        motion.gravityWeight = record != nullptr ? record->m_GravityWeight : 0.0f;
        MessageData data;
        data.SetPointer(&motion, kAnimatorMoveDataType);
        GetGameObject().SendMessageAny(kOnAnimatorMoveBuiltin, data);
        if (m_Set == nullptr)
            return;
        // A receiver of the message reports through didApply that it took the motion. Moving the
        // transform as well would then apply it twice.
        if (!motion.didApply)
        {
            Transform& root = *static_cast<Transform*>(GetGameObject().GetTransform());
            root.SetPositionAndRotation(Vector3f(avatar.t.x, avatar.t.y, avatar.t.z), motion.targetRotation);
        }
    }
    // The root's own animated values, unless scripts moved it; a root that
    // root motion placed keeps that place and takes only its scale.
    const bool rootMotionApplied = m_ApplyRootMotion && HasRootMotion();
    // The transform the bindings bind from; one destroyed meanwhile has
    // nothing to write.
    if (!handled && NeedsRootWrite(*m_GenericBindings, rootMotionApplied) && m_AvatarRoot != nullptr &&
        Object::IDToPointer(m_AvatarRootID) == m_AvatarRoot)
        WriteRootTransformValues(*m_GenericBindings, *m_Set->m_Output->m_DynamicValues, *m_AvatarRoot, rootMotionApplied);
    if (m_Set == nullptr)
        return;
    // The avatar root record follows where the root now stands.
    if (HasRootMotion())
        PlaceAvatarAtRoot();
    // From here on the second pass may write this animator, until ReleaseBindingRecords clears the
    // flag.
    m_HasOutput = true;
    FinishControllerStep(*m_Set);
}

void Animator::WriteStep()
{
    // Culled for the writes while no renderer of the hierarchy is visible;
    // nothing to write before a first evaluation, nor once a callback of
    // the step deactivated the game object.
    if (m_Set == nullptr || !m_HasOutput || (m_CullingMode != kCullAlwaysAnimate && !m_Visible) || !IsActive())
        return;
    // Handlers may destroy objects: not before the writes are over.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    WriteBack();
    // Handlers called by WriteBack may have unbound the animator, which frees these records, so
    // m_Set is tested again first.
    if (m_Set != nullptr && m_GlobalPose != nullptr && m_SkeletonPoseReady)
        WriteExposedTransforms(*m_AvatarBindings, *m_GenericBindings, *m_GlobalPose);
    // The first evaluation stays pending through steps of no time.
    if (m_Set != nullptr)
        FinishHumanPasses(*m_Set);
    SetDisableImmediateDestruction(disabled);
}

void Animator::FireAnimationEvents()
{
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // Handlers may destroy objects: not before the walk is over.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    const uint32_t count = m_Set->m_Scratch->m_ClipPlayCount;
    for (uint32_t i = 0; i < count && m_Set != nullptr; ++i)
    {
        // Copied, because a handler may rebind the animator and free the array while the record is
        // still in use.
        const ClipPlayRecord play = m_Set->m_Scratch->m_ClipPlays[i];
        AnimationClip* clip = play.m_ClipID >= 0 ? controller->GetClipForID(uint32_t(play.m_ClipID)) : nullptr;
        if (clip == nullptr || !clip->HasEvents())
            continue;
        const AnimatorClipRecord record{clip->GetInstanceID(), play.m_Weight};
        const StateInfo state = StateInfoOfPlay(play);
        // Fires the events between the previous and the current time. A negative speed sets the
        // reverse flag, as when a clip goes from 0.8 back to 0.6.
        clip->FireEventsInWindow(*this, &state, &record, play.m_FirstEval != 0, play.m_Speed < 0.0f, play.m_PreviousTime, play.m_Time);
    }
    SetDisableImmediateDestruction(disabled);
}

void Animator::WriteJob(Animator& animator)
{
    if (animator.m_Set == nullptr || animator.m_Set->m_Scratch->m_WritePending == 0)
        return;
    // The mark is cleared before the work, so a later pass does not write the same result again
    // unless the mark is set anew.
    animator.m_Set->m_Scratch->m_WritePending = 0;
    if (animator.m_GlobalPose != nullptr)
    {
        animator.WriteOptimizedPose();
        return;
    }
    // Only the values and their pending bits: the main thread finishes the
    // stores after the batch and dispatches the changes after the writes.
    if (const SkeletonPose* pose = animator.m_Set->m_Output->m_SkeletonPose)
        WriteSkeletonPose(*animator.m_AvatarBindings, *pose, &animator.m_DeferredStores);
    WriteTransformValues(*animator.m_GenericBindings, *animator.m_Set->m_Output->m_DynamicValues, animator.m_AvatarRoot, &animator.m_DeferredStores);
}

void Animator::WriteTreeJob(Animator& first)
{
    // Follows the links set by RunWritePass, so animators of one tree write one after another
    // inside a single job.
    for (Animator* animator = &first; animator != nullptr; animator = animator->m_NextWriter)
        WriteJob(*animator);
}

void Animator::FinishDeferredStores()
{
    for (Transform* transform : m_DeferredStores)
        transform->FinishDeferredStore();
    m_DeferredStores.clear();
}

void Animator::RunWritePass(JobBatch& batch, const dynamic_array<Animator*>& animators)
{
    // Animators of one transform tree may write the same transforms: one job
    // per tree, its animators in list order. A tree with an animator that
    // places its pose from its root's world placement, which reads the
    // caches up the tree, is written on the main thread.
    const size_t count = animators.size();
    dynamic_array<std::pair<const Transform*, uint32_t>> trees(kMemTempAlloc);
    trees.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        Animator& animator = *animators[i];
        // The link from an earlier pass would otherwise pull animators of that pass into this one.
        animator.m_NextWriter = nullptr;
        GameObject* gameObject = animator.GetGameObjectPtr();
        const Transform* top = gameObject != nullptr ? static_cast<const Transform*>(gameObject->GetTransform()) : nullptr;
        while (top != nullptr && top->GetParent() != nullptr)
            top = top->GetParent();
        trees.push_back({top, uint32_t(i)});
    }
    // A stable sort keeps list order within a tree, and std::less gives a valid order even for
    // unrelated pointers. With the trees A, B, A, animators 0 and 2 form one group in that order
    // and animator 1 another.
    std::stable_sort(trees.begin(), trees.end(), [](const auto& a, const auto& b) { return std::less<const Transform*>()(a.first, b.first); });
    for (size_t first = 0; first < count;)
    {
        size_t end = first + 1;
        while (end < count && trees[end].first == trees[first].first)
            ++end;
        bool onMainThread = false;
        // One animator with a global pose moves its whole tree to the main thread, because the
        // others in that tree could be writing the transforms it reads.
        for (size_t k = first; k < end; ++k)
            onMainThread |= animators[trees[k].second]->m_GlobalPose != nullptr;
        for (size_t k = first; k < end; ++k)
        {
            Animator& animator = *animators[trees[k].second];
            animator.m_WriteOnMainThread = onMainThread;
            if (k + 1 < end)
                animator.m_NextWriter = animators[trees[k + 1].second];
        }
        // Only the first animator of a tree is queued; the rest are reached through m_NextWriter.
        if (!onMainThread)
            batch.Add(&Animator::WriteTreeJob, *animators[trees[first].second]);
        first = end;
    }
    // The jobs must be over before the main thread writes its own trees and finishes the stores
    // the jobs collected.
    batch.Run();
    // In list order, as one loop over the animators would: the main
    // thread's trees written, and every store finished.
    for (Animator* animator : animators)
    {
        if (animator->m_WriteOnMainThread)
            WriteJob(*animator);
        animator->FinishDeferredStores();
    }
}

void Animator::WriteBack()
{
    // The targets' scripts hear of their new values in the middle of the
    // writes and may unbind the animator: what the writes read stays until
    // they end.
    m_WritingFields = true;
    WriteFloatValues(*m_GenericBindings, *m_Set->m_Output->m_DynamicValues);
    if (m_Set != nullptr)
        WriteObjectReferenceValues(*m_GenericBindings, *m_Set->m_Output->m_DynamicValues);
    // Cleared before the records are freed below, so a later unbinding releases its records
    // directly.
    m_WritingFields = false;
    if (m_RetiredSet != nullptr || m_RetiredGenericBindings != nullptr)
    {
        // The data set goes before the generic bindings, since its controller side still reads the
        // bound values record that they hold.
        DestroyAvatarDataSet(m_RetiredSet, m_SetAllocator);
        ReleaseGenericBindings(m_RetiredGenericBindings, m_Allocator);
        m_RetiredSet = nullptr;
        m_RetiredGenericBindings = nullptr;
    }
    // Depth-first from the game object's transform: a transform with
    // pending changes tells its subtree, whose own bits go with it.
    if (GameObject* gameObject = GetGameObjectPtr())
        static_cast<Transform*>(gameObject->GetTransform())->FlushPendingChanges();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Animator)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Animator, &Animator::InitializeClass, nullptr, &Animator::CleanupClass)
