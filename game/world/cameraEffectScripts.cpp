// The cameras' effects: a cutscene's shots crossed through a half-dark
// overlay, a zone where the gameplay camera zooms out, an object kept at the
// camera's place, and a texture that scrolls while it is seen.
#include "game/GameScripts.h"
#include "game/world/CameraEffects.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::Collider;
using VelkoEngine::Vector2;

constexpr const char* kGameplayCamera = "001 - Camera/Gameplay Camera";

// Start shows the first shot, then doSwitch handles the next: it raises the overlay, waits,
// changes camera, lowers the overlay and holds the shot. Update moves the overlay's alpha and
// starts doSwitch again whenever a further shot is left.
struct cameraSwitch : VelkoEngine::TrellisBehaviour
{
    GameObjectArray* cameras = nullptr;
    VelkoEngine::GUITexture* fader = nullptr;
    float fadeSpeed = 1.0f;
    // Index into cameraSetup of the shot being shown, or of the next one while doSwitch waits for
    // the fade.
    int32_t i = 0;
    // One entry per shot: x selects the camera through ShotCamera, y is how many seconds the shot
    // is held.
    Trellis::ScriptArrayOf<Vector2>* cameraSetup = nullptr;
    // The two fade flags mirror the overlay's own. Update copies them in before the overlay runs
    // and back afterwards, so a change to these fields takes effect on the next frame.
    bool fadeIn = false;
    bool fadeOut = true;
    // Request from doSwitch to Update for another switch; Update clears it when it starts the
    // coroutine.
    bool changeCam = false;
    CutsceneOverlay overlay;

    size_t Shots() const { return cameraSetup != nullptr ? cameraSetup->Length() : 0; }
    // Does no bounds check, so the index has to be below Shots().
    Vector2 Shot(int32_t index) const { return cameraSetup->Data()[index]; }

    ScriptEnumerator* Start()
    {
        // Everything below reads camera 0 and a shot without further checks, so empty arrays must
        // end the scene here.
        if (cameras == nullptr || cameras->Length() == 0 || Shots() == 0)
        {
            PrintError("cameraSwitch: needs at least one camera and one shot");
            co_return;
        }
        // Silences all the cameras first, so that only the opening one is animating when the scene
        // begins.
        for (size_t k = 0; k < cameras->Length(); ++k)
            if (auto* animation = ComponentOf<VelkoEngine::Animation>(cameras->Data()[k], "Animation"); Object::op_Implicit(animation))
                animation->Stop();
        // Both copies are set: a flag set only on the overlay would be overwritten by the field at
        // the next Update.
        fadeOut = overlay.fadeOut = true;
        if (auto* animation = ComponentOf<VelkoEngine::Animation>(cameras->Data()[0], "Animation"); Object::op_Implicit(animation))
            animation->Play();
        setCamera(Shot(i).x);
        co_yield VelkoEngine::WaitForSeconds::New(Shot(i).y);
        // Moves on before the switch starts, because doSwitch shows whatever shot i names.
        ++i;
        StartCoroutine(doSwitch());
    }

    // With three shots, Start leaves i at 1. The first run shows shot 1, finds 1 + 1 below 3, sets
    // i to 2 and asks for another run. That run shows shot 2, finds 2 + 1 not below 3, and the
    // last camera stays on.
    ScriptEnumerator* doSwitch()
    {
        fadeIn = overlay.fadeIn = true;
        // The cut waits for fadeSpeed seconds, the same value Update hands to the overlay, so the
        // two change together.
        co_yield VelkoEngine::WaitForSeconds::New(fadeSpeed);
        // Reached with a single shot: i is already 1, so the overlay has been raised but no camera
        // is changed.
        if (size_t(i) >= Shots())
            co_return;
        setCamera(Shot(i).x);
        fadeOut = overlay.fadeOut = true;
        co_yield VelkoEngine::WaitForSeconds::New(Shot(i).y);
        if (size_t(i) + 1 < Shots())
        {
            ++i;
            changeCam = true;
        }
    }

    // Enables the camera at the index ShotCamera returns and disables the others. An index
    // matching no entry would leave every Camera component in the array disabled.
    void setCamera(float cam)
    {
        if (cameras == nullptr)
            return;
        const int32_t shown = ShotCamera(cam, int32_t(cameras->Length()));
        for (size_t k = 0; k < cameras->Length(); ++k)
        {
            GameObject* object = cameras->Data()[k];
            auto* camera = ComponentOf<VelkoEngine::Camera>(object, "Camera");
            if (Object::op_Implicit(camera))
                camera->set_enabled(int32_t(k) == shown);
            // Tested apart from the Camera component, so an object that has only an animation
            // still plays it.
            if (int32_t(k) == shown)
                if (auto* animation = ComponentOf<VelkoEngine::Animation>(object, "Animation"); Object::op_Implicit(animation))
                    animation->Play();
        }
    }

