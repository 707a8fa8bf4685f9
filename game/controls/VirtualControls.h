#pragma once

// The on-screen controls' logic: the touch pool, the analog joystick, the
// buttons and the directional pad, with what draws them and tests hits left
// to the component that shows them (the script components beside this).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

namespace VirtualControls
{
using VCVec2 = VelkoEngine::Vector2;

// The engine's touch phases.
enum VCTouchPhase : int32_t
{
    kVCBegan = 0,
    kVCMoved = 1,
    kVCStationary = 2,
    kVCEnded = 3,
    kVCCanceled = 4,
};

// A touch as the platform reports it this frame.
struct VCPlatformTouch
{
    int32_t fingerId = 0;
    int32_t phase = kVCBegan;
    VCVec2 position;
    VCVec2 deltaPosition;
};

// One tracked touch, lent from the pool.
struct VCTouchWrapper
{
    int32_t fingerId = -1;
    int32_t phase = kVCCanceled;
    VCVec2 position;
    VCVec2 deltaPosition;
    bool visited = false;
    bool debugTouch = false;

    VCTouchWrapper() = default;
    explicit VCTouchWrapper(const VCPlatformTouch& touch) { Set(touch); }
    explicit VCTouchWrapper(VCVec2 at) : fingerId(0), phase(kVCBegan), position(at), visited(true) {}
    void Set(const VCPlatformTouch& touch);
    void Reset();
    bool Active() const { return phase < kVCEnded; }
};

// A tracker's pool of five records, in fixed slot order, made with the
// tracker and reused for its life. A control that holds a record keeps the
// records alive (`Keeper`), so a control that outlives its scene's tracker
// never reads a freed record.
class VCTouchPool
{
public:
    static constexpr int kMaxTouches = 5;
    static constexpr const char* kNoFreeRecordWarning =
        "Cannot find an available TouchWrapper to assign Touch info from!  Consider increasing VCTouchController.kMaxTouches.";

    VCTouchPool() = default;
    // Each tracker has records of its own.
    VCTouchPool(const VCTouchPool&) = delete;
    VCTouchPool& operator=(const VCTouchPool&) = delete;

    // One update from the platform's touches of the frame; `warn` hears the
    // warning for each touch that finds no free record.
    void Update(const std::vector<VCPlatformTouch>& touches, const std::function<void(const char*)>& warn);
    // The Began, Moved and Stationary records in slot order; empty before
    // the first update.
    const std::vector<VCTouchWrapper*>& ActiveTouches();
    // The first record with the finger id (-1: the first free one), or null.
    VCTouchWrapper* GetTouch(int32_t fingerId);
    std::array<VCTouchWrapper, kMaxTouches>& Records() { return *m_Touches; }
    std::shared_ptr<void> Keeper() const { return m_Touches; }

private:
    std::shared_ptr<std::array<VCTouchWrapper, kMaxTouches>> m_Touches = std::make_shared<std::array<VCTouchWrapper, kMaxTouches>>();
    std::vector<VCTouchWrapper*> m_ActiveCache;
    bool m_ActiveCacheNeedsUpdate = false;
};

// Dead zone and saturation of one axis.
float RangeAdjust(float value, float min, float max);
float GetSign(float value);
// Keeps the centre, scales the width by sx and the height by sy.
void ScaleRect(VelkoEngine::Rect& rect, float sx, float sy);
inline void ScaleRect(VelkoEngine::Rect& rect, VCVec2 scale)
{
    ScaleRect(rect, scale.x, scale.y);
}

// A control family's names: a name in use gets "_copy" appended (with the
// warning) until it is free; an entry whose control is gone gives its name
// up. An empty name is not registered.
template <class Map, class IsGone, class Warn>
void AddVCInstance(Map& map, std::string& vcName, typename Map::mapped_type instance, IsGone isGone, Warn warn)
{
    if (vcName.empty())
        return;
    for (auto found = map.find(vcName); found != map.end(); found = map.find(vcName))
    {
        if (isGone(found->second))
        {
            map.erase(found);
            continue;
        }
        vcName += "_copy";
        warn("Attempting to add instance with duplicate VCName!\nVCNames must be unique -- renaming this instance to " + vcName);
    }
    map.emplace(vcName, instance);
}

// What a joystick's drawing gives its logic.
class VCJoystickView
{
public:
    virtual ~VCJoystickView() = default;
    // Takes the knob's rest position, at the stick's start.
    virtual void InitOriginValues() = 0;
    virtual bool Colliding(const VCTouchWrapper& touch) = 0;
    // The knob's rest point on the screen, in pixels.
    virtual VCVec2 KnobScreenPoint() = 0;
    // Moves base and knob under a screen point (a stick placed where the
    // finger lands).
    virtual void MoveTo(VCVec2 screenPoint) = 0;
    // The knob's displacement from its rest point, in pixels.
    virtual void SetKnobOffset(VCVec2 offsetPixels) = 0;
    virtual void ShowStick(bool visible) = 0;
    virtual void ShowKnob(bool visible) = 0;
};

struct VCAnalogJoystickSettings
{
    bool visibleWhenNotActive = true;
    bool positionAtTouchLocation = false;
    VCVec2 positionAtTouchLocationAreaMin{0.0f, 0.0f};
    VCVec2 positionAtTouchLocationAreaMax{1.0f, 1.0f};
    bool stopDraggingOnMoveOut = false;
    bool anyTouchActivatesControl = false;
    bool measureDeltaRelativeToCenter = false;
    bool hideMovingPart = false;
    bool useLateUpdate = false;
    bool requireExclusiveTouch = false;
    float dragDeltaMagnitudeMaxPixels = 50.0f;
    float tapCountResetTime = 0.2f;
    VCVec2 dragScaleFactor{1.0f, 1.0f};
    VCVec2 rangeMin{0.0f, 0.0f};
    VCVec2 rangeMax{1.0f, 1.0f};
};

class VCAnalogJoystickLogic
{
public:
    static constexpr const char* kInvertedRangeError = "rangeMin must be less than rangeMax!  Destroying this control.";

