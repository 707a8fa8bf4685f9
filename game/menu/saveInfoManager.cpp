// One save-slot panel: its texts from the slot's keys.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/SlotSummary.h"
#include "game/menu/TitleMenu.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"

namespace saveInfoManagerFile {
using namespace MenuElements;

// Fills and shows one save slot's panel. Start takes the slot number from the object's name and
// hides everything; turnOnSlot then rereads the slot and shows the panel, and turnOffSlot hides it
// again. updateInfo only writes texts and the image, so it can refresh a panel without changing
// what is visible.
struct saveInfoManager : VelkoEngine::TrellisBehaviour
{
    GUIText* saveNum = nullptr;
    GUIText* growthText = nullptr;
    GUIText* progressText = nullptr;
    GUIText* dayText = nullptr;
    GUIText* gameTypeText = nullptr;
    GUITexture* deerImage = nullptr;
    TextureArray* deerTextures = nullptr;
    GUIText* continueInfo = nullptr;
    GUIText* newInfo1 = nullptr;
    GUIText* newInfo2 = nullptr;
    GUIText* warningInfo = nullptr;
    int32_t saveType = 0;

    void Start()
    {
        // The object's name decides the slot and overwrites any value set on the field, so
        // renaming the panel can point it at other data.
        saveType = SlotOfPanel(NameOf(gameObject()));
        turnOffSlot();
    }

    // Switches the parts common to both modes; the hints for continuing and starting anew are
    // handled by the callers.
    void ShowTexts(bool shown)
    {
        Show(OwnTexture(this), shown);
        GUIText* const texts[] = {saveNum, growthText, progressText, dayText, gameTypeText};
        for (GUIText* text : texts)
            Show(text, shown);
        Show(deerImage, shown);
    }

    void turnOnSlot(int32_t mode)
    {
        // The contents are refreshed before anything is shown, so the panel does not appear with
        // an earlier state of the slot.
        updateInfo();
        ShowTexts(true);
        // continueInfo stands for the whole group: without it the other three hints are left alone
        // as well.
        if (Alive(continueInfo))
        {
            // Mode 1 shows the two new-game texts and the warning, mode 0 the continue text. Any
            // other mode, such as 2, hides all four.
            Show(newInfo1, mode == 1);
            Show(newInfo2, mode == 1);
            Show(warningInfo, mode == 1);
            Show(continueInfo, mode == 0);
        }
    }

    void turnOffSlot()
    {
        ShowTexts(false);
        GUIText* const info[] = {continueInfo, newInfo1, newInfo2, warningInfo};
        for (GUIText* text : info)
            Show(text, false);
    }

    void updateInfo()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        // Read anew on each call from the preferences and the data path, so a slot changed or
        // deleted since the last call shows correctly.
        const SlotWorld world = ReadSlotWorld(ToText(VelkoEngine::Application::persistentDataPath()), saveType);
        const SlotSummary summary =
            DescribeSaveSlot(preferences, saveType, NameOf(gameObject()), DescribeSlotCondition(preferences, saveType, world));
        SetText(saveNum, summary.name);
        // Growth is optional; without a value the text keeps what it held before.
        if (summary.growth)
            SetText(growthText, *summary.growth);
        // An empty slot clears the day, the game type and the picture, because the same panel may
        // have shown a used slot earlier. It returns before the lines for a used slot.
        if (summary.empty)
        {
            SetText(progressText, summary.progress);
            SetText(dayText, "");
            SetText(gameTypeText, "");
            if (Alive(deerImage))
                deerImage->set_texture(nullptr);
            return;
        }
        // The life stage is the index into deerTextures, so the order of that array matters; stage
        // 1 takes the entry at 1. Without a stage the current picture stays.
        if (summary.lifeStage && Alive(deerImage))
            deerImage->set_texture(TextureAt(deerTextures, *summary.lifeStage));
        SetText(progressText, summary.progress);
        SetText(dayText, summary.days);
        if (summary.mode)
            SetText(gameTypeText, *summary.mode);
    }
};

const GameScript<saveInfoManager> s_SaveInfoManager("saveInfoManager", [](auto& c) {
    c.Field("saveNum", &saveInfoManager::saveNum);
    c.Field("growthText", &saveInfoManager::growthText);
    c.Field("progressText", &saveInfoManager::progressText);
    c.Field("dayText", &saveInfoManager::dayText);
    c.Field("gameTypeText", &saveInfoManager::gameTypeText);
    c.Field("deerImage", &saveInfoManager::deerImage);
    c.Field("deerTextures", &saveInfoManager::deerTextures);
    c.Field("continueInfo", &saveInfoManager::continueInfo);
    c.Field("newInfo1", &saveInfoManager::newInfo1);
    c.Field("newInfo2", &saveInfoManager::newInfo2);
    c.Field("warningInfo", &saveInfoManager::warningInfo);
    c.Field("saveType", &saveInfoManager::saveType);
    c.template Method<&saveInfoManager::turnOnSlot>("turnOnSlot");
    c.template Method<&saveInfoManager::turnOffSlot>("turnOffSlot");
    c.template Method<&saveInfoManager::updateInfo>("updateInfo");
});
} // namespace saveInfoManagerFile
