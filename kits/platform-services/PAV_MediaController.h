/*
 * Declares the music player's component, the items it works with and the result of a media pick.
 * News reaches listeners through static events, while the current item, the playback state and the
 * queue belong to the component and are read through getters. Items are passed around as shared
 * pointers, so a listener that copies one can go on using it after the queue has changed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"
#include "kits/platform-services/Pavrel.h"

enum class MP_MusicPlaybackState : int32_t
{
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    MPMInterrupted = 3,
    SeekingForward = 4,
    SeekingBackward = 5,
};

enum class MP_MusicRepeatMode : int32_t
{
    Default = 0,
    None = 1,
    One = 2,
    All = 3,
};

enum class MP_MusicShuffleMode : int32_t
{
    Default = 0,
    Off = 1,
    Songs = 2,
    Albums = 3,
};

// Has getters only, so its seven texts stay as constructed and one item can stand in the queue and
// as the current item at the same time.
class MP_MediaItem
{
public:
    MP_MediaItem(std::string id, std::string title, std::string artist, std::string albumTitle, std::string albumArtist, std::string genre,
                 std::string composer);
    const std::string& Id() const { return _Id; }
    const std::string& Title() const { return _Title; }
    const std::string& Artist() const { return _Artist; }
    const std::string& AlbumTitle() const { return _AlbumTitle; }
    const std::string& AlbumArtist() const { return _AlbumArtist; }
    const std::string& Genre() const { return _Genre; }
    const std::string& Composer() const { return _Composer; }

private:
    std::string _Id, _Title, _Artist, _AlbumTitle, _AlbumArtist, _Genre, _Composer;
};

typedef std::vector<std::shared_ptr<MP_MediaItem>> MP_MediaItemList;

class MP_MediaPickerResult : public PAV_Result
{
public:
    // Counts as a success even when `items` is empty, so test IsSucceeded and the list separately.
    explicit MP_MediaPickerResult(MP_MediaItemList items) : PAV_Result(true), _SelectedmediaItems(std::move(items)) {}
    // Takes the base's "code|description" text: "2|text" gives a failed result with error code 2,
    // and the item list stays empty.
    explicit MP_MediaPickerResult(std::string_view errorData) : PAV_Result(errorData) {}
    const MP_MediaItemList& SelectedmediaItems() const { return _SelectedmediaItems; }

private:
    MP_MediaItemList _SelectedmediaItems;
};

// The music library and player: the one component on "PAV_MediaController".
struct PAV_MediaController : PAV_Singleton<PAV_MediaController>
{
    // The events are static: a handler can be added before the component exists, and it stays
    // until Remove or Clear takes it off.
    static PAV_Event<const MP_MediaPickerResult&> ActionMediaPickerResult;
    static PAV_Event<const MP_MediaItemList&> ActionQueueUpdated;
    static PAV_Event<const std::shared_ptr<MP_MediaItem>&> ActionNowPlayingItemChanged;
    static PAV_Event<MP_MusicPlaybackState> ActionPlaybackStateChanged;

    // Null until an item has been stored. The reference is to the member itself, so copy the
    // pointer to keep an item across a change.
    const std::shared_ptr<MP_MediaItem>& NowPlayingItem() const { return _NowPlayingItem; }
    MP_MusicPlaybackState State() const { return _State; }
    // Also a reference to the member: copy the list before doing anything that may replace the
    // queue.
    const MP_MediaItemList& CurrentQueue() const { return _CurrentQueue; }

    void Awake();
    void SetRepeatMode(MP_MusicRepeatMode mode);
    void SetShuffleMode(MP_MusicShuffleMode mode);
    void Play();
    void Pause();
    void SkipToNextItem();
    void SkipToBeginning();
    void SkipToPreviousItem();
    void ShowMediaPicker();
    void SetCollection(const MP_MediaItemList& items);
    void SetCollection(const std::vector<std::string>& ids);

    // Items of a list from `index`, seven fields each, up to "endofline";
    // false in `wellFormed` for a group of fewer fields.
    static MP_MediaItemList ParseMediaItemsList(const std::vector<std::string>& fields, size_t index, bool& wellFormed);
    static std::shared_ptr<MP_MediaItem> ParseMediaItemData(const std::vector<std::string>& fields, size_t index);

    void OnQueueUpdate(Trellis::ScriptString* data);
    void OnMediaPickerResult(Trellis::ScriptString* data);
    void OnMediaPickerFailed(Trellis::ScriptString* data);
    void OnNowPlayingItemchanged(Trellis::ScriptString* data);
    void OnPlaybackStateChanged(Trellis::ScriptString* data);
    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    std::shared_ptr<MP_MediaItem> _NowPlayingItem;
    MP_MusicPlaybackState _State = MP_MusicPlaybackState::Stopped;
    MP_MediaItemList _CurrentQueue;
};
