// The layers behind the play: the sun and the moon rising and setting with
// the day, the stars, background layers that follow the camera, light rays
// and sprites fading on a timer.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/world/Sky.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldGenerator.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace SkyScripts
{
using namespace WorldScripts;
using TextureArray = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;
using MeshArray = Trellis::ScriptArrayOf<VelkoEngine::Mesh*>;

// Drives the background by small behaviours that share the renderer and material helpers at the
// top. The sun, the stars, the parallax layers and the two faders copy their fields into a plain
// helper struct in Update, let it work out the step, and write the outcome to the transform, the
// material or their own fields. Alpha set through SetMaterialAlpha also decides whether the
// renderer draws. Longer waits run as coroutines beside Update; in the faders they end by raising
// a flag that Update acts on.
VelkoEngine::Renderer* SkyRenderer(VelkoEngine::Component* self)
{
    // Looked up on the first call and kept, as the behaviours come through here several times a
    // frame.
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

// The renderer's own material; null without one.
VelkoEngine::Material* SkyMaterial(VelkoEngine::Component* self)
{
    VelkoEngine::Renderer* renderer = SkyRenderer(self);
    if (!Object::op_Implicit(renderer))
        return nullptr;
    VelkoEngine::Material* material = renderer->material();
    return Object::op_Implicit(material) ? material : nullptr;
}

// A missing renderer or material reads as 0, the same as fully transparent, so callers cannot tell
// the two apart.
float MaterialAlpha(VelkoEngine::Component* self)
{
    VelkoEngine::Material* material = SkyMaterial(self);
    return material != nullptr ? material->color().a : 0.0f;
}

// A layer tinted fully transparent changes no pixel; its renderer is off
// while it is, so a hidden sky layer does not fill the screen for nothing.
void ShowWhileVisible(VelkoEngine::Component* self, float alpha)
{
    DrawOnlyWhileShown(SkyRenderer(self), alpha > 0.0f);
}

// Only the alpha is replaced, so a tint set on the red, green and blue survives a fade. The
// renderer is switched even when there is no material to write to.
void SetMaterialAlpha(VelkoEngine::Component* self, float alpha)
{
    if (VelkoEngine::Material* material = SkyMaterial(self))
    {
        VelkoEngine::Color colour = material->color();
        colour.a = alpha;
        material->set_color(colour);
    }
    ShowWhileVisible(self, alpha);
}

// The position is a local copy, so it has to be set back for the new height to count; x and z stay
// as they were.
void SetLocalY(Transform* transform, float y)
{
    Vector3 position = transform->localPosition();
    position.y = y;
    transform->set_localPosition(position);
}

// The height of the body lives in the transform and the rest of its course in the fields. Start
// restores both from the current slot, Update moves the body and stores them again when due, and
// doDay and doNight turn it.
struct sun : VelkoEngine::TrellisBehaviour
{
    bool invert = false;
    bool changeSize = true;
    float speed = 12000.0f;
    float maxHeight = 20.0f;
    bool doingDay = false;
    bool doingNight = false;
    float goTime = 0.0f;
    float posCounter = 0.0f;
    // Taken from the current slot in Start. Key builds the stored names from it, so it must be set
    // before anything is read or written.
    int32_t saveNum = 0;

    // Gives a snapshot: changes made to it reach the component only through Keep.
    SkyBodyCourse Course() const
    {
        SkyBodyCourse course;
        course.invert = invert;
        course.changeSize = changeSize;
        course.speed = speed;
        course.maxHeight = maxHeight;
        course.doingDay = doingDay;
        course.doingNight = doingNight;
        course.goTime = goTime;
        course.posCounter = posCounter;
        return course;
    }

    // Copies back just the four values that change as the body moves. invert, changeSize, speed
    // and maxHeight are settings and stay as they are.
    void Keep(const SkyBodyCourse& course)
    {
        doingDay = course.doingDay;
        doingNight = course.doingNight;
        goTime = course.goTime;
        posCounter = course.posCounter;
    }

    std::string Key(const std::string& name) const { return SlotKey(name.c_str(), saveNum); }

    void Start()
    {
        saveNum = CurrentSlot();
        const SkyBodyCourse course = Course();
        // A stored height of exactly 0 counts as none: the body stays where
        // the scene put it.
        const float stored = PlayerPrefs::GetFloat(Text(Key(course.PositionKey())));
        if (stored != 0.0f)
            SetLocalY(get_transform(), stored);
        // Unlike the height, the stored time replaces the field even when it is 0.
        goTime = PlayerPrefs::GetFloat(Text(Key(course.GoTimeKey())));
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(course.DayKey())))), doingDay);
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(course.NightKey())))), doingNight);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        SkyBodyCourse course = Course();
        Transform* transform = get_transform();
        // The local height goes in and comes back out, so moving the object by other means between
        // frames shifts the course from there.
        const float height = course.Move(transform->localPosition().y, dt, VelkoEngine::Time::timeScale());
        SetLocalY(transform, height);
        if (changeSize)
        {
            const float size = SkyBodyCourse::SizeAt(height);
            transform->set_localScale(Vector3(size, size, 1.0f));
        }
        // The values stored come from the snapshot, not from the fields, which still hold the last
        // frame's until Keep runs below. The height is the one just set.
        if (course.StoreDue(dt))
        {
            PlayerPrefs::SetFloat(Text(Key(course.PositionKey())), height);
            PlayerPrefs::SetFloat(Text(Key(course.GoTimeKey())), course.goTime);
            PlayerPrefs::SetString(Text(Key(course.DayKey())), Text(StoredFlagText(course.doingDay)));
            PlayerPrefs::SetString(Text(Key(course.NightKey())), Text(StoredFlagText(course.doingNight)));
        }
        // Last, so that whatever Move and StoreDue changed in the snapshot carries over to the
        // next frame.
        Keep(course);
    }

    // Shared by day and night. The course itself decides whether the turn waits ten seconds or
    // applies at once.
    ScriptEnumerator* Turn(bool night)
    {
        SkyBodyCourse course = Course();
        if (course.DelaysFor(night))
        {
            co_yield VelkoEngine::WaitForSeconds::New(10.0f);
            // Update went on moving the body during the wait. Keeping the snapshot from before it
            // would set goTime and posCounter back ten seconds, so a fresh one is taken.
            course = Course();
        }
        course.Apply(night);
        Keep(course);
    }

    ScriptEnumerator* doDay() { return Turn(false); }
    ScriptEnumerator* doNight() { return Turn(true); }
};

