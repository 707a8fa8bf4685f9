/*
 * Holds the two registration points between shell and scripts: a hook for display services and a
 * plain pointer for the display list receiver.
 */
#include "Runtime/Objects/Input/DisplayServices.h"

#include "Core/Misc/Hook.h"

namespace
{
Hook<const DisplayServices*> s_DisplayServices("DisplayServices");
const DisplayListReceiver* s_DisplayListReceiver = nullptr;
} // namespace

void SetDisplayServices(const DisplayServices* services)
{
    s_DisplayServices.Fill(services);
}

const DisplayServices* GetDisplayServices()
{
    return s_DisplayServices.Get();
}

void SetDisplayListReceiver(const DisplayListReceiver* receiver)
{
    // Keeps the pointer itself, so the record must outlive its registration.
    s_DisplayListReceiver = receiver;
}

const DisplayListReceiver* GetDisplayListReceiver()
{
    return s_DisplayListReceiver;
}
