// The weather: a generator over the deer that switches the rain, heavy
// rain, wind, snow and thunder objects on random timers by the biome the
// deer is in.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/weather/Weather.h"
#include "game/world/weather/WeatherScriptSupport.h"
#include "game/world/terrain/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

#include <optional>

namespace weatherGeneratorFile
{
using namespace WorldScripts;
using WeatherScripts::AudioOf;

// Places a weather object above the deer and runs a WeatherMachine that decides what the weather
// does. Control goes in a circle: messages and remote calls reach the handlers, the handlers and
// Update drive the machine, and the machine answers through WeatherMessages, which switches the
// effect objects, stores the biome or calls a handler on all peers. Mirror then copies the
// machine's state into the registered fields. Start has to run first, since it sets the slot, the
// message owner and the role before the machine exists; until then the handlers leave the weather
// alone.
struct weatherGenerator;

// What the weather does, sent on by the generator.
struct WeatherMessages final : WeatherOutput
{
    // Start sets this before the machine is built. Switch, StoreBiome and CallAll use it
    // unchecked, so none of them may run earlier.
    weatherGenerator* owner = nullptr;
    void Switch(WeatherEffect effect, bool start) override;
    void Log(const char* line) override { Print(line); }
    void StoreBiome(const char* name) override;
    bool CallAll(const char* handler, const bool* flag) override;
};

struct weatherGenerator : VelkoEngine::TrellisBehaviour
{
    GameObject* rain = nullptr;
    GameObject* heavyRain = nullptr;
    GameObject* wind = nullptr;
    GameObject* snow = nullptr;
    GameObject* thunder = nullptr;
    bool usingWeather = false;
    Ref<GameObject> target = nullptr;
    bool rainSoundOn = false;
    bool rainSoundOff = false;
    bool useWind = false;
    bool useThunder = false;
    // Worked out from lastWeatherUsed by setSavedWeather: at most one is true, and none when the
    // name is unknown.
    bool usingOrchard = false, usingCliff = false, usingCave = false, usingSnow = false, usingSwamp = false, usingDesert = false,
         usingJungle = false;
    Trellis::ScriptString* lastWeatherUsed = nullptr;
    bool isIndoors = false;
    int32_t saveNum = 0;
    // Handed to the machine as its output, and declared before it so that it is destroyed after
    // it.
    WeatherMessages messages;
    // Empty until Start, because the role is settled only then; the handlers and Update check it
    // first.
    std::optional<WeatherMachine> machine;

    // The public fields show the machine's state.
    void Mirror()
    {
        if (!machine)
            return;
        usingWeather = machine->UsingWeather();
        useWind = machine->UseWind();
        useThunder = machine->UseThunder();
        isIndoors = machine->Indoors();
        rainSoundOn = machine->RainSoundOn();
        rainSoundOff = machine->RainSoundOff();
        // The biome flags come last and are worked out from the stored name, not read from the
        // machine.
        setSavedWeather();
    }

    void Start()
    {
        // Silent from the start; Update sets the machine's volume from then on.
        if (Ref<AudioSource> sound = AudioOf(rain))
            sound->set_volume(0.0f);
        // The slot comes before the machine starts, as both the key read below and StoreBiome's
        // key are built from it.
        saveNum = CurrentSlot();
        findPlayer();
        messages.owner = this;
        // In a network game the host decides the weather for every peer.
        const WeatherRole role = VelkoEngine::Network::isServer()   ? WeatherRole::kHost
                                 : VelkoEngine::Network::isClient() ? WeatherRole::kClient
                                                                    : WeatherRole::kLocal;
        // The owner is set by now, so whatever the machine sends from its first call on finds the
        // generator.
        machine.emplace(GetScriptRandom(), messages, role);
        machine->Start(ToText(PlayerPrefs::GetString(Text(SlotKey("lastWeatherUsed", saveNum)))));
        // Each peer then works its flags out again from its own lastWeatherUsed; no biome travels
        // with the call.
        if (role == WeatherRole::kHost)
            messages.CallAll("setSavedWeather", nullptr);
        Mirror();
    }

    // With no object of that tag the target stays empty, and Update looks again next frame.
    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void setSavedWeather()
    {
        WeatherBiome biome = WeatherBiome::kOrchard;
        // The kOrchard above is only a placeholder: when the name is not known, `known` clears
        // every flag whatever `biome` holds.
        const bool known = WeatherBiomeFromName(ToText(lastWeatherUsed), biome);
        // The order has to follow WeatherBiome's numbers, with one entry for each of
        // kWeatherBiomeCount. A biome numbered 3 sets flags[3], usingSnow, and clears the other
        // six.
        bool* flags[] = {&usingOrchard, &usingCliff, &usingCave, &usingSnow, &usingSwamp, &usingDesert, &usingJungle};
        for (int32_t i = 0; i < kWeatherBiomeCount; ++i)
            *flags[i] = known && i == int32_t(biome);
    }

    void Update()
    {
        if (!target)
            findPlayer();
        if (target)
        {
            Transform* transform = this->transform();
            const Vector3 deer = target->transform()->position();
            // Only x and y follow, five units above the deer, while the object keeps its own
            // depth: a deer at (12, 3) puts it at (12, 8).
            transform->set_position(Vector3(deer.x, deer.y + 5.0f, transform->position().z));
        }
        if (!machine)
            return;
        machine->Update(VelkoEngine::Time::deltaTime());
        if (Ref<AudioSource> sound = AudioOf(rain))
            sound->set_volume(machine->RainVolume());
        Mirror();
    }

