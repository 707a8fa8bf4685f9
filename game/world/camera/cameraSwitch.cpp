// A cutscene's shots: its cameras take turns, each for its time, crossed
// through a half-dark overlay.
#include "game/GameScripts.h"
#include "game/world/camera/CameraEffects.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace cameraSwitchFile
{
using namespace WorldScripts;
using VelkoEngine::Vector2;

// Start shows the first shot, waits out its time and hands over to doSwitch, which darkens the
// overlay, changes camera, clears the overlay and waits again. While shots remain, doSwitch raises
// changeCam, and Update answers by starting the next doSwitch. Update also moves the overlay's
// alpha each frame, so the coroutines only set fade flags and wait.
struct cameraSwitch : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* cameras = nullptr;
    Ref<VelkoEngine::GUITexture> fader = nullptr;
    float fadeSpeed = 1.0f;
    // Index of the shot in cameraSetup, not of a camera.
    int32_t i = 0;
    // One entry per shot: x is the camera's number, counted from 1, and y is how many seconds it
    // shows.
    Trellis::ScriptArrayOf<Vector2>* cameraSetup = nullptr;
    bool fadeIn = false;
    bool fadeOut = true;
    bool changeCam = false;
    CutsceneOverlay overlay;

    size_t Shots() const { return cameraSetup != nullptr ? cameraSetup->Length() : 0; }
    // Does no range check, so callers compare the index with Shots() first.
    Vector2 Shot(int32_t index) const { return cameraSetup->Data()[index]; }

    ScriptEnumerator* Start()
    {
        if (cameras == nullptr || cameras->Length() == 0 || Shots() == 0)
        {
            PrintError("cameraSwitch: needs at least one camera and one shot");
            co_return;
        }
        for (size_t k = 0; k < cameras->Length(); ++k)
            if (Ref animation = ComponentOf<VelkoEngine::Animation>(cameras->Data()[k], "Animation"))
                animation->Stop();
        fadeOut = overlay.fadeOut = true;
        if (Ref animation = ComponentOf<VelkoEngine::Animation>(cameras->Data()[0], "Animation"))
            animation->Play();
        setCamera(Shot(i).x);
        co_yield VelkoEngine::WaitForSeconds::New(Shot(i).y);
        ++i;
        StartCoroutine(doSwitch());
    }

    ScriptEnumerator* doSwitch()
    {
        // Set in both places so that the script's fields and the overlay agree.
        fadeIn = overlay.fadeIn = true;
        // fadeSpeed is also the time a fade takes from clear to half dark, so the cut comes when
        // the screen is darkest.
        co_yield VelkoEngine::WaitForSeconds::New(fadeSpeed);
        if (size_t(i) >= Shots())
            co_return;
        setCamera(Shot(i).x);
        fadeOut = overlay.fadeOut = true;
        co_yield VelkoEngine::WaitForSeconds::New(Shot(i).y);
        // With three shots, this raises i from 1 to 2 and asks for another switch. At i = 2 it
        // does neither, and the last camera stays on.
        if (size_t(i) + 1 < Shots())
        {
            ++i;
            changeCam = true;
        }
    }

    void setCamera(float cam)
    {
        if (cameras == nullptr)
            return;
        // A number with no camera gives -1, which matches no index and so turns every camera off.
        const int32_t shown = ShotCamera(cam, int32_t(cameras->Length()));
        for (size_t k = 0; k < cameras->Length(); ++k)
        {
            GameObject* object = cameras->Data()[k];
            Ref camera = ComponentOf<VelkoEngine::Camera>(object, "Camera");
            if (camera)
                camera->set_enabled(int32_t(k) == shown);
            if (int32_t(k) == shown)
                if (Ref animation = ComponentOf<VelkoEngine::Animation>(object, "Animation"))
                    animation->Play();
        }
    }

    void Update()
    {
        // The flags are copied in before the step and back after it, so changes to the fields take
        // effect and finished fades are seen.
        overlay.fadeIn = fadeIn;
        overlay.fadeOut = fadeOut;
        if (fader && (fadeIn || fadeOut))
        {
            VelkoEngine::Color color = fader->color();
            color.a = overlay.Update(color.a, VelkoEngine::Time::deltaTime(), fadeSpeed);
            fader->set_color(color);
        }
        fadeIn = overlay.fadeIn;
        fadeOut = overlay.fadeOut;
        if (changeCam)
        {
            // Cleared before the start, so one request starts one coroutine.
            changeCam = false;
            StartCoroutine(doSwitch());
        }
    }
};

const GameScript<cameraSwitch> s_CameraSwitch("cameraSwitch", [](auto& c) {
    c.Field("cameras", &cameraSwitch::cameras);
    c.Field("fader", &cameraSwitch::fader);
    c.Field("fadeSpeed", &cameraSwitch::fadeSpeed);
    c.Field("i", &cameraSwitch::i);
    c.Field("cameraSetup", &cameraSwitch::cameraSetup);
    c.Field("fadeIn", &cameraSwitch::fadeIn);
    c.Field("fadeOut", &cameraSwitch::fadeOut);
    c.Field("changeCam", &cameraSwitch::changeCam);
    c.template Method<&cameraSwitch::setCamera>("setCamera");
    c.template Method<&cameraSwitch::doSwitch>("doSwitch");
});
} // namespace cameraSwitchFile
