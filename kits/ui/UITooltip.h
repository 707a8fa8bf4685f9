#pragma once

#include <string>
#include <vector>

#include "kits/ui/UIBehaviour.h"

class Camera;

namespace UI
{
class UILabel;
class UISprite;
class UIWidget;

// The one tooltip window: shown with a text, it sizes its background to the
// text, stands beside the pointer on screen and fades and scales in.
class UITooltip : public UIBehaviour
{
public:
    Camera* uiCamera = nullptr;
    UILabel* text = nullptr;
    UISprite* background = nullptr;
    float appearSpeed = 10.0f;
    bool scalingTransitions = true;

    static bool isVisible() { return mInstance != nullptr && mInstance->mTarget == 1.0f; }
    static void ShowText(const std::string& tooltipText)
    {
        if (mInstance != nullptr)
            mInstance->SetText(tooltipText);
    }

    void Awake() override { mInstance = this; }
    void OnDestroy() override
    {
        if (mInstance == this)
            mInstance = nullptr;
    }
    void Start() override;
    void Update() override;
    virtual void SetAlpha(float val);
    virtual void SetText(const std::string& tooltipText);

private:
    Transform* mTrans = nullptr;
    float mTarget = 0.0f;
    float mCurrent = 0.0f;
    Vector3 mPos;
    Vector3 mSize = Vector3(0, 0, 0);
    std::vector<UIWidget*> mWidgets;

    static UITooltip* mInstance;
};
} // namespace UI
