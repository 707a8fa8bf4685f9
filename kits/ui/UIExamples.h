#pragma once

#include <string>
#include <vector>

class Animation;
class AnimationState;
class Rigidbody;

#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragDrop.h"

class Texture;
class WWW;

namespace UI
{
class UIInput;
class UILabel;
class UIPopupList;
class UIProgressBar;
class UISprite;
class UITextList;
class UIWidget;

// The kit's small example components: controls at work and simple motion.

// Typed lines go into a text list.
class ChatInput : public UIBehaviour
{
public:
    UITextList* textList = nullptr;
    bool fillWithDummyData = false;
    void Start() override;
    void OnSubmit();

private:
    UIInput* mInput = nullptr;
};

// Follows its parent's place with a lag per axis.
class LagPosition : public UIBehaviour
{
public:
    int updateOrder = 0;
    Vector3 speed = Vector3(10, 10, 10);
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mRelative;
    Vector3 mAbsolute;
};

// Follows its parent's turn with a lag.
class LagRotation : public UIBehaviour
{
public:
    int updateOrder = 0;
    float speed = 10.0f;
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mRelative;
    Quaternion mAbsolute;
};

// Turns smoothly to face a target.
class LookAtTarget : public UIBehaviour
{
public:
    int level = 0;
    Transform* target = nullptr;
    float speed = 8.0f;
    void LateUpdate() override;
};

// Leans with the mouse's place on the screen.
class PanWithMouse : public UIBehaviour
{
public:
    Vector2 degrees = Vector2(5, 3);
    float range = 1.0f;
    void Start() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mStart;
    Vector2 mRot;
};

// A pop-up list's colour name tints the widget.
class SetColorOnSelection : public UIBehaviour
{
public:
    void SetSpriteBySelection();

private:
    UIWidget* mWidget = nullptr;
};

// Turns at a steady rate: its transform each frame, or its rigid body (found
// at start) each fixed step through the body's move-rotation.
class Spin : public UIBehaviour
{
public:
    Vector3 rotationsPerSecond = Vector3(0, 0.1f, 0);
    bool ignoreTimeScale = false;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void ApplyDelta(float delta);

private:
    ::Rigidbody* Body() const;
    Transform* mTrans = nullptr;
    // By ID: a body destroyed since reads as none.
    int32_t mRb = 0;
};

// Turned by dragging.
class SpinWithMouse : public UIBehaviour, public UIEventReceiver
{
public:
    Transform* target = nullptr;
    float speed = 1.0f;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};

// A bar's value sets how fast the tweens below run.
class Tutorial5 : public UIBehaviour
{
public:
    void SetDurationToCurrentProgress();
};

// Shows a label's text a character at a time.
class TypewriterEffect : public UIBehaviour
{
public:
    int charsPerSecond = 40;
    void Update() override;

private:
    UILabel* mLabel = nullptr;
    std::u16string mText;
    int mOffset = 0;
    float mNextChar = 0.0f;
};

// Colours a sprite along a bar's value.
class UISliderColors : public UIBehaviour
{
public:
    UISprite* sprite = nullptr;
    // Red, yellow and green.
    static std::vector<Color> DefaultColors() { return {Color::red(), Color::yellow(), Color::green()}; }
    std::vector<Color> colors = DefaultColors();
    void Start() override;
    void Update() override;

private:
    UIProgressBar* mBar = nullptr;
};

// Yaws a window with its place across the view.
class WindowAutoYaw : public UIBehaviour
{
public:
    int updateOrder = 0;
    Camera* uiCamera = nullptr;
    float yawAmount = 20.0f;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
};

// Tilts a window as it is dragged sideways, springing back.
class WindowDragTilt : public UIBehaviour
{
public:
    int updateOrder = 0;
    float degrees = 30.0f;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mLastPos;
    float mAngle = 0.0f;
};

// Breaks an idle loop now and then with another "idle..." clip.
class PlayIdleAnimations : public UIBehaviour
{
public:
    void Start() override;
    void Update() override;

private:
    Animation* mAnim = nullptr;
    AnimationState* mIdle = nullptr;
    std::vector<AnimationState*> mBreaks;
    float mNextBreak = 0.0f;
    int mLastIndex = 0;
};

// Where the example item is placed.
class ExampleDragDropSurface : public UIBehaviour
{
public:
    bool rotatePlacedObject = false;
};

// An item that, dropped on a surface, leaves an instance of its prefab there.
class ExampleDragDropItem : public UIDragDropItem
{
public:
    GameObject* prefab = nullptr;
    UIBehaviour* CopyOnto(GameObject& target) const override;

protected:
    void OnDragDropRelease(GameObject* surface) override;
};

// A click loads a level by name.
class LoadLevelOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    std::string levelName;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};

// Shows an image downloaded from `url` on the object's texture widget. No
// web address is built in: an empty `url` takes the address a program sets
// with `SetDefaultAddress`, and with neither nothing is requested.
class DownloadTexture : public UIBehaviour
{
public:
    std::string url;
    static void SetDefaultAddress(const std::string& address);
    static const std::string& DefaultAddress();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    Texture* downloaded() const { return mTex; }

private:
    void Dispose();

    ::WWW* mRequest = nullptr;
    Texture* mTex = nullptr;
};

// A click on a label's link opens it.
class OpenURLOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};

// Shaders' level of detail follows the quality level.
class ShaderQuality : public UIBehaviour
{
public:
    void Update() override;

private:
    int mCurrent = 600;
};

// A pop-up list of the known languages that chooses the language.
class LanguageSelection : public UIBehaviour
{
public:
    void Start() override;
    void OnChange();

private:
    UIPopupList* mList = nullptr;
};
} // namespace UI