    // The biome handlers below differ only in the value they pass here; being separate methods,
    // they can be called by name with no argument.
    void Use(WeatherBiome biome)
    {
        if (!machine)
            return;
        machine->UseBiome(biome);
        Mirror();
    }
    void useOrchardWeather() { Use(WeatherBiome::kOrchard); }
    void useCliffWeather() { Use(WeatherBiome::kCliff); }
    void useCaveWeather() { Use(WeatherBiome::kCave); }
    void useSnowWeather() { Use(WeatherBiome::kSnow); }
    void useSwampWeather() { Use(WeatherBiome::kSwamp); }
    void useDesertWeather() { Use(WeatherBiome::kDesert); }
    void useJungleWeather() { Use(WeatherBiome::kJungle); }

    void wentIndoors()
    {
        if (machine)
            machine->WentIndoors();
        Mirror();
    }
    void wentOutdoors()
    {
        if (machine)
            machine->WentOutdoors();
        Mirror();
    }
    void forceStartWeather()
    {
        if (machine)
            machine->ForceStart();
        Mirror();
    }
    // No Mirror here: the fields catch up in the next Update, which mirrors every frame once the
    // machine exists.
    void startWeather()
    {
        if (machine)
            machine->ScheduleStart();
    }
    void stopWeather()
    {
        if (machine)
            machine->ScheduleStop();
    }
    void setWind(bool type)
    {
        if (machine)
            machine->SetWind(type);
        Mirror();
    }
    void setThunder(bool type)
    {
        if (machine)
            machine->SetThunder(type);
        Mirror();
    }
    void initiateParticles()
    {
        if (machine)
            machine->InitiateParticles();
        Mirror();
    }
    void applyStop()
    {
        if (machine)
            machine->ApplyStop();
        Mirror();
    }
};

void WeatherMessages::Switch(WeatherEffect effect, bool start)
{
    // Indexed by the effect's number, so the order has to match WeatherEffect; swapping two
    // entries would switch the wrong object.
    GameObject* objects[] = {owner->rain, owner->heavyRain, owner->wind, owner->snow, owner->thunder};
    Broadcast(objects[int32_t(effect)], start ? "startParticle" : "stopParticle");
}

bool WeatherMessages::CallAll(const char* handler, const bool* flag)
{
    // A null flag means a handler with no parameter, such as setSavedWeather; otherwise the value
    // is boxed as the one argument, as setWind needs.
    if (flag == nullptr)
        return CallOnView(owner->gameObject(), handler, VelkoEngine::RPCMode::All);
    return CallOnView(owner->gameObject(), handler, VelkoEngine::RPCMode::All, {Boxed(*flag)});
}

void WeatherMessages::StoreBiome(const char* name)
{
    // The field is set first and the same string is then stored, so setSavedWeather and a later
    // Start read one name.
    owner->lastWeatherUsed = Text(name);
    PlayerPrefs::SetString(Text(SlotKey("lastWeatherUsed", owner->saveNum)), owner->lastWeatherUsed);
}

// Remote calls name a handler by text, so the name Start passes to CallAll has to stay equal to
// the one registered here.
const GameScript<weatherGenerator> s_WeatherGenerator("weatherGenerator", [](auto& c) {
    c.Field("rain", &weatherGenerator::rain);
    c.Field("heavyRain", &weatherGenerator::heavyRain);
    c.Field("wind", &weatherGenerator::wind);
    c.Field("snow", &weatherGenerator::snow);
    c.Field("thunder", &weatherGenerator::thunder);
    c.Field("usingWeather", &weatherGenerator::usingWeather);
    c.Field("target", &weatherGenerator::target);
    c.Field("rainSoundOn", &weatherGenerator::rainSoundOn);
    c.Field("rainSoundOff", &weatherGenerator::rainSoundOff);
    c.Field("useWind", &weatherGenerator::useWind);
    c.Field("useThunder", &weatherGenerator::useThunder);
    c.Field("usingOrchard", &weatherGenerator::usingOrchard);
    c.Field("usingCliff", &weatherGenerator::usingCliff);
    c.Field("usingCave", &weatherGenerator::usingCave);
    c.Field("usingSnow", &weatherGenerator::usingSnow);
    c.Field("usingSwamp", &weatherGenerator::usingSwamp);
    c.Field("usingDesert", &weatherGenerator::usingDesert);
    c.Field("usingJungle", &weatherGenerator::usingJungle);
    c.Field("lastWeatherUsed", &weatherGenerator::lastWeatherUsed);
    c.Field("isIndoors", &weatherGenerator::isIndoors);
    c.Field("saveNum", &weatherGenerator::saveNum);
    // Every handler is also the host's remote call to all peers.
    using VelkoEngine::RPC;
    c.template Method<&weatherGenerator::findPlayer>("findPlayer").template Attribute<RPC>();
    c.template Method<&weatherGenerator::setSavedWeather>("setSavedWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::startWeather>("startWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::forceStartWeather>("forceStartWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::stopWeather>("stopWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::setWind>("setWind").template Attribute<RPC>();
    c.template Method<&weatherGenerator::setThunder>("setThunder").template Attribute<RPC>();
    c.template Method<&weatherGenerator::initiateParticles>("initiateParticles").template Attribute<RPC>();
    c.template Method<&weatherGenerator::applyStop>("applyStop").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useOrchardWeather>("useOrchardWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useCliffWeather>("useCliffWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useCaveWeather>("useCaveWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useSnowWeather>("useSnowWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useSwampWeather>("useSwampWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useDesertWeather>("useDesertWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::useJungleWeather>("useJungleWeather").template Attribute<RPC>();
    c.template Method<&weatherGenerator::wentIndoors>("wentIndoors").template Attribute<RPC>();
    c.template Method<&weatherGenerator::wentOutdoors>("wentOutdoors").template Attribute<RPC>();
});
} // namespace weatherGeneratorFile
