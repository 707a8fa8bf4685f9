#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector3.h"

// The integer argument of "OnTransformChanged".
enum TransformChangeMask : uint8_t
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kAnimatedChanged = 16,
    kParentChanged = 32,
    kLayoutChanged = 64,
    kExternalParentChanged = 128,
    kPositionAndRotationChanged = 3,
    kTRSChanged = 11,
    kReparentedChanged = 43,
    kAwakeRefreshChanged = 75,
};

// Bits of a scale kind: of one local scale or combined along a chain.
enum TransformScaleKind : uint8_t
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
    kOddNegativeScale = 4,
};

// Options of Transform::SetParent.
enum SetParentOption
{
    kWorldPositionStays = 1,
    // Relink only: no messages, no pose keeping, no change notification.
    kDisableTransformMessage = 8,
};

uint8_t ComputeScaleKind(const Vector3f& scale);
// The kind of a node whose parent chain has the kind parentKind.
uint8_t CombineScaleKind(uint8_t parentKind, uint8_t localKind);

// Places a game object: local rotation, position and scale relative to the
// parent, the ordered children and the parent. Main thread only.
class Transform : public Component
{
    VELKO_DECLARE_OBJECT_CLASS(Transform, Component)
    VELKO_DECLARE_OBJECT_SERIALIZE(Transform)

public:
    typedef dynamic_array<Transform*> TransformList;

    Transform(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Transform() override;

    // --- Object and component operations ---

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // --- Hierarchy ---

    Transform* GetParent() const { return m_Father; }
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[size_t(index)]; }
    const TransformList& GetChildren() const { return m_Children; }
    void ReserveChildren(int count) { m_Children.reserve(size_t(count)); }

    // Returns whether the transform now has that parent; changes nothing when false.
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    // Leaves the parent's children for destruction; the parent pointer stays.
    void RemoveFromParent(bool notify);
    // Position in the children, or the child count when absent.
    int FindChild(const Transform* child) const;
    void RemoveChild(const Transform* child);
    Transform& GetRoot();
    // True when ancestor is the transform or one of its ancestors.
    static bool IsChildOrSameTransform(const Transform& transform, const Transform& ancestor);
    int GetDepth() const;
    // Local values only, no notification (clones).
    void CopyLocalTransform(const Transform& source);

    // --- Path search ---

    // The game object names from this transform up to, not including,
    // stopAt (or the root), joined top-down with "/"; empty when this is stopAt.
    std::string GetTransformPath(const Transform* stopAt = nullptr) const;
    // "a/b" below this transform, ".." its parent, "/a" from the roots; an
    // empty path is this transform. Null when nothing matches.
    Transform* FindRelativeTransformWithPath(std::string_view path, bool onlyActive);
    // The first segment among the active game objects, the rest below it; a
    // leading "/" accepts only root game objects.
    static Transform* FindTransformWithPath(std::string_view path);

    // --- Change notification ---