// The alpha in the material is the fade's whole progress; the flags only give its direction. A
// fade turned round halfway therefore goes on from the alpha it had reached.
struct stars : VelkoEngine::TrellisBehaviour
{
    float speed = 32.0f;
    bool doingDay = false;
    bool doingNight = false;

    // Update touches the renderer only when the alpha changes, so stars that begin fully clear
    // would otherwise be drawn until their first fade.
    void Start() { ShowWhileVisible(this, MaterialAlpha(this)); }

    void Update()
    {
        StarsFade fade;
        // The flags go in but are not copied back: they stay set after the fade, until doDay or
        // doNight swaps them.
        fade.speed = speed;
        fade.doingDay = doingDay;
        fade.doingNight = doingNight;
        const float alpha = MaterialAlpha(this);
        const float next = fade.Step(alpha, VelkoEngine::Time::deltaTime());
        if (next != alpha)
            SetMaterialAlpha(this, next);
    }

    // Both flags are written together, so day and night are not left set at once.
    void doDay()
    {
        doingDay = true;
        doingNight = false;
    }

    void doNight()
    {
        doingNight = true;
        doingDay = false;
    }
};

// A shade over the land, the props and the animals in front of the camera:
// as the sky darkens towards night, so does everything under it.
struct nightShade : VelkoEngine::TrellisBehaviour
{
    float darkest = 0.6f;
    // Layers drawn after the shade (the clouds) that darken with the land.
    GameObjectArray* tinted = nullptr;

