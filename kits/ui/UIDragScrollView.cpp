/*
 * Forwards pointer input on a widget to a scroll view, either an assigned one or the nearest found
 * among the parents. mScroll remembers the view last settled on, and comparing it with scrollView
 * shows whether someone assigned another. mAutoFind tells whether the choice may be searched for
 * again after a release.
 */
#include "kits/ui/UIDragScrollView.h"

#include <variant>

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIScrollActive.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UIDragScrollView::OnEnable()
{
    mTrans = transform();
    // Moves a view set through the second field into scrollView, unless that already has one.
    if (scrollView == nullptr && draggablePanel != nullptr)
    {
        scrollView = draggablePanel;
        draggablePanel = nullptr;
    }
    if (mAutoFind || mScroll == nullptr)
        FindScrollView();
}

UIBehaviour* UIDragScrollView::CopyOnto(GameObject& target) const
{
    auto* copy = UIBehaviour::Add<UIDragScrollView>(target);
    copy->scrollView = scrollView;
    copy->draggablePanel = draggablePanel;
    copy->set_enabled(enabled());
    return copy;
}

void UIDragScrollView::Start()
{
    FindScrollView();
}

void UIDragScrollView::FindScrollView()
{
    UIScrollView* sv = WexelTools::FindInParents<UIScrollView>(mTrans != nullptr ? mTrans : transform());
    if (scrollView == nullptr)
    {
        scrollView = sv;
        mAutoFind = true;
    }
    else if (scrollView == sv)
        mAutoFind = true;
    mScroll = scrollView;
}

void UIDragScrollView::OnPress(bool pressed)
{
    // The view was changed from outside since the last search: accept it and stop searching.
    if (mAutoFind && mScroll != scrollView)
    {
        mScroll = scrollView;
        mAutoFind = false;
    }
    if (scrollView == nullptr || !ScrollActiveHere(*this))
        return;
    scrollView->Press(pressed);
    // Searched after the release was delivered, so the view that got the press also gets its end,
    // and a reparented widget has its new view for the next press.
    if (!pressed && mAutoFind)
    {
        scrollView = WexelTools::FindInParents<UIScrollView>(mTrans);
        mScroll = scrollView;
    }
}

void UIDragScrollView::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name == "OnPress" && std::holds_alternative<bool>(arg))
        OnPress(std::get<bool>(arg));
    else if (name == "OnDrag" && scrollView != nullptr && ScrollActiveHere(*this))
        scrollView->Drag();
    else if (name == "OnScroll" && std::holds_alternative<float>(arg) && scrollView != nullptr && ScrollActiveHere(*this))
        scrollView->Scroll(std::get<float>(arg));
}

namespace
{
const ClassAttributes<UIDragScrollView> s_UIDragScrollViewClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag Scroll View")};
} // namespace
} // namespace UI
