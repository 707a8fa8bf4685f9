#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

struct ScriptingArguments;

// The scripting backend layer: the only way engine code reaches the script
// runtime. Most functions forward; the few rules the engine needs on top are
// stated with them.

// ---- Wrappers and null -----------------------------------------------------

// Null wrappers read as null and 0.
void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr wrapper);
void ScriptingObjectSetCachedPtr(ScriptingObjectPtr wrapper, void* cachedPtr);
int32_t ScriptingObjectGetInstanceID(ScriptingObjectPtr wrapper);
void ScriptingObjectSetInstanceID(ScriptingObjectPtr wrapper, int32_t instanceID);
// A new object (no constructor run) of the managed class bound to the class
// ID or to its nearest base that has one; null when none has.
ScriptingObjectPtr CreateScriptingWrapperForClassID(int classID);
inline ScriptingObjectPtr GetScriptingNull()
{
    return nullptr;
}

// ---- Exceptions (the raising functions do not return) -------------------

// Messages are formatted into 5,120 bytes and cut there.
enum
{
    kScriptingExceptionMessageSize = 5120
};
[[noreturn]] void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list args);
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseVelkoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// NullReferenceException with an empty message, for a null or destroyed
// engine object.
[[noreturn]] void RaiseNullExceptionForObject(ScriptingObjectPtr wrapper);

[[noreturn]] void RaiseNullArgument();
template <class T> T ThrowIfNullArgument(T value)
{
    if (value == nullptr)
        RaiseNullArgument();
    return value;
}
template <class T> T ThrowIfNullArgumentSecond(T value)
{
    return ThrowIfNullArgument(value);
}

// ---- Arrays --------------------------------------------------------------

// The element size is not used: the class says it.
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int elementSize, intptr_t length);
// 0 for null.
int ScriptingArraySize(ScriptingArrayPtr array);
// No index check in any of these: callers pass an index below the length.
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, int elementSize);
void ScriptingArraySetElement(ScriptingArrayPtr array, int index, ScriptingObjectPtr value);
void ScriptingArraySetString(ScriptingArrayPtr array, int index, ScriptingStringPtr value);
ScriptingStringPtr* ScriptingArrayStringElementPtr(ScriptingArrayPtr array, int index);
ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, int index);
ScriptingObjectPtr ScriptingArrayGetObject(ScriptingArrayPtr array, int index);
// A new script string array, one new string per element (embedded zeros kept).
ScriptingArrayPtr ScriptingStringArrayFromVector(const std::vector<std::string>& strings);
template <class T> T& ScriptingArrayElement(ScriptingArrayPtr array, int index)
{
    return *static_cast<T*>(ScriptingArrayElementAddress(array, index, sizeof(T)));
}

// ---- Strings -------------------------------------------------------------

ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewLen(const char* utf8, size_t byteCount);
// Null gives "".
std::string ScriptingStringToUTF8(ScriptingStringPtr s);
bool ScriptingStringArgIsNull(const ICallString& s);
std::string ScriptingStringArgToUTF8(const ICallString& s);

// ---- Classes, fields, types, methods -------------------------------------

// Through the scripting manager when one is installed, else from the
// runtime's images; the assembly name may carry ".dll".
ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
uint32_t ScriptingClassGetFlags(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
int ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
// The class is the base or derives from it; interfaces count.
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
// The class's own, in declaration order, appended to the list.
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& outFields);
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& outMethods);
ScriptingFieldPtr ScriptingClassGetFieldFromName(ScriptingClassPtr klass, const char* name);
// Both give null for null.
ScriptingSystemTypeObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingSystemTypeObjectPtr type);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
uint32_t ScriptingFieldGetFlags(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
int ScriptingFieldGetOffset(ScriptingFieldPtr field);
int ScriptingTypeGetTypeCode(ScriptingTypePtr type);
std::string ScriptingTypeGetName(ScriptingTypePtr type);
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int ScriptingMethodGetParamCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
ScriptingImagePtr ScriptingGetCoreLibraryImage();

// ---- Method search -------------------------------------------------------

enum ScriptingMethodSearchFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodDontSearchParents = 8,
};
// argumentCount -1 matches any count.
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int argumentCount);
ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name, int argumentCount, int flags);

