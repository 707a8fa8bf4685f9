#pragma once

#include <cstdint>
#include <map>
#include <string>

class Object;

// Realtime GI's precompute: a scene whose lightmap settings enable realtime
// lightmaps gets one GI system of the renderers with a realtime lightmap
// index (each renderer's first UV set one chart of the system's lightmap),
// its scene mapping, each renderer's realtime lightmap placement, and the
// system's and the light probes' files in <output>/GI/<level>/.
bool BakeSceneGI(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, const std::string& outputFolder,
                 std::string& error);
