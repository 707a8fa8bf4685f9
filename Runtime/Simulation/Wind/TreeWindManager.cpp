/*
 * Chooses and runs the wind each tree renderer uses. Trees share the wind of their asset, driven
 * by the directional zones; a tree reached by a spherical zone gets a local wind from a pool until
 * that wind has settled back to the directional one. GetWindForRenderer marks the winds in use,
 * and the next FrameStep steers and advances those alone, moving just the clock of the rest.
 */
#include "Runtime/Simulation/Wind/TreeWindManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Allocator/MemoryPool.h"
#include "Runtime/Simulation/Wind/TreeWindAsset.h"
#include "Runtime/Simulation/Wind/WindZone.h"

namespace
{
// Null before InitializeTreeWindManager and after CleanupTreeWindManager, so users of
// GetTreeWindManager have to check it.
TreeWindManager* s_TreeWindManager = nullptr;

float TreeWindLengthSquared(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// The sum over the listed zones of one mode that act on the box.
Vector3f TreeWindZoneSum(int mode, const AABB& bounds)
{
    Vector3f sum(0.0f, 0.0f, 0.0f);
    WindZoneNode* head = GetWindZoneList();
    if (head == nullptr)
        return sum;
    // The list is a ring whose head carries no zone: the walk starts after the head and ends on
    // reaching it again.
    for (WindZoneNode* node = head->next; node != head; node = node->next)
    {
        const WindZone& zone = *node->owner;
        // Compares directional against not directional, so a zone of another mode counts with the
        // spherical ones.
        if ((zone.m_Mode != WindZone::kDirectional) != (mode != WindZone::kDirectional))
            continue;
        Vector3f direction;
        float weight = 0.0f;
        if (zone.ComputeWindDirection(bounds, direction, weight))
            sum = sum + direction * weight;
    }
    return sum;
}
} // namespace

void ClearWindPhaseRecord(WindPhaseRecord& record)
{
    record = WindPhaseRecord();
}

TreeWindManager* GetTreeWindManager()
{
    return s_TreeWindManager;
}

void InitializeTreeWindManager()
{
    if (s_TreeWindManager == nullptr)
        s_TreeWindManager = new TreeWindManager();
}

void CleanupTreeWindManager()
{
    delete s_TreeWindManager;
    s_TreeWindManager = nullptr;
}

void TreeWindFrameUpdate()
{
    if (s_TreeWindManager == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    s_TreeWindManager->FrameStep(time != nullptr ? float(time->GetCurTime()) : 0.0f);
}

TreeWindManager::TreeWindManager() : m_Registered(kMemTerrain)
{
    m_Pool = VELKO_NEW(MemoryPool, kMemPoolAlloc)("TreeLocalWind", int(sizeof(TreeLocalWind)), int(20 * sizeof(TreeLocalWind)),
                                                  kMemTerrain, int(alignof(TreeLocalWind)));
}

TreeWindManager::~TreeWindManager()
{
    // The winds were built by placement new in pool memory, so each needs its destructor called by
    // hand before the pool itself goes.
    for (TreeLocalWind* block : m_LocalWinds)
    {
        block->~TreeLocalWind();
        m_Pool->Deallocate(block);
    }
    m_LocalWinds.clear();
    m_Registered.clear();
    DeleteWithLabel(m_Pool, kMemPoolAlloc);
}

void TreeWindManager::RegisterWind(TreeWind& wind)
{
    for (const Entry& entry : m_Registered)
        if (entry.wind == &wind)
            return;
    // Fills the table with resting values and sets the clock, so the first real step does not
    // start from -1.
    wind.Advance(false, double(m_Time));
    m_Registered.push_back(Entry{&wind, false});
}

void TreeWindManager::UnregisterWind(TreeWind& wind)
{
    for (size_t i = 0; i < m_Registered.size(); ++i)
        if (m_Registered[i].wind == &wind)
        {
            m_Registered.erase(m_Registered.begin() + i);
            return;
        }
}

Vector3f TreeWindManager::DirectionalSum()
{
    // One sum serves all trees for as long as m_Time stays the same.
    if (!m_DirectionalCacheValid || m_DirectionalCacheTime != m_Time)
    {
        m_DirectionalCache = TreeWindZoneSum(WindZone::kDirectional, AABB());
        m_DirectionalCacheTime = m_Time;
        m_DirectionalCacheValid = true;
    }
    return m_DirectionalCache;
}

Vector3f TreeWindManager::SphericalSum(const AABB& bounds)
{
    return TreeWindZoneSum(WindZone::kSpherical, bounds);
}

// The length of the sum becomes the strength: (0.3, 0, 0.4) gives strength 0.5 along (0.6, 0,
// 0.8).
void TreeWindManager::Steer(TreeWind& wind, const Vector3f& sum)
{
    const float length = std::sqrt(TreeWindLengthSquared(sum));
    if (length > 0.000001f)
    {
        const Vector3f d = sum * (1.0f / length);
        wind.SetStrengthAndDirection(Vector4f(d.x, d.y, d.z, length));
    }
    else
    {
        // Without wind there is no direction to derive, so the old one is kept and the strength
        // alone fades to 0.
        const Vector3f& keep = wind.GetTargetDirection();
        wind.SetStrengthAndDirection(Vector4f(keep.x, keep.y, keep.z, 0.0f));
    }
}

// Returns null when no wind acts on the tree, and then clears its record. The slot belongs to the
// renderer and may be filled or emptied here.
const TreeWind* TreeWindManager::GetWindForRenderer(WindPhaseRecord& record, TreeLocalWind*& slot, const AABB& bounds,
                                                              TreeWindAsset* asset)
{
    const Vector3f D = DirectionalSum();
    const bool anyDirectional = !(D == Vector3f(0.0f, 0.0f, 0.0f));
    TreeWind* shared = nullptr;
    if (asset != nullptr)
        for (Entry& entry : m_Registered)
            if (entry.wind == &asset->m_Wind)
            {
                // A shared wind stays in use while it blows, fades or has a directional zone to
                // follow; otherwise it is left idle.
                if (entry.wind->GetTargetStrength() != 0.0f || entry.wind->IsTransitioning() || anyDirectional)
                {
                    entry.used = true;
                    shared = entry.wind;
                }
                break;
            }
    const Vector3f S = SphericalSum(bounds);
    const TreeWind* result = shared;
    bool local = false;
    if (slot == nullptr && !(S == Vector3f(0.0f, 0.0f, 0.0f)) && asset != nullptr)
    {
        void* memory = m_Pool->Allocate();
        if (memory != nullptr)
        {
            TreeLocalWind* block = new (memory) TreeLocalWind();
            // Copying the shared wind lets the tree carry on its swing instead of starting over.
            if (shared != nullptr)
                block->wind = *shared;
            else
            {
                block->wind.SetParams(asset->m_Wind);
                // Sets the clock of the new wind with a step of zero, so the transition that Steer
                // starts begins at m_Time.
                block->wind.Advance(true, double(m_Time));
            }
            Steer(block->wind, D + S);
            // Kept sorted by address, which the binary search in ReleaseLocalWind depends on.
            m_LocalWinds.insert(std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), block), block);
            slot = block;
        }
    }
    if (slot != nullptr)
    {
        slot->bounds = bounds;
        // Direction times strength gives back the sum last steered to. Once it matches the
        // directional sum and the transition is over, the local wind adds nothing and is released.
        const Vector3f target = slot->wind.GetTargetDirection() * slot->wind.GetTargetStrength();
        if (slot->wind.IsTransitioning() || TreeWindLengthSquared(D - target) > 0.00001f * 0.00001f)
        {
            slot->needsUpdate = true;
            result = &slot->wind;
            local = true;
        }
        else
        {
            ReleaseLocalWind(slot);
            slot = nullptr;
        }
    }
    if (!local)
        result = shared;
    if (result != nullptr)
    {
        // Several calls in one frame add the steps once. The record outlives a switch between
        // shared and local wind, so its phases run on without a jump.
        if (record.time != m_Time)
        {
            record.time = m_Time;
            result->AccumulatePhases(record.phases);
        }
    }
    else
        ClearWindPhaseRecord(record);
    return result;
}

