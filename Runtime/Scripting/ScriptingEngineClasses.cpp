#include "Runtime/Scripting/ScriptingEngineClasses.h"

#include "Platform/Trellis/TrellisRegistration.h"

const char* const kEngineImageName = "VelkoEngine";

namespace
{
struct VelkoExceptionObject : Trellis::ScriptExceptionObject
{
};

const Trellis::ClassRegistrationOf<ScriptingObjectWrapper>
    s_Object(kEngineImageName, "VelkoEngine", "Object",
             [](auto& c)
             {
                 c.Field("m_InstanceID", &ScriptingObjectWrapper::m_InstanceID, Trellis::kFieldAttrPrivate);
                 c.Field("m_CachedPtr", &ScriptingObjectWrapper::m_CachedPtr, Trellis::kFieldAttrPrivate);
             });

const Trellis::ClassRegistrationOf<VelkoExceptionObject> s_VelkoException(kEngineImageName, "VelkoEngine", "VelkoException",
                                                                          [](auto& c)
                                                                          {
                                                                              c.template Parent<Trellis::ScriptExceptionObject>();
                                                                              c.Serializable();
                                                                              c.template Throws<VelkoException>();
                                                                          });
} // namespace

void LinkScriptingEngineClasses() {}

ScriptingClassPtr GetScriptingObjectWrapperClass()
{
    return Trellis::ClassOf<ScriptingObjectWrapper>();
}
