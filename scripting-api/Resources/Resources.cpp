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
VELKO_API_STATIC_OVERLOAD_AS(Resources, ScriptingObjectWrapper*, Load, (Trellis::ScriptString*, Trellis::ScriptSystemType*),
                             (Trellis::ScriptString * path, Trellis::ScriptSystemType* systemTypeInstance), "Load", "Load",
                             ScriptingObjectPtr (*)(ICallString, ScriptingSystemTypeObjectPtr))
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemTypeInstance);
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
        manager->PreloadDependencies(instanceID);
        ::Object* object = PPtr<::Object>::FromInstanceID(instanceID).Get();
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper == nullptr)
            continue;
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

VELKO_API_METHOD_ROW(Resources, "Load", (static_cast<ScriptingObjectWrapper* (*)(Trellis::ScriptString*)>(&Resources::Load)))
ScriptingObjectWrapper* Resources::Load(Trellis::ScriptString* path)
{
    return Load(path, Trellis::GetSystemType(Trellis::ClassOf<ScriptingObjectWrapper>()));
}

VELKO_API_STATIC_AS(Resources, Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*, FindObjectsOfTypeAll, (Trellis::ScriptSystemType * type),
                    "FindObjectsOfTypeAll", "FindObjectsOfTypeAll", ScriptingArrayPtr (*)(ScriptingSystemTypeObjectPtr))
{
    return static_cast<Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*>(FindAllObjectsOfType(type, kFindAllObjects));
}

VELKO_API_STATIC_AS(Resources, void, UnloadAsset, (ScriptingObjectWrapper * assetToUnload), "UnloadAsset", "UnloadAsset",
                    void (*)(ScriptingObjectPtr))
{
    ::Object* object = static_cast<::Object*>(ScriptingObjectGetCachedPtr(assetToUnload));
    if (object == nullptr)
        return;
    // Deleting a scene object here would leave its game object or its
    // components pointing at freed memory.
    if (dynamic_cast<::GameObject*>(object) != nullptr || dynamic_cast<::Component*>(object) != nullptr)
    {
        ErrorStringObject("UnloadAsset only unloads assets; game objects and components are destroyed with Destroy",
                          object->GetInstanceID());
        return;
    }
    UnloadAssetImmediate(object);
}

VELKO_API_STATIC_AS(Resources, AsyncOperation*, UnloadUnusedAssets, (), "UnloadUnusedAssets", "UnloadUnusedAssets",
                    ScriptingObjectPtr (*)())
{
    // The collection follows script references too.
    return static_cast<AsyncOperation*>(
        CreateScriptAsyncOperation(CreateUnloadUnusedAssetsOperation(1), Trellis::ClassOf<VelkoEngine::AsyncOperation>()));
}

VELKO_API_GET_CALL_AS(TextAsset, Trellis::ScriptString*, text, ScriptingStringPtr (*)(ScriptingObjectPtr))
{
    return ScriptingStringNew(GetTextAsset(this).GetScript().c_str());
}

VELKO_API_GET_CALL_AS(TextAsset, Trellis::ScriptArrayOf<uint8_t>*, bytes, ScriptingArrayPtr (*)(ScriptingObjectPtr))
{
    const std::string& bytes = GetTextAsset(this).GetScript();
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return static_cast<Trellis::ScriptArrayOf<uint8_t>*>(array);
}

VELKO_API(TextAsset, Trellis::ScriptString*, ToString, (), "ToString")
{
    return text();
}
} // namespace VelkoEngine

// In the order the tables always had. Built at first use: the generated
// tables are complete only once every static row is.
const InternalCallTable* GetResourcesInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Resources>("VelkoEngine.Resources"),
        ScriptApiInternalCalls<VelkoEngine::TextAsset>("VelkoEngine.TextAsset"),
        ScriptApiInternalCalls<VelkoEngine::AssetBundle>("VelkoEngine.AssetBundle"),
        GetAssetBundleCreateRequestInternalCalls(),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void LinkResourcesClasses()
{
    RegisterInternalCallTables(&GetResourcesInternalCallTables);
}
