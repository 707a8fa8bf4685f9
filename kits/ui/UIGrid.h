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

// Children in rows and columns of varying size, each cell as large as its
// child's widgets, with padding.
class UITable : public UIWidgetContainer
{
public:
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };
    // The same orders as a grid's.
    using Sorting = UIGrid::Sorting;
    using OnReposition = std::function<void()>;

    int columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    bool hideInactive = true;
    bool keepWithinPanel = false;
    Vector2 padding = Vector2(0, 0);
    OnReposition onReposition;
    bool sorted = false;

    const std::vector<Transform*>& children();
    void set_repositionNow(bool value);
    virtual void Reposition();

    void Start() override;
    void LateUpdate() override;

protected:
    virtual void Init();
    virtual void Sort(std::vector<Transform*>& list);
    void RepositionVariableSize(const std::vector<Transform*>& list);

    UIPanel* mPanel = nullptr;
    bool mInitDone = false;
    bool mReposition = false;
    std::vector<Transform*> mChildren;
};

// Springs a scroll view so the child nearest its centre (allowing for the
// momentum) ends up centred, flicking a page on a long enough drag.
class UICenterOnChild : public UIBehaviour
{
public:
    float springStrength = 8.0f;
    float nextPageThreshold = 0.0f;
    SpringPanel::OnFinished onFinished;

    GameObject* centeredObject() const { return mCenteredObject; }
    void Recenter();
    void CenterOn(Transform* target);
    void OnEnable() override;
    void OnValidate();

private:
    void CenterOn(Transform* target, const Vector3& panelCenter);
    void OnDragFinished();

    UIScrollView* mScrollView = nullptr;
    GameObject* mCenteredObject = nullptr;
    // The scroll view's and its bars' drag-end hooks, cleared when this goes.
    UISubscriptions mSubscriptions;
};

// Centres the clicked item in its scroll view.
class UICenterOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    void OnClick();
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
