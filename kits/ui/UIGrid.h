#pragma once

#include <functional>
#include <vector>

#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISprings.h"
#include "kits/ui/UISubscriptions.h"

namespace UI
{
class UIPanel;
class UIScrollView;

// Children on a grid of fixed-size cells, row by row or column by column;
// it lays out at start and whenever asked, then rests disabled.
class UIGrid : public UIWidgetContainer
{
public:
    enum class Arrangement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Sorting : int32_t
    {
        None = 0,
        Alphabetic = 1,
        Horizontal = 2,
        Vertical = 3,
        Custom = 4,
    };
    using OnReposition = std::function<void()>;

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    int maxPerLine = 0;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool animateSmoothly = false;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    OnReposition onReposition;
    bool sorted = false;

    void set_repositionNow(bool value);
    virtual void Reposition();

    static int SortByName(Transform* a, Transform* b);
    static int SortHorizontal(Transform* a, Transform* b);
    static int SortVertical(Transform* a, Transform* b);
    // The children in layout order, sorted by `sorting` (shared with tables).
    static std::vector<Transform*> OrderedChildren(Transform& parent, bool hideInactive, int sorting, bool sorted,
                                                   const std::function<void(std::vector<Transform*>&)>& customSort);

    void Start() override;
    void Update() override;

protected:
    virtual void Init();
    virtual void Sort(std::vector<Transform*>& list);

    bool mReposition = false;
    UIPanel* mPanel = nullptr;
    bool mInitDone = false;
};
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/UICenterOnChild.h"
#include "kits/ui/UICenterOnClick.h"
#include "kits/ui/UITable.h"
