// The component that asks for the full screen on devices that have a bar:
// here it does nothing.
#include "game/GameScripts.h"

namespace MouseLookScripts
{
struct ImmersiveModeEnabler : VelkoEngine::TrellisBehaviour
{
};

const GameScript<ImmersiveModeEnabler> s_ImmersiveModeEnabler("ImmersiveModeEnabler", [](auto&) {});
} // namespace MouseLookScripts
