#include "Runtime/Input/DisplayServices.h"

namespace
{
const DisplayServices* s_DisplayServices = nullptr;
} // namespace

void SetDisplayServices(const DisplayServices* services)
{
    s_DisplayServices = services;
}

const DisplayServices* GetDisplayServices()
{
    return s_DisplayServices;
}
