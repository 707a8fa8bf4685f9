#include "kits/ui/UIGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
int CompareFloats(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool ChildCounts(Transform& child, bool hideInactive)
{
    GameObject* go = UIBehaviour::ObjectOf(&child);
    return go != nullptr && (!hideInactive || go->IsActiveInHierarchy());
}

// A grid's or a table's pending layout: the component wakes for it.
void AskForLayout(UIBehaviour& owner, bool& pending, bool value)
{
    if (!value)
        return;
    pending = true;
    owner.set_enabled(true);
}

// In play before its start, an enabled component leaves the layout to it.
bool DeferLayout(UIBehaviour& owner, bool initDone, bool& pending)
{
    if (UIBehaviour::isPlaying() && !initDone && WexelTools::GetActive(&owner))
    {
        pending = true;
        return true;
    }
    return false;
}
} // namespace

// ---- UIGrid ------------------------------------------------------------------------------

int UIGrid::SortByName(Transform* a, Transform* b)
{
    return std::strcmp(UIBehaviour::ObjectOf(a)->GetName(), UIBehaviour::ObjectOf(b)->GetName());
}

int UIGrid::SortHorizontal(Transform* a, Transform* b)
{
    return CompareFloats(LocalPosition(*a).x, LocalPosition(*b).x);
}

int UIGrid::SortVertical(Transform* a, Transform* b)
{
    return CompareFloats(LocalPosition(*b).y, LocalPosition(*a).y);
}

std::vector<Transform*> UIGrid::OrderedChildren(Transform& parent, bool hideInactive, int sortingValue, bool oldSorted,
                                                const std::function<void(std::vector<Transform*>&)>& customSort)
{
    std::vector<Transform*> list;
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
        if (Transform& child = parent.GetChild(i); ChildCounts(child, hideInactive))
            list.push_back(&child);
    const Sorting order = Sorting(sortingValue);
    auto by = [&list](int (*compare)(Transform*, Transform*)) {
        std::stable_sort(list.begin(), list.end(), [compare](Transform* a, Transform* b) { return compare(a, b) < 0; });
    };
    if (order == Sorting::Alphabetic)
        by(&SortByName);
    else if (order == Sorting::Horizontal)
        by(&SortHorizontal);
    else if (order == Sorting::Vertical)
        by(&SortVertical);
    else if (order == Sorting::Custom || oldSorted)
        customSort(list);
    return list;
}

void UIGrid::set_repositionNow(bool value)
{
    AskForLayout(*this, mReposition, value);
}

void UIGrid::Init()
{
    mInitDone = true;
    mPanel = WexelTools::FindInParents<UIPanel>(gameObject());
}

void UIGrid::Start()
{
    if (!mInitDone)
        Init();
    const bool smooth = animateSmoothly;
    animateSmoothly = false;
    Reposition();
    animateSmoothly = smooth;
    set_enabled(false);
}

void UIGrid::Update()
{
    if (mReposition)
        Reposition();
    set_enabled(false);
}

void UIGrid::Sort(std::vector<Transform*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) { return SortByName(a, b) < 0; });
}

void UIGrid::Reposition()
{
    if (DeferLayout(*this, mInitDone, mReposition))
        return;
    if (!mInitDone)
        Init();
    mReposition = false;
    int x = 0;
    int y = 0;
    const std::vector<Transform*> list =
        OrderedChildren(*transform(), hideInactive, int(sorting), sorted, [this](std::vector<Transform*>& l) { Sort(l); });
    for (Transform* t : list)
    {
        const float z = LocalPosition(*t).z;
        const Vector3 pos = arrangement == Arrangement::Horizontal ? Vector3(cellWidth * float(x), -cellHeight * float(y), z)
                                                                   : Vector3(cellWidth * float(y), -cellHeight * float(x), z);
        if (animateSmoothly && UIBehaviour::isPlaying())
            SpringPosition::Begin(*UIBehaviour::ObjectOf(t), pos, 15.0f)->updateScrollView = true;
        else
            SetLocalPosition(*t, pos);
        if (++x >= maxPerLine && maxPerLine > 0)
        {
            x = 0;
            ++y;
        }
    }
    if (keepWithinPanel && mPanel != nullptr)
        mPanel->ConstrainTargetToBounds(transform(), true);
    if (onReposition)
        onReposition();
}

// ---- UITable -----------------------------------------------------------------------------

