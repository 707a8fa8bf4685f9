// An edge arrow: sways a little and shows on its side's message.
#include <cmath>

#include "game/GameScripts.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace multiplayerArrowFile
{
using namespace WorldScripts;

// Sways its object along x on a sine wave and switches its GUITexture when told to. The four turn
// methods share Show, which acts only if the flag for that side is set, so the same message can go
// to both arrows and just the right one answers. The messages are those locatePlayer broadcasts.
struct multiplayerArrow : VelkoEngine::TrellisBehaviour
{
    // With neither flag set the arrow ignores all four messages; with both set it answers for
    // either side.
    bool leftArrow = false;
    bool rightArrow = false;
    float origPos = 0.0f;
    // The sine takes speed times seconds in radians, so 8 gives one full sway in about 0.79
    // seconds.
    float speed = 8.0f;
    // This divides the sine, so a larger value means a smaller sway: 120 gives about 0.0083 either
    // way. It must not be zero.
    float distance = 120.0f;

    void Start() { origPos = transform()->position().x; }

    void Update()
    {
        Transform* own = transform();
        const Vector3 at = own->localPosition();
        // The offset is added to the stored start, not to the current x, so the sway cannot build
        // up into a drift.
        own->set_localPosition(Vector3(origPos + std::sin(speed * VelkoEngine::Time::time()) / distance, at.y, at.z));
    }

    void turnLeftOn() { Show(leftArrow, true); }
    void turnLeftOff() { Show(leftArrow, false); }
    void turnRightOn() { Show(rightArrow, true); }
    void turnRightOff() { Show(rightArrow, false); }

private:
    void Show(bool mine, bool shown)
    {
        Ref texture = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture");
        if (mine && texture)
            texture->set_enabled(shown);
    }
};

const GameScript<multiplayerArrow> s_MultiplayerArrow("multiplayerArrow",
                                                      [](auto& c)
                                                      {
                                                          c.Field("leftArrow", &multiplayerArrow::leftArrow);
                                                          c.Field("rightArrow", &multiplayerArrow::rightArrow);
                                                          c.Field("origPos", &multiplayerArrow::origPos);
                                                          c.Field("speed", &multiplayerArrow::speed);
                                                          c.Field("distance", &multiplayerArrow::distance);
                                                          c.template Method<&multiplayerArrow::turnLeftOn>("turnLeftOn");
                                                          c.template Method<&multiplayerArrow::turnLeftOff>("turnLeftOff");
                                                          c.template Method<&multiplayerArrow::turnRightOn>("turnRightOn");
                                                          c.template Method<&multiplayerArrow::turnRightOff>("turnRightOff");
                                                      });
} // namespace multiplayerArrowFile
