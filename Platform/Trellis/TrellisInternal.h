#pragma once

// Runtime-private declarations; not for engine code.

#define GC_THREADS 1
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"

namespace Trellis
{
// Attaches a thread that makes a script object without being attached (the
// loading thread reading a scene's script components): the collector scans
// and stops only registered threads, so an object held on such a thread's
// stack alone would be collected under it. It stays attached until it ends.
void AttachAllocatingThread();

class Registry
{
public:
    static Registry& Get();

    void Enlist(ClassRegistration* registration);
    // Builds every queued registration: all classes first, then their
    // descriptions, so that descriptions may name any class.
    void BuildPending();
    bool IsBuilt() const { return m_Built; }

    ScriptImage* FindImage(const char* name);
    ScriptImage* GetOrCreateImage(const char* name);
    std::vector<ScriptImage*> GetImages();
    ScriptClass* FindClass(const ScriptImage* image, const char* nameSpace, const char* name);
    ScriptClass* GetArrayClass(ScriptClass* elementClass);
    ScriptClass* GetListClass(ScriptClass* elementClass);
    ScriptSystemType* GetSystemType(ScriptClass* klass);
    // Every class made so far, array and list classes included.
    std::vector<ScriptClass*> GetAllClasses();

    static void SetTypeCode(ScriptClass* klass, TypeCode code);

private:
    Registry() = default;
    ScriptClass* CreateClass(ScriptImage* image, const char* nameSpace, const char* name, ClassKind kind, TypeCode code,
                             int32_t instanceSize, bool addToImage);
    bool Materialize(ClassRegistration* registration);
    void Describe(ClassRegistration* registration);

    // Recursive: descriptions make array classes while the build holds it.
    std::recursive_mutex m_Mutex;
    std::vector<ScriptImage*> m_Images;
    std::unordered_map<std::string, ScriptClass*> m_ClassesByName;
    std::vector<ScriptClass*> m_AllClasses;
    ClassRegistration* m_PendingHead = nullptr;
    ClassRegistration* m_PendingTail = nullptr;
    bool m_Built = false;
};

// Core library: links its registrations in and finishes what they cannot say.
void PrepareCoreLibrary();
void FinishCoreLibrary();

std::string StripDllExtension(const char* name);
} // namespace Trellis
