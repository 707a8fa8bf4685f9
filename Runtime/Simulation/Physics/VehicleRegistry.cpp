/*
 * Keeps the vehicles and their wheel result arrays in two parallel lists and steps them together.
 * Registering appends, and unregistering moves the last vehicle into the gap, so an index can
 * change while its vehicle lives. A new index marks the vehicle dirty, and UpdateVehicles rewrites
 * the tags that carry the index before it casts the wheel rays and moves the vehicles.
 * WheelRaycastPreFilter reads those tags, with the layers and collider flags, to decide what a ray
 * may hit.
 */
#include "Runtime/Simulation/Physics/VehicleRegistry.h"

#include "Platform/PhysicsKit/PhysicsKitVehicle.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsFilter.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
struct WheelQueryDescriptor
{
    PhysicsKit::WheelQueryResult* results = nullptr;
    uint32_t count = 0;
};

// vehicles[i] and descriptors[i] belong together, so each add, move or removal has to touch both.
// An index is queued in dirty once, guarded by its bit in dirtyBits.
struct VehicleRegistryState
{
    std::vector<PhysicsKit::Vehicle*> vehicles;
    std::vector<WheelQueryDescriptor> descriptors;
    std::vector<uint32_t> dirty;
    std::vector<bool> dirtyBits;
    uint32_t totalWheels = 0;
    uint32_t raycastCapacity = 0;
};

VehicleRegistryState& Registry()
{
    static VehicleRegistryState state;
    return state;
}

const uint32_t kVehicleInitialRaycasts = 128;

void MarkVehicleDirty(uint32_t index)
{
    VehicleRegistryState& r = Registry();
    // The bit list grows on demand when an index passes the size SetUp gave it.
    if (r.dirtyBits.size() <= index)
        r.dirtyBits.resize(index + 1, false);
    if (r.dirtyBits[index])
        return;
    r.dirtyBits[index] = true;
    r.dirty.push_back(index);
}

PhysicsKit::FilterData TaggedWithVehicle(PhysicsKit::FilterData data, uint32_t index)
{
    // Index 4 turns the word 0x00010003 into 0x00050003. Adding one leaves the tag 0 to mean no
    // vehicle.
    data.word2 = (data.word2 & 0xFFFFu) | ((index + 1) << 16);
    return data;
}
} // namespace

