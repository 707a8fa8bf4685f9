#pragma once

#include "Runtime/Objects/BaseClasses/BaseObject.h"

// The base of assets, game objects and components; adds nothing to Object.
class EditorExtension : public Object
{
    VELKO_DECLARE_OBJECT_CLASS(EditorExtension, Object)

    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode);
    ~EditorExtension() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(EditorExtension)
