// The credits' text.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace creditsTextFile {
using namespace MenuScripts;

// The pieces join into one string of ten lines. Each piece but the last ends in a line break, and
// a new line needs its own, or it runs into the next.
const char* const kCredits = "Velko\n"
                             "Design and story: the Velko team\n"
                             "Programming: the Velko team\n"
                             "Engine: Velko\n"
                             "Art: generated from recipes\n"
                             "Music: synthesized from recipes\n"
                             "Sounds: synthesized from recipes\n"
                             "Font: Liberation Sans\n"
                             "Testing: the headless player\n"
                             "Thank you for playing";

struct creditsText : VelkoEngine::TrellisBehaviour
{
    // Written once at the start, replacing whatever text the element was given in the scene.
    void Start() { SetText(OwnText(this), kCredits); }
    void Update() {}
};

const GameScript<creditsText> s_CreditsText("creditsText");
} // namespace creditsTextFile
