#pragma once

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

// Writes one of the device's built-in vectors by its shader name; an unknown
// name writes nothing.
inline void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (IsBuiltinVectorName(name, &index))
        device.GetBuiltinVector(index) = value;
}
