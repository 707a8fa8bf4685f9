// The music player on this machine: the library is the audio files of the
// picker folder (sorted by name, each known by its position from 1), the
// picker takes all of them, and the player walks its queue; its answers
// write each item as seven fields with separators escaped.
#include "Platform/Services/MediaPlayerPlugin.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Services/ServicesKit.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
constexpr const char* kMediaObject = "PAV_MediaController";
constexpr size_t kMaxLibraryItems = 1000;
// These numbers go out as text in the playback state answer.
constexpr int32_t kStopped = 0, kPlaying = 1, kPaused = 2;

// The id is the position in the sorted library at the time it was read. With a.ogg and b.mp3 the
// ids are 1 and 2; a file sorting before them shifts both at the next read, while items already
// queued keep their copies.
struct MediaItem
{
    std::string id;
    std::string title;
};

struct MediaPlayerState
{
    std::vector<MediaItem> queue;
    size_t current = 0;
    int32_t state = kStopped;
    int32_t repeat = 0;
    int32_t shuffle = 0;
};
MediaPlayerState s_MediaPlayer;

// Reads the folder anew on each call. No folder set, or one that cannot be opened, gives an empty
// library.
std::vector<MediaItem> MediaLibrary()
{
    std::vector<MediaItem> items;
    const std::string folder = Services::GetServicesSettings().pickerFolder;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return items;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        std::string extension = entry.path().extension().string();
        // The cast to unsigned char matters, since tolower is undefined for negative char values.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (entry.is_regular_file(error) && (extension == ".ogg" || extension == ".wav" || extension == ".mp3"))
            names.push_back(entry.path().stem().string());
        // The limit applies while reading, before the sort, so in a larger folder the directory's
        // own order decides which files are kept.
        if (names.size() >= kMaxLibraryItems)
            break;
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); ++i)
        items.push_back({std::to_string(i + 1), names[i]});
    return items;
}

// Six separators make the seven fields: item 2 titled song becomes 2|song|||||.
std::string ItemRecord(const MediaItem& item)
{
    // Title only: the files carry no artist, album, genre or composer.
    return item.id + "|" + Services::EscapeAnswerField(item.title) + "|||||";
}

// Each record gets one more separator before the end marker, and an empty list is the marker
// alone.
std::string ItemList(const std::vector<MediaItem>& items)
{
    std::string list;
    for (const MediaItem& item : items)
        list += ItemRecord(item) + "|";
    return list + "endofline";
}

void MediaAnswer(const char* method, const std::string& payload)
{
    PluginSendMessage(kMediaObject, method, payload.c_str());
}

// Says nothing when the queue is empty, so callers need not check for that.
void TellNowPlaying()
{
    if (s_MediaPlayer.current < s_MediaPlayer.queue.size())
        MediaAnswer("OnNowPlayingItemchanged", ItemRecord(s_MediaPlayer.queue[s_MediaPlayer.current]));
}

// Answers only on a real change: a second play in a row sends nothing.
void SetState(int32_t state)
{
    if (s_MediaPlayer.state == state)
        return;
    s_MediaPlayer.state = state;
    MediaAnswer("OnPlaybackStateChanged", std::to_string(state));
}

// The list answer goes out before the one for the current item, which is now the first of the new
// queue. The method name tells a picker result from a queue set by ids.
void SetQueue(std::vector<MediaItem> items, const char* method)
{
    s_MediaPlayer.queue = std::move(items);
    s_MediaPlayer.current = 0;
    MediaAnswer(method, ItemList(s_MediaPlayer.queue));
    TellNowPlaying();
}
} // namespace

namespace Services
{
// Sends no answers, unlike a change made through SetState.
void ResetMediaPlayer()
{
    s_MediaPlayer = MediaPlayerState();
}
} // namespace Services

extern "C"
{
    void _PAV_InitMediaController()
    {
    }

    void _PAV_SetRepeatMode(int32_t mode)
    {
        // A mode outside 0 to 3 falls back to 0.
        s_MediaPlayer.repeat = mode >= 0 && mode <= 3 ? mode : 0;
    }

    void _PAV_SetShuffleMode(int32_t mode)
    {
        s_MediaPlayer.shuffle = mode >= 0 && mode <= 3 ? mode : 0;
    }

    void _PAV_Play()
    {
        if (!s_MediaPlayer.queue.empty())
            SetState(kPlaying);
    }

    void _PAV_Pause()
    {
        // Only a playing player can be paused; a stopped one stays stopped.
        if (s_MediaPlayer.state == kPlaying)
            SetState(kPaused);
    }

    void _PAV_SkipToNextItem()
    {
        if (s_MediaPlayer.queue.empty())
            return;
        // In a queue of 3 at index 2, repeat mode 3 wraps to index 0. In the other modes the
        // player stops, the index stays at 2 and no item is announced.
        if (s_MediaPlayer.current + 1 < s_MediaPlayer.queue.size())
            ++s_MediaPlayer.current;
        else if (s_MediaPlayer.repeat == 3)
            s_MediaPlayer.current = 0;
        else
            return SetState(kStopped);
        TellNowPlaying();
    }

    void _PAV_SkipToBeginning()
    {
        // No position within an item is kept, so this only announces the current item again.
        TellNowPlaying();
    }

    void _PAV_SkipToPreviousItem()
    {
        // At the first item the index stays at 0 and that item is announced again.
        if (s_MediaPlayer.current > 0)
            --s_MediaPlayer.current;
        TellNowPlaying();
    }

    void _PAV_ShowMediaPicker()
    {
        // The kit's picker takes the whole library at once.
        std::vector<MediaItem> items = MediaLibrary();
        // A failed pick leaves the existing queue and item alone.
        if (items.empty())
            return MediaAnswer("OnMediaPickerFailed", "1|No Items Picked");
        SetQueue(std::move(items), "OnMediaPickerResult");
    }

    // Builds the queue in the order of the ids, repeats included: 2|1|2 queues the second item,
    // the first and the second again. Unknown ids and empty pieces are dropped, and null or empty
    // text gives an empty queue.
    void _PAV_SetCollection(const char* ids)
    {
        const std::vector<MediaItem> library = MediaLibrary();
        std::vector<MediaItem> queue;
        std::string text = ids != nullptr ? ids : "";
        size_t start = 0;
        // After a trailing separator start equals the text's size, which substr accepts; the empty
        // last piece matches no item and ends the loop.
        while (!text.empty() && start <= text.size())
        {
            const size_t end = text.find('|', start);
            const std::string id = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            for (const MediaItem& item : library)
                if (item.id == id)
                    queue.push_back(item);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        SetQueue(std::move(queue), "OnQueueUpdate");
    }
}
