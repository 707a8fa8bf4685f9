/*
 * Calls the link function of each scripting area in turn, so that one call, made by the module's
 * registration step, brings in the script classes of all the areas listed. No state is kept here
 * and no result is checked. Some of the functions register internal calls besides linking, as the
 * one for resources does. An area added later needs both its include and its line in the list.
 */
#include "scripting-api/ScriptingAPIClasses.h"

#include "scripting-api/Application/ApplicationScriptClasses.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Diagnostics/StackTraceUtility.h"
#include "scripting-api/Json/SimpleJson.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptDictionary.h"
#include "scripting-api/Lang/SystemValues.h"
#include "scripting-api/Lang/VelkoScriptLang.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/Physics/CollisionConversion.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics2D/Physics2D.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Network/NetworkMatch.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/Social/SocialPlatforms.h"

void LinkScriptingAPIClasses()
{
    VelkoEngine::LinkRuntimeErrorClasses();
    VelkoEngine::LinkStackTraceClasses();
    VelkoEngine::LinkAttributeClasses();
    VelkoScript::Lang::LinkLanguageClasses();
    VelkoScript::Lang::LinkDictionaryClasses();
    VelkoScript::Lang::LinkSystemValueClasses();
    SimpleJson::LinkJsonClasses();
    VelkoEngine::LinkCollisionClasses();
    VelkoEngine::LinkPhysicsClasses();
    VelkoEngine::LinkPhysics2DClasses();
    VelkoEngine::LinkTransformClasses();
    VelkoEngine::LinkAudioClasses();
    VelkoEngine::LinkNetworkClasses();
    VelkoEngine::Networking::Match::LinkNetworkMatchClasses();
    LinkApplicationScriptClasses();
    LinkAsyncOperationClasses();
    LinkResourcesClasses();
    LinkSocialPlatformClasses();
    // The engine objects get only their internal calls here. The rendering and text classes are
    // linked by the module's own registration step, just before it calls this function.
    RegisterObjectInternalCalls();
}
