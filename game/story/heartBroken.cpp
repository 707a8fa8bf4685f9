// The heart over the fancy people: shown a second after the flower is
// given, it breaks frame by frame when the flower is stolen.
#include "game/GameScripts.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace heartBrokenFile {
using namespace StoryComponents;

// Keeps the heart hidden until activateHeart, then on breakHeart plays its breaking strip once and
// destroys the object. Start switches the renderer off, activateHeart switches it on after a one
// second wait, and breakHeart only sets isBroken, which lets Update step through heartTextures.
// The place in the strip lives in counter and i between frames.
struct heartBroken : VelkoEngine::TrellisBehaviour
{
    TextureArray* heartTextures = nullptr;
    bool isBroken = false;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        if (VelkoEngine::Renderer* renderer = OwnRenderer(this); Alive(renderer))
            renderer->set_enabled(false);
    }

    ScriptEnumerator* activateHeart()
    {
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        if (VelkoEngine::Renderer* renderer = OwnRenderer(this); Alive(renderer))
            renderer->set_enabled(true);
    }

    void breakHeart() { isBroken = true; }

    void Update()
    {
        if (!isBroken)
            return;
        // Step works on a local copy, so counter and i have to be stored again before the next
        // frame.
        StoryFlipBook book{counter, i};
        bool restarted = false;
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), 10.0f, heartTextures != nullptr ? heartTextures->Length() : 0, restarted);
        counter = book.counter;
        i = book.i;
        // restarted reports that the strip has wrapped; returning here keeps the first frame from
        // showing again on a heart that is already going.
        if (restarted)
        {
            Object::Destroy(gameObject());
            return;
        }
        if (frame >= 0)
            ShowTexture(this, TextureAt(heartTextures, frame));
    }
};

const GameScript<heartBroken> s_HeartBroken("heartBroken", [](auto& c) {
    c.Field("heartTextures", &heartBroken::heartTextures);
    c.Field("isBroken", &heartBroken::isBroken);
    c.Field("counter", &heartBroken::counter);
    c.Field("i", &heartBroken::i);
    c.template Method<&heartBroken::activateHeart>("activateHeart");
    c.template Method<&heartBroken::breakHeart>("breakHeart");
});
} // namespace heartBrokenFile
