/*
 * Passes music player commands to the media plug-in and turns its text answers into stored state
 * and events. Commands return nothing; what follows from them arrives later as script messages,
 * which all go through HandleAnswer. There the payload is split, parsed and checked before the
 * queue, the current item or the playback state is replaced and the matching event raised. The
 * events are static, so subscribers need no instance.
 */
#include "kits/platform-services/PAV_MediaController.h"

#include "Platform/Services/MediaPlayerPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Object/GameObject.h"

PAV_Event<const MP_MediaPickerResult&> PAV_MediaController::ActionMediaPickerResult;
PAV_Event<const MP_MediaItemList&> PAV_MediaController::ActionQueueUpdated;
PAV_Event<const std::shared_ptr<MP_MediaItem>&> PAV_MediaController::ActionNowPlayingItemChanged;
PAV_Event<MP_MusicPlaybackState> PAV_MediaController::ActionPlaybackStateChanged;

MP_MediaItem::MP_MediaItem(std::string id, std::string title, std::string artist, std::string albumTitle, std::string albumArtist,
                           std::string genre, std::string composer)
    : _Id(std::move(id)), _Title(std::move(title)), _Artist(std::move(artist)), _AlbumTitle(std::move(albumTitle)),
      _AlbumArtist(std::move(albumArtist)), _Genre(std::move(genre)), _Composer(std::move(composer))
{
}

void PAV_MediaController::Awake()
{
    // The plug-in is set up when the component wakes, ahead of any command sent through the
    // instance.
    _PAV_InitMediaController();
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void PAV_MediaController::SetRepeatMode(MP_MusicRepeatMode mode)
{
    // The enum's number is what the plug-in receives, so its values must agree with the plug-in's;
    // the shuffle mode works the same way.
    _PAV_SetRepeatMode(int32_t(mode));
}

void PAV_MediaController::SetShuffleMode(MP_MusicShuffleMode mode)
{
    _PAV_SetShuffleMode(int32_t(mode));
}

void PAV_MediaController::Play()
{
    _PAV_Play();
}

void PAV_MediaController::Pause()
{
    _PAV_Pause();
}

void PAV_MediaController::SkipToNextItem()
{
    _PAV_SkipToNextItem();
}

void PAV_MediaController::SkipToBeginning()
{
    _PAV_SkipToBeginning();
}

void PAV_MediaController::SkipToPreviousItem()
{
    _PAV_SkipToPreviousItem();
}

void PAV_MediaController::ShowMediaPicker()
{
    _PAV_ShowMediaPicker();
}

// Reduces the items to their identifiers and uses the overload below. Each entry must be non-null,
// since it is dereferenced unchecked.
void PAV_MediaController::SetCollection(const MP_MediaItemList& items)
{
    std::vector<std::string> ids;
    for (const std::shared_ptr<MP_MediaItem>& item : items)
        ids.push_back(item->Id());
    SetCollection(ids);
}

void PAV_MediaController::SetCollection(const std::vector<std::string>& ids)
{
    // The plug-in takes the whole list as one serialized text, which lives until the call returns.
    _PAV_SetCollection(Pavrel::SerializeArray(ids).c_str());
}

// Reads one item from seven consecutive fields: identifier, title, artist, album title, album
// artist, genre and composer. The identifier is taken as it stands, the other six are unescaped.
std::shared_ptr<MP_MediaItem> PAV_MediaController::ParseMediaItemData(const std::vector<std::string>& fields, size_t index)
{
    // Written as a sum because subtracting from the unsigned size could wrap. With 14 fields,
    // index 7 fits exactly (14 > 14 is false); with 13 it gives null.
    if (index + 7 > fields.size())
        return nullptr;
    const auto text = [&fields, index](size_t i) { return Services::UnescapeAnswerField(fields[index + i]); };
    return std::make_shared<MP_MediaItem>(fields[index], text(1), text(2), text(3), text(4), text(5), text(6));
}

// Reads items in steps of seven until the end marker or the end of the fields. With 15 fields and
// the marker at 14, items start at 0 and 7. An incomplete group clears wellFormed, and the items
// read so far are still returned, so the caller must check the flag.
MP_MediaItemList PAV_MediaController::ParseMediaItemsList(const std::vector<std::string>& fields, size_t index, bool& wellFormed)
{
    MP_MediaItemList items;
    wellFormed = true;
    for (size_t i = index; i < fields.size(); i += 7)
    {
        // Tested before parsing; otherwise the marker would be taken for the start of an
        // incomplete item.
        if (fields[i] == Pavrel::DATA_EOF)
            break;
        std::shared_ptr<MP_MediaItem> item = ParseMediaItemData(fields, i);
        if (item == nullptr)
        {
            wellFormed = false;
            break;
        }
        items.push_back(item);
    }
    return items;
}

// Handles an answer by its message name and ignores unknown names. A malformed answer is logged
// and leaves state and events untouched. A picker failure carries its payload as the error text
// and does not change the queue.
void PAV_MediaController::HandleAnswer(const std::string& method, const std::string& payload)
{
    const auto skip = [&method]() { Pavrel::PluginLog("PAV_MediaController: the answer " + method + " is malformed and was skipped"); };
    const std::vector<std::string> fields = Pavrel::Split(payload, Pavrel::DATA_SPLITTER);
    if (method == "OnQueueUpdate" || method == "OnMediaPickerResult")
    {
        bool wellFormed = true;
        MP_MediaItemList items = ParseMediaItemsList(fields, 0, wellFormed);
        if (!wellFormed)
            return skip();
        // Replaced only after the whole list has parsed, so a bad answer keeps the former queue.
        _CurrentQueue = items;
        // A picked collection is also the new queue, so this answer raises two events, the
        // picker's first.
        if (method == "OnMediaPickerResult")
            ActionMediaPickerResult.Invoke(MP_MediaPickerResult(items));
        ActionQueueUpdated.Invoke(_CurrentQueue);
    }
    else if (method == "OnMediaPickerFailed")
        ActionMediaPickerResult.Invoke(MP_MediaPickerResult(std::string_view(payload)));
    else if (method == "OnNowPlayingItemchanged")
    {
        // Fields after the first seven are ignored here.
        std::shared_ptr<MP_MediaItem> item = ParseMediaItemData(fields, 0);
        if (item == nullptr)
            return skip();
        // Stored before the event, so a handler that asks the controller sees the new item.
        _NowPlayingItem = item;
        ActionNowPlayingItemChanged.Invoke(_NowPlayingItem);
    }
    else if (method == "OnPlaybackStateChanged")
    {
        int32_t state = 0;
        if (!Pavrel::ParseInt32(payload, state))
            return skip();
        // The number is cast directly, so the plug-in's state numbers and the enum have to match.
        _State = MP_MusicPlaybackState(state);
        ActionPlaybackStateChanged.Invoke(_State);
    }
}

// Defines the method that receives one message. The method name and the text given to HandleAnswer
// come from the same token, so they cannot drift apart.
#define VELKO_MEDIA_ANSWER(name)                                                                                                           \
    void PAV_MediaController::name(Trellis::ScriptString* data)                                                                            \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(data));                                                                                     \
    }
