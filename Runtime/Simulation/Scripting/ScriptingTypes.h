#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

// The engine's names for script runtime entities. Engine code uses these and
// the Scripting* functions, never the runtime directly.
namespace Trellis
{
class ScriptClass;
class ScriptMethod;
class ScriptField;
class ScriptType;
class ScriptImage;
class ScriptDomain;
class ScriptThread;
class LivenessWalk;
} // namespace Trellis

typedef Trellis::ScriptObject* ScriptingObjectPtr;
typedef Trellis::ScriptString* ScriptingStringPtr;
typedef Trellis::ScriptArray* ScriptingArrayPtr;
typedef Trellis::ScriptObject* ScriptingExceptionPtr;
// A reflection type object (System.Type).
typedef Trellis::ScriptObject* ScriptingSystemTypeObjectPtr;
typedef Trellis::ScriptClass* ScriptingClassPtr;
typedef Trellis::ScriptMethod* ScriptingMethodPtr;
typedef Trellis::ScriptField* ScriptingFieldPtr;
typedef const Trellis::ScriptType* ScriptingTypePtr;
typedef Trellis::ScriptImage* ScriptingImagePtr;
typedef Trellis::ScriptDomain* ScriptingDomainPtr;
typedef Trellis::ScriptThread* ScriptingThreadPtr;
typedef Trellis::LivenessWalk* ScriptingLivenessWalkPtr;
typedef uint32_t ScriptingGCHandle;

// A string argument of an internal call as the runtime hands it over.
struct ICallString
{
    ScriptingStringPtr str;
};

// After the object header of every engine-object wrapper (VelkoEngine.Object
// and its subclasses).
struct ScriptingObjectWrapper : Trellis::ScriptObject
{
    int32_t m_InstanceID;
    // The native object; null once it is destroyed.
    void* m_CachedPtr;
};
