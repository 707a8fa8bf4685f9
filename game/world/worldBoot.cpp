// The first scene's script: tells that the world started and counts the
// frames it lived through.
#include "game/GameScripts.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "scripting-api/Application/Debug.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Transform/Transform.h"

namespace
{
using VelkoEngine::Debug;

// Tests that run the player name objects in this variable, separated by
// commas; their positions are logged each frame they exist, which is how a
// run without pictures shows what moved where.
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

void Log(const std::string& line)
{
    Debug::Log(Trellis::NewString(line.c_str()));
}

struct worldBoot : VelkoEngine::TrellisBehaviour
{
    int32_t frames = 0;
    // Made on the first frame.
    std::vector<std::string> traced;
    bool tracedKnown = false;

    // It outlives the boot scene, so that it counts every frame of the run.
    void Awake() { VelkoEngine::Object::DontDestroyOnLoad(get_gameObject()); }
    void Start() { Log("worldBoot: the world started"); }
    void Update()
    {
        ++frames;
        if (!tracedKnown)
        {
            traced = TracedNames();
            tracedKnown = true;
        }
        for (const std::string& name : traced)
        {
            VelkoEngine::GameObject* object = VelkoEngine::GameObject::Find(Trellis::NewString(name.c_str()));
            if (!VelkoEngine::Object::op_Implicit(object))
                continue;
            const VelkoEngine::Vector3 position = object->get_transform()->position();
            std::ostringstream line;
            line << "worldBoot: frame " << frames << " " << name << " at " << position.x << " " << position.y;
            Log(line.str());
        }
    }
    void OnApplicationQuit() { Log("worldBoot: " + std::to_string(frames) + " frames ran"); }
};

const GameScript<worldBoot> s_WorldBoot("worldBoot");
} // namespace
