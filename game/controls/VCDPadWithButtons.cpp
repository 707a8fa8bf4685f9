// The directional pad with four buttons: touched directly, the pad mirrors
// them; in joystick mode they only show the directions the stick presses.
#include "game/GameScripts.h"
#include "game/controls/VCButtonBase.h"
#include "game/controls/VCDPadBase.h"

namespace VirtualControlScripts
{
// Adds four button components to the base pad and passes them, with the stick, to the shared
// logic. Init runs the base set-up, turns the assigned objects into button components and lets the
// logic prepare them. Update then collects stick and buttons afresh each frame, so a button
// replaced through a setter is used from the next Update on.
struct VCDPadWithButtons : VCDPadBase
{
    Ref<GameObject> leftVCButtonObject = nullptr;
    Ref<GameObject> rightVCButtonObject = nullptr;
    Ref<GameObject> upVCButtonObject = nullptr;
    Ref<GameObject> downVCButtonObject = nullptr;
    // Filled by Init from the objects above, or by the setters; an empty one reaches the logic as
    // a null part.
    Ref<VCButtonBase> LeftButton = nullptr;
    Ref<VCButtonBase> RightButton = nullptr;
    Ref<VCButtonBase> UpButton = nullptr;
    Ref<VCButtonBase> DownButton = nullptr;

    // Tests the reference before calling Logic(), so an empty direction gives null instead of a
    // call on nothing.
    static VCButtonLogic* LogicOf(Ref<VCButtonBase> button) { return button ? button->Logic() : nullptr; }
    VCDPadLogic::Parts Parts()
    {
        // Brings the stick, or null outside joystick mode; the four buttons are added in either
        // mode.
        VCDPadLogic::Parts parts = JoystickParts();
        parts.left = LogicOf(LeftButton);
        parts.right = LogicOf(RightButton);
        parts.up = LogicOf(UpButton);
        parts.down = LogicOf(DownButton);
        return parts;
    }

    bool Init()
    {
        // Comes first so that the tracker and the registry entry exist before the buttons are
        // handled. Its result is true on every path, so it needs no test.
        VCDPadBase::Init();
        // Pairs each object with the address of its button member; the loop writes through that
        // address, where a copied reference would leave the member empty.
        const std::pair<Ref<GameObject>, Ref<VCButtonBase>*> buttons[] = {{leftVCButtonObject, &LeftButton},
                                                                          {rightVCButtonObject, &RightButton},
                                                                          {upVCButtonObject, &UpButton},
                                                                          {downVCButtonObject, &DownButton}};
        // A direction without an object is skipped and keeps a button already given through its
        // setter. An assigned object replaces that button with the result of the lookup.
        for (const auto& [object, button] : buttons)
            if (object)
                *button = GameScriptOf<VCButtonBase>(object, "VCButtonBase");
        // Parts() has to be called after the loop, since it reads the members the loop fills.
        for (const std::string& warning : logic.InitButtons(Parts()))
            VelkoEngine::Debug::LogWarning(Text(warning));
        return true;
    }
    void Start() { Init(); }
    void Update() { logic.Update(Parts()); }

    VCButtonBase* get_LeftButton() { return LeftButton; }
    void set_LeftButton(VCButtonBase* value) { LeftButton = value; }
    VCButtonBase* get_RightButton() { return RightButton; }
    void set_RightButton(VCButtonBase* value) { RightButton = value; }
    VCButtonBase* get_UpButton() { return UpButton; }
    void set_UpButton(VCButtonBase* value) { UpButton = value; }
    VCButtonBase* get_DownButton() { return DownButton; }
    void set_DownButton(VCButtonBase* value) { DownButton = value; }
};

// Names VCDPadBase as the parent script; the fields and methods bound for it in its own file are
// not listed again here.
const GameScript<VCDPadWithButtons, VCDPadBase> s_VCDPadWithButtons("VCDPadWithButtons",
                                                                    [](auto& c)
                                                                    {
                                                                        using D = VCDPadWithButtons;
                                                                        c.Field("leftVCButtonObject", &D::leftVCButtonObject);
                                                                        c.Field("rightVCButtonObject", &D::rightVCButtonObject);
                                                                        c.Field("upVCButtonObject", &D::upVCButtonObject);
                                                                        c.Field("downVCButtonObject", &D::downVCButtonObject);
                                                                        // The button members are not bound as fields:
                                                                        // scripts read and replace them through these get
                                                                        // and set pairs.
                                                                        c.template Method<&D::get_LeftButton>("get_LeftButton");
                                                                        c.template Method<&D::set_LeftButton>("set_LeftButton");
                                                                        c.template Method<&D::get_RightButton>("get_RightButton");
                                                                        c.template Method<&D::set_RightButton>("set_RightButton");
                                                                        c.template Method<&D::get_UpButton>("get_UpButton");
                                                                        c.template Method<&D::set_UpButton>("set_UpButton");
                                                                        c.template Method<&D::get_DownButton>("get_DownButton");
                                                                        c.template Method<&D::set_DownButton>("set_DownButton");
                                                                    });
} // namespace VirtualControlScripts
