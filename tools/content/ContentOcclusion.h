#pragma once

#include <cstdint>
#include <map>
#include <string>

class Object;

// Baked occlusion data: a scene file with a SceneSettings object and
// occlusion areas gets its data from them: each area a cell, each portal
// between the cells it touches, and each enabled renderer that one area
// holds whole a static object. Without areas the settings stay empty.
bool BakeSceneOcclusion(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error);
