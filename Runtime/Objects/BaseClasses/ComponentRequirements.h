#pragma once

#include <cstdint>
#include <vector>

#include "Core/Allocator/STLAllocator.h"

// Sorted, unique class IDs.
typedef std::vector<int32_t, stl_allocator<int32_t, kMemBaseObject>> ComponentClassList;

// Which components a class needs on its game object before it can be added,
// which it cannot share a game object with, and which classes a game object
// may hold more than once. A rule for a class also holds for every class
// registered as derived from it. The tables are built from the class registry
// on the first query (after the classes are registered).
const ComponentClassList& GetRequiredComponentClasses(int32_t classID);
const ComponentClassList& GetConflictingComponentClasses(int32_t classID);
// Exact class IDs: a class derived from a listed one is not covered.
bool IsComponentMultipleAllowed(int32_t classID);
