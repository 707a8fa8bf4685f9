/*
 * Deforms meshes by bones and blend shapes and draws the result from a vertex buffer that each
 * renderer owns. Renderers sit in two intrusive lists, one for visible ones and one for those a
 * cloth drives, and UpdateAllSkinnedMeshes walks one of them per call. For each renderer
 * PrepareSkinInfo gathers the inputs into a SkinMeshInfo, then SkinToDevice skins on the GPU or
 * queues a CPU write, while cloth renderers are deformed in memory and handed to the cloth. Bone
 * matrices come from the renderer's own transforms or, when it lists none, from a job on a bound
 * animator. A pending write must be ended before the output buffer is resized, drawn or deleted.
 * The end of the code lets animation curves address blend shape weights by name.
 */
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>
#include <new>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Jobs/JobBatchDispatcher.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Containers/ScratchArray.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Utilities/Checksum.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/BlendShapes.h"
#include "Runtime/Device/Meshes/BoundsGeometry.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/VertexFormat.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"

namespace
{
Hook<bool(Component& cloth, AABB& worldBounds)> s_SkinnedClothBounds("SkinnedMeshRenderer.clothBounds");
Hook<void(Component& cloth, uint8_t* vertices, uint8_t* normals, uint8_t* tangents, int stride, bool writeBack)> s_SkinnedClothVertices(
    "SkinnedMeshRenderer.clothVertices");
} // namespace

namespace
{
// The renderers to deform this frame: visible, enabled and active ones.
SkinnedListNode& SkinnedListHead()
{
    // The list is circular through this head, so a walk starts at next and stops on reaching the
    // head again. An empty list is a head whose next is itself.
    static SkinnedListNode s_Head;
    if (!s_Head.IsLinked())
        s_Head.MakeSentinel();
    return s_Head;
}

// The renderers a cloth drives, visible or not: the physics step skins them.
SkinnedListNode& ClothListHead()
{
    static SkinnedListNode s_Head;
    if (!s_Head.IsLinked())
        s_Head.MakeSentinel();
    return s_Head;
}

void HandleSkinnedMeshDeleted(Component* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->MeshDeleted();
}

void HandleSkinnedMeshModified(Component*, int, MessageData&) {}

// The game object hears a renderer's visibility change; the skin follows its
// own renderer's state, so a sibling renderer's change leaves it as it is.
void HandleSkinnedVisibilityChanged(Component* receiver, int, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->FollowRendererVisibility();
}

// The channels that skinning changes. SkinToDevice masks the mesh's channels with it before a GPU
// pass.
constexpr uint32_t kSkinChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

// Tells a bone that no box was gathered for: its box still has the infinities it started from. One
// corner is enough to decide. Such a box must stay out of a union, since transforming infinities
// would spoil the total with infinite or NaN bounds.
bool IsEmptyBoneBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode), m_Mesh(this)
{
    // The list walks see nodes only; owner leads them back to the renderer.
    m_SkinnedNode.owner = this;
    m_ClothNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // The bone matrix job must end before the members go. The steps after it repeat the teardown
    // of WillDestroyComponent and CleanupBeforeDestroy and find nothing left to do when one of
    // those has run: the binding is null by then and so are the buffers.
    SyncSkinFence();
    UnbindAnimator();
    m_SkinnedNode.Unlink();
    m_ClothNode.Unlink();
    m_Mesh.Unlink();
    ReleaseDeviceObjects();
}

VELKO_IMPLEMENT_CLASS_FULL(SkinnedMeshRenderer, &ProduceObjectHelper<SkinnedMeshRenderer>, false, &SkinnedMeshRenderer::InitializeClass,
                           nullptr, &SkinnedMeshRenderer::CleanupClass)

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", TransferMetaFlags(0x800));
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", TransferMetaFlags(0x800));
    transfer.Align();
    // The mesh reference lives inside m_Mesh, so a local copy is transferred and written back
    // below when reading or remapping changed its ID. That only sets the ID; the cached mesh
    // pointer follows in AwakeAfterLoad.
    PPtr<Mesh> mesh = GetMeshID();
    transfer.Transfer(mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", TransferMetaFlags(1));
    transfer.Align();
    TRANSFER(m_BlendShapeWeights);
    TRANSFER(m_RootBone);
    TRANSFER(m_AABB);
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", TransferMetaFlags(1));
    transfer.Align();
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        if (mesh.GetInstanceID() != m_Mesh.GetSharedMeshID())
            m_Mesh.SetSharedMesh(mesh.GetInstanceID());
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::InitializeClass()
{
    // Lets data that stored the mesh under the name m_LodMesh load into m_Mesh.
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnDidModifyMeshDelete, &HandleSkinnedMeshDeleted, ClassID::Mesh);
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnDidModifyMesh, &HandleSkinnedMeshModified, 0);
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnBecameVisible, &HandleSkinnedVisibilityChanged, 0);
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnBecameInvisible, &HandleSkinnedVisibilityChanged, 0);
    // Both heads are made sentinels here, before a renderer links itself to them.
    SkinnedListHead();
    ClothListHead();
    // Without an animation module there is nobody to bind curves, and the renderers work without
    // it.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(int32_t(ClassID::SkinnedMeshRenderer), kBindSkinnedMeshBlendShapes, GetBlendShapeAnimationBinding());
}

