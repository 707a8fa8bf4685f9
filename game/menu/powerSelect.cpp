// A power slot on the antlers: shows its power's description, picks it up.
#include "game/GameScripts.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "scripting-api/Input/Input.h"

namespace powerSelectFile {
using namespace MenuScripts;

// Reports what the pointer does on one slot to the objects above it, which do the actual work.
// Entering, leaving and pressing send the slot's id, while a release over the slot sends the
// object's name. The script itself keeps nothing but over.
struct powerSelect : VelkoEngine::TrellisBehaviour
{
    int32_t id = 0;
    bool over = false;

    void TellPower(const char* message)
    {
        SendMessageUpwards(Text(message), Boxed(id), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
    void OnMouseEnter()
    {
        // Set before the message goes out, so a receiver that reads over sees the new state.
        over = true;
        TellPower("checkPowerInfo");
    }
    void OnMouseExit()
    {
        over = false;
        TellPower("checkPowerInfo");
    }
    void OnMouseDown() { TellPower("checkPowerInfo"); }
    void Update()
    {
        if (!over)
            return;
        if (Input::GetMouseButtonDown(0))
        {
            // The power is taken first, so the info request that follows meets the state after the
            // pick-up.
            TellPower("takePower");
            TellPower("checkPowerInfo");
        }
        if (Input::GetMouseButtonUp(0))
            SendMessageUpwards(Text("removePower"), Text(NameOf(gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<powerSelect> s_PowerSelect("powerSelect", [](auto& c) {
    c.Field("id", &powerSelect::id);
    c.Field("over", &powerSelect::over);
});
} // namespace powerSelectFile
