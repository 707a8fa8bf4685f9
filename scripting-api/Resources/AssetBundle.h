#pragma once

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Objects/AssetLoading/AsyncOperation.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class Object;

namespace VelkoEngine
{
// A loaded asset bundle; its assets are loaded by name and type.
struct AssetBundle : ScriptingObjectWrapper
{
    // Checks, in this order: a null name raises the null-reference error
    // "The input asset name cannot be null.", an empty one the argument error
    // "The input asset name cannot be empty.", a null type the null-reference
    // error "The input type cannot be null."; then LoadAsset_Internal.
    ScriptingObjectWrapper* LoadAsset(Trellis::ScriptString* name, Trellis::ScriptSystemType* type);
    ScriptingObjectWrapper* LoadAsset_Internal(Trellis::ScriptString* name, Trellis::ScriptSystemType* type);
    // The asset and its sub-assets of the type; an empty or null name takes
    // every asset of the bundle.
    Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* LoadAssetWithSubAssets_Internal(Trellis::ScriptString* name,
                                                                                     Trellis::ScriptSystemType* type);
};
} // namespace VelkoEngine

// ---- Native side -----------------------------------------------------------

// Loading from a bundle, which the script API's module installs (the
// bundle loader of the scripting bridge); without them no bundle asset is
// found (null, an empty array).
struct AssetBundleLoadFunctions
{
    // The first asset of the bundle under the name whose script object is of
    // the class, or null.
    Object* (*loadAsset)(Object& bundle, const std::string& name, ScriptingClassPtr type);
    // Every such asset in container order; an empty name means all of them.
    void (*loadAllAssets)(Object& bundle, const std::string& name, ScriptingClassPtr type, std::vector<Object*>& outAssets);
};
// Not owned; null removes them.
void SetAssetBundleLoadFunctions(const AssetBundleLoadFunctions* functions);

// The native operation behind a script AssetBundleCreateRequest: the bundle
// it delivered and whether compatibility checks are on. Nothing in the
// engine creates one yet; it is done once it holds a bundle.
class AssetBundleCreateRequestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_AssetBundle.GetInstanceID() != 0; }
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }

    PPtr<Object> m_AssetBundle;
    bool m_CompatibilityChecks = true;
};

extern const char kAssetBundleLoadAssetSignature[];
extern const char kAssetBundleLoadAssetWithSubAssetsSignature[];

// The request's table, generated from its members.
struct InternalCallTable;
InternalCallTable GetAssetBundleCreateRequestInternalCalls();
