#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Lighting/OwnedListNode.h"
#include "Runtime/Meshes/AABB.h"
#include "Runtime/Meshes/MeshRendererMesh.h"
#include "Runtime/Meshes/Skinning.h"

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

// One renderer's skin for this frame: the deformation record and how it runs.
struct PreparedSkin
{
    SkinMeshInfo info;
    std::vector<Matrix4x4f> matrices;
    std::vector<float> weights;
    bool onGPU = false;
    VertexBuffer* boneInfluences = nullptr;
};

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
    // The skin of this frame, or false when the renderer cannot be skinned.
    bool PrepareSkin(int flags, PreparedSkin& out);
    // Prepares and runs the skin now (the renderer's first draw after it came into view).
    bool SkinImmediately();
    VertexBuffer* GetOutputVertexBuffer() const { return m_OutputBuffer; }
    // The CPU copy of the skinned vertices, filled by a skin into the CPU buffer.
    const std::vector<uint8_t>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    bool IsOnSkinnedList() const { return m_SkinnedNode.IsLinked(); }

    // A cloth on the renderer's game object takes over its skinning: the
    // cloth's step skins into the CPU buffer, writes the simulated vertices
    // back into it and hands it to the device.
    Component* GetCloth() const { return m_Cloth; }
    void SetCloth(Component* cloth) { m_Cloth = cloth; }
    // The skin of this frame in the CPU buffer: where its positions and
    // normals (null without) start, and the vertex stride.
    bool SkinIntoCPUBuffer(uint8_t*& positions, uint8_t*& normals, int& stride);
    // The CPU buffer becomes the vertices the renderer draws; its bounds
    // are the cloth's from now on.
    void UploadCPUSkinBuffer();
    // The world bounds of a renderer's cloth, from the area that owns cloth
    // (false without any): physics fills the hook
    // "SkinnedMeshRenderer.clothBounds" through this, null empties it.
    typedef bool (*ClothBoundsFunction)(Component& cloth, AABB& worldBounds);
    static void SetClothBoundsFunction(ClothBoundsFunction function);

    // Deforms every renderer on the skinned list, before the cameras draw.
    static void UpdateAllSkinnedMeshes();
    static int CountSkinnedRenderers();

    static void InitializeClass();
    static void CleanupClass();

private:
    void UpdateSkinnedListMembership();
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int count, AABB& out) const;
    // Runs a prepared skin into the output buffer; GPU skins wait for the
    // last of their batch.
    void SkinToDevice(PreparedSkin& skin, bool lastGPU);
    void ReleaseDeviceObjects();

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