// ---- Objects and calls ---------------------------------------------------

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
// Runs the default constructor; a thrown exception goes to `exception`.
void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
// Runs it and logs a thrown exception (no context object); null does nothing.
void RunDefaultConstructorLogException(ScriptingObjectPtr object);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingValueBox(ScriptingClassPtr klass, const void* value);
void* ScriptingObjectUnbox(ScriptingObjectPtr object);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
ScriptingObjectPtr ScriptingRuntimeInvokeArgs(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                              ScriptingExceptionPtr* exception);
// With `convert` the arguments go as an object array that the runtime
// converts to the parameter types.
ScriptingObjectPtr ScriptingRuntimeInvokeConvertArgs(ScriptingMethodPtr method, ScriptingObjectPtr object, ScriptingArguments& arguments,
                                                     ScriptingExceptionPtr* exception, bool convert);

// ---- Collector, domain and threads ---------------------------------------

ScriptingGCHandle ScriptingGCHandleNewPinned(ScriptingObjectPtr object);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
int ScriptingPrepareCollectNoOp();
void ScriptingGCCollect();
typedef void (*ScriptingLivenessCallback)(ScriptingObjectPtr* objects, int count, void* userData);
ScriptingLivenessWalkPtr ScriptingLivenessCalculationBegin(ScriptingClassPtr filter, int expectedCount, ScriptingLivenessCallback callback,
                                                           void* userData);
void ScriptingLivenessCalculationFromRoot(ScriptingObjectPtr root, ScriptingLivenessWalkPtr walk);
void ScriptingLivenessCalculationFromStatics(ScriptingLivenessWalkPtr walk);
void ScriptingLivenessCalculationEnd(ScriptingLivenessWalkPtr walk);
ScriptingDomainPtr ScriptingDomainGet();
// Null when the calling thread is not attached.
ScriptingThreadPtr ScriptingThreadCurrent();
ScriptingThreadPtr ScriptingThreadAttach(ScriptingDomainPtr domain);
void ScriptingThreadDetach(ScriptingThreadPtr thread);

// ---- Field checks for serialization --------------------------------------

// The access bits equal public (6).
bool IsPublicField(uint32_t fieldAttributes);
// "List`1" of the core library.
bool IsGenericList(ScriptingClassPtr klass);
// The list's backing array field, or null for other classes.
ScriptingFieldPtr GetListItemsField(ScriptingClassPtr klass);
std::string FormatUnsupportedEnumTypeMessage(ScriptingFieldPtr field);

// ---- Stack traces and exception texts ------------------------------------

// What ExtractExceptionStrings fills.
struct ScriptingExceptionReport
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = 0;
};

// The log system's script stack-trace step (main thread, attached, and mode
// without 0x40000 only).
void ExtractScriptStackTraceForLog(const char* message, std::string& outProcessedStackTrace, std::string& outStackTrace, const char* file,
                                   int line, int mode);
void PostprocessScriptStacktrace(const char* stackTrace, std::string& outText);
void ExtractExceptionStrings(ScriptingExceptionPtr exception, ScriptingExceptionReport& outReport);
// The pre-processing hook of ReportMessage installed while the runtime runs.
void ScriptingPreprocessReport(const char* message, std::string& processedStackTrace, std::string& rawStackTrace, int errorNum,
                               std::string& file, int& line, int mode, int32_t contextInstanceID);
// The report listener installed while the runtime runs: hands each printed
// report to Application.CallLogCallback, from any thread.
void ScriptingForwardReportToLogCallback(const char* message, const char* rawStackTrace, int mode);
// Logs a script exception: its texts (prefix before the message) go straight
// to the log printer as an exception message with the context object.
void ScriptingLogException(ScriptingExceptionPtr exception, int32_t contextInstanceID, const char* prefix = "");
