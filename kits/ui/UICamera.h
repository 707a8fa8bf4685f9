#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "kits/ui/BetterList.h"
#include "kits/ui/UICallback.h"
#include "kits/ui/UIBehaviour.h"
#include "scripting-api/Math/Plane.h"
#include "scripting-api/Math/Ray.h"

class Camera;
class GameObject;
namespace Trellis
{
struct ScriptObject;
}

namespace UI
{
// The argument of a UI event: none, a flag, an axis value, a key code, a
// movement or the object being dragged.
using UIEventArgument = std::variant<std::monostate, bool, float, int, Vector2, GameObject*, std::string>;

// Kit components that answer the UI events ("OnPress", "OnClick" ...).
class UIEventReceiver
{
public:
    virtual ~UIEventReceiver() = default;
    virtual void OnUIEvent(const std::string& name, const UIEventArgument& arg) = 0;
};

// One touch of a frame as the input reports it.
struct UITouchSample
{
    enum class Phase : int32_t
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    };
    int fingerId = 0;
    Vector2 position;
    Phase phase = Phase::Began;
    int tapCount = 1;
};

// Turns touches, the mouse, keys and the controller into UI events sent to
// the object under each pointer (found by raycasting the UI cameras), and
// keeps the selection, the hovered object and tooltips.
class UICamera : public UIBehaviour
{
public:
    enum class ControlScheme : int32_t
    {
        Mouse = 0,
        Touch = 1,
        Controller = 2,
    };
    enum class ClickNotification : int32_t
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2,
    };
    enum class EventType : int32_t
    {
        World = 0,
        UI = 1,
        Velko2D = 2,
    };
    struct MouseOrTouch
    {
        Vector2 pos, lastPos, delta, totalDelta;
        Camera* pressedCam = nullptr;
        GameObject* last = nullptr;
        GameObject* current = nullptr;
        GameObject* pressed = nullptr;
        GameObject* dragged = nullptr;
        float clickTime = 0.0f;
        ClickNotification clickNotification = ClickNotification::Always;
        bool touchBegan = true;
        bool pressStarted = false;
        bool dragStarted = false;
    };
    struct Hit
    {
        GameObject* gameObject = nullptr;
        Vector3 point;
        float distance = 0.0f;
    };
    // One widget hit and its raycast depth, while the hits are ordered.
    struct DepthEntry
    {
        int depth = 0;
        Hit hit;
    };
    // Where the camera reads its input: the engine's unless a test or tool
    // sets another.
    struct Input
    {
        std::function<Vector2()> mousePosition;
        std::function<bool(int)> key;
        std::function<bool(int)> keyDown;
        std::function<bool(int)> keyUp;
        std::function<float(const std::string&)> axis;
        std::function<std::vector<UITouchSample>()> touches;
    };
    static Input SetInput(Input input);
    static Input EngineInput();
    // The input in use (key bindings read it too).
    static const Input& input();

    EventType eventType = EventType::UI;
    int eventReceiverMask = -1;
    bool debug = false;
    bool useMouse = true;
    bool useTouch = true;
    bool allowMultiTouch = true;
    bool useKeyboard = true;
    bool useController = true;
    bool stickyTooltip = true;
    float tooltipDelay = 1.0f;
    float mouseDragThreshold = 4.0f;
    float mouseClickThreshold = 10.0f;
    float touchDragThreshold = 40.0f;
    float touchClickThreshold = 40.0f;
    float rangeDistance = -1.0f;
    std::string scrollAxisName = "Mouse ScrollWheel";
    std::string verticalAxisName = "Vertical";
    std::string horizontalAxisName = "Horizontal";
    int submitKey0 = 13;
    int submitKey1 = 330;
    int cancelKey0 = 27;
    int cancelKey1 = 331;

    static BetterList<UICamera*>& list();
    using OnScreenResize = UICallback<>;
    using OnCustomInput = UICallback<>;
    static OnScreenResize onScreenResize;
    static OnCustomInput onCustomInput;
    static bool showTooltips;
    static Vector2 lastTouchPosition;
    static Hit lastHit;
    static UICamera* current;
    static Camera* currentCamera;
    static ControlScheme currentScheme;
    static int currentTouchID;
    static int currentKey;
    static MouseOrTouch* currentTouch;
    static bool inputHasFocus;
    static GameObject* genericEventHandler;
    static GameObject* fallThrough;
    static GameObject* hoveredObject;
    static bool isDragging;
    static MouseOrTouch controller;

    static void Notify(GameObject* go, const std::string& funcName, const UIEventArgument& arg = std::monostate());
    // The engine's send-message, not requiring a receiver: the kit's
    // components and the object's script components hear it by name.
    static void SendMessage(GameObject* go, const std::string& funcName, const UIEventArgument& arg = std::monostate());
    // A message a script sent by name to the object (the engine's
    // send-message): the kit's receivers on it hear it too.
    static bool ReceiveScriptMessage(GameObject& go, const char* funcName, Trellis::ScriptObject* value);
    static GameObject* selectedObject() { return mCurrentSelection; }
    static void set_selectedObject(GameObject* go) { SetSelection(go, currentScheme); }
    static bool IsHighlighted(GameObject* go);
    static int touchCount();
    static int dragCount();
    // The ray from the current event's camera through its pointer.
    static VelkoEngine::Ray currentRay();
    static UICamera* eventHandler();
    static Camera* mainCamera();
    static UICamera* FindCameraForLayer(int layer);
    static MouseOrTouch* GetMouse(int button) { return &mMouse[button]; }
    static MouseOrTouch* GetTouch(int id);
    static void RemoveTouch(int id) { mTouches.erase(id); }
    static bool Raycast(const Vector3& inPos, Hit& hit);
    // Forgets every record, the selection and the hover (tests leave no state).
    static void ResetState();

    Camera* cachedCamera() const;
    bool stickyPress() const { return true; }
    void ShowTooltip(bool val);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessOthers();
    void ProcessTouch(bool pressed, bool unpressed);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    // The end of the frame: a pending selection change is applied.
    void LateUpdate() override;
    // Every pause notification, either way: presses and drags end.
    void OnApplicationPause();
    void OnApplicationPause(bool) override { OnApplicationPause(); }

protected:
    static void SetSelection(GameObject* go, ControlScheme scheme);

private:
    bool handlesEvents() const { return eventHandler() == this; }
    int GetDirection(int up, int down) const;
    int GetDirection(int up0, int up1, int down0, int down1) const;
    int GetDirection(const std::string& axis) const;
    void ChangeSelection();
    static int CompareFunc(UICamera* a, UICamera* b);
    // Whether the hit's panel shows the hit point.
    static bool IsVisible(const DepthEntry& de) { return IsVisible(de.hit); }
    static bool IsVisible(const Hit& hit);

    mutable PPtr<Camera> mCam;
    GameObject* mTooltip = nullptr;
    float mTooltipTime = 0.0f;
    float mNextRaycast = 0.0f;
    bool mRunsSelectionChange = false;

    static DepthEntry mHit;
    static BetterList<DepthEntry> mHits;
    static const Hit mEmpty;
    static const VelkoEngine::Plane m2DPlane;
    static MouseOrTouch mMouse[3];
    static std::map<int, MouseOrTouch> mTouches;
    static GameObject* mCurrentSelection;
    static GameObject* mNextSelection;
    static ControlScheme mNextScheme;
    static GameObject* mHover;
    static float mNextEvent;
    static int mWidth;
    static int mHeight;
    static bool mNotifying;
};
} // namespace UI
