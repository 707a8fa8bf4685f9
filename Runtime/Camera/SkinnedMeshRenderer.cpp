/*
 * Deforms a mesh by bones and blend shapes and draws the result. Visible, active renderers sit in
 * a circular list; UpdateAllSkinnedMeshes walks it, PrepareSkin gathers matrices and weights, and
 * SkinToDevice fills m_OutputBuffer on the GPU or the CPU. Render puts that buffer in place of the
 * mesh's first vertex stream and skins on the spot when it is missing or stale. Bones come from
 * m_Bones or, if that is empty, from an animator that is bound on demand and unbound when the mesh
 * or the bones change. The last part lets animation curves drive blend shape weights.
 */
#include "Runtime/Camera/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/AnimatorSkinning.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/Hook.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Core/Utilities/Checksum.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// Filled through SetClothBoundsFunction. While it is empty, CallOr yields false and
// UpdateTransformInfo falls back to the stored bounds.
Hook<bool(Component& cloth, AABB& worldBounds)> s_SkinnedClothBounds("SkinnedMeshRenderer.clothBounds");
} // namespace

namespace
{
// The renderers to deform this frame: visible, enabled and active ones.
SkinnedListNode& SkinnedListHead()
{
    // The head becomes a ring of its own on the first call, so the walks below can stop on
    // returning to it and need no null test. InitializeClass makes that first call up front.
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

constexpr uint32_t kSkinChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

// True for a box that holds no point, with its minimum at plus infinity or its maximum at minus
// infinity. Such a box must be left out of a union: adding infinities of opposite sign gives NaN,
// which would spoil the whole total.
bool IsEmptyBoneBox(const MinMaxAABB& box)
{
    const float inf = std::numeric_limits<float>::infinity();
    return (box.m_Min.x == inf && box.m_Min.y == inf && box.m_Min.z == inf) || (box.m_Max.x == -inf && box.m_Max.y == -inf && box.m_Max.z == -inf);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode), m_Mesh(this)
{
    m_SkinnedNode.owner = this;
}

namespace
{
AnimatorSkinningHooks s_AnimatorSkinningHooks;
}

AnimatorSkinningHooks& GetAnimatorSkinningHooks()
{
    return s_AnimatorSkinningHooks;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    UnbindAnimator();
    m_SkinnedNode.Unlink();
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
    PPtr<Mesh> mesh = GetMeshID();
    transfer.Transfer(mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", TransferMetaFlags(1));
    transfer.Align();
    TRANSFER(m_BlendShapeWeights);
    TRANSFER(m_RootBone);
    TRANSFER(m_AABB);
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", TransferMetaFlags(1));
    transfer.Align();
    // Only these transfers can change the local copy of the mesh id, and an unchanged id is not
    // set again. The cached mesh pointer is brought up to date later, in AwakeAfterLoad.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        if (mesh.GetInstanceID() != m_Mesh.GetSharedMeshID())
            m_Mesh.SetSharedMesh(mesh.GetInstanceID());
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnDidModifyMeshDelete, &HandleSkinnedMeshDeleted, ClassID::Mesh);
    RegisterMessageHandler(ClassID::SkinnedMeshRenderer, kOnDidModifyMesh, &HandleSkinnedMeshModified, 0);
    SkinnedListHead();
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterCustomBinding(int32_t(ClassID::SkinnedMeshRenderer), kBindSkinnedMeshBlendShapes, GetBlendShapeAnimationBinding());
}

void SkinnedMeshRenderer::CleanupClass()
{
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Created once and kept over repeated awakes. Without a device it stays null, which makes
    // PrepareSkin choose the CPU path.
    if (m_PoseBuffer == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_PoseBuffer = device->CreateGPUSkinningPoseBuffer();
    Super::AwakeAfterLoad(mode);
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
    m_SkinnedNode.Unlink();
    UnbindAnimator();
}

void SkinnedMeshRenderer::WillDestroyComponent()
{
    UnbindAnimator();
    m_SkinnedNode.Unlink();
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
    UnbindAnimator();
    m_SkinnedNode.Unlink();
    m_Mesh.Unlink();
    ReleaseDeviceObjects();
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::ReleaseDeviceObjects()
{
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device the pointers stay as they are. Otherwise they are cleared, so a second call
    // deletes nothing, and a usage of -1 matches neither value PrepareSkin uses, which makes it
    // set up the next buffer in full.
    if (device == nullptr)
        return;
    if (m_PoseBuffer != nullptr)
        device->DeleteGPUSkinningPoseBuffer(m_PoseBuffer);
    if (m_OutputBuffer != nullptr)
        device->DeleteVertexBuffer(m_OutputBuffer);
    m_PoseBuffer = nullptr;
    m_OutputBuffer = nullptr;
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

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* before = m_Mesh.GetCachedMesh();
    m_Mesh.UpdateCachedMesh();
    Mesh* mesh = m_Mesh.GetCachedMesh();
    if (mesh != before)
    {
        // The bound node indices were resolved from the former mesh's bone name hashes and mean
        // nothing for the new one; the next use binds again.
        UnbindAnimator();
        TransformChanged();
    }
    m_BlendShapeCount = mesh != nullptr ? uint32_t(mesh->GetBlendShapes().channels.size()) : 0;
}

void SkinnedMeshRenderer::MeshDeleted()
{
    m_Mesh.MeshDeleted();
    m_BlendShapeCount = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    // An explicit bone array takes precedence over the animator, whose binding is therefore
    // dropped. Should the new array be empty, UsesAnimatorBones binds again on the next request.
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

Transform* SkinnedMeshRenderer::GetActualRootBone() const
{
    if (Transform* root = m_RootBone.Get())
        return root;
    return GetTransformForRendering();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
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
    m_DirtyAABB = false;
    BoundsChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    // The weight array may be shorter than the mesh's shape count, or longer after a mesh change,
    // so both limits are tested; outside either the weight reads as 0.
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
    // Grows on demand to the full count: with five shapes and an empty array, setting index 3
    // makes five entries, of which the other four are 0. As index is below the count, this never
    // shrinks the array.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

// Brings the list in line with the present state, adding or removing the node as needed. The
// IsLinked test keeps a listed node from being inserted a second time, which would break the ring.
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
        SetPendingUpdate(true);
        TransformChanged();
    }
    UpdateSkinnedListMembership();
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    m_SkinVisible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        m_TransformDirty = 1;
    UpdateSkinnedListMembership();
    // A renderer can become visible after UpdateAllSkinnedMeshes has run; the flag then makes
    // Render skin by itself, unless the renderer has a cloth.
    m_NeedsSkin = true;
    Super::RendererBecameVisible();
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    m_SkinVisible = false;
    UpdateSkinnedListMembership();
    Super::RendererBecameInvisible();
}

void SkinnedMeshRenderer::UnbindAnimator() const
{
    // Must name the same function and user data as the AddEvent call in BindToAnimator, or the
    // registration would remain and later call into this renderer. The bound members can be
    // changed here because binding happens inside const queries.
    if (m_BoundAnimator != nullptr)
        m_BoundAnimator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, const_cast<SkinnedMeshRenderer*>(this));
    m_BoundAnimator = nullptr;
    m_BoundBoneNodes.clear();
    m_RootBoneNode = 0;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventCode)
{
    // m_BoundAnimator is a bare pointer, so it has to be dropped before the animator goes.
    if (eventCode == kObjectWillBeDestroyed)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimator();
}

// Finds an animator and resolves the mesh's bone names to node indices in it. The bound members
// are written only after the lookups have succeeded, so a failure leaves the renderer unbound and
// the next request tries again.
bool SkinnedMeshRenderer::BindToAnimator() const
{
    UnbindAnimator();
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || GetGameObjectPtr() == nullptr)
        return false;
    const AnimatorSkinningHooks& hooks = GetAnimatorSkinningHooks();
    if (!hooks.skinBones || !hooks.resolveNodes)
        return false;
    // The animator on this game object or the nearest one above; without
    // one the bones simply do not move the mesh (and nothing is reported).
    Transform* own = static_cast<Transform*>(GetGameObject().GetTransform());
    Transform* holder = own;
    Component* animator = nullptr;
    // The increment steps up only while nothing was found, so holder ends on the transform that
    // carries the animator. If the animator sits two levels up, holder is the grandparent and
    // differs from own.
    for (; holder != nullptr && animator == nullptr; holder = animator == nullptr ? holder->GetParent() : holder)
        animator = holder->GetGameObject().QueryComponentDerived(ClassID::Animator);
    if (animator == nullptr)
        return false;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindPoseCount())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    Component& bound = *animator;
    int32_t rootNode = 0;
    if (holder != own)
    {
        // A renderer below the animator needs the node of its root: the mesh's own hash if it has
        // one, otherwise the CRC32 of this object's path relative to the animator. When the
        // animator is on the same object, the root stays node 0.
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

bool SkinnedMeshRenderer::UsesAnimatorBones() const
{
    return m_Bones.empty() && (m_BoundAnimator != nullptr || BindToAnimator());
}

bool SkinnedMeshRenderer::GetBoneMatrices(Matrix4x4f* out, int count) const
{
    if (count > 0 && UsesAnimatorBones())
    {
        if (size_t(count) > m_BoundBoneNodes.size())
            return false;
        // The bones' poses alone: the root and the bind poses are applied by the caller.
        AnimatorSkinJob* job = new AnimatorSkinJob();
        job->animator = m_BoundAnimator;
        job->boneNodeIndices = new uint16_t[size_t(count)];
        std::copy(m_BoundBoneNodes.begin(), m_BoundBoneNodes.begin() + count, job->boneNodeIndices);
        job->rootNodeIndex = m_RootBoneNode;
        job->boneCount = count;
        job->output = out;
        // Callers read out as soon as this method returns, so the matrices must be complete when
        // skinBones comes back. The job has its own copy of the node indices, which a later unbind
        // does not change.
        GetAnimatorSkinningHooks().skinBones(job);
        return true;
    }
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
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
    // A bone that is gone gets a default matrix, and one live bone is enough for success; the call
    // fails only when none is left.
    return any;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || !GetBoneMatrices(out, count))
        return false;
    const std::vector<MeshBindPose>& bindPoses = mesh->GetSharedData().bindPoses;
    for (int i = 0; i < count; ++i)
    {
        // A vertex goes from mesh space through the bind pose into the bone's space, through the
        // bone into world space and through root into the root's space: root * bone * bindPose.
        // The product is built in a copy, as out[i] is both input and result. A bone without a
        // bind pose leaves out the last factor.
        Matrix4x4f skin = root;
        skin *= out[i];
        if (size_t(i) < bindPoses.size())
            skin *= bindPoses[size_t(i)].matrix;
        out[i] = skin;
    }
    return true;
}

// Unites the bone boxes after moving each by its matrix. The boxes are in bone space, so no bind
// pose is applied, and the result is in whatever space the matrices lead to: world space for plain
// bone matrices, root space once the caller has multiplied by toRoot. out is written only on
// success.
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

// Sets the world matrix first and then the bounds, from the first source that applies: the current
// bones if m_UpdateWhenOffscreen is set, then the cloth, then the stored m_AABB, which is
// recomputed while dirty. Each of these sources sets localAABB and worldAABB together, so the two
// describe the same box.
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
    if (skinned || scaleKind == 0)
    {
        info.worldMatrix.SetTR(position, rotation);
        // The matrix leaves the scale out, yet a mirroring scale still has to be reported, since
        // it flips the winding of the triangles.
        info.transformType = skinned ? (scaleKind & kOddNegativeScaleTransform) : 0;
    }
    else
        info.transformType = root->CalculateTransformMatrix(info.worldMatrix);

    const int boneCount = mesh != nullptr ? int(mesh->GetBindPoseCount()) : 0;
    std::vector<Matrix4x4f> bones;
    if (m_UpdateWhenOffscreen && skinned && boneCount > 0)
    {
        bones.resize(size_t(boneCount));
        AABB world;
        if (GetBoneMatrices(bones.data(), boneCount) && CalculateBoneBounds(bones.data(), boneCount, world))
        {
            info.worldAABB = world;
            InverseTransformAABB(world, position, rotation, info.localAABB);
            return;
        }
    }
    // A cloth that skins the renderer knows where its vertices went.
    AABB clothWorld;
    if (m_Cloth != nullptr && s_SkinnedClothBounds.CallOr(false, *m_Cloth, clothWorld))
    {
        info.worldAABB = clothWorld;
        InverseTransformAABB(clothWorld, position, rotation, info.localAABB);
        return;
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            bones.resize(size_t(std::max(boneCount, 1)));
            const Matrix4x4f toRoot = root->GetWorldToLocalMatrixWithInverseScale();
            bool done = false;
            if (boneCount > 0 && GetBoneMatrices(bones.data(), boneCount))
            {
                for (Matrix4x4f& bone : bones)
                {
                    Matrix4x4f relative = toRoot;
                    relative *= bone;
                    bone = relative;
                }
                done = CalculateBoneBounds(bones.data(), boneCount, m_AABB);
            }
            // On failure the flag stays set, so the bones are tried again at the next update; an
            // empty box at the root stands in until then.
            if (done)
                m_DirtyAABB = false;
            else
                m_AABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
        else
        {
            // mesh cannot be null here, because skinned is true for a null mesh.
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    if (scaleKind != 0)
    {
        // m_AABB is in the root's space with scale, while localAABB is relative to position and
        // rotation alone. Multiplying the inverse pose by the full matrix leaves just the scale:
        // with a uniform scale of 2, a half size of 1 becomes 2 in localAABB.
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

// Collects what one skinning pass needs without deforming anything; false means that there is
// nothing to skin with. On the GPU path it returns early, as the normal and tangent offsets are
// filled in for the CPU path only.
bool SkinnedMeshRenderer::PrepareSkin(int flags, PreparedSkin& out)
{
    m_NeedsSkin = false;
    Mesh* mesh = GetMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr)
        return false;

    // Blend shapes up to the last one that has weight.
    const uint32_t weightCount = std::min<uint32_t>(m_BlendShapeCount, uint32_t(m_BlendShapeWeights.size()));
    // Weights 0, 50, 0, 0 give activeShapes = 2: the scan starts at the end and stops at the first
    // weight above the threshold. Shapes before that one are passed on even with zero weight,
    // since the deformer gets a plain prefix of the array.
    uint32_t activeShapes = 0;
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
        return false;
    }
    const bool useBones = boneCount > 0 && !mesh->GetSkin().empty() && (!m_Bones.empty() || UsesAnimatorBones());
    if (!useBones)
        boneCount = 0;
    const bool applyShapes = useBones ? activeShapes > 0 : !mesh->GetBlendShapes().channels.empty();
    GfxDevice* device = GetGfxDevicePtr();
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const int bonesPerVertex = GetBonesPerVertex();
    // The GPU path handles bones only: one active blend shape sends the renderer to the CPU, as
    // does a missing pose buffer, device, setting or, on the next lines, influence buffer.
    out.onGPU = useBones && activeShapes == 0 && (flags & kSkinAllowGPU) != 0 && m_PoseBuffer != nullptr && device != nullptr &&
                settings != nullptr && settings->GetGPUSkinning();
    out.boneInfluences = out.onGPU ? mesh->GetSkinBuffer(bonesPerVertex) : nullptr;
    if (out.boneInfluences == nullptr)
        out.onGPU = false;

    m_LastChannelMask = mesh->GetChannelMask();
    SkinMeshInfo& info = out.info;
    info = SkinMeshInfo();
    info.vertexCount = int32_t(mesh->GetVertexCount());
    if (useBones)
    {
        info.bonesPerVertex = bonesPerVertex;
        info.influences = mesh->GetBoneInfluences(bonesPerVertex);
        info.boneCount = boneCount;
        out.matrices.resize(size_t(boneCount));
        Transform* root = GetActualRootBone();
        const Matrix4x4f rootMatrix = root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f();
        if (info.influences == nullptr || !CalculateSkinMatrices(rootMatrix, out.matrices.data(), boneCount))
            return false;
        // Points into out.matrices; code that moves out has to set it again, as
        // UpdateAllSkinnedMeshes does.
        info.boneMatrices = out.matrices.data();
    }
    if (applyShapes && activeShapes > 0)
    {
        out.weights.assign(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + activeShapes);
        info.blendShapeCount = int32_t(activeShapes);
        info.blendWeights = out.weights.data();
        info.blendShapes = &mesh->GetBlendShapes();
    }
    const VertexData& vertices = mesh->GetVertexData();
    const VertexStream& stream = vertices.GetStream(0);
    // Only stream 0 is deformed, and the output keeps its stride, which is what lets Render put
    // m_OutputBuffer in its place. 100 vertices of 40 bytes make a buffer of 4000 bytes.
    info.source = vertices.GetDataPtr() + stream.offset;
    info.sourceStride = info.destinationStride = stream.stride;

    const int size = int(stream.stride) * info.vertexCount;
    if ((flags & kSkinKeepOutputBuffer) == 0 && device != nullptr)
    {
        if (m_OutputBuffer == nullptr)
            m_OutputBuffer = device->CreateVertexBuffer();
        const int usage = out.onGPU ? 3 : 1;
        if (m_OutputBuffer != nullptr && (usage != m_OutputUsage || int(m_OutputBuffer->size) != size))
        {
            device->UpdateVertexBuffer(m_OutputBuffer, usage, 0, size, nullptr);
            m_OutputUsage = usage;
        }
    }
    if (out.onGPU)
        return true;
    const ChannelInfo& normal = vertices.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    info.hasNormals = normal.dimension != 0 && normal.stream == 0;
    info.normalOffset = normal.offset;
    info.hasTangents = tangent.dimension != 0 && tangent.stream == 0;
    info.tangentOffset = tangent.offset;
    if ((flags & kSkinIntoCPUBuffer) != 0)
    {
        m_CPUSkinBuffer.resize(size_t(size));
        info.destination = m_CPUSkinBuffer.data();
    }
    return true;
}

void SkinnedMeshRenderer::SkinToDevice(PreparedSkin& skin, bool lastGPU)
{
    GfxDevice* device = GetGfxDevicePtr();
    Mesh* mesh = GetMesh();
    if (device == nullptr || mesh == nullptr || m_OutputBuffer == nullptr)
        return;
    if (skin.onGPU)
    {
        // The pose must be uploaded before the dispatch that reads it. lastGPU is true for the
        // final GPU skin of a batch and for a single immediate one.
        device->UpdateSkinPoseBuffer(m_PoseBuffer, skin.matrices.data(), skin.info.boneCount);
        MeshBuffers buffers;
        if (!mesh->GetMeshBuffers(buffers, mesh->GetChannelMask()) || buffers.streamCount == 0)
            return;
        device->SkinOnGPU(buffers.streams[0], skin.boneInfluences, m_PoseBuffer, m_OutputBuffer, skin.info.vertexCount,
                          skin.info.bonesPerVertex, m_LastChannelMask & kSkinChannels, lastGPU);
        return;
    }
    const int size = skin.info.sourceStride * skin.info.vertexCount;
    void* mapped = device->BeginVertexBufferWrite(m_OutputBuffer, 0, size);
    if (mapped == nullptr)
        return;
    skin.info.destination = static_cast<uint8_t*>(mapped);
    DeformSkinnedMesh(skin.info);
    skin.info.destination = nullptr;
    device->EndVertexBufferWrite(m_OutputBuffer, size);
}

bool SkinnedMeshRenderer::SkinIntoCPUBuffer(uint8_t*& positions, uint8_t*& normals, int& stride)
{
    PreparedSkin skin;
    // The flags leave out kSkinAllowGPU, so the work is done on the CPU. The returned pointers go
    // into m_CPUSkinBuffer and hold until its next reallocation; vertices changed there reach the
    // device through UploadCPUSkinBuffer.
    if (!PrepareSkin(kSkinIntoCPUBuffer, skin) || skin.info.destination == nullptr)
        return false;
    DeformSkinnedMesh(skin.info);
    const VertexData& vertices = GetMesh()->GetVertexData();
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
    positions = m_CPUSkinBuffer.data() + position.offset;
    normals = skin.info.hasNormals ? m_CPUSkinBuffer.data() + skin.info.normalOffset : nullptr;
    stride = skin.info.destinationStride;
    return true;
}

void SkinnedMeshRenderer::SetClothBoundsFunction(ClothBoundsFunction function)
{
    s_SkinnedClothBounds.Fill(function);
}

void SkinnedMeshRenderer::UploadCPUSkinBuffer()
{
    // The cloth moved its vertices: the scene asks for the bounds again.
    BoundsChanged();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_OutputBuffer == nullptr || m_CPUSkinBuffer.empty())
        return;
    const int size = int(m_CPUSkinBuffer.size());
    void* mapped = device->BeginVertexBufferWrite(m_OutputBuffer, 0, size);
    if (mapped == nullptr)
        return;
    std::memcpy(mapped, m_CPUSkinBuffer.data(), size_t(size));
    device->EndVertexBufferWrite(m_OutputBuffer, size);
    // The output now holds the uploaded vertices; skinning once more would overwrite them.
    m_NeedsSkin = false;
}

bool SkinnedMeshRenderer::SkinImmediately()
{
    PreparedSkin skin;
    if (!PrepareSkin(kSkinAllowGPU, skin))
        return false;
    // Drawn right after: a GPU skin runs now rather than waiting for a batch.
    SkinToDevice(skin, true);
    return true;
}

int SkinnedMeshRenderer::CountSkinnedRenderers()
{
    int count = 0;
    SkinnedListNode& head = SkinnedListHead();
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes()
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    SkinnedListNode& head = SkinnedListHead();
    std::vector<std::pair<SkinnedMeshRenderer*, PreparedSkin>> prepared;
    prepared.reserve(size_t(CountSkinnedRenderers()));
    // Stays at SIZE_MAX when no renderer takes the GPU path, and then matches no index. With CPU,
    // GPU, CPU, GPU it ends at 3. It is known only after the whole list was prepared, which is why
    // skinning waits for a second loop.
    size_t lastGPU = SIZE_MAX;
    for (SkinnedListNode* node = head.next; node != &head; node = node->next)
    {
        // A cloth's renderer was skinned by the cloth's step.
        if (node->owner->m_Cloth != nullptr)
            continue;
        PreparedSkin skin;
        if (!node->owner->PrepareSkin(kSkinAllowGPU, skin))
            continue;
        if (skin.onGPU)
            lastGPU = prepared.size();
        prepared.emplace_back(node->owner, std::move(skin));
    }
    for (size_t i = 0; i < prepared.size(); ++i)
    {
        // Moving the vectors may have moved their storage.
        PreparedSkin& skin = prepared[i].second;
        skin.info.boneMatrices = skin.matrices.empty() ? nullptr : skin.matrices.data();
        skin.info.blendWeights = skin.weights.empty() ? nullptr : skin.weights.data();
        prepared[i].first->SkinToDevice(skin, i == lastGPU);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    GfxDevice* device = GetGfxDevicePtr();
    Mesh* mesh = GetMesh();
    if (device == nullptr || mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    // Covers renderers that the batch did not reach: those without a buffer yet, or that became
    // visible since. With a cloth, stale data is left to the cloth, and only a missing buffer
    // triggers skinning here.
    if ((m_OutputBuffer == nullptr || (m_NeedsSkin && m_Cloth == nullptr)) && !SkinImmediately())
        return;
    if (m_OutputBuffer == nullptr)
        return;
    if (const PropertyBlock* block = GetCustomPropertiesIfAny())
        device->ApplyPropertyBlock(*block);
    MeshBuffers buffers;
    if (!mesh->GetMeshBuffers(buffers, channels.sourceMask) || buffers.vertexDecl == nullptr || buffers.streamCount == 0)
        return;
    // The deformed vertices take the place of stream 0; the other streams, the declaration and the
    // indices stay the mesh's own.
    buffers.streams[0].buffer = m_OutputBuffer;
    const uint32_t submesh = std::min<uint32_t>(uint32_t(std::max(subsetIndex, 0)), mesh->GetSubMeshCount() - 1);
    if (mesh->GetSubMesh(submesh).topology < 0)
        return;
    const DrawBuffersRange range = mesh->GetSubMeshDrawInfo(submesh, false);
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
    // boundValue is the channel index stored by BindValue. If the mesh has lost that channel
    // since, the range check in GetBlendShapeWeight yields 0.
    return static_cast<SkinnedMeshRenderer*>(bound.target)->GetBlendShapeWeight(uint32_t(bound.boundValue));
}

void BlendShapeAnimationBinding::SetFloatValue(const AnimationBoundCurve& bound, float value) const
{
    static_cast<SkinnedMeshRenderer*>(bound.target)->SetBlendShapeWeight(uint32_t(bound.boundValue), value);
}

bool BlendShapeAnimationBinding::GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const
{
    const size_t prefix = sizeof(kBlendShapePrefix) - 1;
    if (isObjectReferenceCurve || attribute.compare(0, prefix, kBlendShapePrefix) != 0)
        return false;
    // Only the channel name is hashed: blendShape.Smile gives the CRC32 of Smile, which BindValue
    // looks up among the mesh's channels.
    out.attribute = StandardCRC32(attribute.data() + prefix, attribute.size() - prefix);
    return true;
}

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

// Turns a path such as m_BlendShapeWeights.Array.data[3] into blendShape. plus the name of channel
// 3. An empty string means that the path is of another kind, or that the target has no mesh or no
// such channel.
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
    // The first character must be a digit, since strtol would also take a sign or leading spaces
    // and would turn no number at all into 0. It stops at the closing bracket by itself.
    if (*digits >= '0' && *digits <= '9')
        index = std::strtol(digits, nullptr, 10);
    const size_t count = mesh->GetBlendShapes().channels.size();
    if (index < 0 || size_t(index) >= count)
        return std::string();
    return kBlendShapePrefix + GetBlendShapeChannelName(mesh->GetBlendShapes(), int(index));
}

std::string BlendShapeAnimationBinding::AttributeToPropertyPath(uint32_t channelIndex) const
{
    return kWeightPathPrefix + std::to_string(channelIndex) + "]";
}

const BlendShapeAnimationBinding& GetBlendShapeAnimationBinding()
{
    // One shared static object: InitializeClass hands it to the animation module, so it must not
    // go away after that call.
    static const BlendShapeAnimationBinding s_Binding;
    return s_Binding;
}
