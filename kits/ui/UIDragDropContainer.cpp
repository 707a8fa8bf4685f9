/*
 * Gives the container class its menu entry; the dropped item itself does the reparenting.
 */
#include "kits/ui/UIDragDropContainer.h"

#include "kits/ui/UIClassAttributes.h"

namespace UI
{
namespace
{
const ClassAttributes<UIDragDropContainer> s_UIDragDropContainerClassAttributes{
    VelkoEngine::ComponentMenu("Wexel/Interaction/Drag and Drop Container")};
} // namespace
} // namespace UI
