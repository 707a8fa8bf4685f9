/*
 * Places an object's children in cells, in an order shared with tables through OrderedChildren.
 * Reposition does the work: it may be put off by DeferLayout, then collects and sorts the
 * children, moves or springs each to its cell, fits the result to the panel and calls
 * onReposition. Start and Update both end by disabling the component.
 */
#include "kits/ui/UIGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIPendingLayout.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
int CompareFloats(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// With hideInactive set, a child that is inactive in the hierarchy takes no cell, so the ones
// after it close the gap.
bool ChildCounts(Transform& child, bool hideInactive)
{
    GameObject* go = UIBehaviour::ObjectOf(&child);
    return go != nullptr && (!hideInactive || go->IsActiveInHierarchy());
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

// The arguments are swapped because y grows upwards: a child at y 0 comes before one at y -200,
// giving top to bottom.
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
    // The sort is stable, so children that compare equal, such as two with the same name, keep
    // their order under the parent.
    auto by = [&list](int (*compare)(Transform*, Transform*))
    { std::stable_sort(list.begin(), list.end(), [compare](Transform* a, Transform* b) { return compare(a, b) < 0; }); };
    // The older sorted flag counts only when no built-in order is chosen. Custom order goes
    // through the callback, which in Reposition calls the virtual Sort, so a subclass can supply
    // its own.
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
    // The first layout puts children straight into their cells; the smooth setting is put back for
    // later ones.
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
    // Cleared only once the layout really runs, after the deferral check above.
    mReposition = false;
    int x = 0;
    int y = 0;
    const std::vector<Transform*> list =
        OrderedChildren(*transform(), hideInactive, int(sorting), sorted, [this](std::vector<Transform*>& l) { Sort(l); });
    for (Transform* t : list)
    {
        const float z = LocalPosition(*t).z;
        // x counts along a line and y counts lines. With 200 by 200 cells and maxPerLine 3, the
        // fourth child has x 0 and y 1: (0, -200) when Horizontal, (200, 0) when Vertical. The
        // child's own z is kept.
        const Vector3 pos = arrangement == Arrangement::Horizontal ? Vector3(cellWidth * float(x), -cellHeight * float(y), z)
                                                                   : Vector3(cellWidth * float(y), -cellHeight * float(x), z);
        if (animateSmoothly && UIBehaviour::isPlaying())
            SpringPosition::Begin(*UIBehaviour::ObjectOf(t), pos, 15.0f)->updateScrollView = true;
        else
            SetLocalPosition(*t, pos);
        // A maxPerLine of 0 never wraps, so all children share one line.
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

// ---- Centring ------------------------------------------------------------------------------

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