    VCAnalogJoystickLogic(VCAnalogJoystickSettings& settings, VCJoystickView& view) : m_Settings(settings), m_View(view) {}
    ~VCAnalogJoystickLogic();

    // The set-up's error, or empty when the stick can run.
    std::string Init();
    // One frame at `now` seconds, on the tracker's records of the frame.
    void PerformUpdate(double now, VCTouchPool& pool, VCVec2 screenSize);

    float AxisX() const
    {
        return RangeAdjust(m_DeltaPixels.x / m_Settings.dragDeltaMagnitudeMaxPixels, m_Settings.rangeMin.x, m_Settings.rangeMax.x);
    }
    float AxisY() const
    {
        return RangeAdjust(m_DeltaPixels.y / m_Settings.dragDeltaMagnitudeMaxPixels, m_Settings.rangeMin.y, m_Settings.rangeMax.y);
    }
    float AxisXRaw() const { return m_DeltaPixels.x / m_Settings.dragDeltaMagnitudeMaxPixels; }
    float AxisYRaw() const { return m_DeltaPixels.y / m_Settings.dragDeltaMagnitudeMaxPixels; }
    float MagnitudeSqr() const { return AxisX() * AxisX() + AxisY() * AxisY(); }
    float AngleRadians() const;
    float AngleDegrees() const { return AngleRadians() * 57.29578f; }
    float RangeX() const { return m_Settings.rangeMax.x - m_Settings.rangeMin.x; }
    float RangeY() const { return m_Settings.rangeMax.y - m_Settings.rangeMin.y; }
    bool Dragging() const { return m_Touch != nullptr && m_Touch->Active(); }
    VCTouchWrapper* TouchWrapper() const { return m_Touch; }
    VCVec2 DeltaPixels() const { return m_DeltaPixels; }
    int32_t TapCount = 0;
    // Run on every second tap of a sequence.
    std::vector<std::function<void(VCAnalogJoystickLogic&)>> OnDoubleTap;

    // Touches held by any joystick (a record may be there twice).
    static std::vector<VCTouchWrapper*>& TouchesInUse();

private:
    bool SetTouch(VCTouchWrapper& touch, const VCTouchPool& pool, double now);
    void StopDragging();
    void UpdateDelta();
    void SetVisible(bool visible, bool forceUpdate);

    VCAnalogJoystickSettings& m_Settings;
    VCJoystickView& m_View;
    VCVec2 m_TouchOriginScreen;
    VCVec2 m_DeltaPixels;
    VCVec2 m_MovingPartOffset;
    bool m_WasDragging = false;
    bool m_Visible = true;
    bool m_MovingPartVisible = true;
    VCTouchWrapper* m_Touch = nullptr;
    std::shared_ptr<void> m_TouchKeeper;
    double m_TapTime = 0.0;
};

class VCButtonView
{
public:
    virtual ~VCButtonView() = default;
    virtual bool Colliding(const VCTouchWrapper& touch) = 0;
    virtual void ShowPressedState(bool pressed) = 0;
};

struct VCButtonSettings
{
    bool touchMustBeginOnCollider = true;
    bool releaseOnMoveOut = true;
    bool anyTouchActivatesControl = false;
    bool toggle = false;
    bool skipCollisionDetection = false;
};

class VCButtonLogic
{
public:
    VCButtonLogic(VCButtonSettings& settings, VCButtonView& view) : m_Settings(settings), m_View(view) {}

