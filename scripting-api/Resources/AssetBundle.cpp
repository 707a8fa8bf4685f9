#include "scripting-api/Resources/AssetBundle.h"

#include "Core/Misc/Hook.h"
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/ScriptApi.h"

using Trellis::ScriptString;
using Trellis::ScriptSystemType;

const char kAssetBundleLoadAssetSignature[] = "VelkoEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)";
const char kAssetBundleLoadAssetWithSubAssetsSignature[] =
    "VelkoEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)";

namespace
{
Hook<const AssetBundleLoadFunctions*> s_LoadFunctions("AssetBundleLoadFunctions");

// The native bundle of a wrapper, or the null-reference error.
Object& GetAssetBundleFromScripting(ScriptingObjectPtr self)
{
    Object* bundle = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    if (bundle == nullptr)
        RaiseNullExceptionForObject(self);
    return *bundle;
}

// The request's engine operation; null once the script released it.
AssetBundleCreateRequestOperation* GetCreateRequest(VelkoEngine::AssetBundleCreateRequest* self)
{
    return dynamic_cast<AssetBundleCreateRequestOperation*>(static_cast<AsyncOperation*>(self->m_Ptr));
}

ScriptingObjectWrapper* AsWrapper(ScriptingObjectPtr object)
{
    return static_cast<ScriptingObjectWrapper*>(object);
}

const Trellis::ClassRegistrationOf<VelkoEngine::AssetBundle> s_AssetBundle(kEngineImageName, "VelkoEngine", "AssetBundle",
                                                                           [](auto& c)
                                                                           {
                                                                               c.template Parent<ScriptingObjectWrapper>();
                                                                               c.Sealed();
                                                                               AddScriptApiMethods<VelkoEngine::AssetBundle>(c);
                                                                           });
} // namespace

void SetAssetBundleLoadFunctions(const AssetBundleLoadFunctions* functions)
{
    s_LoadFunctions.Fill(functions);
}

// A request's calls answer a null or released request with nothing.
VELKO_API_NULL_SELF(VelkoEngine::AssetBundleCreateRequest, )

// ---- Script side ---------------------------------------------------------------

namespace VelkoEngine
{
VELKO_API(AssetBundle, ScriptingObjectWrapper*, LoadAsset, (ScriptString * name, ScriptSystemType* type), "LoadAsset")
{
    if (name == nullptr)
        throw Trellis::NullReferenceException("The input asset name cannot be null.");
    if (Trellis::GetStringLength(name) == 0)
        throw Trellis::ArgumentException("The input asset name cannot be empty.");
    if (type == nullptr)
        throw Trellis::NullReferenceException("The input type cannot be null.");
    return LoadAsset_Internal(name, type);
}

VELKO_API_AS(AssetBundle, ScriptingObjectWrapper*, LoadAsset_Internal, (ScriptString * name, ScriptSystemType* type),
             ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr))
{
    ::Object& bundle = GetAssetBundleFromScripting(this);
    const AssetBundleLoadFunctions* functions = s_LoadFunctions.Get();
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    // Without a type nothing can match.
    if (functions == nullptr || klass == nullptr)
        return nullptr;
    return AsWrapper(ScriptingWrapperFor(functions->loadAsset(bundle, ScriptingStringArgToUTF8(ICallString{name}), klass)));
}

VELKO_API_AS(AssetBundle, Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*, LoadAssetWithSubAssets_Internal,
             (ScriptString * name, ScriptSystemType* type),
             ScriptingArrayPtr (*)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr))
{
    ::Object& bundle = GetAssetBundleFromScripting(this);
    const AssetBundleLoadFunctions* functions = s_LoadFunctions.Get();
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    std::vector<::Object*> assets;
    if (functions != nullptr && klass != nullptr)
        functions->loadAllAssets(bundle, ScriptingStringArgToUTF8(ICallString{name}), klass, assets);

    ScriptingClassPtr elementClass = ScriptingClassForClassIDOfManager(0);
    if (elementClass == nullptr)
        elementClass = GetScriptingObjectWrapperClass();
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, int(sizeof(ScriptingObjectPtr)), intptr_t(assets.size()));
    for (size_t i = 0; i < assets.size(); ++i)
        ScriptingArraySetElement(array, int(i), ScriptingWrapperFor(assets[i]));
    return static_cast<Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*>(array);
}

VELKO_API_GET_CALL_AS(AssetBundleCreateRequest, AssetBundle*, assetBundle, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    AssetBundleCreateRequestOperation* request = GetCreateRequest(this);
    return request != nullptr ? static_cast<AssetBundle*>(ScriptingWrapperFor(request->m_AssetBundle.Get())) : nullptr;
}

VELKO_API_AS(AssetBundleCreateRequest, void, DisableCompatibilityChecks, (), void (*)(ScriptingObjectPtr))
{
    if (AssetBundleCreateRequestOperation* request = GetCreateRequest(this))
        request->m_CompatibilityChecks = false;
}
} // namespace VelkoEngine

InternalCallTable GetAssetBundleCreateRequestInternalCalls()
{
    return ScriptApiInternalCalls<VelkoEngine::AssetBundleCreateRequest>("VelkoEngine.AssetBundleCreateRequest");
}
