#pragma once

#include "kits/ui/UIBehaviour.h"

class Camera;

namespace UI
{
class UIPanel;
class UIRoot;
class UISprite;
class UIWidget;

// The rectangle a screen anchor or stretcher follows: a container's widget
// bounds, a panel's region or the screen, its widgets' bounds, or a camera's
// pixel rectangle. Both run once at start and again after a screen resize.
class UIScreenPlacer : public UIBehaviour
{
public:
    Camera* uiCamera = nullptr;
    GameObject* container = nullptr;
    bool runOnlyOnce = true;
    UIWidget* widgetContainer = nullptr;

    // Listens to the UI camera's screen-resize report from Awake to OnDestroy.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The screen's size changed: one more update when it runs only once.
    void ScreenSizeChanged();

protected:
    enum class RectSource
    {
        None,
        Camera,
        Other,
    };
    RectSource ContainerRect(Transform* reference, UIWidget*& wc, UIPanel*& pc);
    // The object's legacy animation is playing (and enabled, unless asked).
    bool AnimationIsPlaying(bool evenWhenDisabled) const;
    Rect mRect;
    UIRoot* mRoot = nullptr;
    bool mStarted = false;

private:
    int mResizeHandle = 0;
};

// Moves its object to a side, corner or the centre of the rectangle.
class UIAnchor : public UIScreenPlacer
{
public:
    enum class Side : int32_t
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    };
    Side side = Side::Center;
    Vector2 relativeOffset = Vector2(0, 0);
    Vector2 pixelOffset = Vector2(0, 0);

    void Update() override;
};
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/UIOrthoCamera.h"
#include "kits/ui/UIStretch.h"
#include "kits/ui/UIViewport.h"
