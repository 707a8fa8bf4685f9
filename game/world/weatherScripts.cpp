// The weather: a generator over the deer that switches the rain, heavy
// rain, wind, snow and thunder objects on random timers by the biome the
// deer is in, the biome triggers in the blocks, the effect objects' own
// switches, the thunder's flashes and the morning fog.
#include "game/GameScripts.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "game/world/Weather.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

#include <optional>

namespace
{
using namespace WorldScripts;
using VelkoEngine::AudioSource;

// Carries the weather from trigger to effect: a trigger broadcasts a biome message, a
// weatherGenerator handler passes it to the WeatherMachine, and the machine's answers go out
// through WeatherMessages as startParticle and stopParticle broadcasts. particleManager and
// thunderManager both answer those two names, which ties the effects to the generator. morningFog
// stands apart, driven by doDay and its own Update. The generator's Start has to set the owner and
// slot before the machine runs. AudioOf, used for rain and thunder, gives null when the object
// fails the engine's check or the type is not found.
AudioSource* AudioOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("AudioSource");
    if (!Object::op_Implicit(object) || type == nullptr)
        return nullptr;
    return static_cast<AudioSource*>(object->GetComponent(type));
}

struct weatherGenerator;

// What the weather does, sent on by the generator.
struct WeatherMessages final : WeatherOutput
{
    // A plain back pointer, null until the generator's Start. Log works without it; the other
    // three dereference it at once.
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
    GameObject* target = nullptr;
    bool rainSoundOn = false;
    bool rainSoundOff = false;
    bool useWind = false;
    bool useThunder = false;
    // A view of lastWeatherUsed for readers of the fields. setSavedWeather rewrites all seven each
    // time, so a value set by hand does not last.
    bool usingOrchard = false, usingCliff = false, usingCave = false, usingSnow = false, usingSwamp = false, usingDesert = false,
         usingJungle = false;
    // Null until StoreBiome first sets it; the saved name goes to the machine in Start and does
    // not land here by itself.
    Trellis::ScriptString* lastWeatherUsed = nullptr;
    bool isIndoors = false;
    int32_t saveNum = 0;
    // The machine is built with this as its output, so it has to outlive the machine; standing
    // above it in the class sees to that.
    WeatherMessages messages;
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
        setSavedWeather();
    }

    void Start()
    {
        if (AudioSource* sound = AudioOf(rain); Object::op_Implicit(sound))
            sound->set_volume(0.0f);
        saveNum = CurrentSlot();
        findPlayer();
        messages.owner = this;
        // In a network game the host decides the weather for every peer.
        const WeatherRole role = VelkoEngine::Network::isServer()   ? WeatherRole::kHost
                                 : VelkoEngine::Network::isClient() ? WeatherRole::kClient
                                                                    : WeatherRole::kLocal;
        // The server test comes first above, and with neither server nor client the machine runs
        // as kLocal and Start makes no remote call below.
        machine.emplace(GetScriptRandom(), messages, role);
        machine->Start(ToText(PlayerPrefs::GetString(Text(SlotKey("lastWeatherUsed", saveNum)))));
        if (role == WeatherRole::kHost)
            messages.CallAll("setSavedWeather", nullptr);
        Mirror();
    }

    void findPlayer() { target = GameObject::FindGameObjectWithTag(Text("Player")); }

    void setSavedWeather()
    {
        WeatherBiome biome = WeatherBiome::kOrchard;
        // On failure `known` is false, so the starting kOrchard is not taken for a real answer.
        const bool known = WeatherBiomeFromName(ToText(lastWeatherUsed), biome);
        bool* flags[] = {&usingOrchard, &usingCliff, &usingCave, &usingSnow, &usingSwamp, &usingDesert, &usingJungle};
        // Writing all entries, not just the match, is what clears the biome before: going from
        // number 2 to number 3 turns usingCave off and usingSnow on.
        for (int32_t i = 0; i < kWeatherBiomeCount; ++i)
            *flags[i] = known && i == int32_t(biome);
    }

    void Update()
    {
        if (!Object::op_Implicit(target))
            findPlayer();
        if (Object::op_Implicit(target))
        {
            Transform* transform = get_transform();
            const Vector3 deer = target->get_transform()->position();
            // z is read back from the object itself, so it keeps its own depth while staying 5
            // above the deer; with the deer at height -2 it sits at 3.
            transform->set_position(Vector3(deer.x, deer.y + 5.0f, transform->position().z));
        }
        if (!machine)
            return;
        machine->Update(VelkoEngine::Time::deltaTime());
        if (AudioSource* sound = AudioOf(rain); Object::op_Implicit(sound))
            sound->set_volume(machine->RainVolume());
        Mirror();
    }

    // Changes the biome and shows it in the fields in the same call, not a frame later.
    void Use(WeatherBiome biome)
    {
        if (!machine)
            return;
        machine->UseBiome(biome);
        Mirror();
    }
    // The names matter more than the bodies: triggers and remote calls reach these by text, so a
    // rename has to be made in the registration and at the sender as well.
    void useOrchardWeather() { Use(WeatherBiome::kOrchard); }
    void useCliffWeather() { Use(WeatherBiome::kCliff); }
    void useCaveWeather() { Use(WeatherBiome::kCave); }
    void useSnowWeather() { Use(WeatherBiome::kSnow); }
    void useSwampWeather() { Use(WeatherBiome::kSwamp); }
    void useDesertWeather() { Use(WeatherBiome::kDesert); }
    void useJungleWeather() { Use(WeatherBiome::kJungle); }

    // Going in or out only informs the machine; what becomes of the rain is its decision, seen
    // here through Indoors and RainVolume.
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
    // Skips Mirror, unlike forceStartWeather; anything ScheduleStart changes shows after the next
    // Update.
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
    // The effect's number is the index, so a new WeatherEffect needs an entry here at its own
    // place, or the index runs past the array.
    GameObject* objects[] = {owner->rain, owner->heavyRain, owner->wind, owner->snow, owner->thunder};
    Broadcast(objects[int32_t(effect)], start ? "startParticle" : "stopParticle");
}

