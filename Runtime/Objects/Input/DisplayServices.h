#pragma once

#include <cstdint>

// What scripts may ask of the shell's displays and cursor. The shell installs
// them; a program without a shell (the content builder, tests) has none, and
// the script calls then answer sizes of 0 and no buffers. A display handle is
// the shell's own; 0 stands for the main display.
struct DisplayServices
{
    void (*getExtents)(intptr_t display, int& width, int& height) = nullptr;
    void (*getRenderingBuffers)(intptr_t display, void*& color, void*& depth) = nullptr;
    void (*setRenderingResolution)(intptr_t display, int width, int height) = nullptr;
    void (*setCursorVisible)(bool visible) = nullptr;
    // How many displays the shell drives; none installed means the main one only.
    int (*getDisplayCount)() = nullptr;
};

// Fills the hook "DisplayServices"; null empties it.
void SetDisplayServices(const DisplayServices* services);
const DisplayServices* GetDisplayServices();

// The other way, a call down from the shell to the script API (a record, not
// a hook: the shell's tests run without the script API's module and fall
// back to a script call by name): the scripts' list of displays. The shell hands over the
// handles of the screens it drives (main screen first) whenever the list
// changes, and fires the scripts' displays-updated event on the next frame.
struct DisplayListReceiver
{
    void (*recreateDisplayList)(const intptr_t* handles, int count) = nullptr;
    void (*fireDisplaysUpdated)() = nullptr;
};
void SetDisplayListReceiver(const DisplayListReceiver* receiver);
const DisplayListReceiver* GetDisplayListReceiver();
