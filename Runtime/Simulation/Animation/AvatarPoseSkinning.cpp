#include "Runtime/Simulation/Animation/AvatarPoseSkinning.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/kinemo/Math.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/Skinning.h"
#include "Runtime/Device/Hooks/AnimatorSkinning.h"

using namespace kinemo;

namespace
{
uint32_t ContinuePath(uint32_t state, const Transform& child)
{
    if (state != kCRC32Start)
        state = ContinueCRC32(state, "/", 1);
    const char* name = child.GetGameObject().GetName();
    return ContinueCRC32(state, name, std::strlen(name));
}

uint32_t NameHash(const Transform& transform)
{
    return ComputeCRC32(transform.GetGameObject().GetName());
}

// Skeleton nodes found below `transform`, which stands for node `parent`
// with the path state `state`; siblings stored in skeleton order are found
// at the first try.
int MatchSkeleton(const Skeleton& skeleton, const Transform& transform, int32_t parent, uint32_t state)
{
    int matched = 0;
    int start = 0;
    const int children = transform.GetChildrenCount();
    for (uint32_t node = uint32_t(parent); node < skeleton.m_Count && children > 0; ++node)
    {
        if (skeleton.m_Node[node].m_ParentId != parent)
            continue;
        for (int i = 0; i < children; ++i)
        {
            const Transform& child = transform.GetChild((start + i) % children);
            const uint32_t childState = ContinuePath(state, child);
            if (~childState != skeleton.m_ID[node])
                continue;
            matched += 1 + MatchSkeleton(skeleton, child, int32_t(node), childState);
            ++start;
            break;
        }
    }
    return matched;
}

// Reciprocal square root refined by two Newton steps.
float4 NormalizeRotation(const float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (lengthSquared <= 0.0f)
        return QIdentity();
    float r = 1.0f / std::sqrt(lengthSquared);
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    r = r * (1.5f - 0.5f * lengthSquared * r * r);
    return q * r;
}

Matrix4x4f MatrixOf(const float4& t, const float4& q, const float4& s)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(t.x, t.y, t.z), Quaternionf(q.x, q.y, q.z, q.w), Vector3f(s.x, s.y, s.z));
    return m;
}
} // namespace

Transform* FindAvatarRoot(const Skeleton& skeleton, const uint32_t* nodeNameHashes, Transform& root, bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    // Depth first, pre-order, children in their stored order.
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* transform = stack.back();
        stack.pop_back();
        candidates.push_back(transform);
        for (int c = transform->GetChildrenCount(); c-- > 0;)
            stack.push_back(&transform->GetChild(c));
    }
    Transform* best = nullptr;
    size_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // No candidate left could beat the best.
        if (best != nullptr && bestScore >= candidates.size() - i)
            break;
        const Transform& candidate = *candidates[i];
        size_t score = 0;
        if (hasTransformHierarchy)
            score = skeleton.m_Count > 0 ? size_t(MatchSkeleton(skeleton, candidate, 0, kCRC32Start)) : 0;
        else if (nodeNameHashes != nullptr)
            for (int c = 0; c < candidate.GetChildrenCount(); ++c)
            {
                const uint32_t hash = NameHash(candidate.GetChild(c));
                for (uint32_t node = 0; node < skeleton.m_Count; ++node)
                    score += nodeNameHashes[node] == hash ? 1 : 0;
            }
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
    }
    return best;
}

void SkinBonesFromAnimatorPose(AnimatorSkinJob* job)
{
    const std::vector<xform>* pose = job->animator != nullptr ? static_cast<const Animator*>(job->animator)->GetSkeletonPoseOutput() : nullptr;
    Matrix4x4f rootInverse;
    if (pose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < job->boneCount; ++i)
            job->output[i] = Matrix4x4f();
    }
    else
    {
        if (job->rootNodeIndex >= 0 && size_t(job->rootNodeIndex) < pose->size())
        {
            const xform& root = (*pose)[size_t(job->rootNodeIndex)];
            const float4 inverseRotation = NormalizeRotation(float4(-root.q.x, -root.q.y, -root.q.z, root.q.w));
            const float4 inverseTranslation = QRotate(inverseRotation, float4(-root.t.x, -root.t.y, -root.t.z, 0.0f));
            rootInverse = MatrixOf(inverseTranslation, inverseRotation, float4(1.0f, 1.0f, 1.0f, 0.0f));
        }
        for (int32_t i = 0; i < job->boneCount; ++i)
        {
            const uint16_t node = job->boneNodeIndices[i];
            if (node >= pose->size())
            {
                job->output[i] = Matrix4x4f();
                continue;
            }
            const xform& x = (*pose)[node];
            job->output[i] = MatrixOf(x.t, NormalizeRotation(x.q), x.s);
        }
    }
    // Without a pose the root's inverse stays identity.
    if (job->meshData != nullptr)
    {
        const std::vector<MeshBindPose>& bindPoses = job->meshData->bindPoses;
        BuildSkinMatrices(rootInverse, job->output, job->boneCount, bindPoses.data(), bindPoses.size());
        job->meshData->Release();
    }
    delete[] job->boneNodeIndices;
    delete job;
}