    // Works the shade out anew from the hour on each frame and keeps no progress of its own, so a
    // jump in the hour shows at once.
    void Update()
    {
        VelkoEngine::Material* sky = VelkoEngine::RenderSettings::skybox();
        if (!Object::op_Implicit(sky))
            return;
        // The hour the day cycle keeps in the slot (once a second); before it
        // has kept one, the sky's blend tells the morning's.
        const float hour = VelkoEngine::PlayerPrefs::GetFloat(Text(SlotKey("startTime", CurrentSlot())));
        // An hour of 18 gives 18 / 24 = 0.75 of the day. Without an hour, a blend of 0.5 gives
        // 0.25.
        const float dayFraction = hour != 0.0f ? hour / 24.0f : sky->GetFloat(Text("_Blend")) / 2.0f;
        const float alpha = NightShadeAlpha(dayFraction, darkest);
        if (alpha == MaterialAlpha(this))
        {
            // Clear by day from the start: the tint's alpha was never set.
            ShowWhileVisible(this, alpha);
            return;
        }
        SetMaterialAlpha(this, alpha);
        // Without a material of its own there is no shade colour to pass on, so the tinted layers
        // are left alone.
        VelkoEngine::Material* own = SkyMaterial(this);
        if (own == nullptr || tinted == nullptr)
            return;
        const VelkoEngine::Color shade = own->color();
        const NightColour tint = NightTint({shade.r, shade.g, shade.b}, alpha);
        for (size_t i = 0; i < tinted->Length(); ++i)
        {
            GameObject* layer = tinted->Data()[i];
            // SkyMaterial takes a component and a GameObject is not one, so the layer's transform
            // stands for it. Empty entries and layers without a material are skipped.
            VelkoEngine::Material* material = Object::op_Implicit(layer) ? SkyMaterial(layer->get_transform()) : nullptr;
            if (material == nullptr)
                continue;
            // The tint replaces the layer's colour instead of multiplying it, so repeated changes
            // do not pile up. The layer keeps its own alpha.
            VelkoEngine::Color colour = material->color();
            colour.r = tint.r;
            colour.g = tint.g;
            colour.b = tint.b;
            material->set_color(colour);
        }
    }
};

// Moves a layer against the camera, with the arithmetic in ParallaxLayer, and gives it another
// random picture when the step asks for one.
struct parallax : VelkoEngine::TrellisBehaviour
{
    bool canScroll = false;
    bool lockX = false;
    bool lockY = true;
    float scrollSpeed = -0.5f;
    // Its length sets the range of the pick; the mesh arrays below may be shorter or absent.
    TextureArray* randomTextures = nullptr;
    // The meshes cut to each picture's own skyline, in the pictures' order:
    // the layer's cut-out edge and its body's. A mesh made for all pictures
    // at once must cover every one of their edges, so most of its cut-out
    // pixels fall clear.
    MeshArray* randomSkylines = nullptr;
    MeshArray* randomBodies = nullptr;
    GameObject* target = nullptr;
    float origY = 0.0f;

    // Keeps the present mesh when the array is null, too short or empty at that place: a pick of 3
    // in an array of 3 changes nothing.
    static void SetMesh(VelkoEngine::Component* self, MeshArray* meshes, int32_t pick)
    {
        static Trellis::ScriptSystemType* type = EngineType("MeshFilter");
        VelkoEngine::MeshFilter* filter = EngineComponent<VelkoEngine::MeshFilter>(self, type);
        if (meshes != nullptr && pick < int32_t(meshes->Length()) && Object::op_Implicit(meshes->Data()[pick]) &&
            Object::op_Implicit(filter))
            filter->set_sharedMesh(meshes->Data()[pick]);
    }