bool WeatherMessages::CallAll(const char* handler, const bool* flag)
{
    // The pointer says whether there is an argument at all: null calls a handler such as applyStop
    // with none, while a pointer to false still sends one, the boxed false.
    if (flag == nullptr)
        return CallOnView(owner->get_gameObject(), handler, VelkoEngine::RPCMode::All);
    return CallOnView(owner->get_gameObject(), handler, VelkoEngine::RPCMode::All, {Boxed(*flag)});
}

void WeatherMessages::StoreBiome(const char* name)
{
    owner->lastWeatherUsed = Text(name);
    PlayerPrefs::SetString(Text(SlotKey("lastWeatherUsed", owner->saveNum)), owner->lastWeatherUsed);
}

// A volume in a block that tells the weather which biome the deer is in.
struct weatherTrigger : VelkoEngine::TrellisBehaviour
{
    bool orchardWeather = false, cliffWeather = false, snowWeather = false, swampWeather = false, caveWeather = false,
         desertWeather = false, jungleWeather = false;
    GameObject* generator = nullptr;

    void Start() { generator = Find("Generators"); }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        const std::string tag = ToText(other->get_gameObject()->get_tag());
        if (tag != "Player" && tag != "invisible")
            return;
        const std::pair<bool, WeatherBiome> flags[] = {{orchardWeather, WeatherBiome::kOrchard}, {cliffWeather, WeatherBiome::kCliff},
                                                       {snowWeather, WeatherBiome::kSnow},       {swampWeather, WeatherBiome::kSwamp},
                                                       {caveWeather, WeatherBiome::kCave},       {desertWeather, WeatherBiome::kDesert},
                                                       {jungleWeather, WeatherBiome::kJungle}};
        // With no flag set nothing is sent from this volume; with several, the last one set in the
        // list above is sent last.
        for (const auto& [set, biome] : flags)
            if (set)
                Broadcast(generator, WeatherBiomeMessage(biome));
    }
};

// Plays, stops or pauses the particle system of its object (and those
// under it).
struct particleManager : VelkoEngine::TrellisBehaviour
{
    // Looked up on every call and not kept, so a missing component simply makes the three methods
    // below do nothing.
    VelkoEngine::ParticleSystem* System() { return OwnComponent<VelkoEngine::ParticleSystem>(this, "ParticleSystem"); }
    void startParticle()
    {
        if (auto* system = System(); Object::op_Implicit(system))
            system->Play();
    }
    void stopParticle()
    {
        if (auto* system = System(); Object::op_Implicit(system))
            system->Stop();
    }
    // Switch never sends this one; it sends only start and stop.
    void pauseParticle()
    {
        if (auto* system = System(); Object::op_Implicit(system))
            system->Pause();
    }
};

struct thunderManager : VelkoEngine::TrellisBehaviour
{
    GameObject* thunderLight = nullptr;
    VelkoEngine::AudioClip* thunderSound = nullptr;
    float lightFloat = 0.0f;
    float thunderTime = 0.0f;
    bool usingThunder = false;

    // The first strike waits 6 to 17 seconds of storm, since time counts only while usingThunder
    // is set.
    void Start() { thunderTime = GetScriptRandom().RangeFloat(6.0f, 17.0f); }

