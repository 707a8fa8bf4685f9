#pragma once

#include "kits/ui/UICamera.h"
#include "kits/ui/UIScrollView.h"

namespace UI
{
class UIWidget;

// Resizes a widget by a dragged handle, keeping the opposite side in place.
class UIDragResize : public UIBehaviour, public UIEventReceiver
{
public:
    UIWidget* target = nullptr;
    Pivot pivot = Pivot::BottomRight;
    int minWidth = 100;
    int minHeight = 100;
    int maxWidth = 100000;
    int maxHeight = 100000;

    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    Vector3 mPlanePoint;
    Vector3 mPlaneNormal;
    Vector3 mRayPos;
    Vector3 mLocalPos;
    int mWidth = 0;
    int mHeight = 0;
    bool mDragging = false;
};
} // namespace UI
