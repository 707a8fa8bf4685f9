#pragma once

#include <cstdint>
#include <map>
#include <string>

class Object;

// Baked navigation meshes: a scene file's NavMeshSettings that names a
// NavMeshData described without tiles gets them baked from the file's static
// box colliders (enabled, not triggers, on active objects without a rigid
// body or a navigation obstacle) with the data's described bake parameters.
// Off-mesh links between separate places are the scene's OffMeshLink
// components, connected when the scene plays.
bool BakeSceneNavMeshes(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error);
