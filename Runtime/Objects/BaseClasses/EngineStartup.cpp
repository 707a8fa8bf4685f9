#include "Runtime/Objects/BaseClasses/EngineStartup.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Files/AsyncReadManager.h"
#include "Core/Logging/LogAssert.h"

namespace
{
std::vector<const EngineModule*> s_Modules;
bool s_Started = false;

// The areas that plug into the player loop or a module interface when they
// are linked; the player runs without them.
const char* const kOptionalModules[] = {"Animation", "Audio",     "Canvas",  "GI",   "Navigation", "Particles",
                                        "Physics",   "Physics2D", "Terrain", "Text", "VR"};

template <class Step> void ForEachModule(Step step)
{
    for (const EngineModule* module : s_Modules)
    {
        if (module != nullptr)
            step(*module);
    }
}

void CallIfSet(void (*function)())
{
    if (function != nullptr)
        function();
}

void LogAbsentOptionalModules()
{
    const std::vector<std::string> absent = FindAbsentOptionalModules(s_Modules);
    if (absent.empty())
        return;
    std::string names;
    for (const std::string& name : absent)
        names += (names.empty() ? "" : ", ") + name;
    PrintConsole("Engine start-up: optional modules absent: %s\n", names.c_str());
}
} // namespace

std::vector<std::string> FindAbsentOptionalModules(std::span<const EngineModule* const> modules)
{
    std::vector<std::string> absent;
    for (const char* optional : kOptionalModules)
    {
        const bool present =
            std::any_of(modules.begin(), modules.end(),
                        [optional](const EngineModule* module)
                        { return module != nullptr && module->name != nullptr && std::strcmp(module->name, optional) == 0; });
        if (!present)
            absent.push_back(optional);
    }
    return absent;
}

std::string CheckModuleOrder(std::span<const EngineModule* const> modules)
{
    const auto nameOf = [](const EngineModule* module)
    { return std::string(module != nullptr && module->name != nullptr ? module->name : "?"); };
    for (size_t i = 0; i < modules.size(); ++i)
    {
        if (modules[i] == nullptr)
            continue;
        for (const EngineModule* need : modules[i]->needs)
        {
            const auto at = std::find(modules.begin(), modules.end(), need);
            if (at == modules.end())
                return "the module '" + nameOf(modules[i]) + "' needs the module '" + nameOf(need) +
                       "', which the module list does not hold";
            if (size_t(at - modules.begin()) > i)
                return "the module '" + nameOf(modules[i]) + "' needs the module '" + nameOf(need) +
                       "', which comes after it in the module list";
        }
    }
    return std::string();
}

bool StartEngine(std::span<const EngineModule* const> modules)
{
    const std::string orderFault = CheckModuleOrder(modules);
    if (!orderFault.empty())
    {
        PrintConsole("Engine start-up refused: %s\n", orderFault.c_str());
        return false;
    }
    if (s_Started)
        return false;
    s_Started = true;
    s_Modules.assign(modules.begin(), modules.end());
    LogAbsentOptionalModules();

    ForEachModule([](const EngineModule& module) { CallIfSet(module.registerInternalCalls); });
    ForEachModule([](const EngineModule& module) { CallIfSet(module.startEarly); });

    ForEachModule([](const EngineModule& module) { CallIfSet(module.registerClasses); });
    Object::InitializeAllClasses();
    // Before any file is loaded: serialized files prefetch their blocks on
    // the reader thread.
    CreateAsyncReadManager();
    // Messages are numbered before the classes' start-up registers handlers.
    CreateMessageHandler();
    Object::CallInitializeClassCallbacks();
    InitializeMessageHandlers();
    // Here rather than at the graphics start-up: the procedural texture
    // system and the player settings' post-start-up serve runs without
    // graphics too (the content builder, the tests).
    Object::CallPostInitializeClassCallbacks();
    GetManagerContext().InitializeClassIDs();

    ForEachModule([](const EngineModule& module) { CallIfSet(module.start); });
    ForEachModule([](const EngineModule& module) { CallIfSet(module.installFrameSteps); });
    return true;
}

void StopEngine()
{
    if (!s_Started)
        return;
    // The objects go while every module they may call still runs.
    DestroyEveryObject();
    // The classes release what their start-up made while the modules still
    // run; this also frees the start-up list, so a later start registers anew.
    Object::CallCleanupClassCallbacks();
    for (auto it = s_Modules.rbegin(); it != s_Modules.rend(); ++it)
    {
        if (*it != nullptr)
            CallIfSet((*it)->cleanup);
    }
    s_Modules.clear();
    s_Started = false;
    // The open files' block readers use the reader thread until they close:
    // with a persistent manager left, its clean-up closes them first and
    // then stops the thread.
    if (GetPersistentManagerPtr() == nullptr)
        DestroyAsyncReadManager();
}

bool IsEngineStarted()
{
    return s_Started;
}

bool IsEngineModuleRunning(const EngineModule& module)
{
    return std::find(s_Modules.begin(), s_Modules.end(), &module) != s_Modules.end();
}

std::span<const EngineModule* const> GetEngineModules()
{
    return s_Modules;
}

std::vector<std::string> GetRegisteredClassNames()
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(ClassID::Object, classIDs, false);
    std::vector<std::string> names;
    names.reserve(classIDs.size());
    for (int32_t classID : classIDs)
        names.push_back(Object::ClassIDToString(classID));
    std::sort(names.begin(), names.end());
    return names;
}