    void Update()
    {
        overlay.fadeIn = fadeIn;
        overlay.fadeOut = fadeOut;
        // With no fade running the texture is left untouched, so its colour keeps the last alpha
        // written.
        if (Object::op_Implicit(fader) && (fadeIn || fadeOut))
        {
            VelkoEngine::Color color = fader->color();
            color.a = overlay.Update(color.a, VelkoEngine::Time::deltaTime(), fadeSpeed);
            fader->set_color(color);
        }
        fadeIn = overlay.fadeIn;
        fadeOut = overlay.fadeOut;
        if (changeCam)
        {
            // Cleared first so that one request starts one coroutine, not one on every frame.
            changeCam = false;
            StartCoroutine(doSwitch());
        }
    }
};

// Sends the camera a zoom request when the visible deer enters and a cancel when it leaves. It
// keeps no state of its own about who is inside.
struct zoomtrigger : VelkoEngine::TrellisBehaviour
{
    float zoomAmount = 2.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    GameObject* cam = nullptr;

    // Replaces any value given to the registered cam field with the object found by path.
    void Start() { cam = Find(kGameplayCamera); }

    // Only the visible deer: the invisible one does not move the camera.
    static bool Visible(Collider* other) { return Object::op_Implicit(other) && ObjectTag(other) == "Player"; }

    void OnTriggerEnter(Collider* other)
    {
        // The three settings travel in one vector, with the zoom in z: the defaults send (0, 0,
        // 2).
        if (Visible(other))
            Send(cam, "zoomOut", Boxed(Vector3(xOffset, yOffset, zoomAmount)));
    }
    void OnTriggerExit(Collider* other)
    {
        if (Visible(other))
            Send(cam, "cancelZoom");
    }
};

// Takes x and y from the gameplay camera each frame and keeps its own z. With the camera at (10,
// 4, -20) and this object at z 5, it lands on (10, 4, 5).
struct cameraFollow : VelkoEngine::TrellisBehaviour
{
    GameObject* cam = nullptr;

    void Start() { cam = Find(kGameplayCamera); }

    void Update()
    {
        // Without a camera the object stays where it is.
        if (!Object::op_Implicit(cam))
            return;
        const Vector3 at = cam->get_transform()->position();
        Transform* transform = get_transform();
        transform->set_position(Vector3(at.x, at.y, transform->position().z));
    }
};

// Scrolls the main texture along u, v or both by a running offset, through a material looked up
// once in Start.
struct MaterialAnimation2 : VelkoEngine::TrellisBehaviour
{
    float scrollSpeed = 0.5f;
    bool u = false;
    bool v = false;
    // When set, the behaviour disables itself while out of view, which stops Update and freezes
    // the offset. Scrolling then resumes from the same place, provided the visible message still
    // reaches a disabled behaviour.
    bool smart = true;
    VelkoEngine::Material* cachedMaterial = nullptr;
    float offset = 0.0f;

    void Start()
    {
        if (auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer"); Object::op_Implicit(renderer))
            cachedMaterial = renderer->material();
    }

    void Update()
    {
        // Advances even when neither axis is chosen, so an axis switched on later picks up the
        // running offset.
        offset = ScrolledOffset(offset, scrollSpeed, VelkoEngine::Time::smoothDeltaTime());
        if (!Object::op_Implicit(cachedMaterial) || (!u && !v))
            return;
        // An axis that is off is written as 0, which overrides any offset the material had there.
        cachedMaterial->SetTextureOffset(Text("_MainTex"), Vector2(u ? offset : 0.0f, v ? offset : 0.0f));
    }

    void OnBecameVisible()
    {
        if (smart)
            set_enabled(true);
    }
    void OnBecameInvisible()
    {
        if (smart)
            set_enabled(false);
    }
};

// The overlay is not registered; its fades are reached through fadeIn and fadeOut, which Update
// keeps in step with it.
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
const GameScript<zoomtrigger> s_ZoomTrigger("zoomtrigger", [](auto& c) {
    c.Field("zoomAmount", &zoomtrigger::zoomAmount);
    c.Field("xOffset", &zoomtrigger::xOffset);
    c.Field("yOffset", &zoomtrigger::yOffset);
    c.Field("cam", &zoomtrigger::cam);
});
const GameScript<cameraFollow> s_CameraFollow("cameraFollow", [](auto& c) { c.Field("cam", &cameraFollow::cam); });
const GameScript<MaterialAnimation2> s_MaterialAnimation2("MaterialAnimation2", [](auto& c) {
    c.Field("scrollSpeed", &MaterialAnimation2::scrollSpeed);
    c.Field("u", &MaterialAnimation2::u);
    c.Field("v", &MaterialAnimation2::v);
    c.Field("smart", &MaterialAnimation2::smart);
    c.Field("cachedMaterial", &MaterialAnimation2::cachedMaterial);
    c.Field("offset", &MaterialAnimation2::offset);
});
} // namespace
