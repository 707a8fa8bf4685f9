#pragma once

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "kits/ui/TweenTargets.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
// After a size or scale step with `updateTable`: the table at or above the
// tween lays out again; without one the flag clears itself.
void TweenTableStep(UIBehaviour& tween, bool& updateTable, UITable*& table);

// A widget's width or height, in whole units.
template <class Derived, bool Height> class TweenWidgetSize : public UITweener
{
public:
    int from = 100;
    int to = 100;
    bool updateTable = false;
    UIWidget* cachedWidget();
    int value();
    void set_value(int v);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    static Derived* Begin(UIWidget& widget, float duration, int size);

protected:
    void SetCurrentValueToStart() { set_value(from); }
    void SetCurrentValueToEnd() { set_value(to); }

protected:
    void OnUpdate(float factor, bool) override
    {
        set_value(Mathf::RoundToInt(float(from) * (1.0f - factor) + float(to) * factor));
        TweenTableStep(*this, updateTable, mTable);
    }

private:
    UIWidget* mWidget = nullptr;
    UITable* mTable = nullptr;
};

template <class Derived, bool Height> UIWidget* TweenWidgetSize<Derived, Height>::cachedWidget()
{
    if (TweenLive(mWidget) == nullptr)
        mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    return mWidget;
}

template <class Derived, bool Height> Derived* TweenWidgetSize<Derived, Height>::Begin(UIWidget& widget, float duration, int size)
{
    return BeginFromTo<Derived>(*widget.gameObject(), duration, size);
}

template <class Derived, bool Height> int TweenWidgetSize<Derived, Height>::value()
{
    UIWidget* w = cachedWidget();
    return w == nullptr ? 0 : Height ? w->height() : w->width();
}

template <class Derived, bool Height> void TweenWidgetSize<Derived, Height>::set_value(int v)
{
    if (UIWidget* w = cachedWidget())
    {
        if (Height)
            w->set_height(v);
        else
            w->set_width(v);
    }
}
} // namespace UI

// The scripts built on this one, for includers that use them through it.
#include "kits/ui/TweenHeight.h"
#include "kits/ui/TweenWidth.h"
