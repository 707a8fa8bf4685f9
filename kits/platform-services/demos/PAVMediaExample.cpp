// The music player's demonstration screen: the picker, the queue and the
// playback buttons; every change the player tells of goes to the log.
#include <memory>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/PAV_MediaController.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"

namespace PAVMediaExampleFile
{
// The names go to the log alone. A new state needs a case here, or its line in the log ends
// without a name.
const char* PlaybackStateName(MP_MusicPlaybackState state)
{
    switch (state)
    {
    case MP_MusicPlaybackState::Stopped:
        return "Stopped";
    case MP_MusicPlaybackState::Playing:
        return "Playing";
    case MP_MusicPlaybackState::Paused:
        return "Paused";
    case MP_MusicPlaybackState::MPMInterrupted:
        return "MPMInterrupted";
    case MP_MusicPlaybackState::SeekingForward:
        return "SeekingForward";
    case MP_MusicPlaybackState::SeekingBackward:
        return "SeekingBackward";
    }
    // Reached only by a value outside the listed states. With no default in the switch, a compiler
    // can warn when a state is added and has no case.
    return "";
}

// The buttons send commands to the shared controller and change nothing on the screen. What comes
// of them is seen in the log, written by the four static handlers.
struct PAVMediaExample : BaseIOSFeaturePreview
{
    // The handlers hold no reference to the screen, so the player can go on reporting after it has
    // been closed.
    void Awake()
    {
        PAV_MediaController::ActionQueueUpdated.Add(&HandleActionQueueUpdated);
        PAV_MediaController::ActionMediaPickerResult.Add(&HandleActionMediaPickerResult);
        PAV_MediaController::ActionPlaybackStateChanged.Add(&HandleActionPlaybackStateChanged);
        PAV_MediaController::ActionNowPlayingItemChanged.Add(&HandleActionNowPlayingItemChanged);
    }

    void OnGUI()
    {
        // Sets the drawing position back to the start before the first title, since the buttons
        // are placed one after another from there.
        UpdateToStartPos();
        Title("Selecting Songs");
        if (FirstButton("Show Picker"))
            PAV_MediaController::instance()->ShowMediaPicker();
        if (NextButton("Set Perviostly Picked Song"))
            SetPreviouslyPickedSong();
        TitleAfterRow("Controling Playback");
        if (FirstButton("Play"))
            PAV_MediaController::instance()->Play();
        if (NextButton("Pause"))
            PAV_MediaController::instance()->Pause();
        if (NextRowButton("Next"))
            PAV_MediaController::instance()->SkipToNextItem();
        if (NextButton("Previous"))
            PAV_MediaController::instance()->SkipToPreviousItem();
        if (NextButton("Skip To Beginning"))
            PAV_MediaController::instance()->SkipToBeginning();
    }

    // Takes the first item of the current queue, makes it the whole queue and plays it. Later
    // items are dropped, so with a queue of three songs only the first is left.
    static void SetPreviouslyPickedSong()
    {
        auto controller = PAV_MediaController::instance();
        controller->Pause();
        const MP_MediaItemList& queue = controller->CurrentQueue();
        // Element 0 of an empty list must not be read, so the script exception is raised first and
        // ends the method. The player has been paused by then and stays so.
        if (queue.empty())
            RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
        // The pointer is copied, not referred to. SetCollection replaces the queue it came from,
        // and the copy keeps the item alive through that.
        const std::shared_ptr<MP_MediaItem> item = queue[0];
        Pavrel::AlwaysLog(item->Title());
        controller->SetCollection(MP_MediaItemList{item});
        controller->Play();
    }

    // The item passed with the event is ignored and the controller is asked instead, so the log
    // shows what is playing when the handler runs. With nothing playing, the title is empty.
    static void HandleActionNowPlayingItemChanged(const std::shared_ptr<MP_MediaItem>&)
    {
        const std::shared_ptr<MP_MediaItem>& item = PAV_MediaController::instance()->NowPlayingItem();
        Pavrel::AlwaysLog("Now Playing Item Changed: " + (item != nullptr ? item->Title() : std::string()));
    }
    // Here too the argument is unused and the state is read from the controller, so two quick
    // changes may both log the later state.
    static void HandleActionPlaybackStateChanged(MP_MusicPlaybackState)
    {
        Pavrel::AlwaysLog(std::string("Playback State Changed: ") + PlaybackStateName(PAV_MediaController::instance()->State()));
    }
    // One line for each item in queue order; an empty queue writes nothing.
    static void HandleActionQueueUpdated(const MP_MediaItemList& queue)
    {
        for (const std::shared_ptr<MP_MediaItem>& item : queue)
            Pavrel::AlwaysLog("Item: " + item->Title() + " / " + item->Id());
    }
    // A failure may come without an error object, and the reason is then left empty. The picked
    // songs are not listed here but by the queue handler.
    static void HandleActionMediaPickerResult(const MP_MediaPickerResult& result)
    {
        if (result.IsSucceeded())
            Pavrel::AlwaysLog("Media piacker Succeeded");
        else
            Pavrel::AlwaysLog("Media piacker failed: " + (result.Error() != nullptr ? result.Error()->Description() : std::string()));
    }
};

// The base class is named for the registration, and no fields are offered because the screen has
// none of its own.
const ScriptBehaviourRegistration<PAVMediaExample, BaseIOSFeaturePreview> s_PAVMediaExampleScript("KitScripts.dll", "", "PAVMediaExample",
                                                                                                  [](auto&) {});
} // namespace PAVMediaExampleFile
