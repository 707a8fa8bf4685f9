#include "kits/ui/UITable.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIPendingLayout.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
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
    auto advance = [this](int& x, int& y)
    {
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
} // namespace UI
