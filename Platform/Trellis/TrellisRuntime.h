#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisInternalCalls.h"
#include "Platform/Trellis/TrellisObject.h"

// The script runtime: start, objects, calls, strings, arrays, the collector,
// threads and the internal-call table. Every thread that touches script
// objects must be attached (AttachCurrentThread); the starting thread is.
namespace Trellis
{
// ---- Start ---------------------------------------------------------------

class ScriptDomain;

// Starts the collector and builds every registered class. The C locale is
// taken from the environment, except numbers, which stay in the "C" form so
// that text formats read the same everywhere. Returns the root domain; a
// second call returns the same domain and does nothing else.
ScriptDomain* Initialize(const char* rootDomainName);
bool IsInitialized();
// "v2.0.50727"
const char* GetRuntimeVersion();
const char* GetDomainName(const ScriptDomain* domain);
// The root domain, or null before Initialize.
ScriptDomain* GetCurrentDomain();

// Diagnostics level: above 0 the runtime prints every exception that an
// invocation catches. Start-up sets 0.
void SetDebugLevel(int level);
int GetDebugLevel();

// The process command line as the scripts see it (copied).
void SetCommandLine(int argc, const char* const* argv, const char* baseFolder);
const std::vector<std::string>& GetCommandLineArgs();
const std::string& GetBaseFolder();

// ---- Objects -------------------------------------------------------------

// A zeroed object of the class with its header set; no constructor runs.
// Value types give a boxed zero value.
ScriptObject* NewObject(ScriptClass* klass);
// Runs the class's parameterless constructor ".ctor" when it has one.
// Returns false with the exception in `exception` when it throws.
bool RunDefaultConstructor(ScriptObject* object, ScriptObject** exception);
inline ScriptClass* GetObjectClass(const ScriptObject* object)
{
    return object != nullptr ? object->m_Class : nullptr;
}
bool IsInstanceOf(const ScriptObject* object, const ScriptClass* klass);
// A boxed copy of the value (GetValueSize bytes at `value`).
ScriptObject* Box(ScriptClass* valueClass, const void* value);
inline void* Unbox(ScriptObject* boxed)
{
    return reinterpret_cast<char*>(boxed) + kObjectHeaderSize;
}

// ---- Calls -----------------------------------------------------------------

// Calls the method. A script exception (or any C++ exception) thrown by it is
// stored in `*exception` and null returned; with `exception` null it is not
// caught. Instance methods on a null object raise NullReferenceException.
ScriptObject* Invoke(const ScriptMethod* method, void* self, void** args, ScriptObject** exception);
// The same with the arguments as an object array: boxed values are unboxed
// (numbers converted to the parameter type), references checked against it.
ScriptObject* InvokeArray(const ScriptMethod* method, void* self, ScriptArray* args, ScriptObject** exception);
// The same over `count` objects held by the caller (on its stack, where the
// collector sees them) instead of a new array; by-reference parameters write
// back into `args`.
ScriptObject* InvokeObjects(const ScriptMethod* method, void* self, ScriptObject** args, int count, ScriptObject** exception);
// The method that the object's class (or its nearest parent) provides for
// `method` (an interface or parent method): same name and parameter types.
ScriptMethod* GetVirtualMethod(const ScriptObject* object, const ScriptMethod* method);

// ---- Strings -------------------------------------------------------------

// Invalid UTF-8 becomes U+FFFD. A null text gives the empty string.
ScriptString* NewString(const char* utf8);
ScriptString* NewStringLen(const char* utf8, size_t byteCount);
ScriptString* NewStringUTF16(const char16_t* units, size_t unitCount);
inline const char16_t* GetStringChars(const ScriptString* s)
{
    return s->m_Chars;
}
inline int32_t GetStringLength(const ScriptString* s)
{
    return s->m_Length;
}
// Unpaired surrogates become U+FFFD. Null gives "".
std::string StringToUTF8(const ScriptString* s);
// Conversions on plain text, shared with the engine.
std::u16string UTF8ToUTF16(const char* utf8, size_t byteCount);
std::string UTF16ToUTF8(const char16_t* units, size_t unitCount);
// Culture-aware order of two texts: the root collation (letters first, then
// accents, then case, lower before upper; punctuation before digits), so
// "walk1" comes before "Walk2". The same on every machine, whatever locale
// the process runs in.
bool CollatesBefore(const std::string& a, const std::string& b);

// ---- Arrays --------------------------------------------------------------

// A zeroed array; a negative or unrepresentable length raises
// System.OverflowException.
ScriptArray* NewArray(ScriptClass* elementClass, intptr_t length);
// Raises IndexOutOfRangeException unless index < length (null raises
// NullReferenceException).
void* GetArrayElementAddressChecked(ScriptArray* array, size_t index);

// ---- Collector -----------------------------------------------------------

// Pinned handles are the only roots held from native memory: the object is
// kept alive (and never moves) until the handle is freed. 0 is no handle.
uint32_t NewPinnedHandle(ScriptObject* object);
void FreeHandle(uint32_t handle);
ScriptObject* GetHandleTarget(uint32_t handle);

// A full collection.
void CollectGarbage();
// Runs `destroy` on the object when the collector frees it (once, on the
// collecting thread); replaces any earlier one of the object.
void DestroyWhenCollected(ScriptObject* object, void (*destroy)(ScriptObject*));
size_t GetHeapSize();
// Memory the collector scans for script pointers but never frees by itself
// (see gc_allocator).
void* AllocateTraced(size_t bytes);
void FreeTraced(void* memory);

// Liveness walk: from given roots and from the static fields of all classes,
// follows the fields and elements the classes declare (and the words of
// native-pointer arrays, such as coroutine frames, that point at the start
// of a script object) and reports, in batches, every reachable object whose
// class derives from the filter class (null: every object). What a root (or
// the statics) reaches is reported before that call returns. Collection is
// held off from Begin to End.
typedef void (*LivenessCallback)(ScriptObject** objects, int count, void* userData);
class LivenessWalk;
LivenessWalk* LivenessBegin(ScriptClass* filter, int expectedCount, LivenessCallback callback, void* userData);
void LivenessFromRoot(ScriptObject* root, LivenessWalk* walk);
void LivenessFromStatics(LivenessWalk* walk);
void LivenessEnd(LivenessWalk* walk);

// ---- Threads -------------------------------------------------------------

class ScriptThread;
// The calling thread's record, or null when it is not attached.
ScriptThread* GetCurrentThread();
// Registers the calling thread with the collector; attaching twice gives the
// same record.
ScriptThread* AttachCurrentThread(ScriptDomain* domain);
// Only the calling thread's own record; a thread that ends attached is
// detached as it ends.
void DetachThread(ScriptThread* thread);
} // namespace Trellis