void SkinnedMeshRenderer::CleanupClass()
{
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // The test keeps a repeated awake from creating a second pose buffer. The pointer stays null
    // without a device, and CanSkinOnGPU then answers false.
    if (m_PoseBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_PoseBuffer = device->CreateGPUSkinningPoseBuffer();
    Super::AwakeAfterLoad(mode);
    // The mesh comes first: it sets the blend shape count and drops a binding made for other
    // bones. The bounds are marked for an update last, once the mesh they are computed from is
    // known.
    UpdateCachedMesh();
    UpdateSkinnedListMembership();
    TransformChanged();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Only the visible list is left here. The cloth node stays linked, as membership there follows
    // SetCloth and the teardown methods, not activity.
    m_SkinnedNode.Unlink();
    UnbindAnimator();
}

void SkinnedMeshRenderer::WillDestroyComponent()
{
    UnbindAnimator();
    m_SkinnedNode.Unlink();
    m_ClothNode.Unlink();
    m_Mesh.Unlink();
    ReleaseDeviceObjects();
    Super::WillDestroyComponent();
}

// As WillDestroyComponent, for a renderer that is unloaded rather than
// destroyed: its destructor may run on the deleter thread, so nothing that
// stays (the mesh, the animator, the skinned list, the device) is touched
// there.
void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    // The event has to come off the animator while this object is alive, because the animator
    // holds a raw pointer to it as user data.
    UnbindAnimator();
    m_SkinnedNode.Unlink();
    m_ClothNode.Unlink();
    m_Mesh.Unlink();
    ReleaseDeviceObjects();
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::ReleaseDeviceObjects()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The skin job writing the output buffer ends before the buffer goes.
    ReleasePendingWrite();
    if (m_PoseBuffer != nullptr)
        device->DeleteGPUSkinningPoseBuffer(m_PoseBuffer);
    if (m_OutputBuffer != nullptr)
        device->DeleteVertexBuffer(m_OutputBuffer);
    m_PoseBuffer = nullptr;
    m_OutputBuffer = nullptr;
    // No usage chosen in PrepareSkinInfo equals -1, so a buffer created later is set up even if
    // its size happens to match.
    m_OutputUsage = -1;
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh.SetSharedMesh(mesh.GetInstanceID());
    UpdateCachedMesh();
}

PPtr<Mesh> SkinnedMeshRenderer::GetMeshID() const
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(m_Mesh.GetSharedMeshID());
    return mesh;
}

// Refreshes the cached mesh and all that was derived from it. The blend shape count guards every
// weight access, so it must match the cached mesh.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* before = m_Mesh.GetCachedMesh();
    m_Mesh.UpdateCachedMesh();
    Mesh* mesh = m_Mesh.GetCachedMesh();
    if (mesh != before)
    {
        TransformChanged();
        if (m_Cloth != nullptr && mesh != nullptr)
        {
            // Set ahead of the common assignment below, because the skin for the cloth reads the
            // count to find its active shapes.
            m_BlendShapeCount = uint32_t(mesh->GetBlendShapes().channels.size());
            SkinForClothBinding();
        }
    }
    m_BlendShapeCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapes().channels.size()) : 0;
    // Node indices were resolved from a mesh's bone name hashes, so they cannot outlive it. The
    // next use of the animator's bones binds again.
    UnbindAnimator();
}

// Passing null ends the cloth's drive and takes the renderer out of the cloth list. Another cloth
// just replaces the pointer, as the node is linked at most once. The component is not owned here.
void SkinnedMeshRenderer::SetCloth(Component* cloth)
{
    m_Cloth = cloth;
    if (cloth == nullptr)
        m_ClothNode.Unlink();
    else if (!m_ClothNode.IsLinked())
        m_ClothNode.InsertAfter(ClothListHead());
}

void SkinnedMeshRenderer::MeshDeleted()
{
    m_Mesh.MeshDeleted();
    // With a count of 0, reading any weight gives 0 and setting one reports an error, though the
    // stored weights are kept.
    m_BlendShapeCount = 0;
}

// A non-empty list takes precedence over the animator's bones, an empty one lets them be used, so
// the binding is dropped in both cases. The bounds are marked dirty because they are built from
// the bones' poses.
void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    UnbindAnimator();
    m_Bones = bones;
    m_DirtyAABB = true;
    TransformChanged();
}

void SkinnedMeshRenderer::SetRootBone(PPtr<Transform> root)
{
    m_RootBone = root;
    TransformChanged();
}

// The frame that skinned vertices and m_AABB are expressed in: the chosen root bone, or the
// renderer's own transform when none is set or it is gone. Callers still test for null.
Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = m_RootBone.Get())
        return root;
    return GetTransformForRendering();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    // A quality of 0 means the current quality level decides. Without quality settings one bone
    // per vertex is used.
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 1;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    TransformChanged();
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Clearing the flag keeps UpdateTransformInfo from replacing the given box with one computed
    // from the bones. A renderer updated off screen still takes its bounds from the bones when it
    // can.
    m_DirtyAABB = false;
    BoundsChanged();
}

// The weight array may be shorter than the mesh's channel count, or longer after a mesh change, so
// both limits are tested. An index outside either reads as 0.
float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    return index < m_BlendShapeCount && index < m_BlendShapeWeights.size() ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    if (index >= m_BlendShapeCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", int(index), int(m_BlendShapeWeights.size()));
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    // The array grows on first need, straight to the full channel count. With 4 channels and no
    // stored weights, setting index 2 gives four entries of which only the third differs from 0.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

// Brings the visible list in line with the current state and may be called at any time: unlinking
// an unlinked node and keeping a linked one both leave the list as it was. It must run after each
// change of visibility, enabling or activity.
void SkinnedMeshRenderer::UpdateSkinnedListMembership()
{
    GameObject* gameObject = GetGameObjectPtr();
    const bool member = m_SkinVisible && GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
    if (!member)
        m_SkinnedNode.Unlink();
    else if (!m_SkinnedNode.IsLinked())
        m_SkinnedNode.InsertAfter(SkinnedListHead());
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
    // Bones and a root of their own move without telling the renderer: it
    // looks again every frame.
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Asks for another update next frame, which is what makes the check repeat for as long as
        // the condition holds.
        SetPendingUpdate(true);
        TransformChanged();
    }
    UpdateSkinnedListMembership();
    Super::UpdateRenderer();
}

