// The notice that saving failed, on the object kept across scenes: it
// watches the preferences' writes (the world's are told by the scripts
// that write it) and shows the notice's words for some seconds of real time,
// over whatever scene is on, paused or not.
#include "Platform/Shell/UserDefaults.h"
#include "game/GameScripts.h"
#include "game/world/saves/SaveNotice.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace saveNoticeFile {
using namespace WorldScripts;
using VelkoEngine::Rect;

constexpr float kSaveNoticeSeconds = 8.0f;

struct saveNotice : VelkoEngine::TrellisBehaviour
{
    uint32_t seenWrites = 0;
    float shownUntil = -1.0f;
    std::string text;

    void Start()
    {
        if (const UserDefaults* store = GetInstalledUserDefaults())
            seenWrites = store->GetLastWriteOutcome().writes;
    }

    void Update()
    {
        if (const UserDefaults* store = GetInstalledUserDefaults())
        {
            const UserDefaults::WriteOutcome outcome = store->GetLastWriteOutcome();
            if (outcome.writes != seenWrites)
            {
                seenWrites = outcome.writes;
                GetSaveNotice().Saved(SaveNotice::kPreferences, outcome.error);
            }
        }
        std::string told;
        if (GetSaveNotice().TakeNotice(told))
        {
            text = told;
            shownUntil = VelkoEngine::Time::realtimeSinceStartup() + kSaveNoticeSeconds;
            Print("saveNotice: " + text);
        }
    }

    void OnGUI()
    {
        if (VelkoEngine::Time::realtimeSinceStartup() >= shownUntil)
            return;
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        // Low in the middle, clear of the HUD's bars and of the menus.
        VelkoEngine::GUI::Box(Rect(width * 0.15f, height * 0.78f, width * 0.7f, 44.0f), Text(text));
    }
};

const GameScript<saveNotice> s_SaveNotice("saveNotice", [](auto&) {});
} // namespace saveNoticeFile
