#pragma once

#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class AssetBundle;
class Object;

// Loading the assets of a bundle by name and script class: for each entry
// of the name in container order, its script assets first, then the asset,
// and when its script object is of the class, the rest of its preload slice.

// The first match, or null.
Object* LoadAssetFromBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type);
// Every match; an empty name takes the whole container.
void LoadAllAssetsFromBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets);

// The same over any object: nothing for one that is not a bundle (the script
// API's loader slots take objects).
Object* LoadAssetFromBundleObject(Object& bundle, const std::string& name, ScriptingClassPtr type);
void LoadAllAssetsFromBundleObject(Object& bundle, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets);
