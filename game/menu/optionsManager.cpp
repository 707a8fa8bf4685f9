// The title's options panel: eight rows a controller, the keys or the
// pointer move through; check boxes for three image effects, the control
// scheme and the tutorials, a volume slider and the way back. Every choice
// is a global key written at once.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Options.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Input/Input.h"

namespace optionsManagerFile {
using namespace MenuElements;

// Runs the options panel: Update turns stick, keys and buttons into a focused row, and a confirmed
// row goes through ConfirmOptionRow, back into the fields and out to the check box pictures.
// Volume takes another path: the knob's x position is the value, and KeepVolume clamps it, saves
// it and broadcasts it when it changes. Start loads the values and hides the panel; turnOnOptions
// and backToMenu, called by message, open and close it. The camera object hears of changes through
// updateEffects and updateVolume.
const Color kLabelNormal(1.0f, 1.0f, 1.0f, 1.0f);
const Color kLabelFocused(0.0f, 0.5f, 1.0f, 1.0f);
const Color kBoxFocused(0.0f, 0.25f, 1.0f, 0.5f);
const Color kKnobNormal(0.25f, 0.25f, 0.25f, 0.5f);
const Color kKnobFocused(0.0f, 0.125f, 0.25f, 0.5f);

void TintText(GUIText* element, const Color& color)
{
    if (Alive(element))
        element->set_color(color);
}

struct optionsManager : VelkoEngine::TrellisBehaviour
{
    GUIText* optionsTitle = nullptr;
    GUIText* sunshaft = nullptr;
    GUITexture* sunshaftBox = nullptr;
    GUIText* bloom = nullptr;
    GUITexture* bloomBox = nullptr;
    GUIText* vignette = nullptr;
    GUITexture* vignetteBox = nullptr;
    GUIText* swipe = nullptr;
    GUITexture* swipeBox = nullptr;
    GUIText* button = nullptr;
    GUITexture* buttonBox = nullptr;
    GUIText* tutorial = nullptr;
    GUITexture* tutorialBox = nullptr;
    GUIText* volumeText = nullptr;
    GUITexture* volumeBg = nullptr;
    GUITexture* volumeSlider = nullptr;
    GUITexture* back = nullptr;
    GameObject* cam = nullptr;
    GUIText* version = nullptr;
    VelkoEngine::Texture* checkOff = nullptr;
    VelkoEngine::Texture* checkOn = nullptr;
    // Told turnOnMenu once the panel has closed.
    GameObject* menu = nullptr;
    int32_t bloomSet = 0;
    int32_t vignetteSet = 0;
    int32_t sunshaftSet = 0;
    int32_t swipeSet = 0;
    int32_t buttonSet = 0;
    int32_t tutorialSet = 0;
    float volumeSet = 0.0f;
    // The focused row, counted from 1: six check boxes, then the volume, then the way back.
    int32_t controllerPos = 1;
    // These four carry the stick's latches between frames; Update copies them into an AxisLatches
    // and back.
    bool canMoveDown = true;
    bool canMoveUp = true;
    bool canMoveLeft = true;
    bool canMoveRight = true;
    bool usingOptions = false;
    // The knob's place when last loaded or saved. KeepVolume writes the key only when the knob has
    // left it.
    float lastVolumePos = 0.0f;
    float volumePos = 0.0f;
    bool canShadow = true;
    bool confirmPressed = false;

    OptionValues Values() const { return {sunshaftSet, bloomSet, vignetteSet, swipeSet, buttonSet, tutorialSet, volumeSet}; }

    // Copies the six switches but not the volume, which Start sets apart and which afterwards is
    // read from the knob.
    void Take(const OptionValues& values)
    {
        sunshaftSet = values.sunshaftSet;
        bloomSet = values.bloomSet;
        vignetteSet = values.vignetteSet;
        swipeSet = values.swipeSet;
        buttonSet = values.buttonSet;
        tutorialSet = values.tutorialSet;
    }

