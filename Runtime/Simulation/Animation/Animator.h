#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationEventFiring.h"
#include "Runtime/Simulation/Animation/AnimatorBindings.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/Avatar.h"
#include "Runtime/Simulation/Animation/AvatarPlayback.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Jobs/JobQueue.h"

class Transform;
class Renderer;

// Plays a controller on its game object's hierarchy: the controller's
// clips are bound by transform path to the hierarchy, evaluated through the
// evaluation core each frame and written back into the transforms.
class Animator : public Behaviour, public kinemo::IStateMachineBehaviourSender
{
    VELKO_DECLARE_OBJECT_CLASS(Animator, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(Animator)

public:
    Animator(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Culling and update mode 0, no root motion applied, a transform
    // hierarchy; the avatar, the controller and the other switches stay.
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void CleanupBeforeDestroy() override;

    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const { return m_Controller; }

    // False when the controller has no such parameter of a matching type.
    bool SetFloat(const std::string& name, float value);
    bool SetBool(const std::string& name, bool value);
    bool SetInteger(const std::string& name, int32_t value);
    bool SetTrigger(const std::string& name);
    bool ResetTrigger(const std::string& name);
    bool GetFloat(const std::string& name, float& value);
    bool GetBool(const std::string& name, bool& value);

    // Jumps to the state (its name, path or full path hash) at once.
    bool Play(const std::string& stateName, int layer, float normalizedTime);
    // Blends over the duration (a fraction of the current state's length)
    // into the state; false as Play.
    bool CrossFade(const std::string& stateName, float normalizedDuration, int layer, float normalizedTime);
    // The name hash of the layer's current state; 0 without a controller.
    // The script form of Play: a layer of -1 is the first layer holding the
    // state (layer 0 for the hash 0); a normalized time of -infinity keeps a
    // state that is already current. Errors are reported, nothing changes.
    // The request's time offset and fixed duration stay as they were.
    void GotoState(int layer, uint32_t stateHash, float normalizedTime, float transitionDuration, float transitionTime);
    // True for a layer with a state machine of its own; "Invalid Layer
    // Index" for a layer not there, false silently otherwise.
    bool ValidateLayer(int layer);
    // The first layer (synchronized layers passed over) whose machine holds
    // the state, and the state's index there.
    bool FindStateInLayers(uint32_t stateHash, int& layer, uint32_t& stateIndex);
    // Whether GotoState may record its request, each refusal reported.
    bool ValidateGotoState(int layer, uint32_t stateHash);
    typedef AnimatorStateRecord StateInfo;
    // All zero when not bound; "Invalid Layer Index" for a layer not there.
    StateInfo GetCurrentStateInfo(int layer);
    enum StateInfoKind
    {
        kCurrentState = 0,
        kNextState = 1,
        kExitingState = 2,
    };
    // The layer's current state, the state its transition leads to (only
    // while it is in one) or the state it is leaving; false, with `out`
    // unchanged, when there is none or the layer is refused.
    bool GetAnimatorStateInfo(int layer, int which, StateInfo& out);
    // The current, else the next, else the exiting state of the layer whose
    // full path hash is `fullPathHash`.
    bool FindStateInfoByFullPath(int layer, uint32_t fullPathHash, StateInfo& out);
    uint32_t GetCurrentStateNameHash(int layer);
    bool IsInTransition(int layer);
    int GetLayerCount();

    // One evaluation step of `deltaTime` seconds, written into the hierarchy.
    using Behaviour::Update;
    void Update(float deltaTime);
    enum Pass
    {
        // State machines, evaluation, events, behaviour messages, root motion.
        kFirstPass = 1,
        // The writes of the evaluated values into the scene.
        kSecondPass = 2,
    };
    // One step of the animators, the passes of `passes`: the evaluations run
    // as one job batch on the engine's job queue, everything that touches
    // the scene or calls scripts on the main thread around it. Unscaled
    // animators advance by `unscaledDelta` while the world plays.
    static void UpdateAnimators(Animator* const* animators, int count, int passes, float delta, float unscaledDelta);

    // Binds the avatar and the controller to the hierarchy afresh (nothing
    // on an inactive game object).
    void Rebind();
    // Rebinds when not bound; false when there is nothing to play.
    bool EnsureInitialized();
    void ClearBindings();
    // Its avatar memory holds a controller memory.
    bool IsInitialized() const override { return m_Set != nullptr; }
    // The states' behaviours this animator runs (instance IDs) and which
    // belong to which state (null without a controller).
    const std::vector<int32_t>& GetBehaviourInstances() const override { return m_Behaviours; }
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const override;
    Object* GetSenderAnimator() override { return this; }
    // What it keeps of its avatar between evaluations; null when not bound.
    const kinemo::AvatarMemory* GetAvatarMemory() const { return m_AvatarSet != nullptr ? m_AvatarSet->m_AvatarMemory : nullptr; }
    // The avatar constant the animator binds with, binding first.
    const kinemo::AvatarConstant* GetAvatarConstantEnsured();
    // Its avatar asset (loaded on first use); null without one.
    Avatar* GetAvatar() const { return m_Avatar; }

    enum UpdateMode
    {
        kUpdateNormal = 0,        // scaled frame time, after the scripts' Update
        kUpdateAnimatePhysics = 1, // in the physics step, fixed time
        kUpdateUnscaledTime = 2,   // unscaled frame time
    };

    // Its skeleton gives the pose skinned meshes without bone transforms
    // follow; a humanoid one drives its human bones from the clips' muscles.
    PPtr<Avatar> m_Avatar;
    // The avatar skeleton's pose as the last write left it: per node the
    // world translation, rotation and scale. Null without an avatar
    // skeleton or before the first write.
    const std::vector<kinemo::xform>* GetSkeletonPoseOutput() const;
    // The skin-matrix jobs that read that pose; synced before it changes.
    JobFence& GetSkinMatrixFence() { return m_SkinMatrixFence; }
    void SyncSkinMatrixFence();
    // The transform standing for the skeleton's root (found when the
    // animator binds; its own transform when none matches).
    Transform* GetAvatarRoot();
    // The skeleton nodes of path hashes below the avatar root; false with a
    // transform hierarchy (skinning goes through the bone transforms), without
    // a skeleton, or when a hash is not in it (reported, written as 65535).
    bool ResolveSkeletonNodes(const uint32_t* hashes, int count, uint16_t* out);
    PPtr<RuntimeAnimatorController> m_Controller;
    // 0 always animate; 1 without a visible renderer skip the writes; 2
    // without one skip the whole step.
    int32_t m_CullingMode = 0;
    enum
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    bool IsVisible() const { return m_Visible; }
    // Which of its callbacks runs now: the move phase ("OnAnimatorMove" and
    // the root's move) or an IK pass ("OnAnimatorIK").
    enum CallbackFlags : uint32_t
    {
        kInAnimatorMove = 2,
        kInAnimatorIK = 4,
    };
    uint32_t GetCallbackFlags() const { return m_CallbackFlags; }
    // Collects the hierarchy's renderers afresh and follows their visibility.
    void InitializeCulling();
    int32_t m_UpdateMode = kUpdateNormal;
    // Moves the animator to the manager's list of the new mode.
    void SetUpdateMode(int32_t mode);
    bool HasController() const { return m_Controller.GetInstanceID() != 0; }
    // Positions in the manager's frame and fixed lists (-1: not there);
    // only the manager writes them.
    int32_t m_ManagerIndex = -1;
    int32_t m_FixedManagerIndex = -1;
    bool IsListed() const { return m_ManagerIndex != -1 || m_FixedManagerIndex != -1; }
    // The clips' motion curves move the game object.
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    float m_Speed = 1.0f;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Culling: the first renderer of each game object of the hierarchy, whose
    // visibility events keep the visible flag (modes 1 and 2).
    std::vector<Renderer*> m_CullingRenderers;
    bool m_Visible = true;
    void ReleaseCullingRenderers();
    void CatchUpOnBecomingVisible();
    bool AnyCullingRendererVisible() const;
    static void OnCullingRendererEvent(void* userData, Object* sender, int eventCode);
    // The controller's merged clip bindings this animator is bound to.
    std::shared_ptr<const SharedClipBindingSet> m_ClipBindingSet;
    // Linked to the users of each clip the set points into: a clip about to
    // change or free its muscle data unbinds the animator first.
    UserList m_ClipUsers{this};
    // Linked to the users of the controller and of every controller it
    // overrides: one that changes or goes away unbinds the animator first.
    UserList m_ControllerUsers{this};
    void LinkControllers();

    kinemo::ValueArray* ParameterValues();
    // The clips this step played fire the events their windows crossed.
    void FireAnimationEvents();
    // The three phases of a step: binding and the scene's reads (main
    // thread), the evaluation of this animator's own data (any thread), then
    // events, messages and writes (main thread).
    bool PrepareStep(float deltaTime);
    // The state machines ran in PrepareStep (their controller is not
    // multi-threaded), with this animator sending their messages.
    bool m_StateMachinesDone = false;
    // "OnStateMachineEnter" / "OnStateMachineExit" to the behaviours of the
    // state machine of that path.
    void SendStateMachineMessage(uint32_t pathHash, uint32_t message) override;
    void EvaluateStep(float deltaTime);
    void FinishStep();
    // The second pass: the evaluated values into the scene.
    void WriteStep();
    // Something evaluated to write, and not culled for the writes.
    bool WillWrite() const;
    // Bound with a humanoid avatar: the human passes run in the second pass.
    bool HasHumanAvatar() const;
    // The human passes of the second pass, each a job batch over the
    // humanoid animators: the human skeleton pose, then IK and its write
    // into the avatar skeleton pose (while IK is pending).
    typedef void (*JobFunction)(Animator& animator);
    class JobBatch;
    static void RunHumanPass(JobBatch& batch, const dynamic_array<Animator*>& animators, JobFunction job);
    static void HumanPoseJob(Animator& animator);
    static void RetargetIKJob(Animator& animator);
    // The jobs' switches (IK pending, write pending, the step's first
    // retarget) are bytes of the controller scratch record.
    // The write job of one animator, run once while write-pending: with a
    // transform hierarchy the human bones from the avatar skeleton pose,
    // then the bound values below the root; without one, the pose made
    // global. The writes leave pending change bits; the main thread
    // dispatches them.
    static void WriteJob(Animator& animator);
    // The write jobs of one transform tree's animators, chained in list order.
    static void WriteTreeJob(Animator& first);
    Animator* m_NextWriter = nullptr;
    bool m_WriteOnMainThread = false;
    // A batch of write jobs, one per transform tree. The jobs store values
    // and pending bits only: what the stores leave for the main thread (the
    // quiet marks of the transforms above, which animators under one parent
    // share, and the global change count) is finished after the batch, in
    // the order a single loop would have written.
    static void RunWritePass(JobBatch& batch, const dynamic_array<Animator*>& animators);
    dynamic_array<Transform*> m_DeferredStores{kMemAnimation};
    void FinishDeferredStores();
    // The controller's side of Rebind: its clips bound below `root` and the
    // evaluation's controller records (nothing without a clip binding set).
    void BindController(Transform& root);
    // Without a transform hierarchy the exposed transforms are placed from
    // the pose and the transform values drive skeleton nodes directly.
    bool IsOptimized() const { return !m_HasTransformHierarchy && AvatarSkeleton() != nullptr; }
    // Both made when the animator binds (null while it is not bound).
    AvatarBindings* m_AvatarBindings = nullptr;
    GenericBindings* m_GenericBindings = nullptr;
    // Optimized: the output's skeleton pose made global, then (main thread)
    // the exposed transforms placed from it.
    void WriteOptimizedPose();
    kinemo::SkeletonPose* m_GlobalPose = nullptr;
    // The data set and both binding records go (main thread); during the
    // field writes the set and the generic bindings they read are kept
    // until the writes end.
    void ReleaseBindingRecords();
    bool m_WritingFields = false;
    kinemo::ControllerDataSet* m_RetiredSet = nullptr;
    GenericBindings* m_RetiredGenericBindings = nullptr;
    // The avatar's users: a changed or destroyed avatar unbinds.
    UserListNode m_AvatarUser{this};
    static void AvatarDidModify(Component* receiver, int, MessageData&);
    static void MotionDidModify(Component* receiver, int, MessageData&);
    static void ControllerDidModify(Component* receiver, int, MessageData&);
    // The game object moved: the avatar root record follows (bit 0 the
    // position, bit 1 the rotation, bit 3 the scale).
    static void TransformDidChange(Component* receiver, int, MessageData& data);
    void HandleTransformChanged(int mask);
    bool HasRootMotion() const { return m_Set != nullptr && m_Set->m_Output->m_MotionOutput != nullptr; }
    bool LayerHasIKPass(int layer);
    // "OnAnimatorIK" (the layer) to the game object's scripts, then the
    // states' behaviours' IK message.
    void DispatchAnimatorIK(int layer);
    // The first pass of a run of animators, one after another: layers, root
    // motion (and their state machines when they run in the job). In a run
    // of more than one, each animator's records are read ahead while the
    // one two places before it evaluates.
    static void EvaluateControllerRun(Animator* const* run, uint32_t count);
    static void EvaluateControllerRuns(const dynamic_array<Animator*>& animators);
    // The cache lines its last evaluation in a run read.
    kinemo::EvaluationLines m_EvaluationLines;
    // The effective step of the pass being run.
    float m_StepDelta = 0.0f;
    // In a manager list exactly when enabled, active and with a controller.
    void UpdateManagerMembership();
    bool m_Evaluated = false;
    static void FillStateInfo(StateInfo& info, const kinemo::StateConstant& state, float normalizedTime, float length);
    // The state whose clip the play record is, as scripts see it.
    StateInfo StateInfoOfPlay(const kinemo::ClipPlayRecord& play);
    int32_t FindParameter(const std::string& name, uint32_t type);
    // Queues the layer's jump to the state; false when it cannot be made.
    bool RequestState(uint32_t stateHash, int layer, float normalizedTime, float duration);
    // The main thread's writes after the write jobs: floats, then object
    // references, then the transforms' pending changes.
    void WriteBack();

    // Every record of the evaluation is made and freed one by one here; the
    // data set's records under their own label, on large pages beside the
    // other animators' (a frame over many reads them one after another),
    // and on lines of their own (a run's read-ahead reads them while other
    // jobs write theirs).
    kinemo::memory::KinemoAllocator m_Allocator{kMemAnimation};
    kinemo::memory::LineExclusiveAllocator m_SetAllocator{kMemAnimationDataSets};
    // The avatar constant it binds with (its avatar's, or a default one) and
    // the controller's constant (null without a controller).
    const kinemo::AvatarConstant* m_AvatarConstant = nullptr;
    const kinemo::ControllerConstant* m_ControllerConstant = nullptr;
    // Bound without an avatar constant: the one made for it (no skeleton, no
    // human, no root motion bone), released with the bindings.
    bool m_OwnsDefaultAvatarConstant = false;
    // The avatar's side of the data set, made whenever the animator binds;
    // m_Set is the same record once the controller's side is in it too.
    kinemo::ControllerDataSet* m_AvatarSet = nullptr;
    kinemo::ControllerDataSet* m_Set = nullptr;
    // This step's root motion went to the game object's scripts.
    bool m_RootMotionByScripts = false;
    uint32_t m_CallbackFlags = 0;
    struct CallbackScope
    {
        CallbackScope(Animator& animator, uint32_t flag) : animator(animator), flag(flag) { animator.m_CallbackFlags |= flag; }
        ~CallbackScope() { animator.m_CallbackFlags &= ~flag; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
        Animator& animator;
        uint32_t flag;
    };
    // Where the root stood when the step began: its motion is measured from here.
    Vector3f m_RootStartPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // The avatar root record's place and rotation from the root's; its place.
    Vector3f PlaceAvatarAtRoot();
    // The states' behaviours for this animator: clones of the controller's,
    // or the controller's own when shared between animators (0: not loaded).
    std::vector<int32_t> m_Behaviours;
    std::vector<bool> m_BehaviourOwned;
    void InstantiateBehaviours();
    void DestroyBehaviours();
    // The messages of `mask` (enter, exit, update) the last evaluation left
    // for each layer's current and next state; true when one was delivered.
    bool SendBehaviourMessages(uint32_t mask);
    // The same with immediate destruction held off.
    bool SendBehaviourMessagesSafely(uint32_t mask);
    bool DispatchBehaviourMessage(uint32_t stateKey, int layer, const StateInfo& info, uint32_t message);
    // An evaluation since binding left values to write.
    bool m_HasOutput = false;
    const kinemo::Skeleton* AvatarSkeleton() const;
    Transform* m_AvatarRoot = nullptr;
    int32_t m_AvatarRootID = 0;
    // Without a transform hierarchy: the global skeleton pose skinned
    // meshes follow.
    std::vector<kinemo::xform> m_SkeletonPose;
    bool m_SkeletonPoseReady = false;
    JobFence m_SkinMatrixFence;
    // The recorder stays idle: nothing here switches it to record (2) or
    // playback (1), and it has no frame storage.
    AvatarPlayback m_AvatarPlayback{kMemAnimation};
    int32_t m_RecorderMode = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(Animator)

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_CullingMode, "m_CullingMode");
    transfer.Transfer(m_UpdateMode, "m_UpdateMode");
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", TransferMetaFlags(0x800000));
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", TransferMetaFlags(0x800000));
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", TransferMetaFlags(0x800000));
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization");
    transfer.Align();
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            bool animatePhysics = false;
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
            m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
        }
    }
}
