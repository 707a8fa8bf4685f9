// The options panel's volume knob, dragged by the pointer along its
// track.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Input/Input.h"

namespace volumeMouseFile {
using namespace MenuScripts;

// A drag has to begin over the knob but then goes on until the button is released, even when the
// pointer leaves it. Update moves the knob and does not set the volume itself.
struct volumeMouse : VelkoEngine::TrellisBehaviour
{
    bool over = false;
    bool draggingVolume = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (Input::GetMouseButtonDown(0) && over)
            draggingVolume = true;
        if (Input::GetMouseButtonUp(0))
            draggingVolume = false;
        if (!draggingVolume)
            return;
        const float width = float(VelkoEngine::Screen::width());
        // Keeps the division below from a zero width.
        if (width <= 0.0f)
            return;
        Transform* transform = this->transform();
        Vector3 at = transform->position();
        // The track runs from 0.3875 to 0.6125 of the screen's width: at a width of 1000, a
        // pointer at 500 gives 0.5 and one at 100 stops at 0.3875.
        at.x = std::clamp(Input::mousePosition().x / width, 0.3875f, 0.6125f);
        transform->set_position(at);
    }
};

const GameScript<volumeMouse> s_VolumeMouse("volumeMouse", [](auto& c) {
    c.Field("over", &volumeMouse::over);
    c.Field("draggingVolume", &volumeMouse::draggingVolume);
});
} // namespace volumeMouseFile
