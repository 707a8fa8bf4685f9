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

// Sizes its widget, sprite, panel region or scale to a part of the rectangle.
class UIStretch : public UIScreenPlacer
{
public:
    enum class Style : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
        FillKeepingRatio = 5,
        FitInternalKeepingRatio = 6,
    };
    Style style = Style::None;
    Vector2 relativeSize = Vector2(1, 1);
    Vector2 initialSize = Vector2(1, 1);
    Vector2 borderPadding = Vector2(0, 0);

    void Update() override;
};

// Fits its camera's viewport to the screen rectangle between two markers
// that the source camera sees; the orthographic size follows the height.
class UIViewport : public UIBehaviour
{
public:
    Camera* sourceCamera = nullptr;
    Transform* topLeft = nullptr;
    Transform* bottomRight = nullptr;
    // Orthographic size of a full-height viewport.
    float fullSize = 1.0f;

    void Start() override;
    void LateUpdate() override;

private:
    Camera* mCam = nullptr;
};

// Keeps its orthographic camera at half its viewport's pixel height, so one
// world unit is one pixel. A root above it turns it off.
class UIOrthoCamera : public UIBehaviour
{
public:
    void Start() override;
    void Update() override;

private:
    Camera* mCam = nullptr;
    Transform* mTrans = nullptr;
};
} // namespace UI
