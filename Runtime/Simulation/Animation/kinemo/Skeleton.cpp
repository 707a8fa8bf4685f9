/*
 * Builds, copies and destroys skeletons and their poses, matches nodes between skeletons by id,
 * and converts poses between parent-relative (local) and root-relative (global) transforms. Nodes
 * refer to their parent by index, with -1 for a root, and a pose holds one transform per node
 * under the same index. The whole-skeleton conversion visits nodes in index order, so a parent
 * must be stored before its children. The chain versions follow parent links from one node up to a
 * stop node and touch nothing else, which lets a caller refresh a single limb.
 */
#include "Runtime/Simulation/Animation/kinemo/Skeleton.h"

#include <algorithm>

#include "Runtime/Simulation/Animation/kinemo/Math.h"

namespace kinemo
{
Axes* CreateAxesArray(memory::Allocator& allocator, uint32_t count)
{
    return allocator.Construct<Axes>(count);
}

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = allocator.Construct<Skeleton>();
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(allocator.Construct<Node>(nodeCount));
    // The ids are raw storage with no initial values, so the caller must fill them before any
    // lookup. With zero nodes the pointer is left unset.
    if (nodeCount > 0)
        skeleton->m_ID.Set(static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * nodeCount, alignof(uint32_t))));
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(CreateAxesArray(allocator, axesCount));
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The arrays are reached through the skeleton, so they are released before it, with its counts
    // giving the number of elements to destroy.
    allocator.Destroy(skeleton->m_Node.Get(), skeleton->m_Count);
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Destroy(skeleton->m_AxesArray.Get(), skeleton->m_AxesCount);
    allocator.Destroy(skeleton);
}

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = allocator.Construct<SkeletonPose>();
    // A null skeleton gives a valid pose with no transforms.
    const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    pose->m_Count = count;
    pose->m_X.Set(allocator.Construct<xform>(count));
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Destroy(pose->m_X.Get(), pose->m_Count);
    allocator.Destroy(pose);
}

// Allocates nothing: the destination's arrays must already have room for the source's node and
// axes counts.
void CopySkeleton(const Skeleton& source, Skeleton& destination)
{
    destination.m_Count = source.m_Count;
    for (uint32_t i = 0; i < source.m_Count; ++i)
    {
        destination.m_Node[i] = source.m_Node[i];
        destination.m_ID[i] = source.m_ID[i];
    }
    destination.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        destination.m_AxesArray[i] = source.m_AxesArray[i];
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // Poses of different sizes share only their leading transforms; any further ones in the
    // destination keep their values.
    const uint32_t count = std::min(source.m_Count, destination.m_Count);
    xform* out = destination.m_X.Get();
    const xform* in = source.m_X.Get();
    std::copy(in, in + count, out);
}

// With indices {2, 0}, source transform 0 lands in destination 2 and transform 1 in destination 0.
// Entries are not checked, so a -1 from an index map must not reach this loop.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[uint32_t(indices[i])] = source.m_X[i];
}

// Linear search; if an id occurs twice, the lowest index is returned.
int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id)
{
    const uint32_t* ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

void BuildSkeletonIndexMap(int32_t* output, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_Count; ++i)
        output[i] = FindSkeletonNode(b, a.m_ID[i]);
}

// Inverts a map: {2, -1, 0} with an output length of 4 becomes {2, -1, 0, -1}. Every entry other
// than -1 must be below outputLength, and when two entries name the same target the later one
// wins.
void BuildReverseIndexMap(int32_t* output, const int32_t* map, uint32_t mapLength, uint32_t outputLength)
{
    std::fill(output, output + outputLength, -1);
    for (uint32_t i = 0; i < mapLength; ++i)
        if (map[i] != -1)
            output[map[i]] = int32_t(i);
}

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* in = local.m_X.Get();
    xform* out = global.m_X.Get();
    if (skeleton.m_Count == 0)
        return;
    out[0] = in[0];
    // A stored skeleton may hold more than one root: a node without a parent
    // is where it is, as in the chains below.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        out[i] = nodes[i].m_ParentId == -1 ? in[i] : XMul(out[nodes[i].m_ParentId], in[i]);
}

// Recurses to the ancestors first, so each parent's global is fresh before its child uses it. The
// stop node is itself recomputed, from a parent global that must already be valid: in a chain
// 0-1-2-3, node 3 with stop 2 writes 2 and 3 and reads 1. If stop is not on the path, the
// recursion runs up to the root.
void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent == -1)
    {
        global.m_X[uint32_t(node)] = local.m_X[uint32_t(node)];
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, parent, stop);
    global.m_X[uint32_t(node)] = XMul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)]);
}

void SkeletonRotationsLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                         int32_t stop)
{
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    if (parent == -1)
    {
        global.m_X[uint32_t(node)].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != stop)
        SkeletonRotationsLocalToGlobalChain(skeleton, local, global, parent, stop);
    // Only q is written, so the global positions and scales keep their earlier values. Normalizing
    // at each link stops rounding error from building up along the chain.
    global.m_X[uint32_t(node)].q = NormalizeQ(QMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q));
}

void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent == -1)
        {
            local.m_X[uint32_t(node)] = global.m_X[uint32_t(node)];
            return;
        }
        // Going from child to parent, each step reads a parent global that this walk has not yet
        // passed. The stop node is converted too, so its parent's global must be valid as well.
        local.m_X[uint32_t(node)] = XInvMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(node)]);
        if (node == stop)
            return;
        node = parent;
    }
}

void SkeletonRotationsGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                         int32_t stop)
{
    for (;;)
    {
        const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
        if (parent == -1)
        {
            local.m_X[uint32_t(node)].q = global.m_X[uint32_t(node)].q;
            return;
        }
        // The conjugate equals the inverse only for a unit quaternion, so the global rotations
        // must come in normalized.
        local.m_X[uint32_t(node)].q = NormalizeQ(QMul(QConj(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(node)].q));
        if (node == stop)
            return;
        node = parent;
    }
}
} // namespace kinemo
