#pragma once

#include <string>
#include <vector>

class AudioManager;
class GameObject;
class BaseVideoTexture;
class Behaviour;
namespace AudioKit
{
class Sound;
}

// The real audio area, seen from the frame and the pause: its manager on
// the kit's manual output, a listener that follows the fixed steps, a voice
// whose end the kit reports at the audio frame step, and a playing video
// texture. What they show reaches the test's log in the order it happens:
// "Audio.Update" when the frame step updates the kit, "Audio.FixedUpdate"
// when a fixed step placed the listener (seen by a fixed behaviour, which
// runs right after the audio of each step),
// "Audio.UpdateVideoTextures" / "Audio.StopVideoTextures" when the module
// steps or stops the texture, and at each Look() "Audio.Pause",
// "Audio.Resume" or "Audio.Quit" when the manager's state changed since.
class AudioProbe
{
public:
    // Without the frame's steps watched no voice is kept (the kit's close
    // would report it).
    AudioProbe(std::vector<std::string>& log, bool watchFrameSteps);
    ~AudioProbe();
    AudioProbe(const AudioProbe&) = delete;
    AudioProbe& operator=(const AudioProbe&) = delete;

    void Look();
    // The next voice, whose end the kit's next update reports.
    void ArmVoice();

private:
    void LookAtListener();
    void MarkListener();

    std::vector<std::string>& m_Log;
    AudioManager* m_Manager = nullptr;
    GameObject* m_Listener = nullptr;
    Behaviour* m_Watcher = nullptr;
    BaseVideoTexture* m_Texture = nullptr;
    AudioKit::Sound* m_Silence = nullptr;
    bool m_Paused = false;
    bool m_Running = false;
};