    void PickTexture()
    {
        if (randomTextures == nullptr || randomTextures->Length() == 0)
            return;
        // One pick serves the picture, the skyline and the body, so the mesh edges fit the picture
        // shown. Separate picks would cut one picture along another's skyline.
        const int32_t pick = GetScriptRandom().RangeInt(0, int32_t(randomTextures->Length()));
        VelkoEngine::Texture* picture = randomTextures->Data()[pick];
        if (VelkoEngine::Material* material = SkyMaterial(this))
            material->set_mainTexture(picture);
        SetMesh(this, randomSkylines, pick);
        // The layer's opaque body, drawn apart from its cut-out skyline,
        // shows the same picture.
        Transform* transform = get_transform();
        // Reaches direct children only. Those without a material are passed over and keep their
        // mesh as well.
        for (int32_t i = 0; i < transform->childCount(); ++i)
            if (VelkoEngine::Material* material = SkyMaterial(transform->GetChild(i)))
            {
                material->set_mainTexture(picture);
                SetMesh(transform->GetChild(i), randomBodies, pick);
            }
    }

    // Overwrites target and origY, so values given to them earlier do not last. The height is
    // taken here, before Update has moved the layer.
    void Start()
    {
        target = Find("001 - Camera/Gameplay Camera");
        origY = get_transform()->position().y;
        PickTexture();
    }

    void Update()
    {
        ParallaxLayer layer;
        layer.canScroll = canScroll;
        layer.lockX = lockX;
        layer.lockY = lockY;
        layer.scrollSpeed = scrollSpeed;
        layer.origY = origY;
        Transform* transform = get_transform();
        Vector3 position = transform->position();
        const bool hasCamera = Object::op_Implicit(target);
        // The zeros merely fill the arguments when there is no camera; hasCamera tells the step
        // so. A real camera at the origin is thus not mistaken for a missing one.
        const Vector3 camera = hasCamera ? target->get_transform()->position() : Vector3(0.0f, 0.0f, 0.0f);
        const ParallaxLayer::Result moved = layer.Step(position.x, position.y, hasCamera, camera.x, camera.y, VelkoEngine::Time::deltaTime());
        // Only x and y are taken from the step; z, the layer's depth, stays.
        position.x = moved.x;
        position.y = moved.y;
        transform->set_position(position);
        // A step can ask for more than one new picture. With 2, PickTexture runs twice and the
        // second pick is the one that stays.
        for (int32_t i = 0; i < moved.newTextures; ++i)
            PickTexture();
    }
};

// Fades in, waits, fades out and then destroys its object. Update carries the fade, and
// waitForFade joins the two halves by raising fadeOut.
struct lightrayfader : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::AudioClip* lifeSound = nullptr;
    VelkoEngine::Light* rayLight = nullptr;
    bool fadeIn = true;
    bool fadeOut = false;
    float alphaCounter = 0.0f;

    // Light and material follow the same alpha: 0.5 sets an intensity of 2. Either may be missing
    // without stopping the other.
    void Show(float alpha)
    {
        if (Object::op_Implicit(rayLight))
            rayLight->set_intensity(4.0f * alpha);
        if (VelkoEngine::Material* material = SkyMaterial(this))
        {
            const LightRayTint tint = LightRayTintAt(alpha);
            // Sets the named tint property, not the main colour that SetMaterialAlpha writes, and
            // leaves the renderer switch alone.
            material->SetColor(Text("_TintColor"), VelkoEngine::Color(tint.r, tint.g, tint.b, tint.a));
        }
    }

    void Start()
    {
        if (Object::op_Implicit(lifeSound))
        {
            static Trellis::ScriptSystemType* type = EngineType("AudioSource");
            auto* source = EngineComponent<VelkoEngine::AudioSource>(this, type);
            if (Object::op_Implicit(source))
                source->PlayOneShot(lifeSound);
        }
        if (Object::op_Implicit(rayLight))
            rayLight->set_intensity(0.0f);
        // Puts the ray at the bottom of its fade before it is first stepped, whatever tint the
        // scene gave it.
        Show(0.0f);
    }

    void Update()
    {
        // With neither flag set the ray holds its last look and nothing is written.
        if (!fadeIn && !fadeOut)
            return;
        LightRayFade fade;
        fade.fadeIn = fadeIn;
        fade.fadeOut = fadeOut;
        fade.alphaCounter = alphaCounter;
        const LightRayFade::Event event = fade.Step(VelkoEngine::Time::deltaTime());
        fadeIn = fade.fadeIn;
        fadeOut = fade.fadeOut;
        alphaCounter = fade.alphaCounter;
        Show(alphaCounter);
        // The wait belongs to the coroutine, so Update does not count it. At the end of the fade
        // out the whole object goes, this script included.
        if (event == LightRayFade::kWait)
            StartCoroutine(waitForFade());
        else if (event == LightRayFade::kGone)
            Object::Destroy(get_gameObject());
    }

    ScriptEnumerator* waitForFade()
    {
        co_yield VelkoEngine::WaitForSeconds::New(LightRayFade::kWaitSeconds);
        fadeOut = true;
    }
};

