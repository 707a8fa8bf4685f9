#pragma once

#include "kits/ui/UIKeyBinding.h"

namespace UI
{
// Links selectable objects so that the arrow keys, Tab and clicks move the
// selection between them.
class UIButtonKeys : public UIBehaviour, public UIEventReceiver
{
public:
    bool startsSelected = false;
    UIButtonKeys* selectOnClick = nullptr;
    UIButtonKeys* selectOnUp = nullptr;
    UIButtonKeys* selectOnDown = nullptr;
    UIButtonKeys* selectOnLeft = nullptr;
    UIButtonKeys* selectOnRight = nullptr;

    void OnEnable() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;

private:
    void OnKey(int key);
    static bool Counts(const UIButtonKeys* link);
    static void Select(UIButtonKeys* link);
};
} // namespace UI
