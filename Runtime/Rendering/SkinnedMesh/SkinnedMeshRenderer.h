#pragma once

#include <cstdint>
#include <vector>

#include "Core/Jobs/JobQueue.h"

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Rendering/Renderers/RendererAnimationBinding.h"
#include "Runtime/Device/Lighting/OwnedListNode.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/MeshRendererMesh.h"
#include "Runtime/Device/Meshes/Skinning.h"

class Component;
class Mesh;
class Transform;
struct VertexBuffer;

// Preparation flags of a skin.
enum SkinPrepareFlags
{
    kSkinKeepOutputBuffer = 1,
    kSkinIntoCPUBuffer = 2,
    kSkinAllowGPU = 8,
};

// What UpdateAllSkinnedMeshes skins: the renderers a cloth drives (from the
// physics step, into their CPU buffers) or all the others (each frame).
enum SkinUpdateKind
{
    kSkinClothRenderers = 0,
    kSkinVisibleRenderers = 1,
};

struct AnimatorSkinJob;
class GfxDevice;
class JobBatchDispatcher;
struct SkinWriteRecord;

class SkinnedMeshRenderer;
typedef OwnedListNode<SkinnedMeshRenderer> SkinnedListNode;

// Draws a mesh deformed every frame by bone transforms and blend-shape
// weights. The deformed vertices go into a vertex buffer of the renderer's
// own (on the GPU by the device when it can, else on the CPU); only renderers
// that some camera sees are deformed.
class SkinnedMeshRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    VELKO_DECLARE_OBJECT_SERIALIZE(SkinnedMeshRenderer)

public:
    SkinnedMeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void WillDestroyComponent() override;
    void CleanupBeforeDestroy() override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // Brings the skin's visibility (skinning, the skinned list) to the
    // renderer's own visible state; nothing when they agree.
    void FollowRendererVisibility();
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    Mesh* GetMesh() const { return m_Mesh.GetCachedMesh(); }
    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMeshID() const;
    void UpdateCachedMesh();
    void MeshDeleted();

    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root);
    // The root bone when it is alive, else the transform the renderer draws with.
    Transform* GetActualRootBone() const;

    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    // Bones per vertex: the quality, or the quality level's when 0.
    int GetBonesPerVertex() const;
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    const AABB& GetLocalBounds() const { return m_AABB; }
    void SetLocalBounds(const AABB& bounds);
    bool IsBoundsDirty() const { return m_DirtyAABB; }

    uint32_t GetBlendShapeCount() const { return m_BlendShapeCount; }
    float GetBlendShapeWeight(uint32_t index) const;
    void SetBlendShapeWeight(uint32_t index, float value);
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // One world matrix a bone (the first `count` bones); false when none
    // resolves. Without bone transforms, the bones' poses from the animator
    // above (bound on first use).
    bool GetBoneMatrices(Matrix4x4f* out, int count) const;
    // Bones without transforms: the animator on the game object or above
    // whose avatar skeleton holds the mesh's bone path hashes.
    bool BindToAnimator() const;
    void UnbindAnimator() const;
    Component* GetBoundAnimator() const { return m_BoundAnimator; }
    // root x bone world x bind pose, per bone.
    bool CalculateSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count) const;
    // The record of the animator's skin-matrix job for `count` bones into
    // `out` (bind poses and the root applied when asked); null without a
    // binding or without the animation module's job.
    AnimatorSkinJob* CreateAnimatorSkinJobData(Matrix4x4f* out, int count, bool withBindPoses) const;
    // The skin of this frame (SkinPrepareFlags), or null when the renderer
    // cannot be skinned. Animator bone-matrix jobs go through the batch
    // when one is given. The caller destroys the info (DestroySkinMeshInfo)
    // or hands it to a job that does.
    SkinMeshInfo* PrepareSkin(int flags, JobBatchDispatcher* batch = nullptr);
    // The same; a GPU skin also gets the mesh's bone weights on the device.
    SkinMeshInfo* PrepareSkinWithGPU(int flags, JobBatchDispatcher* batch = nullptr);
    // Prepares and starts the skin now (the renderer's first draw after it
    // came into view).
    bool SkinImmediately();
    // Hands a prepared skin to the device: a GPU skin runs at once; a CPU
    // skin becomes one more write record (records[count++]) whose job the
    // caller starts with GfxDevice::ScheduleGeometryJobs.
    static void SkinToDevice(SkinnedMeshRenderer& renderer, SkinMeshInfo* info, bool lastGPU, GfxDevice& device, SkinWriteRecord* records,
                             int& count);
    // Waits for the CPU skin job writing the output buffer and ends its write.
    void ReleasePendingWrite();
    uint32_t GetPendingWriteHandle() const { return m_PendingWriteHandle; }
    const JobFence& GetSkinFence() const { return m_SkinFence; }
    VertexBuffer* GetOutputVertexBuffer() const { return m_OutputBuffer; }
    // The CPU copy of the skinned vertices, filled by a skin into the CPU buffer.
    const std::vector<uint8_t>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    bool IsOnSkinnedList() const { return m_SkinnedNode.IsLinked(); }

    // A cloth on the renderer's game object takes over its skinning: the
    // physics step skins the cloth renderers into their CPU buffers and
    // passes the vertices to the cloths; after the simulation the cloth's
    // vertices go to the device (CopyClothResults).
    Component* GetCloth() const { return m_Cloth; }
    void SetCloth(Component* cloth);
    // The mesh changed under a cloth: skin at once and rebind the cloth.
    void SkinForClothBinding();
    // The destination vertices of a CPU skin to the cloth (through the
    // physics module); `writeBack` has the cloth write its vertices back.
    void PassVerticesToCloth(const SkinMeshInfo& info, bool writeBack);
    // After the physics step: the CPU buffers of the listed renderers (the
    // cloths wrote into them) go into their output buffers, with the
    // cloths' bounds.
    static void CopyClothResults(const std::vector<SkinnedMeshRenderer*>& renderers);
    // The world bounds of a renderer's cloth, from the area that owns cloth
    // (false without any): physics fills the hook
    // "SkinnedMeshRenderer.clothBounds" through this, null empties it.
    typedef bool (*ClothBoundsFunction)(Component& cloth, AABB& worldBounds);
    static void SetClothBoundsFunction(ClothBoundsFunction function);
    // Gives a cloth its skinned source vertices (the physics module's cloth
    // operation): the hook "SkinnedMeshRenderer.clothVertices".
    typedef void (*ClothVerticesFunction)(Component& cloth, uint8_t* vertices, uint8_t* normals, uint8_t* tangents, int stride,
                                          bool writeBack);
    static void SetClothVerticesFunction(ClothVerticesFunction function);

    // Kind 1 (each frame): deforms every renderer on the skinned list that
    // has no cloth, before the cameras draw. Kind 0 (physics step): skins
    // every cloth renderer into its CPU buffer and passes it to its cloth.
    // `prepared` receives the renderers that were skinned, in order.
    static void UpdateAllSkinnedMeshes(int kind = kSkinVisibleRenderers, std::vector<SkinnedMeshRenderer*>* prepared = nullptr);
    static int CountSkinnedRenderers();

    static void InitializeClass();
    static void CleanupClass();

