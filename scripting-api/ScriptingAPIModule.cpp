#include "scripting-api/ScriptingAPIModule.h"

#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Audio/AudioBindings.h"
#include "scripting-api/Input/InputBindings.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/ParticleSystem/ParticleSystemBindings.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Physics/PhysicsBindings.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/ScriptingAPIClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextBindings.h"
#include "scripting-api/Transform/TransformBindings.h"

namespace
{
void RegisterScriptingAPIInternalCalls()
{
    RegisterMathInternalCalls();
    RegisterTransformInternalCalls();
    RegisterApplicationInternalCalls();
    RegisterInputInternalCalls();
    RegisterPhysicsInternalCalls();
    RegisterAudioInternalCalls();
    RegisterParticleSystemInternalCalls();
    RegisterRenderingInternalCalls();
    LinkRenderingScriptClasses();
    RegisterTextInternalCalls();
    VelkoEngine::LinkTextClasses();
    LinkScriptingAPIClasses();
}

void InstallScriptingAPIConverters()
{
    VelkoEngine::InstallPhysicsScriptConverters();
}
} // namespace

const EngineModule kScriptingAPIModule = {
    .name = "ScriptingAPI",
    .registerInternalCalls = &RegisterScriptingAPIInternalCalls,
    .installFrameSteps = &InstallScriptingAPIConverters,
};
