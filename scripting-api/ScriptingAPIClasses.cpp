#include "scripting-api/ScriptingAPIClasses.h"

#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Diagnostics/StackTraceUtility.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/VelkoScriptLang.h"

void LinkScriptingAPIClasses()
{
    VelkoEngine::LinkRuntimeErrorClasses();
    VelkoEngine::LinkStackTraceClasses();
    VelkoEngine::LinkAttributeClasses();
    VelkoScript::Lang::LinkLanguageClasses();
}
