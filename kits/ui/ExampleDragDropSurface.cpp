/*
 * Declares the surface's component menu entry; the class itself holds one flag and no behaviour.
 */
#include "kits/ui/ExampleDragDropSurface.h"

#include "kits/ui/UIClassAttributes.h"

namespace UI
{
namespace
{
const ClassAttributes<ExampleDragDropSurface> s_ExampleDragDropSurfaceClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Examples/Drag and Drop Surface (Example)")};
} // namespace
} // namespace UI
