#pragma once

#include "kits/ui/UIBehaviour.h"

namespace UI
{
// The object under which items are carried, drawn above the rest.
class UIDragDropRoot : public UIBehaviour
{
public:
    static Transform* root;
    void OnEnable() override;
    void OnDisable() override;
};
} // namespace UI
