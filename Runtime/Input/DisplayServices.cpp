#include "Runtime/Input/DisplayServices.h"

namespace
{
const DisplayServices* s_DisplayServices = nullptr;
const DisplayListReceiver* s_DisplayListReceiver = nullptr;
} // namespace

void SetDisplayServices(const DisplayServices* services)
{
    s_DisplayServices = services;
}

const DisplayServices* GetDisplayServices()
{
    return s_DisplayServices;
}

void SetDisplayListReceiver(const DisplayListReceiver* receiver)
{
    s_DisplayListReceiver = receiver;
}

const DisplayListReceiver* GetDisplayListReceiver()
{
    return s_DisplayListReceiver;
}