struct lightrayspawner : VelkoEngine::TrellisBehaviour
{
    GameObject* lightray = nullptr;

    // The prefab and the position are read after the wait, so a spawner that has moved meanwhile
    // places the ray where it is by then.
    ScriptEnumerator* SpawnAfter(float seconds)
    {
        co_yield VelkoEngine::WaitForSeconds::New(seconds);
        if (Object::op_Implicit(lightray))
            Object::Instantiate(lightray, get_transform()->position(), VelkoEngine::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    }

    // The first ray comes 1.5 seconds after the start; each fakeDeath run brings another after
    // 2.5.
    ScriptEnumerator* Start() { return SpawnAfter(1.5f); }
    ScriptEnumerator* fakeDeath() { return SpawnAfter(2.5f); }
};

// Runs a cycle: fade in, stay timeOnScreen, fade out, stay away timeOffScreen, and again. Update
// does the fading and the two coroutines the waiting, each handing over by raising one flag.
struct objectFader : VelkoEngine::TrellisBehaviour
{
    float timeOnScreen = 4.0f;
    float timeOffScreen = 4.0f;
    // Waited out once, before the first fade in; later rounds use timeOffScreen.
    float startDelay = 0.0f;
    float fadeTime = 2.0f;
    bool canLoop = true;
    bool fadeIn = false;
    bool fadeOut = false;

    ScriptEnumerator* Start()
    {
        // Comes before the wait, so the object is already hidden, its renderer off, while
        // startDelay runs.
        SetMaterialAlpha(this, 0.0f);
        co_yield VelkoEngine::WaitForSeconds::New(startDelay);
        fadeIn = true;
    }

    void Update()
    {
        // Leaves the material alone during the waits, when neither flag is up.
        if (!fadeIn && !fadeOut)
            return;
        ObjectFade fade;
        fade.fadeTime = fadeTime;
        fade.canLoop = canLoop;
        fade.fadeIn = fadeIn;
        fade.fadeOut = fadeOut;
        // The alpha is read from the material, stepped in place and written back. Anything else
        // that sets this material's alpha therefore moves the fade too.
        float alpha = MaterialAlpha(this);
        const ObjectFade::Event event = fade.Step(alpha, VelkoEngine::Time::deltaTime());
        fadeIn = fade.fadeIn;
        fadeOut = fade.fadeOut;
        SetMaterialAlpha(this, alpha);
        // Each event leads to one follow-up: shown starts the wait before the fade out, hidden the
        // wait before the next fade in, and gone ends the object.
        if (event == ObjectFade::kShown)
            StartCoroutine(doFadeOut());
        else if (event == ObjectFade::kHidden)
            StartCoroutine(doFadeIn());
        else if (event == ObjectFade::kGone)
            Object::Destroy(get_gameObject());
    }

