/*
 * Backs the script calls that find, load and unload assets by resource path or type, and those
 * that read a text asset's content. Loading walks the resource manager's entries for a path,
 * brings in each candidate's dependencies and returns the first script object that fits the type.
 * The end of the file gathers the call tables of these classes and of the asset bundle classes
 * into one array. That array is built on the first request and shared by later ones, so the
 * request has to come after static initialisation.
 */
#include "scripting-api/Resources/Resources.h"

#include <cstring>
#include <iterator>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/GetComponentsOfType.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "scripting-api/Resources/AssetBundle.h"
#include "scripting-api/ScriptApi.h"

namespace
{
// The native text asset of a wrapper, or the null-reference error.
::TextAsset& GetTextAsset(ScriptingObjectPtr self)
{
    ::TextAsset* asset = dynamic_cast<::TextAsset*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(self)));
    // A live object that is not a text asset also fails the dynamic_cast and so raises the same
    // error as a dead one.
    if (asset == nullptr)
        RaiseNullExceptionForObject(self);
    return *asset;
}

const Trellis::ClassRegistrationOf<VelkoEngine::Resources> s_Resources(kEngineImageName, "VelkoEngine", "Resources",
                                                                       [](auto& c)
                                                                       {
                                                                           c.Sealed();
                                                                           AddScriptApiMethods<VelkoEngine::Resources>(c);
                                                                       });

const Trellis::ClassRegistrationOf<VelkoEngine::TextAsset> s_TextAsset(kEngineImageName, "VelkoEngine", "TextAsset",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<ScriptingObjectWrapper>();
                                                                           AddScriptApiMethods<VelkoEngine::TextAsset>(c);
                                                                       });
} // namespace

// ---- Members ---------------------------------------------------------------------

namespace VelkoEngine
{
// Returns the first entry under the path that fits, either as the object itself or as a component
// on it. Several entries may share a path. Say a component type is asked for and the path holds an
// entry that cannot be resolved, a text asset and a game object with that component: the first is
// skipped, the second fails both tests, and the third yields its component.
ScriptingObjectWrapper* Resources::Load(Trellis::ScriptString* path, Trellis::ScriptSystemType* systemTypeInstance)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemTypeInstance);
    // The type is checked before the manager, so a null class raises even when there is no
    // resource manager; a missing manager only gives null.
    if (klass == nullptr)
        RaiseNullReferenceException("(null)");
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;

    const ResourceManager::Range range = manager->GetPathRange(ScriptingStringArgToUTF8(ICallString{path}));
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const int32_t instanceID = entry->second.GetInstanceID();
        if (entry->second.Get() == nullptr)
            continue;
        // Dependencies are brought in before the object reaches the script. The object is then
        // fetched again by its ID instead of reusing the pointer tested above.
        manager->PreloadDependencies(instanceID);
        ::Object* object = PPtr<::Object>::FromInstanceID(instanceID).Get();
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper == nullptr)
            continue;
        // The object itself is tested before its components, so a request that a game object's own
        // class satisfies returns the game object.
        if (ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            return static_cast<ScriptingObjectWrapper*>(wrapper);
        if (::GameObject* gameObject = CastObjectToGameObject(object))
        {
            if (ScriptingObjectPtr component = GameObjectGetComponentOfSystemType(*gameObject, systemTypeInstance))
                return static_cast<ScriptingObjectWrapper*>(component);
        }
    }
    return nullptr;
}

// Asks for the base wrapper class, the parent under which TextAsset and AssetBundle are
// registered, so the type hardly narrows the search and the order of the entries decides.
ScriptingObjectWrapper* Resources::Load(Trellis::ScriptString* path)
{
    return Load(path, Trellis::GetSystemType(Trellis::ClassOf<ScriptingObjectWrapper>()));
}

Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* Resources::FindObjectsOfTypeAll(Trellis::ScriptSystemType* type)
{
    return static_cast<Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*>(FindAllObjectsOfType(type, kFindAllObjects));
}

void Resources::UnloadAsset(ScriptingObjectWrapper* assetToUnload)
{
    ::Object* object = static_cast<::Object*>(ScriptingObjectGetCachedPtr(assetToUnload));
    // An asset whose native object is already gone is left alone without an error, so unloading it
    // twice does no harm.
    if (object == nullptr)
        return;
    // Deleting a scene object here would leave its game object or its
    // components pointing at freed memory.
    if (dynamic_cast<::GameObject*>(object) != nullptr || dynamic_cast<::Component*>(object) != nullptr)
    {
        // The refusal is only reported, with the object's ID; no exception reaches the script and
        // the object stays as it was.
        ErrorStringObject("UnloadAsset only unloads assets; game objects and components are destroyed with Destroy",
                          object->GetInstanceID());
        return;
    }
    UnloadAssetImmediate(object);
}