    // Rows count from 1, so row 1 is boxes[0], the sunshaft, and row 6 the tutorial. The order
    // must agree with the row numbers CheckboxTicked and ConfirmOptionRow are given, and with
    // Label.
    GUITexture* Box(int32_t row)
    {
        GUITexture* const boxes[] = {sunshaftBox, bloomBox, vignetteBox, swipeBox, buttonBox, tutorialBox};
        return row >= 1 && row <= 6 ? boxes[row - 1] : nullptr;
    }

    GUIText* Label(int32_t row)
    {
        GUIText* const labels[] = {sunshaft, bloom, vignette, swipe, button, tutorial, volumeText};
        return row >= 1 && row <= 7 ? labels[row - 1] : nullptr;
    }

    // A missing row label, check box or the knob stops the step that needs
    // it with a null-reference error.
    GUIText* NeededLabel(int32_t row) { return Needed(Label(row)); }
    GUITexture* NeededBox(int32_t row) { return Needed(Box(row)); }

    // Draws from the fields, so new values have to pass through Take first.
    void ShowBox(int32_t row) { NeededBox(row)->set_texture(CheckboxTicked(row, Values()) ? checkOn : checkOff); }

    float KnobX() { return Needed(volumeSlider)->transform()->localPosition().x; }

    void SetKnobX(float x)
    {
        Transform* transform = Needed(volumeSlider)->transform();
        // The whole position is read and written back with only x changed, which keeps the knob's
        // height and depth.
        Vector3 at = transform->localPosition();
        at.x = x;
        transform->set_localPosition(at);
    }

    void Start()
    {
        const bool everPlayed = PlayerPrefs::GetInt(Text("firstTimeLoaded")) != 0;
        const OptionValues values = StartOptions(GetScriptPreferences());
        if (!everPlayed)
            canShadow = false;
        Take(values);
        volumeSet = values.volumeSet;
        SetKnobX(volumeSet);
        // Read back from the knob, as KeepVolume does, so a loaded volume that lies on the track
        // is not taken for a change and saved again.
        lastVolumePos = KnobX();
        initialOptionsUpdate();
        turnOffOptions();
        // The camera's settings may have started before these keys were
        // written: the effects follow them from the first frame.
        Broadcast(cam, "updateEffects");
    }

    void initialOptionsUpdate()
    {
        for (int32_t row = 1; row <= 6; ++row)
            ShowBox(row);
    }

    void ShowPanel(bool shown)
    {
        Show(OwnTexture(this), shown);
        Show(optionsTitle, shown);
        for (int32_t row = 1; row <= 7; ++row)
            Show(NeededLabel(row), shown);
        for (int32_t row = 1; row <= 6; ++row)
            Show(NeededBox(row), shown);
        Show(volumeBg, shown);
        Show(Needed(volumeSlider), shown);
        Show(version, shown);
        ShowWithLabel(back, shown);
    }

    void turnOnOptions()
    {
        confirmPressed = false;
        usingOptions = true;
        // Focus and usingOptions are set before updatePos, which reads both to light up the first
        // row.
        controllerPos = 1;
        updatePos();
        ShowPanel(true);
    }

    void turnOffOptions()
    {
        usingOptions = false;
        controllerPos = 1;
        // The tints are left as they were; the next turnOnOptions repaints them.
        ShowPanel(false);
    }