    ScriptEnumerator* doFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(timeOnScreen);
        fadeOut = true;
    }

    ScriptEnumerator* doFadeIn()
    {
        co_yield VelkoEngine::WaitForSeconds::New(timeOffScreen);
        fadeIn = true;
    }
};

// Turn has no entry here: by name the sun is turned through doDay and doNight.
const GameScript<sun> s_Sun("sun", [](auto& c) {
    c.Field("invert", &sun::invert);
    c.Field("changeSize", &sun::changeSize);
    c.Field("speed", &sun::speed);
    c.Field("maxHeight", &sun::maxHeight);
    c.Field("doingDay", &sun::doingDay);
    c.Field("doingNight", &sun::doingNight);
    c.Field("goTime", &sun::goTime);
    c.Field("posCounter", &sun::posCounter);
    c.Field("saveNum", &sun::saveNum);
    c.template Method<&sun::doDay>("doDay");
    c.template Method<&sun::doNight>("doNight");
});

const GameScript<nightShade> s_NightShade("nightShade", [](auto& c) {
    c.Field("darkest", &nightShade::darkest);
    c.Field("tinted", &nightShade::tinted);
});
const GameScript<stars> s_Stars("stars", [](auto& c) {
    c.Field("speed", &stars::speed);
    c.Field("doingDay", &stars::doingDay);
    c.Field("doingNight", &stars::doingNight);
    c.template Method<&stars::doDay>("doDay");
    c.template Method<&stars::doNight>("doNight");
});

const GameScript<parallax> s_Parallax("parallax", [](auto& c) {
    c.Field("canScroll", &parallax::canScroll);
    c.Field("lockX", &parallax::lockX);
    c.Field("lockY", &parallax::lockY);
    c.Field("scrollSpeed", &parallax::scrollSpeed);
    // The three arrays are matched by index, so a picture added or moved in one needs the same
    // change in the other two.
    c.Field("randomTextures", &parallax::randomTextures);
    c.Field("randomSkylines", &parallax::randomSkylines);
    c.Field("randomBodies", &parallax::randomBodies);
    c.Field("target", &parallax::target);
    c.Field("origY", &parallax::origY);
});

const GameScript<lightrayfader> s_LightRayFader("lightrayfader", [](auto& c) {
    c.Field("lifeSound", &lightrayfader::lifeSound);
    c.Field("rayLight", &lightrayfader::rayLight);
    c.Field("fadeIn", &lightrayfader::fadeIn);
    c.Field("fadeOut", &lightrayfader::fadeOut);
    c.Field("alphaCounter", &lightrayfader::alphaCounter);
    c.template Method<&lightrayfader::waitForFade>("waitForFade");
});

// Only fakeDeath is listed as a method; SpawnAfter, which needs a number of seconds, is reached
// through it and Start.
const GameScript<lightrayspawner> s_LightRaySpawner("lightrayspawner", [](auto& c) {
    c.Field("lightray", &lightrayspawner::lightray);
    c.template Method<&lightrayspawner::fakeDeath>("fakeDeath");
});

const GameScript<objectFader> s_ObjectFader("objectFader", [](auto& c) {
    c.Field("timeOnScreen", &objectFader::timeOnScreen);
    c.Field("timeOffScreen", &objectFader::timeOffScreen);
    c.Field("startDelay", &objectFader::startDelay);
    c.Field("fadeTime", &objectFader::fadeTime);
    c.Field("canLoop", &objectFader::canLoop);
    c.Field("fadeIn", &objectFader::fadeIn);
    c.Field("fadeOut", &objectFader::fadeOut);
    c.template Method<&objectFader::doFadeOut>("doFadeOut");
    c.template Method<&objectFader::doFadeIn>("doFadeIn");
});
} // namespace SkyScripts
