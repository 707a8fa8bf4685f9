/*
 * Backs the script calls that load assets out of a bundle by name and type, and those that read or
 * adjust a bundle create request. A bundle call resolves the script object to its native one,
 * turns the script type into a class, hands the search to the bundle load functions and wraps what
 * they find. Bundle loads raise an error on a dead object, whereas request calls quietly answer
 * with nothing. The static row tables near the end tie the members to the names scripts use.
 */
#include "scripting-api/Resources/AssetBundle.h"

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Simulation/Scripting/AssetBundleLoading.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/ScriptApi.h"

using Trellis::ScriptString;
using Trellis::ScriptSystemType;

// Spells out the class, method and script parameter types of LoadAsset_Internal, so it has to
// change together with that method. The extern declaration in the header gives it external
// linkage, which a const at namespace scope would otherwise lack.
const char kAssetBundleLoadAssetSignature[] = "VelkoEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)";
const char kAssetBundleLoadAssetWithSubAssetsSignature[] =
    "VelkoEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)";

namespace
{
// The native bundle of a wrapper, or the null-reference error.
Object& GetAssetBundleFromScripting(ScriptingObjectPtr self)
{
    Object* bundle = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    // The return below dereferences the pointer, so the raise has to leave by an exception.
    if (bundle == nullptr)
        RaiseNullExceptionForObject(self);
    return *bundle;
}

// The request's engine operation; null once the script released it.
AssetBundleCreateRequestOperation* GetCreateRequest(VelkoEngine::AssetBundleCreateRequest* self)
{
    // The pointer goes back to the AsyncOperation base first and is then checked by dynamic_cast,
    // so a null pointer and an operation of another kind both come out as null.
    return dynamic_cast<AssetBundleCreateRequestOperation*>(static_cast<AsyncOperation*>(self->m_Ptr));
}

ScriptingObjectWrapper* AsWrapper(ScriptingObjectPtr object)
{
    return static_cast<ScriptingObjectWrapper*>(object);
}

const Trellis::ClassRegistrationOf<VelkoEngine::AssetBundle> s_AssetBundle(kEngineImageName, "VelkoEngine", "AssetBundle",
                                                                           [](auto& c)
                                                                           {
                                                                               // The lambda's parameter is generic, so the template
                                                                               // keyword is needed for Parent to be read as a
                                                                               // member template.
                                                                               c.template Parent<ScriptingObjectWrapper>();
                                                                               c.Sealed();
                                                                               AddScriptApiMethods<VelkoEngine::AssetBundle>(c);
                                                                           });
} // namespace

// A request's calls answer a null or released request with nothing.
template <> struct ScriptApiNullSelf<VelkoEngine::AssetBundleCreateRequest>
{
    static void Answer() {}
};

// ---- Script side ---------------------------------------------------------------

namespace VelkoEngine
{
// Checks only the arguments. The bundle itself is resolved later, in LoadAsset_Internal, so a null
// name on a dead bundle reports the name and not the bundle.
ScriptingObjectWrapper* AssetBundle::LoadAsset(ScriptString* name, ScriptSystemType* type)
{
    if (name == nullptr)
        throw Trellis::NullReferenceException("The input asset name cannot be null.");
    if (Trellis::GetStringLength(name) == 0)
        throw Trellis::ArgumentException("The input asset name cannot be empty.");
    if (type == nullptr)
        throw Trellis::NullReferenceException("The input type cannot be null.");
    return LoadAsset_Internal(name, type);
}

ScriptingObjectWrapper* AssetBundle::LoadAsset_Internal(ScriptString* name, ScriptSystemType* type)
{
    ::Object& bundle = GetAssetBundleFromScripting(this);
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    // Without a type nothing can match.
    if (klass == nullptr)
        return nullptr;
    return AsWrapper(ScriptingWrapperFor(LoadAssetFromBundleObject(bundle, ScriptingStringArgToUTF8(ICallString{name}), klass)));
}

Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* AssetBundle::LoadAssetWithSubAssets_Internal(ScriptString* name, ScriptSystemType* type)
{
    ::Object& bundle = GetAssetBundleFromScripting(this);
    // A type without a class skips the search but still yields an array, of length 0, where
    // LoadAsset_Internal answers null.
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    std::vector<::Object*> assets;
    if (klass != nullptr)
        LoadAllAssetsFromBundleObject(bundle, ScriptingStringArgToUTF8(ICallString{name}), klass, assets);

    // The element class does not follow the requested type: whatever was searched for, the array
    // is made of the manager's class for ID 0, or of the wrapper class when there is none.
    ScriptingClassPtr elementClass = ScriptingClassForClassIDOfManager(0);
    if (elementClass == nullptr)
        elementClass = GetScriptingObjectWrapperClass();
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, int(sizeof(ScriptingObjectPtr)), intptr_t(assets.size()));
    // Keeps the loader's order: three assets give an array of length 3, filled at 0, 1 and 2.
    for (size_t i = 0; i < assets.size(); ++i)
        ScriptingArraySetElement(array, int(i), ScriptingWrapperFor(assets[i]));
    return static_cast<Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*>(array);
}

AssetBundle* AssetBundleCreateRequest::assetBundle()
{
    AssetBundleCreateRequestOperation* request = GetCreateRequest(this);
    // The cast to AssetBundle is unchecked, so m_AssetBundle must hold nothing but a bundle.
    return request != nullptr ? static_cast<AssetBundle*>(ScriptingWrapperFor(request->m_AssetBundle.Get())) : nullptr;
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    if (AssetBundleCreateRequestOperation* request = GetCreateRequest(this))
        request->m_CompatibilityChecks = false;
}

// The two _Internal loads have a pair of rows each, one with the flat native signature and one
// with the member's own; a changed parameter must be changed in both. LoadAsset has just the
// member row.
static const ScriptApiRows<AssetBundle> s_AssetBundleRows{
    ScriptApiRow::Method<&AssetBundle::LoadAsset>("LoadAsset"),
    ScriptApiRow::CallAs<&AssetBundle::LoadAsset_Internal,
                         ScriptingObjectPtr (*)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr)>("LoadAsset_Internal"),
    ScriptApiRow::Method<&AssetBundle::LoadAsset_Internal>("LoadAsset_Internal"),
    ScriptApiRow::CallAs<&AssetBundle::LoadAssetWithSubAssets_Internal,
                         ScriptingArrayPtr (*)(ScriptingObjectPtr, ICallString, ScriptingSystemTypeObjectPtr)>(
        "LoadAssetWithSubAssets_Internal"),
    ScriptApiRow::Method<&AssetBundle::LoadAssetWithSubAssets_Internal>("LoadAssetWithSubAssets_Internal"),
};

static const ScriptApiRows<AssetBundleCreateRequest> s_AssetBundleCreateRequestRows{
    ScriptApiRow::CallAs<&AssetBundleCreateRequest::assetBundle, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_assetBundle"),
    ScriptApiRow::Method<&AssetBundleCreateRequest::assetBundle>("get_assetBundle"),
    ScriptApiRow::CallAs<&AssetBundleCreateRequest::DisableCompatibilityChecks, void (*)(ScriptingObjectPtr)>("DisableCompatibilityChecks"),
    ScriptApiRow::Method<&AssetBundleCreateRequest::DisableCompatibilityChecks>("DisableCompatibilityChecks"),
};

} // namespace VelkoEngine

InternalCallTable GetAssetBundleCreateRequestInternalCalls()
{
    return ScriptApiInternalCalls<VelkoEngine::AssetBundleCreateRequest>("VelkoEngine.AssetBundleCreateRequest");
}
