// The prophecy's verse that scrolls upwards.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace prophecyTextFile {
using namespace MenuScripts;

// Puts the whole prophecy into the object's text once and then moves the object upwards a little
// each frame. The adjacent literals join into a single string, in which one line break continues a
// verse and two leave an empty line between verses. There is no end position: the text keeps
// rising for as long as the script is updated.
const char* const kProphecy = "Under clouded stars, a tragic event will take place.\n\n"
                              "A fawn will wake alone beneath the orchard trees.\n\n"
                              "It will walk the cliffs where the wind forgets its name,\n"
                              "and drink from the swamp where the old roots sleep.\n\n"
                              "It will cross the dark of the caves.\n\n"
                              "It will cross the silence of the snow.\n\n"
                              "It will cross the burning sand.\n\n"
                              "In the jungle it will hear the drums of the trees.\n\n"
                              "Hunters will follow its tracks,\n"
                              "and wolves will sing of its going.\n\n"
                              "It will eat, and grow, and tire.\n\n"
                              "It will meet the elders of its kind.\n\n"
                              "The river will carry its reflection,\n"
                              "and the mountains will keep its echo.\n\n"
                              "Light will gather in its antlers,\n"
                              "or darkness in its eyes.\n\n"
                              "What it spares will remember it.\n\n"
                              "What it takes will follow it.\n\n"
                              "When it falls, a fawn will rise where it fell,\n"
                              "or its spirit will wear another skin.\n\n"
                              "The stars will part when the last altar burns.\n\n"
                              "And the forest will know its name.\n\n";

struct prophecyText : VelkoEngine::TrellisBehaviour
{
    void Start() { SetText(OwnText(this), kProphecy); }

    void Update()
    {
        // The this-> is required, because the local variable hides the method of the same name
        // from its own initialiser onwards.
        Transform* transform = this->transform();
        Vector3 position = transform->position();
        // Scaling by the frame time keeps the speed independent of the frame rate: one unit takes
        // 14 seconds, about 0.071 units a second. A frame of 0.028 seconds adds 0.002.
        position.y += VelkoEngine::Time::deltaTime() / 14.0f;
        transform->set_position(position);
    }
};

const GameScript<prophecyText> s_ProphecyText("prophecyText");
} // namespace prophecyTextFile
