#pragma once

#include <cstdint>
#include <map>
#include <string>

class Object;

// Baked reflection probes: a baked probe whose texture names a cube map
// described without pixels gets them rendered here, from the probe's
// position, out of the mesh renderers and lights of its file (each texel the
// nearest surface along its direction, lit by the lights and the ambient
// colour with their shadows; the probe's background where nothing is hit),
// with a box-filtered mip chain.
bool BakeSceneReflectionProbes(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error);
