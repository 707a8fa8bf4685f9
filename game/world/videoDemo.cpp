// The video demonstration: the camera texture on the scene's screen plays
// from the start (a -camera-source movie where the machine has no camera),
// and space plays the movie over the paused game, which a click or a key
// ends early.
#include "game/GameScripts.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using VelkoEngine::Debug;

struct videoDemo : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::WebCamTexture* cameraTexture = nullptr;
    Trellis::ScriptString* moviePath = nullptr;
    int32_t movies = 0;

    void Start()
    {
        if (cameraTexture == nullptr)
            return;
        cameraTexture->Play();
        Debug::Log(Trellis::NewString(cameraTexture->isPlaying() ? "videoDemo: the camera texture plays"
                                                                 : "videoDemo: the camera texture does not play"));
    }

    void Update()
    {
        if (!VelkoEngine::Input::GetKeyDown(VelkoEngine::KeyCode::Space) || moviePath == nullptr)
            return;
        ++movies;
        Debug::Log(Trellis::NewString("videoDemo: the movie plays"));
        VelkoEngine::Application::PlayMovie(moviePath, true);
    }
};

const GameScript<videoDemo> s_VideoDemo("videoDemo", [](auto& c) {
    c.Field("cameraTexture", &videoDemo::cameraTexture);
    c.Field("moviePath", &videoDemo::moviePath);
});
} // namespace