namespace VehicleRegistry
{
void SetUp()
{
    VehicleRegistryState& r = Registry();
    r.vehicles.reserve(256);
    r.descriptors.reserve(256);
    r.dirty.reserve(256);
    r.dirtyBits.assign(256, false);
    r.totalWheels = 0;
    r.raycastCapacity = kVehicleInitialRaycasts;
}

void Release()
{
    VehicleRegistryState& r = Registry();
    for (PhysicsKit::Vehicle* vehicle : r.vehicles)
    {
        // A body that outlives its scene keeps no vehicle.
        if (PhysicsKit::RigidActor* actor = vehicle->GetActor())
            if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
                body->ForgetVehicle(vehicle);
        // Freed after the body has been told, so the pointer handed to ForgetVehicle still refers
        // to a live vehicle.
        PhysicsKit::Vehicle::Free(vehicle);
    }
    r.vehicles.clear();
    r.descriptors.clear();
    r.dirty.clear();
    r.dirtyBits.clear();
    r.totalWheels = 0;
}

uint32_t RegisterVehicle(PhysicsKit::Vehicle* vehicle, PhysicsKit::WheelQueryResult* results, uint32_t count)
{
    VehicleRegistryState& r = Registry();
    // Each vehicle's wheels count as a multiple of four: a total of 4 plus 6 wheels gives 13 & ~3
    // = 12.
    r.totalWheels = (r.totalWheels + vehicle->GetWheelCount() + 3) & ~3u;
    r.vehicles.push_back(vehicle);
    r.descriptors.push_back(WheelQueryDescriptor{results, count});
    uint32_t index = static_cast<uint32_t>(r.vehicles.size() - 1);
    MarkVehicleDirty(index);
    return index;
}

// An index out of range, or one that holds another vehicle, changes nothing. The vehicle is only
// taken off the lists here; the wheel code frees it afterwards.
void UnregisterVehicle(PhysicsKit::Vehicle* vehicle, uint32_t index)
{
    VehicleRegistryState& r = Registry();
    if (index >= r.vehicles.size() || r.vehicles[index] != vehicle)
        return;
    // Takes off the same rounded amount that registering added: 12 less 6 wheels is 6, which
    // rounds down to 4. The min keeps the unsigned total from wrapping below zero.
    r.totalWheels = (r.totalWheels - std::min(r.totalWheels, vehicle->GetWheelCount())) & ~3u;
    uint32_t last = static_cast<uint32_t>(r.vehicles.size() - 1);
    if (index != last)
    {
        r.vehicles[index] = r.vehicles[last];
        r.descriptors[index] = r.descriptors[last];
        // The moved vehicle's shapes and rays still carry its old index until the next update
        // retags them.
        MarkVehicleDirty(index);
        if (PhysicsKit::RigidActor* actor = r.vehicles[index]->GetActor())
            if (Rigidbody* body = static_cast<Rigidbody*>(actor->userData))
                body->SetVehicleIndex(int32_t(index));
    }
    r.vehicles.pop_back();
    r.descriptors.pop_back();
    // The last slot no longer exists, so its pending mark goes too. A vehicle moved out of it has
    // already been queued under its new index.
    if (last < r.dirtyBits.size() && r.dirtyBits[last])
    {
        r.dirtyBits[last] = false;
        r.dirty.erase(std::remove(r.dirty.begin(), r.dirty.end(), last), r.dirty.end());
    }
}

void UpdateVehicles(float dt)
{
    VehicleRegistryState& r = Registry();
    for (uint32_t index : r.dirty)
    {
        if (index >= r.vehicles.size() || index >= r.dirtyBits.size() || !r.dirtyBits[index])
            continue;
        r.dirtyBits[index] = false;
        PhysicsKit::Vehicle* vehicle = r.vehicles[index];
        // Shapes and wheel rays both need the new tag, since the filter compares the two. With
        // only one side rewritten, a ray could stop at its own vehicle's body.
        if (PhysicsKit::RigidActor* actor = vehicle->GetActor())
            for (PhysicsKit::Shape* shape : actor->GetShapes())
                shape->SetQueryFilterData(TaggedWithVehicle(shape->GetQueryFilterData(), index));
        for (uint32_t wheel = 0; wheel < vehicle->GetWheelCount(); ++wheel)
            vehicle->SetSceneQueryFilterData(wheel, TaggedWithVehicle(vehicle->GetSceneQueryFilterData(wheel), index));
    }
    r.dirty.clear();
    std::fill(r.dirtyBits.begin(), r.dirtyBits.end(), false);
    // The capacity only grows here, with 32 to spare: 132 wheels against 128 raise it to 164.
    if (r.raycastCapacity < r.totalWheels)
        r.raycastCapacity = r.totalWheels + 32;
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (r.vehicles.empty() || scene == nullptr)
        return;
    // The rays go first, because the update below works from the suspension hits they find.
    PhysicsKit::VehicleSuspensionRaycasts(*scene, r.vehicles.data(), static_cast<uint32_t>(r.vehicles.size()), &WheelRaycastPreFilter);
    // Gathered anew on each step in vehicle order, as unregistering may have reordered the lists.
    std::vector<PhysicsKit::WheelQueryResult*> results(r.vehicles.size());
    for (size_t i = 0; i < r.vehicles.size(); ++i)
        results[i] = r.descriptors[i].results;
    PhysicsKit::VehicleUpdates(dt, scene->GetGravity(), r.vehicles.data(), static_cast<uint32_t>(r.vehicles.size()), results.data());
}

PhysicsKit::QueryHitType WheelRaycastPreFilter(const PhysicsKit::FilterData& query, const PhysicsKit::FilterData& shape)
{
    uint32_t tag = query.word2 >> 16;
    // Without the zero check an untagged ray would pass through untagged shapes, since both tags
    // would be 0.
    if (tag != 0 && tag == (shape.word2 >> 16))
        return PhysicsKit::QueryHitType::None;
    const Collider* collider = static_cast<const Collider*>(PhysicsFilter::ColliderOfWords(shape));
    if (collider != nullptr && collider->GetIsTrigger())
        return PhysicsKit::QueryHitType::None;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr &&
        (manager->GetIgnoreCollision(int(query.word0 & 0xFF), int(shape.word0 & 0xFF)) || manager->IsPairIgnored(query, shape)))
        return PhysicsKit::QueryHitType::None;
    // The flag on either side is enough to drop the hit.
    if (((query.word2 | shape.word2) & PhysicsFilter::kNoDetection) != 0)
        return PhysicsKit::QueryHitType::None;
    return PhysicsKit::QueryHitType::Block;
}

uint32_t GetVehicleCount()
{
    return static_cast<uint32_t>(Registry().vehicles.size());
}

PhysicsKit::Vehicle* GetVehicle(uint32_t index)
{
    return index < Registry().vehicles.size() ? Registry().vehicles[index] : nullptr;
}

uint32_t GetTotalWheelCount()
{
    return Registry().totalWheels;
}

uint32_t GetRaycastCapacity()
{
    return Registry().raycastCapacity;
}
} // namespace VehicleRegistry