// The native operation is wrapped in a script AsyncOperation, which is what the caller receives to
// follow the unload.
AsyncOperation* Resources::UnloadUnusedAssets()
{
    // The collection follows script references too.
    return static_cast<AsyncOperation*>(
        CreateScriptAsyncOperation(CreateUnloadUnusedAssetsOperation(1), Trellis::ClassOf<VelkoEngine::AsyncOperation>()));
}

// The content is passed on as a zero-terminated string, so the text ends at the first zero byte.
// For the bytes 65, 0, 66 this gives "A", while bytes() returns all three.
Trellis::ScriptString* TextAsset::text()
{
    return ScriptingStringNew(GetTextAsset(this).GetScript().c_str());
}

// Makes a new array on each call, so a script that changes the result does not change the asset.
Trellis::ScriptArrayOf<uint8_t>* TextAsset::bytes()
{
    const std::string& bytes = GetTextAsset(this).GetScript();
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(bytes.size()));
    // An empty asset gives an array of length 0, which has no element 0 whose address could be
    // taken.
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return static_cast<Trellis::ScriptArrayOf<uint8_t>*>(array);
}

Trellis::ScriptString* TextAsset::ToString()
{
    return text();
}

// Load is overloaded, so each row names its version through a static_cast. The version with the
// path alone has just a method row and no native call signature, since it runs through the other
// one.
static const ScriptApiRows<Resources> s_ResourcesRows{
    ScriptApiRow::StaticCallAs<static_cast<ScriptingObjectWrapper* (*)(Trellis::ScriptString*, Trellis::ScriptSystemType*)>(
                                   &Resources::Load),
                               ScriptingObjectPtr (*)(ICallString, ScriptingSystemTypeObjectPtr)>("Load"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingObjectWrapper* (*)(Trellis::ScriptString*, Trellis::ScriptSystemType*)>(
        &Resources::Load)>("Load"),
    ScriptApiRow::MethodOnly<static_cast<ScriptingObjectWrapper* (*)(Trellis::ScriptString*)>(&Resources::Load)>("Load"),
    ScriptApiRow::StaticCallAs<&Resources::FindObjectsOfTypeAll, ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr)>(
        "FindObjectsOfTypeAll"),
    ScriptApiRow::MethodOnly<&Resources::FindObjectsOfTypeAll>("FindObjectsOfTypeAll"),
    ScriptApiRow::StaticCallAs<&Resources::UnloadAsset, void (*)(ScriptingObjectPtr)>("UnloadAsset"),
    ScriptApiRow::MethodOnly<&Resources::UnloadAsset>("UnloadAsset"),
    ScriptApiRow::StaticCallAs<&Resources::UnloadUnusedAssets, ScriptingObjectPtr (*)()>("UnloadUnusedAssets"),
    ScriptApiRow::MethodOnly<&Resources::UnloadUnusedAssets>("UnloadUnusedAssets"),
};

static const ScriptApiRows<TextAsset> s_TextAssetRows{
    ScriptApiRow::CallAs<&TextAsset::text, ScriptingStringPtr (*)(ScriptingObjectPtr)>("get_text"),
    ScriptApiRow::Method<&TextAsset::text>("get_text"),
    ScriptApiRow::CallAs<&TextAsset::bytes, ScriptingArrayPtr (*)(ScriptingObjectPtr)>("get_bytes"),
    ScriptApiRow::Method<&TextAsset::bytes>("get_bytes"),
    ScriptApiRow::Method<&TextAsset::ToString>("ToString"),
};

} // namespace VelkoEngine

// In the order the tables always had. Built at first use: the generated
// tables are complete only once every static row is.
const InternalCallTable* GetResourcesInternalCallTables(int& outCount)
{
    // A function-local static is initialised once, on the first call, and lives until the program
    // ends, so callers may keep the returned pointer and must not free it.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Resources>("VelkoEngine.Resources"),
        ScriptApiInternalCalls<VelkoEngine::TextAsset>("VelkoEngine.TextAsset"),
        ScriptApiInternalCalls<VelkoEngine::AssetBundle>("VelkoEngine.AssetBundle"),
        GetAssetBundleCreateRequestInternalCalls(),
    };
    // Counted from the array, so a table added above is included without further change.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

// Passes the function and not its result, which leaves the moment of building the tables to the
// registry. When this code is linked from a static library, a reference to this function also
// keeps the file's static registration objects in the program.
void LinkResourcesClasses()
{
    RegisterInternalCallTables(&GetResourcesInternalCallTables);
}
