#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
class Vehicle;
struct WheelQueryResult;
} // namespace PhysicsKit

// Every wheeled vehicle of the dynamics scene, updated once per fixed step
// before the scene simulates. A vehicle's shapes and wheel rays carry its
// index + 1 in bits 16..31 of query word 2, so its own rays pass through it.
namespace VehicleRegistry
{
// Empties the registry for a new scene, or frees every vehicle with the old.
void SetUp();
void Release();

uint32_t RegisterVehicle(PhysicsKit::Vehicle* vehicle, PhysicsKit::WheelQueryResult* results, uint32_t count);
void UnregisterVehicle(PhysicsKit::Vehicle* vehicle, uint32_t index);
// The rigidbody of the vehicle at a new index is told so.
void UpdateVehicles(float dt);
PhysicsKit::QueryHitType WheelRaycastPreFilter(const PhysicsKit::FilterData& query, const PhysicsKit::FilterData& shape);

uint32_t GetVehicleCount();
PhysicsKit::Vehicle* GetVehicle(uint32_t index);
// The wheel total rounded up to fours, and the batch of raycasts it needs.
uint32_t GetTotalWheelCount();
uint32_t GetRaycastCapacity();
} // namespace VehicleRegistry