// Reached both by message and by the overrides below, often for the same change. The comparison
// lets the first call do the work and turns the second into a no-op.
void SkinnedMeshRenderer::FollowRendererVisibility()
{
    if (m_SkinVisible == IsVisible())
        return;
    m_SkinVisible = IsVisible();
    if (m_SkinVisible)
    {
        // The bones may have moved while nothing was watching, so the transform data is computed
        // afresh.
        if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
            m_TransformDirty = 1;
        // Makes Render skin on the spot if it comes before the frame's pass over the visible list,
        // instead of drawing vertices from when the renderer was last seen.
        m_NeedsSkin = true;
    }
    UpdateSkinnedListMembership();
}

// The renderer's message reaches the handler above; a renderer without a game
// object hears no message, so the skin follows here as well.
void SkinnedMeshRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    FollowRendererVisibility();
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    FollowRendererVisibility();
}

void SkinnedMeshRenderer::SyncSkinFence() const
{
    if (!m_SkinFence.IsEmpty())
        SyncFence(m_SkinFence);
}

// Undoes BindToAnimator. The event goes first, then the job still reading the animator is waited
// for, and only then are the pointer and node indices dropped. It is const, with the binding held
// as a cache, because const getters bind on demand.
void SkinnedMeshRenderer::UnbindAnimator() const
{
    if (m_BoundAnimator == nullptr)
        return;
    m_BoundAnimator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, const_cast<SkinnedMeshRenderer*>(this));
    SyncSkinFence();
    m_BoundAnimator = nullptr;
    m_BoundBoneNodes.clear();
    m_RootBoneNode = 0;
}

// Both events make the node indices worthless: the animator is going away or has thrown out its
// bindings. Nothing is rebound here; that waits for the next request for bones.
void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventCode)
{
    if (eventCode == kObjectWillBeDestroyed || eventCode == kObjectAnimatorBindingsCleared)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimator();
}

// Finds the animator and translates the mesh's bone name hashes into its node indices. Nothing is
// stored until every lookup has succeeded, so a failure leaves the renderer unbound and the next
// caller tries again.
bool SkinnedMeshRenderer::BindToAnimator() const
{
    UnbindAnimator();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || GetGameObjectPtr() == nullptr)
        return false;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindPoseCount())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    // The animator on this game object or the nearest one above; without
    // one the bones simply do not move the mesh (and nothing is reported).
    Transform* own = static_cast<Transform*>(GetGameObject().GetTransform());
    Transform* holder = own;
    Component* animator = nullptr;
    // The step expression moves to the parent only while nothing was found, so on success holder
    // is still the object that carries the animator. That object is needed below to work out the
    // root's path.
    for (; holder != nullptr && animator == nullptr; holder = animator == nullptr ? holder->GetParent() : holder)
        animator = holder->GetGameObject().QueryComponentDerived(ClassID::Animator);
    if (animator == nullptr)
        return false;
    const AnimatorSkinningHooks& hooks = GetAnimatorSkinningHooks();
    if (!hooks.skinBones || !hooks.resolveNodes)
        return false;
    SyncSkinFence();
    Component& bound = *animator;
    int32_t rootNode = 0;
    // An animator on this same game object keeps root node 0. Otherwise the root is looked up by
    // the hash stored in the mesh or, if that is 0, by the CRC32 of this transform's path below
    // the animator, for example "Body/Skin".
    if (holder != own)
    {
        uint32_t rootHash = mesh->GetRootBoneNameHash();
        if (rootHash == 0)
        {
            const std::string path = own->GetTransformPath(holder);
            rootHash = StandardCRC32(path.data(), path.size());
        }
        uint16_t node = 0;
        if (rootHash == 0 || !hooks.resolveNodes(bound, &rootHash, 1, &node))
            return false;
        rootNode = node;
    }
    std::vector<uint16_t> nodes(hashes.size());
    if (nodes.empty() || !hooks.resolveNodes(bound, hashes.data(), int(hashes.size()), nodes.data()))
        return false;
    m_BoundAnimator = &bound;
    m_BoundBoneNodes = std::move(nodes);
    m_RootBoneNode = rootNode;
    animator->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, const_cast<SkinnedMeshRenderer*>(this));
    return true;
}

// The renderer's own bone list wins whenever it has entries. Otherwise this asks for a binding and
// makes one if needed, so the call can search the hierarchy.
bool SkinnedMeshRenderer::UsesAnimatorBones() const
{
    return m_Bones.empty() && (m_BoundAnimator != nullptr || BindToAnimator());
}

// Packs what the animator's skinning job needs, or returns null when there is no usable binding.
// The count may be smaller than the number of bound nodes but not larger. The output must stay
// valid until the job has run, as the matrices are written straight into it.
AnimatorSkinJob* SkinnedMeshRenderer::CreateAnimatorSkinJobData(Matrix4x4f* out, int count, bool withBindPoses) const
{
    if (m_BoundBoneNodes.empty())
        BindToAnimator();
    if (m_BoundBoneNodes.empty() || m_BoundAnimator == nullptr || !GetAnimatorSkinningHooks().skinBones || count <= 0 ||
        size_t(count) > m_BoundBoneNodes.size())
        return nullptr;
    Mesh* mesh = GetMesh();
    if (withBindPoses && mesh == nullptr)
        return nullptr;
    AnimatorSkinJob* job = new AnimatorSkinJob();
    job->animator = m_BoundAnimator;
    job->boneNodeIndices = new uint16_t[size_t(count)];
    // The job gets its own copy of the indices, so an unbind that clears the vector does not pull
    // them from under it.
    std::copy(m_BoundBoneNodes.begin(), m_BoundBoneNodes.begin() + count, job->boneNodeIndices);
    job->rootNodeIndex = m_RootBoneNode;
    job->boneCount = count;
    // The retained mesh data keeps the bind poses alive while the job runs, even if the mesh
    // changes meanwhile. Without bind poses the job gets null here.
    job->meshData = withBindPoses ? mesh->RetainSharedData() : nullptr;
    job->output = out;
    return job;
}

namespace
{
void RunAnimatorSkinJob(void* data)
{
    GetAnimatorSkinningHooks().skinBones(static_cast<AnimatorSkinJob*>(data));
}
} // namespace