    void startParticle() { usingThunder = true; }
    void stopParticle() { usingThunder = false; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (usingThunder)
        {
            thunderTime -= dt;
            if (thunderTime <= 0.0f)
            {
                // Drawn again before the strike. At 6 seconds or more the next one comes well
                // after a flicker of at most 29 steps, about 0.73 seconds at ordinary frame rates.
                thunderTime = GetScriptRandom().RangeFloat(6.0f, 17.0f);
                StartCoroutine(doThunder());
            }
        }
        // Between two flicker steps of 0.025 seconds this takes off about 0.06, so a step set to
        // 0.5 dims to about 0.44 before the next draw.
        if (lightFloat > 0.0f)
            lightFloat -= 2.5f * dt;
        // Resolved on the first Update and shared by all instances; if it is null, no light is
        // touched.
        static Trellis::ScriptSystemType* lightType = EngineType("Light");
        if (Object::op_Implicit(thunderLight) && lightType != nullptr)
            if (auto* light = static_cast<VelkoEngine::Light*>(thunderLight->GetComponent(lightType)); Object::op_Implicit(light))
                light->set_intensity(lightFloat);
    }

    // A flicker of 8 to 29 steps, then the flash and its thunder.
    ScriptEnumerator* doThunder()
    {
        int32_t i = 0;
        // Each check draws a new limit. Below 8 it always passes and at 29 it always fails, so the
        // count stays in range, with shorter runs more likely.
        while (i < GetScriptRandom().RangeInt(8, 30))
        {
            lightFloat = GetScriptRandom().RangeFloat(0.3f, 0.6f);
            co_yield VelkoEngine::WaitForSeconds::New(0.025f);
            ++i;
        }
        // No further draw follows the loop, so Update fades this flash to dark in about 0.24
        // seconds once the sound has been started.
        lightFloat = 0.6f;
        if (AudioSource* sound = AudioOf(get_gameObject()); Object::op_Implicit(sound) && thunderSound != nullptr)
            sound->PlayOneShot(thunderSound);
    }
};

// Each morning the fog closes in to `fogMin` and clears again.
struct morningFog : VelkoEngine::TrellisBehaviour
{
    // Distances for the fog's end: the smaller, the closer the fog. At 5 a second, going from 120
    // down to 35 takes 17 seconds, and clearing takes as long again.
    float fogMin = 35.0f;
    float fogMax = 120.0f;
    // The two phases. doDay and the turning point in Update set them opposite, so one is on when
    // the other is off.
    bool addFog = false;
    bool removeFog = true;
    float fogAmount = 120.0f;

    // Only flips the phase, so a call while the fog is still clearing turns it back from its
    // present distance, with no jump.
    void doDay()
    {
        addFog = true;
        removeFog = false;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (addFog && fogAmount >= fogMin)
        {
            fogAmount -= 5.0f * dt;
            // The turn comes when the distance reaches or passes fogMin. With addFog left on,
            // closing and clearing would cancel out and the fog would hang there.
            if (fogAmount <= fogMin)
            {
                addFog = false;
                removeFog = true;
            }
        }
        // removeFog stays on once the fog is clear; the test against fogMax is what stops it, up
        // to one frame's step beyond.
        if (removeFog && fogAmount <= fogMax)
            fogAmount += 5.0f * dt;
        // Written every frame, so a value another script gives the fog's end lasts no longer than
        // the next Update.
        VelkoEngine::RenderSettings::set_fogEndDistance(fogAmount);
    }
};

// Holds one flag and no behaviour; the registration at the end makes it reachable by name.
struct rainManager : VelkoEngine::TrellisBehaviour
{
    bool isRaining = false;
};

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
    // Use and Mirror are left out of this list: they are steps inside the handlers, not calls of
    // their own.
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
// startParticle and stopParticle have to keep the very names Switch sends.
const GameScript<particleManager> s_ParticleManager("particleManager", [](auto& c) {
    c.template Method<&particleManager::startParticle>("startParticle");
    c.template Method<&particleManager::stopParticle>("stopParticle");
    c.template Method<&particleManager::pauseParticle>("pauseParticle");
});
const GameScript<thunderManager> s_ThunderManager("thunderManager", [](auto& c) {
    c.Field("thunderLight", &thunderManager::thunderLight);
    c.Field("thunderSound", &thunderManager::thunderSound);
    c.Field("lightFloat", &thunderManager::lightFloat);
    c.Field("thunderTime", &thunderManager::thunderTime);
    c.Field("usingThunder", &thunderManager::usingThunder);
    c.template Method<&thunderManager::startParticle>("startParticle");
    c.template Method<&thunderManager::stopParticle>("stopParticle");
    c.template Method<&thunderManager::doThunder>("doThunder");
});
const GameScript<morningFog> s_MorningFog("morningFog", [](auto& c) {
    c.Field("fogMin", &morningFog::fogMin);
    c.Field("fogMax", &morningFog::fogMax);
    c.Field("addFog", &morningFog::addFog);
    c.Field("removeFog", &morningFog::removeFog);
    c.Field("fogAmount", &morningFog::fogAmount);
    c.template Method<&morningFog::doDay>("doDay");
});
const GameScript<rainManager> s_RainManager("rainManager", [](auto& c) { c.Field("isRaining", &rainManager::isRaining); });
} // namespace