// A new answer needs a line here, a branch in HandleAnswer and a registration below.
VELKO_MEDIA_ANSWER(OnQueueUpdate)
VELKO_MEDIA_ANSWER(OnMediaPickerResult)
VELKO_MEDIA_ANSWER(OnMediaPickerFailed)
VELKO_MEDIA_ANSWER(OnNowPlayingItemchanged)
VELKO_MEDIA_ANSWER(OnPlaybackStateChanged)
#undef VELKO_MEDIA_ANSWER

void PAV_MediaController::ResetForTests()
{
    // The events are static and outlive the singleton, so their subscribers have to be cleared
    // separately.
    Services::ResetMediaPlayer();
    ResetSingletonForTests();
    ActionMediaPickerResult.Clear();
    ActionQueueUpdated.Clear();
    ActionNowPlayingItemChanged.Clear();
    ActionPlaybackStateChanged.Clear();
}

namespace
{
const ScriptBehaviourRegistration<PAV_MediaController> s_MediaControllerScript(
    "KitScripts.dll", "", "PAV_MediaController",
    [](auto& c)
    {
        // Adds the messages that the singleton base handles, next to the plug-in's answers.
        PAV_MediaController::AddSingletonMessages(c);
        c.template Method<&PAV_MediaController::OnQueueUpdate>("OnQueueUpdate");
        c.template Method<&PAV_MediaController::OnMediaPickerResult>("OnMediaPickerResult");
        c.template Method<&PAV_MediaController::OnMediaPickerFailed>("OnMediaPickerFailed");
        // The lower-case "c" is part of the message name and matches the literal in HandleAnswer.
        c.template Method<&PAV_MediaController::OnNowPlayingItemchanged>("OnNowPlayingItemchanged");
        c.template Method<&PAV_MediaController::OnPlaybackStateChanged>("OnPlaybackStateChanged");
    });
} // namespace