    void SendTransformChanged(int mask);
    void FlushPendingChanges();
    void InvalidateSubtree();
    void SendBeforeParentChangedToSubtree();
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);
    // True when this transform or an ancestor was changed with notification
    // since the flag was last cleared.
    bool GetHasChanged() const;
    void SetHasChanged(bool value);
    uint8_t GetPendingChangeMask() const { return m_PendingChangeMask; }
    // Records pending bits whether or not a value moved (a writer that
    // writes every pass).
    void AddPendingChanges(uint8_t mask);

    // Silent setters: record pending bits, no notification, cache untouched.
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    // The silent setters split for writers on worker threads, each of which
    // owns the transforms it writes: the value and its pending bit only, and
    // later, on the main thread and in the order of the writes, the rest of
    // the silent setter (caches, the change count, the quiet marks above).
    void StoreLocalPositionDeferred(const Vector3f& position);
    void StoreLocalRotationDeferred(const Quaternionf& rotation);
    void StoreLocalScaleDeferred(const Vector3f& scale);
    void AddPendingChangesDeferred(uint8_t mask) { m_PendingChangeMask |= mask; }
    void FinishDeferredStore();

    // --- Local values ---

    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    uint8_t GetLocalScaleKind() const { return m_LocalScaleKind; }
    Vector3f GetLocalEulerAngles() const;

    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationRaw(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // --- World values ---

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    uint8_t GetPositionRotationAndScaleKind(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;

    Matrix4x4f GetLocalToWorldMatrix() const;
    // The cached world matrix; returns the combined world scale kind.
    uint8_t CalculateTransformMatrix(Matrix4x4f& matrix) const;
    // Inverse of each local matrix up to the root; a scale axis of magnitude
    // at most 1e-5 inverts to 0 instead of blowing up.
    Matrix4x4f GetWorldToLocalMatrix() const;
    // The name bounds code uses for the same matrix.
    Matrix4x4f GetWorldToLocalMatrixWithInverseScale() const { return GetWorldToLocalMatrix(); }
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    uint8_t GetWorldScaleMatrix(Matrix4x4f& matrix) const;
    bool IsCacheValid() const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    // Local scale from a recorded world rotation-and-scale matrix; no notification.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void MovePointTo(const Vector3f& target, const Vector3f& localPoint);
    Vector3f GetPositionForMovedPoint(const Vector3f& target, const Vector3f& localPoint) const;

    // --- Points and directions ---

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    void RotateAroundLocal(const Vector3f& axis, float angle);
    void LookAt(const Vector3f& target, const Vector3f& up);

    // Moves the source's parent link and children to the destination (and
    // with copyLocalValues its local rotation, position and scale); used
    // when a game object keeps one of several transforms. No messages.
    static void MergeTransforms(Transform& source, Transform& destination, bool copyLocalValues);

protected:
    // What a derived transform keeps across a reparent that keeps the world
    // pose: its extent and its world position before the move.
    struct ReparentRecord
    {
        Vector2f size;
        Vector3f worldPosition;
    };
    // SetParent with messages calls BeforeReparent before the move; when it
    // keeps the world pose, AfterReparent follows once the pose is restored
    // under the new parent, before the change is announced.
    virtual void BeforeReparent(ReparentRecord& record) { (void)record; }
    virtual void AfterReparent(const ReparentRecord& record) { (void)record; }

private:
    Matrix4x4f GetLocalMatrix() const;
    void ComputeCacheIteratively() const;
    // m_LocalFrame, built when a local value changed since.
    const float* LocalFrame() const;
    // The world matrix of this node from top's (null for a root), whose
    // matrix is cached: in the world frame when both frames are matrices.
    void ComputeMatrixCache(const Transform* top) const;
    // The same for a node whose parent may be invalid too.
    [[gnu::noinline]] void ComputeMatrixCacheWithAncestors() const;
    // The cached world matrix, wherever it is kept.
    void CopyCachedWorldMatrix(Matrix4x4f& matrix) const;
    // The bits a world frame built on the parent's (whose bits are
    // parentBits; a root's parent counts as kWorldFrameIsMatrix) adds to its
    // node's bits, whose local frame is built.
    static uint8_t WorldFrameBits(uint8_t bits, uint8_t parentBits);
    // CheckPose for a transform with a parent, inline where the parent was
    // just checked (a tree read parent first). Returns the node's cache bits,
    // which the caller stores, before it returns, where they differ from
    // m_CacheValid: a moved tree's read then writes the line they lie in only
    // when they change.
    uint8_t CheckPoseBelowParent() const;
    // Marks the world pose of this transform, and so of its subtree, changed;
    // no notification. Descendants find out when next read (CheckPose).
    void InvalidateCachedWorldMatrices() const;
    // Makes m_CacheValid of this transform and its ancestors true to their
    // poses: a node whose parent's pose changed since it was last checked
    // drops its caches and takes a new pose version.
    void CheckPose() const
    {
        if (m_CheckedAtChange != s_ChangeCount)
            CheckPoseSlow();
    }
    [[gnu::noinline]] void CheckPoseSlow() const;
    // A transform in the subtree may now want change messages or hold
    // pending changes: the changes of the ancestors walk it again.
    void ClearQuietUpward();
    void UpdateSubtreeQuiet();

    // Bumped by every change of a local value or parent link anywhere; a
    // transform checked at the current count needs no check. It starts at 1:
    // a check count of 0 is a transform never checked.
    static uint64_t s_ChangeCount;

protected:
    // Bits of m_CacheValid; cleared together whenever a local value changes.
    // A change of the parent's pose keeps kLocalFrameBits.
    enum : uint8_t
    {
        kMatrixCached = 1,
        kPositionCached = 2,
        kLocalFrameCached = 4,
        // With kLocalFrameCached: the local frame is the local matrix too
        // (its scale is applied, or it is exactly one).
        kLocalFrameIsMatrix = 8,
        // With kPositionCached: the world frame is the world matrix too
        // (every local frame up the chain is), and a cached matrix is kept
        // there rather than in m_CachedWorldMatrix.
        kWorldFrameIsMatrix = 16,
        kLocalFrameBits = kLocalFrameCached | kLocalFrameIsMatrix,
    };
    // From here to the end of m_CachedWorldPositionFrame: what a moved tree
    // read parent first reads and writes of each node, two cache lines from
    // offset 48 (the small-block heap starts a Transform 16 bytes past a
    // line, after its lead). Such a read writes the bits of the first line
    // only when they change, which they do not from one move to the next:
    // only the second line is written back.
    Transform* m_Father;
    mutable uint8_t m_CacheValid;
    mutable uint8_t m_CachedWorldScaleKind;
    uint8_t m_HasChanged;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalScaleKind;
    uint8_t m_WantsChangedMessages;
    // No transform of the subtree wants change messages or holds pending
    // changes: a move without a parent change need not walk it.
    uint8_t m_SubtreeQuiet;
    // Three rows of 3x4: the local rotation times the local scale, and the
    // local position (a copy, rebuilt with the rest).
    alignas(16) mutable float m_LocalFrame[12];
    // s_ChangeCount when this pose was last checked against the parent's.
    mutable uint64_t m_CheckedAtChange;
    // s_ChangeCount when this world pose last may have changed. A child
    // checked at a count below its parent's pose version lost its pose.
    mutable uint64_t m_PoseVersion;
    // Three rows of 3x4: the world rotation and scale with every local scale
    // applied (the tiny ones the matrix skips too), then the world position.
    alignas(16) mutable float m_CachedWorldPositionFrame[12];

    // What making, cloning and parenting a transform writes, together.
    TransformList m_Children;
    // s_ChangeCount after the last change of this transform sent with
    // notification, and when its changed flag was last cleared.
    uint64_t m_NotifiedAtChange;
    uint64_t m_HasChangedClearedAtChange;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    // The cached world matrix of a chain whose frames are not all matrices
    // (a scale the matrix leaves out, the over-deep chain's top node).
    mutable Matrix4x4f m_CachedWorldMatrix;
};

VELKO_DECLARE_CLASS_CALLBACKS(Transform)

// The game object's transform; null when it has none or its transform entry
// is not a Transform object.
Transform* GetTransformOf(const GameObject& gameObject);

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", TransferMetaFlags(2048));
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", TransferMetaFlags(2048));
    transfer.Transfer(m_LocalScale, "m_LocalScale", TransferMetaFlags(2048));
    if constexpr (TransferFunction::IsReading())
    {
        m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
        // May run on the loading thread: no shared counters here; the pose is
        // checked again when read, the consistency check announces it.
        m_CacheValid = 0;
        m_CheckedAtChange = 0;
        m_SubtreeQuiet = 0;
    }

    if (transfer.IsLeavingOutOwnerReferences())
        return;

    // Stored as references; one naming anything but a transform reads as none.
    std::vector<PPtr<Transform>> children;
    PPtr<Transform> father;
    if constexpr (!TransferFunction::IsReading())
    {
        children.reserve(m_Children.size());
        for (Transform* child : m_Children)
            children.emplace_back(child);
        father = PPtr<Transform>(m_Father);
    }
    transfer.Transfer(children, "m_Children", TransferMetaFlags(65601));
    transfer.Transfer(father, "m_Father", TransferMetaFlags(65537));
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        const bool threaded = transfer.IsThreadedReferenceRead();
        m_Children.clear();
        for (const PPtr<Transform>& child : children)
            m_Children.push_back(dynamic_cast<Transform*>(InstanceIDToObjectThreadSafe(child.GetInstanceID(), threaded)));
        m_Father = dynamic_cast<Transform*>(InstanceIDToObjectThreadSafe(father.GetInstanceID(), threaded));
        m_CacheValid = 0;
        m_CheckedAtChange = 0;
        m_SubtreeQuiet = 0;
    }
}