// Fills the output with bone-to-world matrices, without bind poses. The animator path runs its job
// at once on the calling thread, so the result is ready on return.
bool SkinnedMeshRenderer::GetBoneMatrices(Matrix4x4f* out, int count) const
{
    if (m_Bones.empty() && GetMesh() != nullptr && GetMesh()->GetBindPoseCount() >= 1)
    {
        // The bones' poses alone: the root and the bind poses are applied by the caller.
        AnimatorSkinJob* job = CreateAnimatorSkinJobData(out, count, false);
        if (job == nullptr)
            return false;
        RunAnimatorSkinJob(job);
        return true;
    }
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    // One live bone is enough for success; missing ones get a default matrix. If all are missing
    // the call fails, and callers fall back or give up.
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        if (Transform* bone = m_Bones[size_t(i)].Get())
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            out[i] = Matrix4x4f();
    }
    return any;
}

// Works in place: the output first receives the bones' world matrices, then BuildSkinMatrices
// combines each with the root matrix and the mesh's bind poses. On failure its contents are not to
// be used.
bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || !GetBoneMatrices(out, count))
        return false;
    const std::vector<MeshBindPose>& bindPoses = mesh->GetSharedData().bindPoses;
    BuildSkinMatrices(root, out, count, bindPoses.data(), bindPoses.size());
    return true;
}

// Unites the mesh's per-bone boxes after moving each by its matrix. The result is in whatever
// space the matrices lead to: UpdateTransformInfo passes world matrices in one place and
// root-relative ones in another. Moved boxes spanning 0 to 1 and 2 to 3 on x give 0 to 3. The
// output is left untouched on failure.
bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int count, AABB& out) const
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || !mesh->CheckBoneIndices(count))
        return false;
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBoneBounds();
    if (boxes.size() < size_t(count))
        return false;
    MinMaxAABB total;
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        const MinMaxAABB& box = boxes[size_t(i)];
        if (IsEmptyBoneBox(box))
            continue;
        AABB moved;
        TransformAABB(box.ToAABB(), matrices[i], moved);
        if (!any)
            total = MinMaxAABB(moved.GetMin(), moved.GetMax());
        else
        {
            total.Encapsulate(moved.GetMin());
            total.Encapsulate(moved.GetMax());
        }
        any = true;
    }
    if (!any)
        return false;
    out = total.ToAABB();
    return true;
}

