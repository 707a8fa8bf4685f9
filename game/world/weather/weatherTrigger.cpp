// A volume in a block that tells the weather which biome the deer is in.
#include "game/GameScripts.h"
#include "game/world/weather/Weather.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Physics/Physics.h"

namespace weatherTriggerFile
{
using namespace WorldScripts;

// Turns the deer's entry into a volume into a message for the weather. The flags set on the block
// choose the biome, Start finds the receiver once, and each entry broadcasts the matching message
// to it, so the volume has no link to the generator's script beyond the message's name.
struct weatherTrigger : VelkoEngine::TrellisBehaviour
{
    bool orchardWeather = false, cliffWeather = false, snowWeather = false, swampWeather = false, caveWeather = false,
         desertWeather = false, jungleWeather = false;
    GameObject* generator = nullptr;

    void Start() { generator = Find("Generators"); }

    void OnTriggerEnter(Ref<VelkoEngine::Collider> other)
    {
        if (!other)
            return;
        const std::string tag = ToText(other->gameObject()->tag());
        // Two tags pass, so an object tagged "invisible" still changes the biome; anything else
        // that enters is ignored.
        if (tag != "Player" && tag != "invisible")
            return;
        // Each flag is tied to its biome by name, so this order need not follow the enum's. It
        // does set the order of sending: with cliffWeather and snowWeather both set, cliff goes
        // first and snow after it.
        const std::pair<bool, WeatherBiome> flags[] = {{orchardWeather, WeatherBiome::kOrchard}, {cliffWeather, WeatherBiome::kCliff},
                                                       {snowWeather, WeatherBiome::kSnow},       {swampWeather, WeatherBiome::kSwamp},
                                                       {caveWeather, WeatherBiome::kCave},       {desertWeather, WeatherBiome::kDesert},
                                                       {jungleWeather, WeatherBiome::kJungle}};
        for (const auto& [set, biome] : flags)
            if (set)
                Broadcast(generator, WeatherBiomeMessage(biome));
    }
};

const GameScript<weatherTrigger> s_WeatherTrigger("weatherTrigger", [](auto& c) {
    c.Field("orchardWeather", &weatherTrigger::orchardWeather);
    c.Field("cliffWeather", &weatherTrigger::cliffWeather);
    c.Field("snowWeather", &weatherTrigger::snowWeather);
    c.Field("swampWeather", &weatherTrigger::swampWeather);
    c.Field("caveWeather", &weatherTrigger::caveWeather);
    c.Field("desertWeather", &weatherTrigger::desertWeather);
    c.Field("jungleWeather", &weatherTrigger::jungleWeather);
    c.Field("generator", &weatherTrigger::generator);
});
} // namespace weatherTriggerFile
