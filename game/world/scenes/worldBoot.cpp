// The first scene's script: tells that the world started and counts the
// frames it lived through.
#include "game/GameScripts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
using VelkoEngine::Debug;

// Tests that run the player name objects in this variable, separated by
// commas; their positions, x scales and whether they show are logged each
// frame they exist, which is how a run without pictures shows what moved
// where.
constexpr const char* kTraceVariable = "VELKO_TRACE_OBJECTS";

std::vector<std::string> TracedNames()
{
    std::vector<std::string> names;
    const char* value = std::getenv(kTraceVariable);
    std::istringstream list(value != nullptr ? value : "");
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty())
            names.push_back(name);
    return names;
}

// With this variable set, each animal (tagged "Enemy" or "Friendly", not a
// part of another) that comes within 12 units of the deer (or the distance
// the variable gives, when above 1) is logged once, and the count per
// minute of play at the end: what the animal-count benchmark reads.
constexpr const char* kCountVariable = "VELKO_COUNT_ANIMALS";
constexpr float kMeetingDistance = 12.0f;

void Log(const std::string& line, VelkoEngine::ScriptCallSite site = {__builtin_FILE(), __builtin_LINE()})
{
    Debug::Log(Trellis::NewString(line.c_str()), site);
}

struct worldBoot : VelkoEngine::TrellisBehaviour
{
    int32_t frames = 0;
    // Made on the first frame.
    std::vector<std::string> traced;
    bool tracedKnown = false;
    bool counting = false;
    // The animals met, kept reachable so that no new one takes a met one's place.
    Trellis::gc_vector<VelkoEngine::GameObject*> met;
    float playSeconds = 0.0f;
    float meetingDistance = kMeetingDistance;

    // It outlives the boot scene, so that it counts every frame of the run.
    void Awake() { VelkoEngine::Object::DontDestroyOnLoad(gameObject()); }
    void Start() { Log("worldBoot: the world started"); }
    void Update()
    {
        ++frames;
        if (!tracedKnown)
        {
            traced = TracedNames();
            tracedKnown = true;
            const char* count = std::getenv(kCountVariable);
            counting = count != nullptr && *count != '\0';
            meetingDistance = counting && std::atof(count) > 1.0 ? static_cast<float>(std::atof(count)) : kMeetingDistance;
        }
        if (counting)
            MeetAnimals();
        for (const std::string& name : traced)
        {
            Ref<VelkoEngine::GameObject> object = VelkoEngine::GameObject::Find(Trellis::NewString(name.c_str()));
            if (!object)
                continue;
            const VelkoEngine::Vector3 position = object->transform()->position();
            std::ostringstream line;
            // The x scale's sign is the way it faces; a screen picture or a
            // drawn object tells whether it shows.
            line << "worldBoot: frame " << frames << " " << name << " at " << position.x << " " << position.y << " scale "
                 << object->transform()->localScale().x;
            if (Ref picture = WorldScripts::ComponentOf<VelkoEngine::GUITexture>(object, "GUITexture"))
                line << " shown " << picture->enabled();
            else if (Ref drawn = WorldScripts::ComponentOf<VelkoEngine::Renderer>(object, "Renderer"))
                line << " shown " << drawn->enabled();
            Log(line.str());
        }
    }
    void MeetAnimals()
    {
        Ref<VelkoEngine::GameObject> deer = VelkoEngine::GameObject::FindGameObjectWithTag(Trellis::NewString("Player"));
        if (!deer)
            return;
        playSeconds += VelkoEngine::Time::deltaTime();
        const VelkoEngine::Vector3 at = deer->transform()->position();
        for (const char* tag : {"Enemy", "Friendly"})
        {
            Trellis::ScriptArrayOf<VelkoEngine::GameObject*>* animals =
                VelkoEngine::GameObject::FindGameObjectsWithTag(Trellis::NewString(tag));
            for (size_t i = 0; animals != nullptr && i < animals->Length(); ++i)
            {
                Ref<VelkoEngine::GameObject> animal = animals->Data()[i];
                if (!animal || std::find(met.begin(), met.end(), animal) != met.end())
                    continue;
                // An animal's bite carries its tag too.
                Ref<VelkoEngine::Transform> parent = animal->transform()->parent();
                if (parent &&
                    Trellis::StringToUTF8(parent->gameObject()->tag()) == tag)
                    continue;
                const VelkoEngine::Vector3 position = animal->transform()->position();
                if (std::abs(position.x - at.x) > meetingDistance || std::abs(position.y - at.y) > meetingDistance)
                    continue;
                met.push_back(animal);
                std::ostringstream line;
                line << "worldBoot: frame " << frames << " met " << Trellis::StringToUTF8(animal->name()) << " at "
                     << position.x << " " << position.y;
                Log(line.str());
            }
        }
    }

    void OnApplicationQuit()
    {
        if (counting)
        {
            std::ostringstream line;
            line << "worldBoot: " << met.size() << " animals met in " << playSeconds << " s of play";
            Log(line.str());
        }
        Log("worldBoot: " + std::to_string(frames) + " frames ran");
    }
};

const GameScript<worldBoot> s_WorldBoot("worldBoot");
} // namespace
