#pragma once

#include <cstdint>

// The music player and media picker. The local kit's library is the audio
// files of the folder the settings name for the pickers (none: an empty
// library); the player keeps its queue, item and state and tells of each
// change; answers go to "PAV_MediaController". Main thread only.
extern "C"
{
    void _PAV_InitMediaController();
    void _PAV_SetRepeatMode(int32_t mode);
    void _PAV_SetShuffleMode(int32_t mode);
    void _PAV_Play();
    void _PAV_Pause();
    void _PAV_SkipToNextItem();
    void _PAV_SkipToBeginning();
    void _PAV_SkipToPreviousItem();
    void _PAV_ShowMediaPicker();
    void _PAV_SetCollection(const char* ids);
}

namespace Services
{
// Forgets the queue and the state (tests).
void ResetMediaPlayer();
} // namespace Services
