/*
 * Passes the memory label on to Object and leaves the creation mode unused.
 */
#include "Runtime/Objects/BaseClasses/EditorExtension.h"

EditorExtension::EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label)
{
    (void)mode;
}

EditorExtension::~EditorExtension() = default;

VELKO_IMPLEMENT_CLASS(EditorExtension)
