#pragma once

#include <cstdint>
#include <string>

// The layers behind the play: the course of the sun and the moon, the stars'
// opacity, background layers that wrap around the camera, light rays and
// sprites that fade on a timer. The rules are here; the components that
// carry them move the transforms and colours.

// The sun's (or, inverted, the moon's) course: it rises to `maxHeight` and
// sinks to -20, easing from where it is.
struct SkyBodyCourse
{
    bool invert = false;
    bool changeSize = true;
    float speed = 12000.0f;
    float maxHeight = 20.0f;
    bool doingDay = false;
    bool doingNight = false;
    float goTime = 0.0f;
    float posCounter = 0.0f;

    static constexpr float kSetHeight = -20.0f;

    // The body's local height after `deltaTime`; it stays while paused.
    float Move(float height, float deltaTime, float timeScale);
    // The scale of a body at `height` (the same in x and y): it grows as it
    // sinks.
    static float SizeAt(float height) { return height * -0.125f + 20.0f; }
    // True once a second: the course is due to be stored.
    bool StoreDue(float deltaTime);

    // The motions the day's messages start at once.
    void StartRising();
    void StartSetting();
    // Whether "doDay" ("doNight" when `night`) starts this body's motion
    // only after the 10 s delay: the sun rises late, the moon likewise.
    bool DelaysFor(bool night) const { return night == invert; }
    // The motion a day message starts on this body, at once or after its
    // delay.
    void Apply(bool night);

    // The four slot keys of the course ("sunPos", "sunGoTime", "sunDay",
    // "sunNight", or the "moon" ones), without the slot number.
    std::string PositionKey() const;
    std::string GoTimeKey() const;
    std::string DayKey() const;
    std::string NightKey() const;
};

// A stored flag: "True" sets it, "False" clears it, anything else keeps it.
void ReadStoredFlag(const std::string& text, bool& flag);
inline const char* StoredFlagText(bool flag)
{
    return flag ? "True" : "False";
}

// The stars' opacity: they fade out by day and in by night, to half.
struct StarsFade
{
    float speed = 32.0f;
    bool doingDay = false;
    bool doingNight = false;

    float Step(float alpha, float deltaTime) const;
};

// A background layer that follows the camera up and down and leapfrogs it
// sideways in copies 800 apart.
struct ParallaxLayer
{
    bool canScroll = false;
    bool lockX = false;
    bool lockY = true;
    float scrollSpeed = -0.5f;
    float origY = 0.0f;

    struct Result
    {
        float x = 0.0f;
        float y = 0.0f;
        // Times a new texture is due (each wrap picks one).
        int32_t newTextures = 0;
    };
    // The layer's position after `deltaTime`; without a camera it keeps its
    // height and wraps around 0.
    Result Step(float x, float y, bool hasCamera, float cameraX, float cameraY, float deltaTime) const;

    static constexpr float kWrap = 800.0f;
};

// A light ray's opacity: up to half in 3 s, a wait, then down in 3 s.
struct LightRayFade
{
    bool fadeIn = true;
    bool fadeOut = false;
    float alphaCounter = 0.0f;

    enum Event
    {
        kNone,
        // Faded in: the wait before fading out starts.
        kWait,
        // Faded out: the ray goes.
        kGone,
    };
    Event Step(float deltaTime);
    float LightIntensity() const { return 4.0f * alphaCounter; }

    static constexpr float kWaitSeconds = 4.0f;
};

// The tint a light ray's material shows at opacity `alpha`.
struct LightRayTint
{
    float r = 0.016f;
    float g = 0.016f;
    float b = 0.008f;
    float a = 0.0f;
};
inline LightRayTint LightRayTintAt(float alpha)
{
    LightRayTint tint;
    tint.a = alpha;
    return tint;
}

// A sprite that fades in, stays, fades out and stays hidden, in a loop or
// once.
struct ObjectFade
{
    float fadeTime = 2.0f;
    bool canLoop = true;
    bool fadeIn = false;
    bool fadeOut = false;

    enum Event
    {
        kNone,
        // Shown: the wait on screen starts.
        kShown,
        // Hidden: the wait off screen starts.
        kHidden,
        // Hidden for good: the object goes.
        kGone,
    };
    // The sprite's alpha after `deltaTime`, with what happened.
    Event Step(float& alpha, float deltaTime);
};

// The land's shade at night, over everything the camera sees in front of
// the sky: it stands for the day's light, which the land's pictures do not
// take, so it follows that light's intensity over the day (`dayFraction`:
// 0 at midnight, 0.5 at noon): none at noon, `darkest` once the light is
// out (from about 21:49 to midnight), in between in proportion.
float NightShadeAlpha(float dayFraction, float darkest);

// What a layer drawn over the sky (a cloud) looks like under a shade of
// `alpha`: white mixed towards the shade's colour as the land is, so the
// clouds darken with the land instead of shining white at night.
struct NightColour
{
    float r, g, b;
};
NightColour NightTint(NightColour shade, float alpha);
