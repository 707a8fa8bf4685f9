// The title of the song that starts, shown for `secondsForTitle` in a box
// at the bottom middle of the screen.
#include "game/GameScripts.h"
#include "game/jukebox/Jukebox.h"
#include "scripting-api/gui/GUI.h"

namespace JukeboxScripts
{
// The jukebox on the same object calls in through the function set in Start; SongTitle stores the
// text and starts a timer, and OnGUI draws it until TurnOffTitle runs.
struct SongDisplay : VelkoEngine::TrellisBehaviour
{
    Ref<Jukebox> box = nullptr;
    bool showTitle = false;
    Trellis::ScriptString* songTitle = nullptr;
    float secondsForTitle = 2.0f;
    VelkoEngine::GUISkin* skin = nullptr;

    void Start()
    {
        static Trellis::ScriptSystemType* type = nullptr;
        if (type == nullptr)
            type = Trellis::GetSystemType(Trellis::ClassOf<Jukebox>());
        box = static_cast<Jukebox*>(GetComponent(type));
        if (!box)
        {
            PrintError("SongDisplay: no Jukebox on " + NameOf(gameObject()));
            return;
        }
        // The callback is a plain function pointer, so the lambda cannot capture; the display
        // travels beside it as the target. The cast holds because that target is this same object.
        // If a song is already playing, SongTitle runs during this call.
        box->set_SongChange([](VelkoEngine::TrellisBehaviour* display, const std::string& title) {
            static_cast<SongDisplay*>(display)->SongTitle(Text(title));
        }, this);
    }

    void SongTitle(Trellis::ScriptString* title)
    {
        // Drops the timer of an earlier title. With titles at 0 s and 1.5 s, the first timer would
        // otherwise hide the second after only 0.5 s.
        CancelAllInvokes();
        showTitle = true;
        songTitle = title;
        Invoke(Text("TurnOffTitle"), secondsForTitle);
    }

    void TurnOffTitle() { showTitle = false; }

    void OnGUI()
    {
        VelkoEngine::GUI::set_skin(skin);
        if (!showTitle)
            return;
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        // At 1920 by 1080 the box starts at (860, 1020) and ends on the bottom edge.
        VelkoEngine::GUI::Box(VelkoEngine::Rect(width * 0.5f - 100.0f, height - 60.0f, 200.0f, 60.0f), songTitle);
    }
};

const GameScript<SongDisplay> s_SongDisplay("SongDisplay", [](auto& c) {
    c.Field("showTitle", &SongDisplay::showTitle);
    c.Field("songTitle", &SongDisplay::songTitle);
    c.Field("secondsForTitle", &SongDisplay::secondsForTitle);
    c.Field("skin", &SongDisplay::skin);
    c.template Method<&SongDisplay::SongTitle>("SongTitle");
    c.template Method<&SongDisplay::TurnOffTitle>("TurnOffTitle");
});
} // namespace JukeboxScripts