const std::vector<Transform*>& UITable::children()
{
    if (mChildren.empty())
        mChildren = UIGrid::OrderedChildren(*transform(), hideInactive, int(sorting), sorted || sorting == Sorting::Custom,
                                            [this](std::vector<Transform*>& l) { Sort(l); });
    return mChildren;
}

void UITable::set_repositionNow(bool value)
{
    AskForLayout(*this, mReposition, value);
}

void UITable::Init()
{
    mInitDone = true;
    mPanel = WexelTools::FindInParents<UIPanel>(gameObject());
}

void UITable::Start()
{
    Init();
    Reposition();
    set_enabled(false);
}

void UITable::LateUpdate()
{
    if (mReposition)
        Reposition();
    set_enabled(false);
}

void UITable::Sort(std::vector<Transform*>& list)
{
    std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) { return UIGrid::SortByName(a, b) < 0; });
}

void UITable::Reposition()
{
    if (DeferLayout(*this, mInitDone, mReposition))
        return;
    if (!mInitDone)
        Init();
    mReposition = false;
    mChildren.clear();
    const std::vector<Transform*>& list = children();
    if (!list.empty())
        RepositionVariableSize(list);
    if (keepWithinPanel && mPanel != nullptr)
    {
        mPanel->ConstrainTargetToBounds(transform(), true);
        if (UIScrollView* sv = UIBehaviour::Get<UIScrollView>(mPanel->gameObject()))
            sv->UpdateScrollbars(true);
    }
    if (onReposition)
        onReposition();
}

void UITable::RepositionVariableSize(const std::vector<Transform*>& list)
{
    const int count = int(list.size());
    const int n = columns > 0 ? columns : count;
    const int m = columns > 0 ? count / columns + 1 : 1;
    std::vector<Bounds> cells(static_cast<size_t>(m * n));
    std::vector<Bounds> cols(static_cast<size_t>(n));
    std::vector<Bounds> rows(static_cast<size_t>(m));
    auto advance = [this](int& x, int& y) {
        if (++x >= columns && columns > 0)
        {
            x = 0;
            ++y;
        }
    };
    int x = 0;
    int y = 0;
    for (Transform* t : list)
    {
        Bounds b = WexelMath::CalculateRelativeWidgetBounds(t, !hideInactive);
        const Vector3 s = LocalScale(*t);
        b.SetMinMax(Vector3::Scale(b.min(), s), Vector3::Scale(b.max(), s));
        cells[size_t(y * n + x)] = b;
        cols[size_t(x)].Encapsulate(b);
        rows[size_t(y)].Encapsulate(b);
        advance(x, y);
    }
    x = 0;
    y = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    for (Transform* t : list)
    {
        const Bounds& b = cells[size_t(y * n + x)];
        const Bounds& col = cols[size_t(x)];
        const Bounds& row = rows[size_t(y)];
        Vector3 pos = LocalPosition(*t);
        pos.x = xOffset + b.extents().x - b.center().x + (b.min().x - col.min().x) + padding.x;
        const float bh = b.max().y - b.min().y;
        const float rh = row.max().y - row.min().y;
        if (direction == Direction::Down)
            pos.y = -yOffset - b.extents().y - b.center().y + (bh - rh) * 0.5f - padding.y;
        else
            pos.y = yOffset + (b.extents().y - b.center().y) - ((bh - rh) * 0.5f - padding.y);
        SetLocalPosition(*t, pos);
        xOffset += col.max().x - col.min().x + padding.x * 2.0f;
        const int before = y;
        advance(x, y);
        if (y != before)
        {
            xOffset = 0.0f;
            yOffset += rh + padding.y * 2.0f;
        }
    }
}

// ---- Centring ------------------------------------------------------------------------------

void UICenterOnChild::OnEnable()
{
    Recenter();
}

void UICenterOnChild::OnValidate()
{
    nextPageThreshold = std::fabs(nextPageThreshold);
}

void UICenterOnChild::OnDragFinished()
{
    if (enabled())
        Recenter();
}

namespace
{
Vector3 PanelCenter(UIPanel& panel)
{
    const Vector3* corners = panel.worldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}
} // namespace