private:
    void UpdateSkinnedListMembership();
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int count, AABB& out) const;
    bool CanSkinOnGPU() const;
    SkinMeshInfo* PrepareSkinInfo(int flags, JobBatchDispatcher* batch, bool withGPUWeights);
    void ReleaseDeviceObjects();
    void SyncSkinFence() const;

    MeshRendererMesh m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    uint32_t m_BlendShapeCount = 0;
    std::vector<float> m_BlendShapeWeights;
    AABB m_AABB;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_SkinVisible = false;
    bool m_NeedsSkin = false;
    uint32_t m_LastChannelMask = 0;
    VertexBuffer* m_OutputBuffer = nullptr;
    int m_OutputUsage = -1;
    std::vector<uint8_t> m_CPUSkinBuffer;
    void* m_PoseBuffer = nullptr;
    Component* m_Cloth = nullptr;
    SkinnedListNode m_SkinnedNode;
    SkinnedListNode m_ClothNode;
    // The job computing this renderer's bone matrices from its animator.
    mutable JobFence m_SkinFence;
    // The device's handle of the CPU skin job writing the output buffer.
    uint32_t m_PendingWriteHandle = 0;
    // A cache of the animator binding, made on first use.
    mutable Component* m_BoundAnimator = nullptr;
    mutable std::vector<uint16_t> m_BoundBoneNodes;
    mutable int32_t m_RootBoneNode = 0;
    static void OnAnimatorEvent(void* userData, Object* sender, int eventCode);
    bool UsesAnimatorBones() const;
};

VELKO_DECLARE_CLASS_CALLBACKS(SkinnedMeshRenderer)

// The binding kind of blend-shape weights.
constexpr int32_t kBindSkinnedMeshBlendShapes = 20;

// Lets animation clips drive blend-shape weights: curves named "blendShape."
// and the channel's name bind to the channel of that name on the renderer's
// mesh, whatever its index there.
class BlendShapeAnimationBinding : public FloatValueAnimationBinding
{
public:
    float GetFloatValue(const AnimationBoundCurve& bound) const override;
    void SetFloatValue(const AnimationBoundCurve& bound, float value) const override;
    bool GenerateBinding(const std::string& attribute, bool isObjectReferenceCurve, AnimationGenericBinding& out) const override;
    int32_t BindValue(Object& target, const AnimationGenericBinding& binding, AnimationBoundCurve& out) const override;
    std::string PropertyPathToAttribute(Object* target, const std::string& path) const override;
    // For this binding the value is the bound channel index.
    std::string AttributeToPropertyPath(uint32_t channelIndex) const override;
};

const BlendShapeAnimationBinding& GetBlendShapeAnimationBinding();
