#include "kits/ui/UIKitScripts.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Time.h"

namespace UI
{
namespace
{
int s_UIKitFrameDone = -1;
// The fixed step last run: its frame and its time (a frame may hold several).
int s_UIKitFixedFrame = -1;
float s_UIKitFixedTime = -1.0f;
} // namespace

void UIKitFrame::Awake()
{
    UIBehaviour::SetPlaying(true);
    RealTime::SetClock(&RealTime::EngineClock);
}

void UIKitFrame::FixedUpdate()
{
    const int frame = VelkoEngine::Time::frameCount();
    const float fixedTime = VelkoEngine::Time::time();
    if (frame == s_UIKitFixedFrame && fixedTime == s_UIKitFixedTime)
        return;
    s_UIKitFixedFrame = frame;
    s_UIKitFixedTime = fixedTime;
    UIBehaviour::RunFixedStep();
}

void UIKitFrame::LateUpdate()
{
    const int frame = VelkoEngine::Time::frameCount();
    if (frame == s_UIKitFrameDone)
        return;
    s_UIKitFrameDone = frame;
    UIBehaviour::RunFrame(VelkoEngine::Time::unscaledDeltaTime());
}

void UIKitFrame::OnApplicationPause(bool paused)
{
    // The engine tells every active object: the kit hears it once however
    // many frames the scene holds.
    static int s_Frame = -1;
    static bool s_Paused = false;
    const int frame = VelkoEngine::Time::frameCount();
    if (frame == s_Frame && paused == s_Paused)
        return;
    s_Frame = frame;
    s_Paused = paused;
    UIBehaviour::ApplicationPause(paused);
}

namespace
{
const ScriptBehaviourRegistration<UIKitFrame> s_UIKitFrameScript(kUIKitAssemblyName, "", "UIKitFrame", [](auto&) {});
} // namespace

// Keeps this unit, and so its registration, in the program.
void RegisterUIKitFrameScript() {}
} // namespace UI
