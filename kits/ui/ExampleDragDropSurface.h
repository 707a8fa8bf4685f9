#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// Where the example item is placed.
class ExampleDragDropSurface : public UIBehaviour
{
public:
    bool rotatePlacedObject = false;
};
} // namespace UI
