// The video demonstration: the camera texture on the scene's screen plays
// from the start (a -camera-source movie where the machine has no camera),
// and space plays the movie over the paused game, which a click or a key
// ends early. With no camera at all the movie plays at once, and the screen
// says what its camera half needs.
#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using VelkoEngine::Debug;

const int32_t kPlaceholderWidth = 16;

struct videoDemo : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::WebCamTexture* cameraTexture = nullptr;
    Trellis::ScriptString* moviePath = nullptr;
    int32_t movies = 0;
    // Known once the camera has had a second to deliver a picture.
    bool cameraKnown = false;
    bool noCamera = false;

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
        if (VelkoEngine::Input::GetKeyDown(VelkoEngine::KeyCode::Space))
            PlayTheMovie();
        // A camera texture keeps its placeholder size until a first picture.
        if (!cameraKnown && cameraTexture != nullptr && VelkoEngine::Time::timeSinceLevelLoad() >= 1.0f)
        {
            cameraKnown = true;
            noCamera = cameraTexture->width() <= kPlaceholderWidth;
            if (noCamera)
            {
                Debug::Log(Trellis::NewString("videoDemo: no camera delivers a picture"));
                PlayTheMovie();
            }
        }
    }

    void PlayTheMovie()
    {
        if (moviePath == nullptr)
            return;
        ++movies;
        Debug::Log(Trellis::NewString("videoDemo: the movie plays"));
        VelkoEngine::Application::PlayMovie(moviePath, true);
    }

    // Over the screen, which stays dark without a camera.
    void OnGUI()
    {
        if (!noCamera)
            return;
        const float width = float(VelkoEngine::Screen::width()), height = float(VelkoEngine::Screen::height());
        VelkoEngine::GUI::Box(VelkoEngine::Rect(width * 0.05f, height * 0.3f, width * 0.9f, height * 0.4f),
                              WorldScripts::Text("No camera here: the camera texture\nneeds one, or -camera-source FILE\n"
                                                 "(a movie played as a camera).\nSpace plays the movie."));
    }
};

const GameScript<videoDemo> s_VideoDemo("videoDemo", [](auto& c) {
    c.Field("cameraTexture", &videoDemo::cameraTexture);
    c.Field("moviePath", &videoDemo::moviePath);
});
} // namespace