// Accepts null. The caller has to clear its own pointer, as the memory goes back to the pool.
void TreeWindManager::ReleaseLocalWind(TreeLocalWind* block)
{
    if (block == nullptr)
        return;
    auto found = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), block);
    if (found != m_LocalWinds.end() && *found == block)
        m_LocalWinds.erase(found);
    block->~TreeLocalWind();
    m_Pool->Deallocate(block);
}

void TreeWindManager::FrameStep(float t)
{
    const Vector3f D = DirectionalSum();
    for (Entry& entry : m_Registered)
    {
        if (entry.used)
        {
            Steer(*entry.wind, D);
            entry.wind->Advance(true, double(t));
            entry.used = false;
        }
        else
            entry.wind->SetLastTime(double(t));
    }
    for (TreeLocalWind* block : m_LocalWinds)
    {
        if (block->needsUpdate)
        {
            // The bounds come from the last GetWindForRenderer call. Outside all spherical zones
            // their sum is zero, so the wind eases back to the directional one.
            Steer(block->wind, D + SphericalSum(block->bounds));
            block->wind.Advance(true, double(t));
            block->needsUpdate = false;
        }
        else
            block->wind.SetLastTime(double(t));
    }
    // Set last, so the sums above still use the directional value cached for the previous time;
    // the change then makes the next request compute a new one.
    m_Time = t;
}
