#pragma once

#include "kits/ui/UIBehaviour.h"

namespace UI
{
// Where items may be dropped: under `reparentTarget`, or under itself.
class UIDragDropContainer : public UIBehaviour
{
public:
    Transform* reparentTarget = nullptr;
};
} // namespace UI
