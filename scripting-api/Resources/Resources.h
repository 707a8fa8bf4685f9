#pragma once

#include <cstdint>

#include <initializer_list>
#include <vector>

#include "Platform/Trellis/TrellisObject.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Async/AsyncOperation.h"

// The script classes through which scripts load assets by path and read text
// assets.
namespace VelkoEngine
{
struct Resources : Trellis::ScriptObject
{
    // The first asset stored under the path (lower-cased) that is of the type,
    // or the first component of the type of a game object stored there; null
    // when none is. A null type raises the null-reference error "(null)".
    static ScriptingObjectWrapper* Load(Trellis::ScriptString* path, Trellis::ScriptSystemType* systemTypeInstance);
    // Any engine type.
    static ScriptingObjectWrapper* Load(Trellis::ScriptString* path);
    // Every loaded object of the type: assets, hidden objects and objects
    // outside the scenes included.
    static Trellis::ScriptArrayOf<ScriptingObjectWrapper*>* FindObjectsOfTypeAll(Trellis::ScriptSystemType* type);
    // Deletes the loaded asset; a later reference to it loads it again from
    // its file. Null and destroyed objects are ignored.
    static void UnloadAsset(ScriptingObjectWrapper* assetToUnload);
    // Queues the collection of every asset nothing refers to; the operation
    // completes once it ran on the main thread.
    static AsyncOperation* UnloadUnusedAssets();
};

struct TextAsset : ScriptingObjectWrapper
{
    // The text up to the first zero byte.
    Trellis::ScriptString* text();
    // Every byte, zero bytes included.
    Trellis::ScriptArrayOf<uint8_t>* bytes();
    Trellis::ScriptString* ToString();
};
} // namespace VelkoEngine

// Registers a method whose signature names System.Type, which is no C++
// script type: the parameter and result classes are given by hand.
template <auto Fn, class Self>
void AddMethodWithClasses(Trellis::ClassBuilderBase& builder, const char* name, std::initializer_list<Trellis::ScriptClass*> parameters,
                          Trellis::ScriptClass* result)
{
    std::vector<const Trellis::ScriptType*> types;
    for (Trellis::ScriptClass* parameter : parameters)
        types.push_back(parameter->GetType());
    builder.AddMethod(name, types, result->GetType(), Trellis::Detail::FunctionTraits<decltype(Fn)>::kStatic,
                      &Trellis::Detail::MethodThunk<Fn, Self>);
}

// The internal calls of Resources, TextAsset, AssetBundle and
// AssetBundleCreateRequest.
struct InternalCallTable;
const InternalCallTable* GetResourcesInternalCallTables(int& outCount);
// Links the classes and registers those internal calls. Before the runtime
// starts.
void LinkResourcesClasses();
