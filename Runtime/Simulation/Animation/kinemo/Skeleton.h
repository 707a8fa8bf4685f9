/*
 * Lays out a joint hierarchy and its poses as flat arrays reached through offset pointers, and
 * declares the functions that create, copy, search and convert them. A Skeleton holds the parent
 * links, an ID per node and a separate array of axes, while a SkeletonPose holds just transforms,
 * so the conversions that need parents take both. Transfer hands the members to a transfer object
 * one after another, so the order of those calls is the order of the data.
 */
#pragma once

#include <cstdint>

#include "Runtime/Simulation/Animation/kinemo/Blob.h"

namespace kinemo
{
struct Node
{
    // With parents stored below their children, one ascending pass meets each parent first: node 5
    // with parent 2 can build on a finished node 2. The default -1 is no valid index and so names
    // no parent.
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ParentId);
        TRANSFER(m_AxesId);
    }
};

struct Limit
{
    // The default minimum lies above the default maximum, so no value is inside the range until
    // both are set.
    float4 m_Min{1.0f, 1.0f, 1.0f, 1.0f};
    float4 m_Max{-1.0f, -1.0f, -1.0f, -1.0f};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Min);
        TRANSFER(m_Max);
    }
};

struct Axes
{
    // Both quaternions default to the identity, with the real part last, so unset axes add no
    // rotation.
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_PreQ);
        TRANSFER(m_PostQ);
        TRANSFER(m_Sgn);
        TRANSFER(m_Limit);
        TRANSFER(m_Length);
        TRANSFER(m_Type);
    }
};

// Node 0 is the root and every parent index is below its child's.
struct alignas(8) Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    // Runs parallel to m_Node: entry i identifies node i, which is why the two arrays share
    // m_Count.
    OffsetPtr<uint32_t> m_ID;
    // Counted apart from the nodes because a node reaches its axes through m_AxesId, not by its
    // own position.
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Node, m_Count, "m_Node");
        // Saved before m_ID goes through m_Count too. Reading 5 nodes and 4 IDs leaves 5 here and
        // 4 in m_Count, and the smaller one, 4, is kept.
        const uint32_t nodeCount = m_Count;
        // A flat copy holds the shared count once.
        if constexpr (requires { transfer.SkipNextMember(); })
            transfer.SkipNextMember();
        TransferBlobArray(transfer, m_ID, m_Count, "m_ID");
        // The shared count is stored twice; read data that disagrees keeps
        // what both arrays hold.
        if constexpr (TransferFunction::IsReading())
            m_Count = m_Count < nodeCount ? m_Count : nodeCount;
        TransferBlobArray(transfer, m_AxesArray, m_AxesCount, "m_AxesArray");
    }
};

struct alignas(8) SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBlobArray(transfer, m_X, m_Count, "m_X"); }
};

Axes* CreateAxesArray(memory::Allocator& allocator, uint32_t count);
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

void CopySkeleton(const Skeleton& source, Skeleton& destination);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices);
int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id);
// output[i] = FindSkeletonNode(b, a.m_ID[i]) for every node of a.
void BuildSkeletonIndexMap(int32_t* output, const Skeleton& a, const Skeleton& b);
void BuildReverseIndexMap(int32_t* output, const int32_t* map, uint32_t mapLength, uint32_t outputLength);

void SkeletonPoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonRotationsLocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                         int32_t stop);
void SkeletonPoseGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node, int32_t stop);
void SkeletonRotationsGlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                         int32_t stop);
} // namespace kinemo