// Computes the world matrix and both bounding boxes from the root bone rather than from the
// renderer's own transform. There are two sources for the boxes: the bones' current poses for
// renderers updated off screen, or the stored box m_AABB in the root's space.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = GetActualRootBone();
    if (root == nullptr)
    {
        Super::UpdateTransformInfo();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    const uint8_t scaleKind = root->GetPositionRotationAndScaleKind(position, rotation);
    Mesh* mesh = GetMesh();
    // Skinned vertices already hold the root's scale.
    const bool skinned = mesh == nullptr || !mesh->GetSkin().empty();
    TransformInfo& info = m_TransformInfo;
    if (skinned || m_Cloth != nullptr || scaleKind == 0)
    {
        // The matrix holds only position and rotation, so of the scale's flags just the odd
        // negative one is kept, since mirroring still turns the triangles' winding.
        info.worldMatrix.SetTR(position, rotation);
        info.transformType = scaleKind & kOddNegativeScaleTransform;
    }
    else
        info.transformType = root->CalculateTransformMatrix(info.worldMatrix);
    // Blended bones scale vertices unevenly: lighting renormalises.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScale;

    const int boneCount = mesh != nullptr ? int(mesh->GetBindPoseCount()) : 0;
    // Bounds from the bones run every frame for a renderer updated off
    // screen: their matrices stay off the heap.
    ScratchArray<Matrix4x4f, 31> scratchBones{size_t(boneCount)};
    Matrix4x4f* bones = scratchBones.data();
    if (m_UpdateWhenOffscreen && skinned && boneCount > 0)
    {
        AABB world;
        if (GetBoneMatrices(bones, boneCount) && CalculateBoneBounds(bones, boneCount, world))
        {
            info.worldAABB = world;
            InverseTransformAABB(world, position, rotation, info.localAABB);
            // The stored box and its dirty flag stay as they are: these bounds hold for this
            // update only.
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            // World matrices are brought into the root's space, so the stored box moves along with
            // the root and needs no new computation when only the root moves.
            const Matrix4x4f toRoot = root->GetWorldToLocalMatrixWithInverseScale();
            bool done = false;
            if (boneCount > 0 && GetBoneMatrices(bones, boneCount))
            {
                for (int i = 0; i < boneCount; ++i)
                {
                    Matrix4x4f relative = toRoot;
                    relative *= bones[i];
                    bones[i] = relative;
                }
                done = CalculateBoneBounds(bones, boneCount, m_AABB);
            }
            if (done)
                m_DirtyAABB = false;
            else
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        else
        {
            // The mesh exists here: a null one counts as skinned above.
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    // World bounds take the root's full matrix, scale included, while local bounds belong to a
    // frame of position and rotation alone. The inverse of that frame times the full matrix leaves
    // just the scale, so a box of extent 1 under a uniform scale of 2 gets a local extent of 2.
    if (scaleKind != 0)
    {
        const Matrix4x4f world = root->GetLocalToWorldMatrix();
        TransformAABB(m_AABB, world, info.worldAABB);
        Matrix4x4f local;
        local.SetTRInverse(position, rotation);
        local *= world;
        TransformAABB(m_AABB, local, info.localAABB);
    }
    else
    {
        info.localAABB = m_AABB;
        TransformAABBByPose(m_AABB, position, rotation, info.worldAABB);
    }
}

bool SkinnedMeshRenderer::CanSkinOnGPU() const
{
    // A cloth rules the GPU out because it needs the deformed vertices in main memory.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // A pose buffer exists only on a device that skins on the GPU.
    return m_Cloth == nullptr && m_PoseBuffer != nullptr && settings != nullptr && settings->GetGPUSkinning() && GetGfxDevicePtr() != nullptr;
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(int flags, JobBatchDispatcher* batch)
{
    return PrepareSkinInfo(flags, batch, false);
}

SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinWithGPU(int flags, JobBatchDispatcher* batch)
{
    return PrepareSkinInfo(flags, batch, true);
}

// Returns a filled SkinMeshInfo that the caller must pass on or destroy, or null when there is
// nothing to skin or the bones are not usable. The flags choose whether the GPU may be used,
// whether the output buffer is left alone and whether the result goes to memory. The bone matrices
// may still be in the making on return; boneMatrixFence tells when they are done.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkinInfo(int flags, JobBatchDispatcher* batch, bool withGPUWeights)
{
    m_NeedsSkin = false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr)
        return nullptr;

    // Blend shapes up to the last one that has weight.
    const uint32_t weightCount = std::min<uint32_t>(m_BlendShapeCount, uint32_t(m_BlendShapeWeights.size()));
    uint32_t activeShapes = 0;
    // Searching from the end finds how many weights must be passed on. Weights of 0, 40, 0, 25, 0
    // give 4 active shapes: the zeros before the last weighted shape go along, so that indices
    // still match the mesh's channels.
    for (uint32_t i = weightCount; i > 0; --i)
        if (m_BlendShapeWeights[i - 1] > 0.0001f)
        {
            activeShapes = i;
            break;
        }

    int boneCount = int(mesh->GetBindPoseCount());
    if (boneCount >= 1 && !mesh->CheckBoneIndices(boneCount))
    {
        ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
        return nullptr;
    }
    // A mesh with bind poses but no usable bones is still prepared, with a bone count of 0, so its
    // blend shapes keep working.
    const bool useBones = boneCount > 0 && !mesh->GetSkin().empty() && (!m_Bones.empty() || UsesAnimatorBones());
    if (!useBones)
        boneCount = 0;
    // Any active blend shape sends the mesh to the CPU, as the GPU pass is given only bone weights
    // and poses.
    bool onGPU = useBones && activeShapes == 0 && (flags & kSkinAllowGPU) != 0 && CanSkinOnGPU();
    // Without the mesh's weights on the device this one skins on the CPU.
    VertexBuffer* gpuWeights = onGPU && withGPUWeights ? mesh->GetSkinBuffer(GetBonesPerVertex()) : nullptr;
    if (withGPUWeights && gpuWeights == nullptr)
        onGPU = false;

    // Kept for the GPU pass, which needs to know which channels the mesh really has.
    m_LastChannelMask = mesh->GetChannelMask();
    SkinMeshInfo* info = CreateSkinMeshInfo(boneCount, int(activeShapes));
    info->vertexCount = int32_t(mesh->GetVertexCount());
    info->gpuSkinning = onGPU;
    info->gpuBoneWeights = gpuWeights;
    if (useBones)
    {
        const int bonesPerVertex = GetBonesPerVertex();
        info->bonesPerVertex = bonesPerVertex;
        info->influences = mesh->GetBoneInfluences(bonesPerVertex);
        info->boneCount = boneCount;
        Transform* root = GetActualRootBone();
        const Matrix4x4f rootMatrix = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        Matrix4x4f* matrices = GetSkinMatrixStorage(*info);
        bool ready = info->influences != nullptr;
        if (ready && m_Bones.empty())
        {
            // The animator's job computes the matrices once its own jobs are
            // done; every reader waits for it.
            AnimatorSkinJob* job = CreateAnimatorSkinJobData(matrices, boneCount, true);
            ready = job != nullptr;
            if (ready)
            {
                const AnimatorSkinningHooks& hooks = GetAnimatorSkinningHooks();
                // The new job runs after the work behind the animator's fence and then takes that
                // fence's place. Two renderers on one animator are thus chained: the second job
                // depends on the first, and whoever waits on the animator waits for both.
                JobFence* animatorFence = hooks.skinMatrixFence ? hooks.skinMatrixFence(*m_BoundAnimator) : nullptr;
                const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
                JobFence fence;
                if (batch != nullptr)
                    batch->ScheduleJobDepends(fence, &RunAnimatorSkinJob, job, dependency);
                else
                    ScheduleJobDepends(fence, &RunAnimatorSkinJob, job, dependency);
                if (animatorFence != nullptr)
                    *animatorFence = fence;
                // The renderer keeps a copy so that unbinding or destroying it can wait for the
                // job, while the info's own copy serves the code that skins.
                m_SkinFence = fence;
                info->boneMatrixFence = fence;
            }
        }
        else if (ready)
            ready = CalculateSkinMatrices(rootMatrix, matrices, boneCount);
        if (!ready)
        {
            // Nothing was scheduled when this is reached through a missing job or failed matrices,
            // so the info can go at once.
            DestroySkinMeshInfo(info);
            return nullptr;
        }
    }
    else
    {
        info->bonesPerVertex = GetBonesPerVertex();
        // A cloth takes its vertices in the root's frame with its scale.
        Transform* root = m_Cloth != nullptr ? GetActualRootBone() : nullptr;
        if (root != nullptr)
        {
            // Only the upper 3x3 part is filled, leaving the translation at zero: the vertices are
            // scaled but not moved.
            const Matrix3x3f scale = root->GetWorldScale();
            Matrix4x4f& matrix = GetSkinMatrixStorage(*info)[0];
            matrix.SetIdentity();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    matrix.Get(r, c) = scale.Get(r, c);
        }
        else if (activeShapes == 0)
            info->boneMatrices = nullptr;
    }
    if (activeShapes > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeShapes, GetBlendWeightStorage(*info));
        info->blendShapeCount = int32_t(activeShapes);
        info->blendShapes = &mesh->GetBlendShapes();
    }
    else
        info->blendWeights = nullptr;
    // Only stream 0 is deformed. The output keeps its stride and layout, which is why Render can
    // swap just that one stream's buffer.
    const VertexData& vertices = mesh->GetVertexData();
    const VertexStream& stream = vertices.GetStream(0);
    info->source = vertices.GetDataPtr() + stream.offset;
    info->sourceStride = info->destinationStride = stream.stride;

    const int size = int(stream.stride) * info->vertexCount;
    GfxDevice* device = GetGfxDevicePtr();
    // Binding a cloth passes the keep flag, since its result goes to memory and must not disturb
    // what is being drawn.
    if ((flags & kSkinKeepOutputBuffer) == 0 && device != nullptr)
    {
        if (m_OutputBuffer == nullptr)
            m_OutputBuffer = device->CreateVertexBuffer();
        const int usage = onGPU ? 3 : device->GetRenderer() == 0 ? 2 : 1;
        // The buffer is set up again only when usage or size changes. At a stride of 40 bytes,
        // 1000 vertices need 40000 bytes, and a mesh of the same total size reuses the buffer as
        // it is.
        if (m_OutputBuffer != nullptr && (usage != m_OutputUsage || int(m_OutputBuffer->size) != size))
        {
            // Its contents go: the write in flight ends first.
            ReleasePendingWrite();
            device->UpdateVertexBuffer(m_OutputBuffer, usage, 0, size, nullptr);
            m_OutputUsage = usage;
        }
    }
    // The offsets and the destination below serve the CPU deformation alone.
    if (onGPU)
        return info;
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    // Normals or tangents held in another stream are left undeformed, because source and
    // destination cover stream 0 only.
    info->hasNormals = normal.dimension != 0 && normal.stream == 0;
    info->normalOffset = normal.offset;
    info->hasTangents = tangent.dimension != 0 && tangent.stream == 0;
    info->tangentOffset = tangent.offset;
    if ((flags & kSkinIntoCPUBuffer) != 0)
    {
        m_CPUSkinBuffer.resize(size_t(size));
        // Points into the vector, so the buffer must not be resized until the deformation and the
        // cloth's use of these vertices are over.
        info->destination = m_CPUSkinBuffer.data();
    }
    return info;
}

// Ends the geometry job that writes the output buffer, if there is one. Handle 0 means none, so
// repeated calls cost nothing. It has to come before anything else touches that buffer.
void SkinnedMeshRenderer::ReleasePendingWrite()
{
    if (m_PendingWriteHandle == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->EndGeometryJob(m_PendingWriteHandle);
    m_PendingWriteHandle = 0;
}

// Takes over the info: it is destroyed here after a GPU pass or when the mesh or buffer is
// missing, otherwise it travels on in a write record. The count grows only for CPU work, so with
// three renderers of which the second skins on the GPU, records 0 and 1 are filled and the count
// ends at 2.
void SkinnedMeshRenderer::SkinToDevice(SkinnedMeshRenderer& renderer, SkinMeshInfo* info, bool lastGPU, GfxDevice& device,
                                       SkinWriteRecord* records, int& count)
{
    renderer.ReleasePendingWrite();
    Mesh* mesh = renderer.GetMesh();
    if (mesh == nullptr || renderer.m_OutputBuffer == nullptr)
    {
        DestroySkinMeshInfo(info);
        return;
    }
    if (info->gpuSkinning)
    {
        // The pose buffer is filled from the matrices right here, so the animator's job must have
        // finished.
        if (!info->boneMatrixFence.IsEmpty())
            SyncFence(info->boneMatrixFence);
        device.UpdateSkinPoseBuffer(renderer.m_PoseBuffer, info->boneMatrices, info->boneCount);
        MeshBuffers buffers;
        if (mesh->GetMeshBuffers(buffers, mesh->GetChannelMask()) && buffers.streamCount != 0)
        {
            device.SkinOnGPU(buffers.streams[0], info->gpuBoneWeights, renderer.m_PoseBuffer, renderer.m_OutputBuffer, info->vertexCount,
                             info->bonesPerVertex, renderer.m_LastChannelMask & kSkinChannels, lastGPU);
            device.GetFrameStats().AddGPUSkinPass(uint32_t(info->vertexCount));
        }
        DestroySkinMeshInfo(info);
        return;
    }
    // The job reads the mesh's vertices while the main thread goes on.
    info->sourceKeepAlive = mesh->RetainSharedData();
    const uint32_t handle = device.CreateSkinWriteHandle();
    // Remembered so that whoever next draws or resizes the buffer can wait for this write.
    renderer.m_PendingWriteHandle = handle;
    SkinWriteRecord& record = records[count++];
    record.writeHandle = handle;
    record.skinInfo = info;
    record.buffer = renderer.m_OutputBuffer;
    record.offset = 0;
    record.size = int(renderer.m_OutputBuffer->size);
}

// Skins a single renderer outside the frame's pass. No flags are given, so the GPU is not allowed
// and the work becomes one CPU geometry job. True means the preparation went through, not that an
// output buffer exists, which Render tests for itself.
bool SkinnedMeshRenderer::SkinImmediately()
{
    SkinMeshInfo* info = PrepareSkinWithGPU(0);
    if (info == nullptr)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
    {
        DestroySkinMeshInfo(info);
        return false;
    }
    SkinWriteRecord record;
    int count = 0;
    SkinToDevice(*this, info, false, *device, &record, count);
    if (count != 0)
        device->ScheduleGeometryJobs(&SkinJob, &record, count);
    return true;
}

// Gives a cloth its starting vertices as soon as the mesh changes. Everything runs on the calling
// thread, so the info can be destroyed at the end. Write-back is requested here, unlike in the
// per-frame pass.
void SkinnedMeshRenderer::SkinForClothBinding()
{
    SkinMeshInfo* info = PrepareSkin(kSkinKeepOutputBuffer | kSkinIntoCPUBuffer);
    if (info == nullptr)
        return;
    DeformSkinnedMesh(*info);
    PassVerticesToCloth(*info, true);
    DestroySkinMeshInfo(info);
}

void SkinnedMeshRenderer::PassVerticesToCloth(const SkinMeshInfo& info, bool writeBack)
{
    // Does nothing when no cloth code has filled the hook or the skin was not directed to memory.
    if (!s_SkinnedClothVertices || m_Cloth == nullptr || info.destination == nullptr)
        return;
    // All three pointers lead into the same interleaved vertices and share one stride. A normal
    // offset of 12, say, starts the normals 12 bytes into the first vertex. A null pointer tells
    // the cloth that the channel is not there.
    uint8_t* normals = info.hasNormals ? info.destination + info.normalOffset : nullptr;
    uint8_t* tangents = info.hasTangents ? info.destination + info.tangentOffset : nullptr;
    s_SkinnedClothVertices(*m_Cloth, info.destination, normals, tangents, info.destinationStride, writeBack);
}

void SkinnedMeshRenderer::SetClothBoundsFunction(ClothBoundsFunction function)
{
    s_SkinnedClothBounds.Fill(function);
}

void SkinnedMeshRenderer::SetClothVerticesFunction(ClothVerticesFunction function)
{
    s_SkinnedClothVertices.Fill(function);
}

// Second half of a cloth step: uploads the vertices the cloth left in the memory buffers and takes
// over its bounds. The list is meant to be the one UpdateAllSkinnedMeshes returned for the cloth
// renderers.
void SkinnedMeshRenderer::CopyClothResults(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice* device = GetGfxDevicePtr();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_CPUSkinBuffer.empty())
            continue;
        const int size = int(renderer->m_CPUSkinBuffer.size());
        if (device != nullptr && renderer->m_OutputBuffer != nullptr)
        {
            renderer->ReleasePendingWrite();
            if (void* mapped = device->BeginVertexBufferWrite(renderer->m_OutputBuffer, 0, size))
            {
                std::memcpy(mapped, renderer->m_CPUSkinBuffer.data(), size_t(size));
                device->EndVertexBufferWrite(renderer->m_OutputBuffer, size);
            }
        }
        // The cloth's world bounds, in the root's space.
        AABB world;
        Transform* root = renderer->GetActualRootBone();
        // An empty hook counts as false, in which case the stored box stays as it was.
        if (renderer->m_Cloth != nullptr && root != nullptr && s_SkinnedClothBounds.CallOr(false, *renderer->m_Cloth, world))
        {
            TransformAABB(world, root->GetWorldToLocalMatrixWithInverseScale(), renderer->m_AABB);
            // The cloth's box is final, so it must not be replaced by one from the bones at the
            // next update.
            renderer->m_DirtyAABB = false;
        }
        // What the cloth drew is already in the buffer.
        renderer->m_NeedsSkin = false;
        renderer->BoundsChanged();
    }
}

int SkinnedMeshRenderer::CountSkinnedRenderers()
{
    int count = 0;
    SkinnedListNode& head = SkinnedListHead();
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

namespace
{
// Up to this many write records of a frame live on the stack.
constexpr int kStackSkinWriteRecords = 62;
} // namespace

// Runs one of the two passes. The visible pass needs a device and returns early without one,
// leaving preparedOut untouched; the cloth pass works in memory and goes on. On completion
// preparedOut holds the renderers that had something to skin.
void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int kind, std::vector<SkinnedMeshRenderer*>* preparedOut)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr && kind == kSkinVisibleRenderers)
        return;
    SkinnedListNode& head = kind == kSkinVisibleRenderers ? SkinnedListHead() : ClothListHead();
    int listed = 0;
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        ++listed;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinMeshInfo*> infos;
    renderers.reserve(size_t(listed));
    infos.reserve(size_t(listed));
    SkinMeshInfo* lastGPU = nullptr;
    {
        // All renderers are prepared before any is skinned. The bone matrix jobs of the whole
        // frame can then run side by side, while a GPU pass further down waits only for its own.
        JobBatchDispatcher batch;
        const int flags = kind == kSkinVisibleRenderers ? kSkinAllowGPU : kSkinIntoCPUBuffer;
        for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        {
            SkinnedMeshRenderer* renderer = node->owner;
            // A renderer with a cloth may be in both lists. This test leaves it to the cloth pass,
            // so that the visible pass does not overwrite the cloth's vertices.
            if ((renderer->m_Cloth != nullptr) != (kind == kSkinClothRenderers))
                continue;
            SkinMeshInfo* info = renderer->PrepareSkinWithGPU(flags, &batch);
            if (info == nullptr)
                continue;
            // Ends up as the last info that skins on the GPU, so that one pass can be marked as
            // the final one. It stays null when all of them use the CPU.
            if (info->gpuSkinning)
                lastGPU = info;
            // Pushed in pairs: index i means the same renderer in both vectors from here on.
            renderers.push_back(renderer);
            infos.push_back(info);
        }
        // The animators' bone-matrix jobs start now.
        batch.KickJobs();
    }
    const int count = int(infos.size());
    if (kind == kSkinVisibleRenderers)
    {
        SkinWriteRecord stackRecords[kStackSkinWriteRecords];
        SkinWriteRecord* records = stackRecords;
        // The array is sized for the case that every renderer needs a record. With 62 infos the
        // stack suffices, with 63 the block is allocated.
        if (count > kStackSkinWriteRecords)
        {
            void* block = VELKO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(SkinWriteRecord) * size_t(count), 16);
            records = static_cast<SkinWriteRecord*>(block);
            for (int i = 0; i < count; ++i)
                new (&records[i]) SkinWriteRecord();
        }
        int written = 0;
        for (int i = 0; i < count; ++i)
            SkinToDevice(*renderers[size_t(i)], infos[size_t(i)], infos[size_t(i)] == lastGPU, *device, records, written);
        device->ScheduleGeometryJobs(&SkinJob, records, written);
        if (records != stackRecords)
            VELKO_FREE(kMemTempAlloc, records);
    }
    else
    {
        std::vector<JobFence> fences(static_cast<size_t>(count));
        {
            JobBatchDispatcher batch;
            for (int i = 0; i < count; ++i)
                batch.ScheduleJobDepends(fences[size_t(i)], [](void* info) { DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(info)); },
                                         infos[size_t(i)], JobFence());
            batch.KickJobs();
        }
        // Each info is read by its job, so it is waited for before the vertices are handed over
        // and the info is destroyed. The cloth hook is called on this thread, one renderer after
        // another.
        for (int i = 0; i < count; ++i)
        {
            SyncFence(fences[size_t(i)]);
            renderers[size_t(i)]->PassVerticesToCloth(*infos[size_t(i)], false);
            DestroySkinMeshInfo(infos[size_t(i)]);
        }
    }
    if (preparedOut != nullptr)
        *preparedOut = renderers;
}

