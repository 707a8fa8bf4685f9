#pragma once

#include <climits>

#include "kits/ui/UICamera.h"

class Collider;

namespace UI
{
class UIDragScrollView;
class UIGrid;
class UIRoot;
class UITable;

// A widget the pointer picks up, carries and drops into a container; the
// grids and tables it leaves and joins lay themselves out again.
class UIDragDropItem : public UIBehaviour, public UIEventReceiver
{
public:
    enum class Restriction : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        PressAndHold = 3,
    };
    static constexpr int kNotCarried = INT_MIN;

    Restriction restriction = Restriction::None;
    // A copy is carried instead and goes when dropped; the item stays.
    bool cloneOnDrag = false;

    bool isCarried() const { return mTouchID != kNotCarried; }
    void Start() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
    UIBehaviour* CopyOnto(GameObject& target) const override;

protected:
    void CopyItemTo(UIDragDropItem& copy) const;
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(const Vector3& delta);
    virtual void OnDragDropRelease(GameObject* surface);
    // The grid and table at or above the parent lay out again.
    void RepositionLists();

    Transform* mTrans = nullptr;
    Transform* mParent = nullptr;
    Collider* mCollider = nullptr;
    UIRoot* mRoot = nullptr;
    UIGrid* mGrid = nullptr;
    UITable* mTable = nullptr;
    int mTouchID = kNotCarried;
    float mPressTime = 0.0f;
    UIDragScrollView* mDragScrollView = nullptr;

private:
    void OnDragStart();
    void StartCarryingACopy();
};
} // namespace UI