    void Init();
    // One frame of `deltaTime` seconds on the tracker's records.
    void Update(float deltaTime, VCTouchPool& pool);

    bool Pressed() const { return m_Pressed; }
    bool ForcePressed() const { return m_ForcePressed; }
    void SetForcePressed(bool value);
    void ForceRelease() { SetPressed(false); }
    bool PressEnded();
    float HoldTime() const { return m_HoldTime; }
    bool PressBeganThisFrame() const { return m_PressBeganThisFrame; }
    bool PressEndedThisFrame() const { return m_PressEndedThisFrame; }
    VCTouchWrapper* TouchWrapper() const { return m_Touch; }
    VCButtonSettings& Settings() { return m_Settings; }

    std::vector<std::function<void(VCButtonLogic&)>> OnHold, OnPress, OnRelease;

private:
    void SetPressed(bool value);
    void UpdateVisibility();

    VCButtonSettings& m_Settings;
    VCButtonView& m_View;
    bool m_Pressed = false;
    bool m_ForcePressed = false;
    bool m_LastPressedState = false;
    VCTouchWrapper* m_Touch = nullptr;
    std::shared_ptr<void> m_TouchKeeper;
    float m_HoldTime = 0.0f;
    bool m_PressBeganThisFrame = false;
    bool m_PressEndedThisFrame = false;
};

enum EDirection : int32_t
{
    kDirectionNone = 0,
    kDirectionUp = 1,
    kDirectionDown = 2,
    kDirectionLeft = 4,
    kDirectionRight = 8,
};

struct VCDPadSettings
{
    bool XAxisEnabled = true;
    bool YAxisEnabled = true;
};

// The pad's direction bits, driven by a joystick (joystick mode) or by its
// four buttons, which in joystick mode only show the directions.
class VCDPadLogic
{
public:
    static constexpr const char* kRelativeToCenterWarning =
        "DPad in joystickMode may not function correctly when joystick's measureDeltaRelativeToCenter is not true.";

    explicit VCDPadLogic(VCDPadSettings& settings) : m_Settings(settings) {}

    // The joystick (null: buttons mode) and the buttons (each may be null),
    // as the component finds them each frame.
    struct Parts
    {
        VCAnalogJoystickLogic* joystick = nullptr;
        VCButtonLogic* left = nullptr;
        VCButtonLogic* right = nullptr;
        VCButtonLogic* up = nullptr;
        VCButtonLogic* down = nullptr;
    };
    // The warnings of the set-up, in order: the pad's own, then those of its
    // buttons (which start released; in joystick mode they only show the
    // directions).
    std::vector<std::string> Init(const Parts& parts, bool joystickMeasuresFromCenter);
    static std::vector<std::string> InitBase(const Parts& parts, bool joystickMeasuresFromCenter);
    std::vector<std::string> InitButtons(const Parts& parts);
    void Update(const Parts& parts);

    bool Left() const { return (m_PressedField & kDirectionLeft) != 0; }
    bool Right() const { return (m_PressedField & kDirectionRight) != 0; }
    bool Up() const { return (m_PressedField & kDirectionUp) != 0; }
    bool Down() const { return (m_PressedField & kDirectionDown) != 0; }
    bool Pressed(int32_t direction) const { return direction == kDirectionNone ? m_PressedField == 0 : (m_PressedField & direction) != 0; }
    void SetBitfield(int32_t direction, bool on) { m_PressedField = on ? m_PressedField | direction : m_PressedField & ~direction; }
    static int32_t GetOpposite(int32_t direction);
    int32_t PressedField() const { return m_PressedField; }
    static bool JoystickMode(const Parts& parts) { return parts.joystick != nullptr; }

private:
    void UpdateStateJoystickMode(const Parts& parts);
    void UpdateStateNonJoystickMode(const Parts& parts);
    void SetPressed(const Parts& parts, int32_t direction, bool value);
    void SetPressedGraphics(const Parts& parts, int32_t direction, bool value);

    VCDPadSettings& m_Settings;
    int32_t m_PressedField = 0;
};

// A line the demonstrations draw in the immediate-mode GUI: its rectangle in
// GUI pixels (from the top left) and its text.
struct VCLabel
{
    VelkoEngine::Rect rect;
    std::string text;
};

// The suite's lines for the controls it found (each may be null).
std::vector<VCLabel> SuiteTestLabels(const VCDPadLogic* pad, const VCAnalogJoystickLogic* stick, const VCButtonLogic* button);
// The twin-stick controller's two fixed lines.
std::vector<VCLabel> TwinStickLabels();
} // namespace VirtualControls
