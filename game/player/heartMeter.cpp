// The heart picture that the mate's heart and an elder's lesson share.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"
#include "game/player/heartMeter.h"

namespace FamilyScripts
{
const GameScript<heartMeter> s_HeartMeter("heartMeter", [](auto& c) {
    c.Field("heartSound", &heartMeter::heartSound);
    c.template Method<&heartMeter::increase>("increase").template Attribute<VelkoEngine::RPC>();
    c.template Method<&heartMeter::decrease>("decrease").template Attribute<VelkoEngine::RPC>();
});
} // namespace FamilyScripts
