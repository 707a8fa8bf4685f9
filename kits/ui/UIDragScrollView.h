#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
class UIScrollView;

// Passes the presses, drags and wheel over its widget to the scroll view it
// sits in.
class UIDragScrollView : public UIBehaviour, public UIEventReceiver
{
public:
    UIScrollView* scrollView = nullptr;
    UIScrollView* draggablePanel = nullptr;
    UIBehaviour* CopyOnto(GameObject& target) const override;

    void OnEnable() override;
    void Start() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void FindScrollView();
    void OnPress(bool pressed);

    Transform* mTrans = nullptr;
    UIScrollView* mScroll = nullptr;
    bool mAutoFind = false;
};
} // namespace UI
