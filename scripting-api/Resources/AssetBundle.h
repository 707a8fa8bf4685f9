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
