#include "scripting-api/Resources/Resources.h"

#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/AssetLoading/LoadOperations.h"
#include "Runtime/AssetLoading/ResourceManager.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/GetComponentsOfType.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "scripting-api/Async/AsyncOperationNative.h"
#include "scripting-api/Resources/AssetBundle.h"

namespace
{
// One table per script class: its script-side method names and native functions.
const InternalCallEntry kResourcesCalls[] = {
    InternalCall<&ScriptResourcesLoad>("Load"),
    InternalCall<&ScriptResourcesFindObjectsOfTypeAll>("FindObjectsOfTypeAll"),
    InternalCall<&ScriptResourcesUnloadAsset>("UnloadAsset"),
    InternalCall<&ScriptResourcesUnloadUnusedAssets>("UnloadUnusedAssets"),
};
const InternalCallEntry kTextAssetCalls[] = {
    InternalCall<&ScriptTextAssetGetText>("get_text"),
    InternalCall<&ScriptTextAssetGetBytes>("get_bytes"),
};
const InternalCallEntry kAssetBundleCalls[] = {
    InternalCall<&ScriptAssetBundleLoadAsset>("LoadAsset_Internal"),
    InternalCall<&ScriptAssetBundleLoadAssetWithSubAssets>("LoadAssetWithSubAssets_Internal"),
};
const InternalCallEntry kAssetBundleCreateRequestCalls[] = {
    InternalCall<&ScriptAssetBundleCreateRequestGetAssetBundle>("get_assetBundle"),
    InternalCall<&ScriptAssetBundleCreateRequestDisableCompatibilityChecks>("DisableCompatibilityChecks"),
};
const InternalCallTable kTables[] = {
    MakeInternalCallTable("VelkoEngine.Resources", kResourcesCalls),
    MakeInternalCallTable("VelkoEngine.TextAsset", kTextAssetCalls),
    MakeInternalCallTable("VelkoEngine.AssetBundle", kAssetBundleCalls),
    MakeInternalCallTable("VelkoEngine.AssetBundleCreateRequest", kAssetBundleCreateRequestCalls),
};

// The native text asset of a wrapper, or the null-reference error.
::TextAsset& GetTextAsset(ScriptingObjectPtr self)
{
    ::TextAsset* asset = dynamic_cast<::TextAsset*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(self)));
    if (asset == nullptr)
        RaiseNullExceptionForObject(self);
    return *asset;
}

using namespace VelkoEngine;

ScriptingObjectWrapper* LoadAny(Trellis::ScriptString* path)
{
    return Resources::Load(path);
}

const Trellis::ClassRegistrationOf<Resources> s_Resources(
    kEngineImageName, "VelkoEngine", "Resources",
    [](auto& c)
    {
        c.Sealed();
        Trellis::ScriptClass* object = Trellis::ClassOf<ScriptingObjectWrapper>();
        Trellis::ScriptClass* type = Trellis::GetSystemTypeClass();
        Trellis::ScriptClass* string = Trellis::GetStringClass();
        AddMethodWithClasses<static_cast<ScriptingObjectWrapper* (*)(Trellis::ScriptString*, Trellis::ScriptSystemType*)>(&Resources::Load),
                             Resources>(c, "Load", {string, type}, object);
        c.template Method<&LoadAny>("Load");
        AddMethodWithClasses<&Resources::FindObjectsOfTypeAll, Resources>(c, "FindObjectsOfTypeAll", {type},
                                                                          Trellis::GetArrayClass(object));
        c.template Method<&Resources::UnloadAsset>("UnloadAsset");
        c.template Method<&Resources::UnloadUnusedAssets>("UnloadUnusedAssets");
    });

const Trellis::ClassRegistrationOf<VelkoEngine::TextAsset> s_TextAsset(kEngineImageName, "VelkoEngine", "TextAsset",
                                                                       [](auto& c)
                                                                       {
                                                                           c.template Parent<ScriptingObjectWrapper>();
                                                                           c.template Method<&VelkoEngine::TextAsset::get_text>("get_text");
                                                                           c.template Method<&VelkoEngine::TextAsset::get_bytes>(
                                                                               "get_bytes");
                                                                           c.template Method<&VelkoEngine::TextAsset::ToString>("ToString");
                                                                       });
} // namespace

// ---- Native entry points -----------------------------------------------------

ScriptingObjectPtr ScriptResourcesLoad(ICallString path, ScriptingSystemTypeObjectPtr type)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
        RaiseNullReferenceException("(null)");
    ResourceManager* manager = GetResourceManager();
    if (manager == nullptr)
        return nullptr;

    const ResourceManager::Range range = manager->GetPathRange(ScriptingStringArgToUTF8(path));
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
            return wrapper;
        if (::GameObject* gameObject = dynamic_cast<::GameObject*>(object))
        {
            if (ScriptingObjectPtr component = GameObjectGetComponentOfSystemType(*gameObject, type))
                return component;
        }
    }
    return nullptr;
}

ScriptingArrayPtr ScriptResourcesFindObjectsOfTypeAll(ScriptingSystemTypeObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindAllObjects);
}

void ScriptResourcesUnloadAsset(ScriptingObjectPtr assetToUnload)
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

ScriptingObjectPtr ScriptResourcesUnloadUnusedAssets()
{
    // The collection follows script references too.
    return CreateScriptAsyncOperation(CreateUnloadUnusedAssetsOperation(1), Trellis::ClassOf<VelkoEngine::AsyncOperation>());
}

ScriptingStringPtr ScriptTextAssetGetText(ScriptingObjectPtr self)
{
    return ScriptingStringNew(GetTextAsset(self).GetScript().c_str());
}

ScriptingArrayPtr ScriptTextAssetGetBytes(ScriptingObjectPtr self)
{
    const std::string& bytes = GetTextAsset(self).GetScript();
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<uint8_t>(), 1, intptr_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

const InternalCallTable* GetResourcesInternalCallTables(int& outCount)
{
    outCount = CountOf(kTables);
    return kTables;
}

void LinkResourcesClasses()
{
    RegisterInternalCallTables(kTables, CountOf(kTables));
}

// ---- Script side ---------------------------------------------------------------

namespace VelkoEngine
{
ScriptingObjectWrapper* Resources::Load(Trellis::ScriptString* path, Trellis::ScriptSystemType* systemTypeInstance)
{
    return static_cast<ScriptingObjectWrapper*>(ScriptResourcesLoad(ICallString{path}, systemTypeInstance));
}

ScriptingObjectWrapper* Resources::Load(Trellis::ScriptString* path)
{
    return Load(path, Trellis::GetSystemType(Trellis::ClassOf<ScriptingObjectWrapper>()));
}

Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* Resources::FindObjectsOfTypeAll(Trellis::ScriptSystemType* type)
{
    return static_cast<Trellis::ScriptArrayOf<ScriptingObjectWrapper*>*>(ScriptResourcesFindObjectsOfTypeAll(type));
}

void Resources::UnloadAsset(ScriptingObjectWrapper* assetToUnload)
{
    ScriptResourcesUnloadAsset(assetToUnload);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    return static_cast<AsyncOperation*>(ScriptResourcesUnloadUnusedAssets());
}

Trellis::ScriptString* TextAsset::get_text()
{
    return ScriptTextAssetGetText(this);
}

Trellis::ScriptArrayOf<uint8_t>* TextAsset::get_bytes()
{
    return static_cast<Trellis::ScriptArrayOf<uint8_t>*>(ScriptTextAssetGetBytes(this));
}
} // namespace VelkoEngine
