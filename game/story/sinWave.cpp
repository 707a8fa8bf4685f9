// The bobbing of small things: up and down on a sine wave.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "game/story/StoryFigures.h"
#include "scripting-api/Application/Time.h"

namespace sinWaveFile {
using namespace StoryScripts;

// Start keeps the local height, and Update sets y from it and the running time through
// SinWaveHeight, leaving x and z alone. Working from origY and not from the last height keeps
// errors from adding up.
struct sinWave : VelkoEngine::TrellisBehaviour
{
    float speed = 8.0f;
    float distance = 6.0f;
    bool invert = false;
    float origY = 0.0f;

    // Local height, so the bobbing goes along with a moving parent.
    void Start() { origY = transform()->localPosition().y; }

    void Update()
    {
        Transform* transform = this->transform();
        Vector3 at = transform->localPosition();
        at.y = SinWaveHeight(origY, speed, distance, invert, VelkoEngine::Time::time());
        transform->set_localPosition(at);
    }
};

const GameScript<sinWave> s_SinWave("sinWave", [](auto& c) {
    c.Field("speed", &sinWave::speed);
    c.Field("distance", &sinWave::distance);
    c.Field("invert", &sinWave::invert);
    c.Field("origY", &sinWave::origY);
});
} // namespace sinWaveFile