// Draws one submesh with the mesh's own index buffer and streams, except that stream 0 is replaced
// by the skinned vertices. A renderer without an output buffer, or one that became visible since
// its last skin, is skinned first.
void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    Mesh* mesh = GetMesh();
    if (device == nullptr || mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    // A cloth's vertices came from its step: a fresh skin would undo them.
    if ((m_OutputBuffer == nullptr || (m_NeedsSkin && m_Cloth == nullptr)) && !SkinImmediately())
        return;
    // A skin that went through may still have found no device buffer to write to.
    if (m_OutputBuffer == nullptr)
        return;
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    // The draw reads the output buffer, so the job filling it has to end first, including one that
    // was scheduled just above.
    ReleasePendingWrite();
    MeshBuffers buffers;
    if (!mesh->GetMeshBuffers(buffers, channels.sourceMask) || buffers.vertexDecl == nullptr || buffers.streamCount == 0)
        return;
    buffers.streams[0].buffer = m_OutputBuffer;
    // Out-of-range subsets are clamped, not rejected: with 3 submeshes, 5 draws submesh 2 and -1
    // draws submesh 0.
    const uint32_t submesh = std::min<uint32_t>(uint32_t(std::max(subsetIndex, 0)), mesh->GetSubMeshCount() - 1);
    if (mesh->GetSubMesh(submesh).topology < 0)
        return;
    const DrawBuffersRange range = mesh->GetSubMeshDrawInfo(submesh, false);
    // A range without indices is drawn with a null index buffer.
    IndexBuffer* indices = range.indexCount != 0 ? buffers.indexBuffer : nullptr;
    device->DrawBuffers(indices, buffers.streams, buffers.streamCount, &range, 1, buffers.vertexDecl, channels);
}

