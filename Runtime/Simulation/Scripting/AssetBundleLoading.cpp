/*
 * Loads assets from a bundle's container by name and script class. The bundle functions differ in
 * the range they hand to LoadMatchingAssets and in whether it stops at the first match; the Object
 * versions first check that they were given a bundle.
 */
#include "Runtime/Simulation/Scripting/AssetBundleLoading.h"

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"

namespace
{
void LoadMatchingAssets(AssetBundle& bundle, AssetBundle::Range range, ScriptingClassPtr type, std::vector<Object*>& outAssets,
                        bool firstOnly)
{
    // Without a class nothing can match, so outAssets stays as the caller left it.
    if (type == nullptr)
        return;
    for (auto it = range.first; it != range.second; ++it)
    {
        const AssetInfo& info = it->second;
        // The class test needs the asset's script wrapper, so only the script part of the preload
        // set is loaded ahead of it. The rest follows after a match, so entries of another class
        // do not bring it in.
        LoadPreloadSet(bundle, info, true);
        Object* asset = info.asset.Get();
        if (asset == nullptr)
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(asset);
        if (wrapper == nullptr)
            continue;
        if (!ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), type))
            continue;
        LoadPreloadSet(bundle, info, false);
        outAssets.push_back(asset);
        if (firstOnly)
            return;
    }
}
} // namespace

Object* LoadAssetFromBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type)
{
    std::vector<Object*> assets;
    LoadMatchingAssets(bundle, bundle.FindInContainer(name), type, assets, true);
    return assets.empty() ? nullptr : assets.front();
}

void LoadAllAssetsFromBundle(AssetBundle& bundle, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets)
{
    outAssets.clear();
    LoadMatchingAssets(bundle, name.empty() ? bundle.GetWholeContainer() : bundle.FindInContainer(name), type, outAssets, false);
}

Object* LoadAssetFromBundleObject(Object& bundle, const std::string& name, ScriptingClassPtr type)
{
    AssetBundle* native = dynamic_cast<AssetBundle*>(&bundle);
    return native != nullptr ? LoadAssetFromBundle(*native, name, type) : nullptr;
}

void LoadAllAssetsFromBundleObject(Object& bundle, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets)
{
    // Cleared before the cast, so an object that is no bundle gives an empty list and not the
    // previous contents.
    outAssets.clear();
    if (AssetBundle* native = dynamic_cast<AssetBundle*>(&bundle))
        LoadAllAssetsFromBundle(*native, name, type, outAssets);
}
