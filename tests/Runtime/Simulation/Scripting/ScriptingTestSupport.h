#pragma once

#include <map>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"

// A stand-in for the scripting manager and the object registry.
class FakeEngineServices : public ScriptingEngineServices
{
public:
    std::map<int, ScriptingClassPtr> classForClassID;
    std::map<int, int> baseClassID;
    ScriptingMethodPtr commonMethods[kCommonScriptingMethodCount] = {};

    ScriptingClassPtr GetScriptingClassForClassID(int classID) override;
    int GetBaseClassID(int classID) override;
    ScriptingImagePtr GetFirstAssemblyImage() override;
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) override;
    ScriptingMethodPtr GetCommonMethod(CommonScriptingMethod which) override { return commonMethods[which]; }
};

// Installs the fake for one test and removes it after.
class ScopedEngineServices
{
public:
    explicit ScopedEngineServices(FakeEngineServices& services) { SetScriptingEngineServices(&services); }
    ~ScopedEngineServices() { SetScriptingEngineServices(nullptr); }
};

// Collects console output while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    static std::string& Text();
};