    void updatePos()
    {
        // Every row is reset before one is lit, so no record of the row focused before is needed.
        for (int32_t row = 1; row <= 7; ++row)
            TintText(NeededLabel(row), kLabelNormal);
        for (int32_t row = 1; row <= 6; ++row)
            Tint(NeededBox(row), kBoxNormal);
        Tint(volumeBg, kBoxNormal);
        Tint(Needed(volumeSlider), kKnobNormal);
        Tint(back, kBoxNormal);
        // The back row has neither label nor box, the volume row no box.
        if (usingOptions && controllerPos >= 1 && controllerPos <= 7)
            TintText(NeededLabel(controllerPos), kLabelFocused);
        if (usingOptions && controllerPos >= 1 && controllerPos <= 6)
            Tint(NeededBox(controllerPos), kBoxFocused);
        if (usingOptions && controllerPos == kVolumeRow)
        {
            Tint(volumeBg, kBoxFocused);
            Tint(Needed(volumeSlider), kKnobFocused);
        }
        if (usingOptions && controllerPos == kBackRow)
            Tint(back, kBoxFocused);
    }

    void Move(int32_t by)
    {
        // The test looks at the row being left, not the one reached, so by should be 1 or -1.
        // There is no wrapping: of eight rows, 7 moves down to 8, 8 stays at 8, and 1 stays at 1
        // going up.
        if ((by > 0 && controllerPos <= kOptionRows - 1) || (by < 0 && controllerPos > 1))
            controllerPos += by;
        updatePos();
    }

    void Update()
    {
        if (!usingOptions)
        {
            // Runs with the panel closed too, so a knob moved by other means is still clamped and
            // saved.
            KeepVolume();
            return;
        }
        AxisLatches latches{canMoveDown, canMoveUp, canMoveLeft, canMoveRight};
        const int32_t vertical = latches.Vertical(Input::GetAxis("p1vertical"));
        if (vertical != 0)
            Move(vertical);
        if (Input::GetButtonDown("key1down"))
            Move(1);
        if (Input::GetButtonDown("key1jump"))
            Move(-1);
        // The press that opened the panel is not a choice: its release is
        // heard only after a press while the panel is open.
        if (Input::GetButtonDown("p1jump") || Input::GetButtonDown("key1skill"))
            confirmPressed = true;
        if ((Input::GetButtonUp("p1jump") || Input::GetButtonUp("key1skill")) && confirmPressed)
        {
            confirmPressed = false;
            updateCheckbox(controllerPos);
            if (controllerPos == kBackRow)
                StartCoroutine(backToMenu());
        }
        // Read on every row, not just the volume row, so the sideways latches follow the stick
        // wherever the focus is.
        const int32_t horizontal = latches.Horizontal(Input::GetAxis("p1horizontal"));
        if (controllerPos == kVolumeRow)
        {
            // Key and stick are joined by "or": both in one frame make a single step. The step may
            // overshoot the track, which KeepVolume corrects at the end of the frame.
            if (Input::GetButtonDown("key1left") || horizontal < 0)
                SetKnobX(KnobX() - kVolumeStep);
            if (Input::GetButtonDown("key1right") || horizontal > 0)
                SetKnobX(KnobX() + kVolumeStep);
        }
        // Written back after both axes have been read, since one latches object serves the two;
        // without this its state would be lost with the frame.
        canMoveDown = latches.canMoveDown;
        canMoveUp = latches.canMoveUp;
        canMoveLeft = latches.canMoveLeft;
        canMoveRight = latches.canMoveRight;
        KeepVolume();
    }

    // The knob stays on its track; a new place is saved and heard at once.
    void KeepVolume()
    {
        // Clamping comes before the comparison. A step past the end of the track is put back to
        // the end, equals lastVolumePos and so causes neither a save nor a broadcast.
        SetKnobX(ClampVolume(KnobX()));
        volumePos = KnobX();
        if (volumePos == lastVolumePos)
            return;
        PlayerPrefs::SetFloat(Text("volumeSet"), volumePos);
        lastVolumePos = volumePos;
        Broadcast(cam, "updateVolume", Boxed<float>(volumePos));
    }

