#pragma once

#include "kits/ui/UIGrid.h"

namespace UI
{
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
} // namespace UI