void UICenterOnChild::Recenter()
{
    if (mScrollView == nullptr)
    {
        mScrollView = WexelTools::FindInParents<UIScrollView>(gameObject());
        if (mScrollView == nullptr)
        {
            UIKitWarning("UICenterOnChild requires UIScrollView on a parent object in order to work");
            set_enabled(false);
            return;
        }
        mSubscriptions.Set(*mScrollView, &UIScrollView::onDragFinished, [this] { OnDragFinished(); });
        for (UIProgressBar* bar : {mScrollView->horizontalScrollBar, mScrollView->verticalScrollBar})
            if (bar != nullptr)
                mSubscriptions.Set(*bar, &UIProgressBar::onDragFinished, [this] { OnDragFinished(); });
    }
    UIPanel* panel = mScrollView->panel();
    if (panel == nullptr)
        return;
    const Vector3 panelCenter = PanelCenter(*panel);
    const Vector3 picking = panelCenter - mScrollView->currentMomentum() * (mScrollView->momentumAmount * 0.1f);
    mScrollView->set_currentMomentum(Vector3(0, 0, 0));
    Transform& self = *transform();
    Transform* closest = nullptr;
    int index = 0;
    float best = 0.0f;
    for (int i = 0; i < self.GetChildrenCount(); ++i)
    {
        Transform& child = self.GetChild(i);
        const float d = Vector3::SqrMagnitude(Position(child) - picking);
        if (closest == nullptr || d < best)
        {
            best = d;
            closest = &child;
            index = i;
        }
    }
    if (nextPageThreshold > 0.0f && UICamera::currentTouch != nullptr && mCenteredObject != nullptr && closest != nullptr &&
        mCenteredObject == UIBehaviour::ObjectOf(closest))
    {
        const Vector2 travel = UICamera::currentTouch->totalDelta;
        const float delta = mScrollView->movement == UIScrollView::Movement::Horizontal ? travel.x
                            : mScrollView->movement == UIScrollView::Movement::Vertical ? travel.y
                                                                                         : std::sqrt(travel.x * travel.x + travel.y * travel.y);
        if (delta > nextPageThreshold && index > 0)
            closest = &self.GetChild(index - 1);
        else if (delta < -nextPageThreshold && index < self.GetChildrenCount() - 1)
            closest = &self.GetChild(index + 1);
    }
    CenterOn(closest, panelCenter);
}

void UICenterOnChild::CenterOn(Transform* target, const Vector3& panelCenter)
{
    UIPanel* panel = mScrollView != nullptr ? mScrollView->panel() : nullptr;
    if (target == nullptr || panel == nullptr)
    {
        mCenteredObject = nullptr;
        return;
    }
    mCenteredObject = UIBehaviour::ObjectOf(target);
    Transform& pt = *panel->transform();
    Vector3 offset = InverseTransformPoint(pt, Position(*target)) - InverseTransformPoint(pt, panelCenter);
    if (!mScrollView->canMoveHorizontally())
        offset.x = 0.0f;
    if (!mScrollView->canMoveVertically())
        offset.y = 0.0f;
    offset.z = 0.0f;
    SpringPanel::Begin(*panel->gameObject(), LocalPosition(pt) - offset, springStrength)->onFinished = onFinished;
}

void UICenterOnChild::CenterOn(Transform* target)
{
    if (mScrollView != nullptr && mScrollView->panel() != nullptr)
        CenterOn(target, PanelCenter(*mScrollView->panel()));
}

void UICenterOnClick::OnClick()
{
    UICenterOnChild* center = WexelTools::FindInParents<UICenterOnChild>(gameObject());
    UIPanel* panel = WexelTools::FindInParents<UIPanel>(gameObject());
    if (center != nullptr)
    {
        if (center->enabled())
            center->CenterOn(transform());
        return;
    }
    if (panel == nullptr || panel->clipping() == UIDrawCall::Clipping::None)
        return;
    UIScrollView* sv = UIBehaviour::Get<UIScrollView>(panel->gameObject());
    if (sv == nullptr)
        return;
    Transform& pt = *panel->transform();
    Vector3 target = InverseTransformPoint(pt, Position(*transform())) * -1.0f;
    const Vector3 now = LocalPosition(pt);
    if (!sv->canMoveHorizontally())
        target.x = now.x;
    if (!sv->canMoveVertically())
        target.y = now.y;
    SpringPanel::Begin(*panel->gameObject(), target, 6.0f);
}

void UICenterOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick")
        OnClick();
}

namespace
{
const ClassAttributes<UIGrid> s_UIGridClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Grid")};
const ClassAttributes<UITable> s_UITableClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Table")};
const ClassAttributes<UICenterOnChild> s_UICenterOnChildClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Center Scroll View on Child")};
const ClassAttributes<UICenterOnClick> s_UICenterOnClickClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Center Scroll View on Click")};
} // namespace
} // namespace UI
