/*
 * Keeps a static pointer to the transform of the root enabled last, under which dragged items hang
 * while they are carried.
 */
#include "kits/ui/UIDragDropRoot.h"

#include "kits/ui/UIClassAttributes.h"

namespace UI
{
Transform* UIDragDropRoot::root = nullptr;

void UIDragDropRoot::OnEnable()
{
    root = transform();
}

void UIDragDropRoot::OnDisable()
{
    // Guards a root that was enabled later and now owns the pointer.
    if (root == transform())
        root = nullptr;
}

namespace
{
const ClassAttributes<UIDragDropRoot> s_UIDragDropRootClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Drag and Drop Root")};
} // namespace
} // namespace UI