    void updateCheckbox(int32_t row)
    {
        OptionValues values = Values();
        // Works on a copy of the fields, so Take must follow before a box is redrawn.
        ConfirmOptionRow(row, values, GetScriptPreferences());
        Take(values);
        ShowBox(row);
        // Swipe and button are the two boxes of the control scheme, so confirming either redraws
        // both.
        if (row == 4 || row == 5)
        {
            ShowBox(4);
            ShowBox(5);
        }
        Broadcast(cam, "updateEffects");
    }

    ScriptEnumerator* backToMenu()
    {
        // The wait puts the menu's return after the frame in which the release was heard. The
        // panel is then turned off first, so it has stopped taking input when the menu wakes.
        co_yield VelkoEngine::WaitForSeconds::New(0.05f);
        turnOffOptions();
        Broadcast(menu, "turnOnMenu");
    }
};

// The method names listed last are what messages call: the title menu broadcasts turnOnOptions and
// backToMenu, and optionsBackMouse sends backToMenu. confirmPressed is not listed, as it only
// matters between a press and its release.
const GameScript<optionsManager> s_OptionsManager("optionsManager", [](auto& c) {
    c.Field("optionsTitle", &optionsManager::optionsTitle);
    c.Field("sunshaft", &optionsManager::sunshaft);
    c.Field("sunshaftBox", &optionsManager::sunshaftBox);
    c.Field("bloom", &optionsManager::bloom);
    c.Field("bloomBox", &optionsManager::bloomBox);
    c.Field("vignette", &optionsManager::vignette);
    c.Field("vignetteBox", &optionsManager::vignetteBox);
    c.Field("swipe", &optionsManager::swipe);
    c.Field("swipeBox", &optionsManager::swipeBox);
    c.Field("button", &optionsManager::button);
    c.Field("buttonBox", &optionsManager::buttonBox);
    c.Field("tutorial", &optionsManager::tutorial);
    c.Field("tutorialBox", &optionsManager::tutorialBox);
    c.Field("volumeText", &optionsManager::volumeText);
    c.Field("volumeBg", &optionsManager::volumeBg);
    c.Field("volumeSlider", &optionsManager::volumeSlider);
    c.Field("back", &optionsManager::back);
    c.Field("cam", &optionsManager::cam);
    c.Field("version", &optionsManager::version);
    c.Field("checkOff", &optionsManager::checkOff);
    c.Field("checkOn", &optionsManager::checkOn);
    c.Field("menu", &optionsManager::menu);
    c.Field("bloomSet", &optionsManager::bloomSet);
    c.Field("vignetteSet", &optionsManager::vignetteSet);
    c.Field("sunshaftSet", &optionsManager::sunshaftSet);
    c.Field("swipeSet", &optionsManager::swipeSet);
    c.Field("buttonSet", &optionsManager::buttonSet);
    c.Field("tutorialSet", &optionsManager::tutorialSet);
    c.Field("volumeSet", &optionsManager::volumeSet);
    c.Field("controllerPos", &optionsManager::controllerPos);
    c.Field("canMoveDown", &optionsManager::canMoveDown);
    c.Field("canMoveUp", &optionsManager::canMoveUp);
    c.Field("canMoveLeft", &optionsManager::canMoveLeft);
    c.Field("canMoveRight", &optionsManager::canMoveRight);
    c.Field("usingOptions", &optionsManager::usingOptions);
    c.Field("lastVolumePos", &optionsManager::lastVolumePos);
    c.Field("volumePos", &optionsManager::volumePos);
    c.Field("canShadow", &optionsManager::canShadow);
    c.template Method<&optionsManager::turnOnOptions>("turnOnOptions");
    c.template Method<&optionsManager::turnOffOptions>("turnOffOptions");
    c.template Method<&optionsManager::initialOptionsUpdate>("initialOptionsUpdate");
    c.template Method<&optionsManager::updatePos>("updatePos");
    c.template Method<&optionsManager::updateCheckbox>("updateCheckbox");
    c.template Method<&optionsManager::backToMenu>("backToMenu");
});
} // namespace optionsManagerFile