namespace
{
constexpr char kBlendShapePrefix[] = "blendShape.";
constexpr char kWeightPathPrefix[] = "m_BlendShapeWeights.Array.data[";
} // namespace

float BlendShapeAnimationBinding::GetFloatValue(const AnimationBoundCurve& bound) const
{
    return static_cast<SkinnedMeshRenderer*>(bound.target)->GetBlendShapeWeight(uint32_t(bound.boundValue));
}

void BlendShapeAnimationBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    static_cast<SkinnedMeshRenderer*>(bound.target)->SetBlendShapeWeight(uint32_t(bound.boundValue), value);
}

// Accepts attributes such as "blendShape.Smile" and stores the CRC32 of "Smile" alone, the part
// after the prefix. BindValue looks for that hash among the mesh's channels.
bool BlendShapeAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const
{
    const size_t prefix = sizeof(kBlendShapePrefix) - 1;
    if (isObjectReferenceCurve || attribute.compare(0, prefix, kBlendShapePrefix) != 0)
        return false;
    out.attribute = StandardCRC32(attribute.data() + prefix, attribute.size() - prefix);
    return true;
}

// Resolves the name hash to a channel index once, so that playing a curve needs no search. The
// index belongs to the mesh the renderer has at this moment; binding fails without a mesh or a
// matching channel.
int32_t BlendShapeAnimationBinding::BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const
{
    Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return kAnimationBindFailed;
    const int channel = FindBlendShapeChannelByHash(mesh->GetBlendShapes(), binding.attribute);
    if (channel < 0)
        return kAnimationBindFailed;
    out.boundValue = uint64_t(channel);
    return kAnimationBindFloatValue;
}

