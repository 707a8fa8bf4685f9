#include "Runtime/Scripting/ScriptingEngineClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

const char* const kEngineImageName = "VelkoEngine";

VelkoExceptionObject::VelkoExceptionObject() : velkoStackTrace(nullptr), _HResult(-2147467261) // 0x80004003
{
    _message = Trellis::NewString("A Velko Runtime error occurred!");
    _innerException = nullptr;
    _stackTraceString = nullptr;
}

namespace
{

const Trellis::ClassRegistrationOf<ScriptingObjectWrapper>
    s_Object(kEngineImageName, "VelkoEngine", "Object",
             [](auto& c)
             {
                 c.Field("m_InstanceID", &ScriptingObjectWrapper::m_InstanceID, Trellis::kFieldAttrPrivate);
                 c.Field("m_CachedPtr", &ScriptingObjectWrapper::m_CachedPtr, Trellis::kFieldAttrPrivate);
             });

const Trellis::ClassRegistrationOf<VelkoExceptionObject>
    s_VelkoException(kEngineImageName, "VelkoEngine", "VelkoException",
                     [](auto& c)
                     {
                         c.template Parent<Trellis::ScriptExceptionObject>();
                         c.Serializable();
                         c.template Throws<VelkoException>();
                         c.Field("velkoStackTrace", &VelkoExceptionObject::velkoStackTrace, Trellis::kFieldAttrPrivate);
                         c.Field("_HResult", &VelkoExceptionObject::_HResult, Trellis::kFieldAttrPrivate);
                     });
} // namespace

void LinkScriptingEngineClasses() {}

ScriptingClassPtr GetScriptingObjectWrapperClass()
{
    return Trellis::ClassOf<ScriptingObjectWrapper>();
}