// Turns "m_BlendShapeWeights.Array.data[3]" into "blendShape." followed by the name of channel 3.
// An empty string means the path is not a blend shape weight of this target or the index is beyond
// the mesh's channels.
std::string BlendShapeAnimationBinding::PropertyPathToAttribute(Object* target, const std::string& path) const
{
    const size_t prefix = sizeof(kWeightPathPrefix) - 1;
    if (target == nullptr || path.compare(0, prefix, kWeightPathPrefix) != 0 || !target->IsDerivedFrom<SkinnedMeshRenderer>())
        return std::string();
    Mesh* mesh = static_cast<SkinnedMeshRenderer*>(target)->GetMesh();
    if (mesh == nullptr)
        return std::string();
    long index = -1;
    const char* digits = path.c_str() + prefix;
    // Testing the first character keeps out signs and blanks, which strtol would accept. The parse
    // then stops by itself at the closing bracket.
    if (*digits >= '0' && *digits <= '9')
        index = std::strtol(digits, nullptr, 10);
    const size_t count = mesh->GetBlendShapes().channels.size();
    if (index < 0 || size_t(index) >= count)
        return std::string();
    return kBlendShapePrefix + GetBlendShapeChannelName(mesh->GetBlendShapes(), int(index));
}

// The way back from a channel index to a path: 3 gives "m_BlendShapeWeights.Array.data[3]". The
// index is not checked against a mesh.
std::string BlendShapeAnimationBinding::AttributeToPropertyPath(uint32_t channelIndex) const
{
    return kWeightPathPrefix + std::to_string(channelIndex) + "]";
}

const BlendShapeAnimationBinding& GetBlendShapeAnimationBinding()
{
    static const BlendShapeAnimationBinding s_Binding;
    return s_Binding;
}
