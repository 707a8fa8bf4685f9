/*
 * Serves image and video picks and saves pictures, with one answer for each finished pick or save.
 * An album pick or a save runs to its end inside the call, while a camera pick only starts a
 * capture and is answered later from one of two callbacks. s_CameraPick is non-null exactly while
 * such a pick is waiting, and both callbacks clear it before they answer. The encoding settings
 * are shared by camera and album picks and are read when the picture is made, not when the pick
 * begins. Image encoding goes through two hooks that may be empty.
 */
#include "Platform/Services/CameraPlugin.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Platform/Media/CameraCapture.h"
#include "Platform/Services/ServicesKit.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
constexpr const char* kCameraObject = "IOSCamera";
// Counts every folder entry, matching or not, so it bounds the scan and not the number of files
// returned.
constexpr size_t kMaxAlbumEntries = 1000;
// A camera that opened but gives no picture (unplugged, or short frames
// only) ends the pick after this long on the capture's clock, or after this
// many frames when that clock stands still, so the pick still has its answer.
constexpr double kCameraPickWaitSeconds = 5.0;
constexpr int kCameraPickWaitDeliveries = 600;

// These values hold until _PAV_InitCameraAPI is called, and again after ResetCamera. Encoding is 0
// for PNG and 1 for JPEG.
struct CameraSettings
{
    float compressionRate = 0.8f;
    int32_t maxSize = 512;
    int32_t encoding = 1;
};
CameraSettings s_CameraSettings;
// The capture of a camera pick under way.
CameraCaptureController* s_CameraPick = nullptr;

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes. ".JPG" becomes ".jpg".
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// The regular files of the picker folder with one of the extensions, by name.
std::vector<std::filesystem::path> AlbumFiles(std::initializer_list<const char*> extensions)
{
    std::vector<std::filesystem::path> files;
    const std::string folder = Services::GetServicesSettings().pickerFolder;
    // The filesystem calls that take this report a failure through it instead of throwing, so a
    // missing folder simply gives an empty list.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return files;
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (++seen > kMaxAlbumEntries)
            break;
        const std::string extension = LowerExtension(entry.path());
        if (entry.is_regular_file(error) &&
            std::find_if(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; }) != extensions.end())
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order. The callers take the first usable file, so the
    // sort is what makes it the first by name.
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadAlbumFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the buffer is allocated. A file of exactly kMaxCameraImageBytes still passes;
    // an empty one does not.
    if (error || size == 0 || size > Services::kMaxCameraImageBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(size_t(size), '\0');
    // A short read sets the stream's fail state, so a file that shrank after its size was taken is
    // refused.
    return bool(in.read(bytes.data(), std::streamsize(size)));
}

void CameraAnswer(const char* method, const std::string& payload)
{
    PluginSendMessage(kCameraObject, method, payload.c_str());
}

// The static is cleared before the stop, so code that runs during the stop already sees no pick
// under way.
void StopCameraPick()
{
    CameraCaptureController* capture = s_CameraPick;
    s_CameraPick = nullptr;
    CameraCaptureStop(capture);
}

// The pick's first frame (BGRA, top-down) is the photo: the capture stops
// (a callback may stop its own capture) and the picture is answered.
void TakeCameraPicture(const CameraPixelBuffer& frame, void*)
{
    // Stopping the capture frees the frame: its sizes are kept first.
    const auto width = frame.width;
    const auto height = frame.height;
    // Four bytes a pixel: 640 by 480 needs 1,228,800 bytes. The casts make the product a size_t
    // before it can overflow 32 bits.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // The source stride is passed separately because a captured row may be longer than width * 4.
    // The copy also turns the rows bottom-up, the order the encoder hook takes.
    CopyCaptureFrameBottomUp(frame.pixels.data(), frame.bytesPerRow, width, height, rgba.data());
    // Swaps the first and third byte of each pixel, blue and red: 10, 20, 30, 255 becomes 30, 20,
    // 10, 255.
    for (size_t at = 0; at < rgba.size(); at += 4)
        std::swap(rgba[at], rgba[at + 2]);
    // From here on only the copied pixels and the two saved sizes may be used.
    StopCameraPick();
    std::string picture;
    if (!Services::g_ServicesEncodeCameraPicture(rgba, width, height, s_CameraSettings.maxSize,
                                                 s_CameraSettings.compressionRate, s_CameraSettings.encoding, picture))
    {
        PrintConsole("Services: the camera's picture could not be encoded; the pick ends with nothing\n");
        // Drops whatever the encoder left behind, so the answer is empty as for any other pick
        // without a picture.
        picture.clear();
    }
    CameraAnswer("OnImagePickedEvent", Services::Base64Encode(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()));
}

// Registered as the capture's no-frame callback. It ends the pick the same way TakeCameraPicture
// does, through StopCameraPick and then one answer.
void WaitForCameraPicture(int deliveries, double seconds, void*)
{
    // Either limit alone ends the wait: 600 deliveries at 3 seconds do, and so do 10 deliveries at
    // 5 seconds.
    if (seconds < kCameraPickWaitSeconds && deliveries < kCameraPickWaitDeliveries)
        return;
    StopCameraPick();
    PrintConsole("Services: the camera gave no picture in time; the pick ends with nothing\n");
    CameraAnswer("OnImagePickedEvent", "");
}
} // namespace

namespace Services
{
Hook<bool(const std::string& file, int32_t maxSize, float quality, int32_t encoding, std::string& picture)>
    g_ServicesRecodeImage("ServicesRecodeImage");
Hook<bool(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t maxSize, float quality, int32_t encoding,
          std::string& picture)>
    g_ServicesEncodeCameraPicture("ServicesEncodeCameraPicture");

std::string CameraRollFolder()
{
    // A database at "/data/kit/store.db" gives "/data/kit/Camera Roll". A bare file name has no
    // parent folder, so the result is empty and a save is refused.
    std::filesystem::path database = GetServicesSettings().databasePath;
    const std::filesystem::path folder = database.empty() ? std::filesystem::path(GetPersistentDataPath()) : database.parent_path();
    return folder.empty() ? std::string() : (folder / "Camera Roll").string();
}

std::string CameraImageKind(const std::string& bytes)
{
    // Compares the eight-byte PNG signature. Only the start is looked at, so a match does not
    // prove that the rest decodes.
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "png";
    // A JPEG file starts with the marker bytes FF D8 followed by the FF of the next marker.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0)
        return "jpeg";
    return std::string();
}

// A pick stopped here gets no answer.
void ResetCamera()
{
    s_CameraSettings = CameraSettings();
    StopCameraPick();
}
} // namespace Services

extern "C"
{
    void _PAV_InitCameraAPI(float compressionRate, int32_t maxSize, int32_t encoding)
    {
        s_CameraSettings.compressionRate = compressionRate;
        s_CameraSettings.maxSize = maxSize;
        // Anything but 0 counts as JPEG, so an encoding of 7 is stored as 1 and later code has two
        // cases only.
        s_CameraSettings.encoding = encoding == 0 ? 0 : 1;
    }

    void _PAV_GetImageFromCamera()
    {
        // One pick at a time (the script side waits for the answer): its
        // picture answers this call too.
        if (s_CameraPick != nullptr)
            return;
        if (GetCameraDeviceNames().empty())
        {
            PrintConsole("Services: this machine has no camera; the pick ends with nothing\n");
            CameraAnswer("OnImagePickedEvent", "");
            return;
        }
        // The capture preset nearest the largest side kept.
        const int32_t side = s_CameraSettings.maxSize > 0 ? s_CameraSettings.maxSize : 1920;
        // Without an encoder the frame could not be answered, so the camera is not even opened and
        // the pick ends in the branch below.
        CameraCaptureController* capture = Services::g_ServicesEncodeCameraPicture.IsFilled()
                                               ? CameraCaptureStartCapture(0, side, side * 3 / 4, 30, &TakeCameraPicture, nullptr)
                                               : nullptr;
        if (capture == nullptr)
        {
            PrintConsole("Services: the camera could not be started; the pick ends with nothing\n");
            CameraAnswer("OnImagePickedEvent", "");
            return;
        }
        // Set before the capture starts: both callbacks stop the capture through this pointer, so
        // it must be in place before the first of them can run. The no-frame callback is
        // registered ahead of the start for the same reason.
        s_CameraPick = capture;
        CameraCaptureSetNoFrameCallback(capture, &WaitForCameraPicture);
        CameraCaptureStart(capture);
    }

    void _PAV_GetImageFromAlbum()
    {
        const bool png = s_CameraSettings.encoding == 0;
        const std::string wanted = png ? "png" : "jpeg";
        const bool recode = Services::g_ServicesRecodeImage.IsFilled();
        for (const std::filesystem::path& file : AlbumFiles({".png", ".jpg", ".jpeg"}))
        {
            std::string bytes, picture;
            const bool read = ReadAlbumFile(file, bytes);
            // An unreadable, empty or oversized file gets an empty kind and so falls into the
            // pass-over branch below.
            const std::string kind = read ? Services::CameraImageKind(bytes) : std::string();
            // With a recoder, a file is either recoded or passed over. Without one, it is handed
            // on unchanged if it already has the wanted kind: with encoding 1, "a.png" is skipped
            // and "b.jpg" is answered.
            if (!kind.empty() && recode &&
                Services::g_ServicesRecodeImage(bytes, s_CameraSettings.maxSize, s_CameraSettings.compressionRate,
                                                s_CameraSettings.encoding, picture))
                bytes = picture;
            else if (kind.empty() || recode || kind != wanted)
            {
                PrintConsole("Services: the album's %s is no %s file of at most %zu bytes that decodes; passed over\n",
                             file.string().c_str(), recode ? "PNG or JPEG" : wanted.c_str(), Services::kMaxCameraImageBytes);
                continue;
            }
            // The first usable file ends the pick; later files are not opened.
            CameraAnswer("OnImagePickedEvent", Services::Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            return;
        }
        // Reached when the folder is unset, has no image files or holds none that could be used.
        CameraAnswer("OnImagePickedEvent", "");
    }

    void _PAV_GetVideoPathFromAlbum()
    {
        // The files are chosen by extension alone and not opened. The answer carries the path, not
        // the content, and having no video is answered under the image event.
        const std::vector<std::filesystem::path> videos = AlbumFiles({".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv", ".avi"});
        if (videos.empty())
            CameraAnswer("OnImagePickedEvent", "");
        else
            CameraAnswer("OnVideoPickedEvent", videos.front().string());
    }

    void _PAV_SaveToCameraRoll(const char* encodedMedia)
    {
        const std::string text = encodedMedia != nullptr ? encodedMedia : "";
        std::vector<uint8_t> decoded;
        // Base64 turns 3 bytes into 4 characters, and the extra 4 cover a padded last group. For
        // 16,777,216 bytes that allows 22,369,624 characters; longer text is refused before it is
        // decoded.
        const bool fits = text.size() <= Services::kMaxCameraImageBytes / 3 * 4 + 4;
        const std::string folder = Services::CameraRollFolder();
        std::string bytes;
        if (fits && Services::Base64Decode(text, decoded))
            bytes.assign(decoded.begin(), decoded.end());
        // Text that is too long or not Base64 left the bytes empty, so those cases end in the same
        // failure as an unknown format.
        const std::string kind = Services::CameraImageKind(bytes);
        if (kind.empty() || folder.empty())
        {
            PrintConsole("Services: %s\n", folder.empty() ? "the camera roll has no folder: the persistent data folder is unknown"
                                                          : "not saved to the camera roll: the picture is no Base64 PNG or JPEG file");
            CameraAnswer("OnImageSaveFailed", "");
            return;
        }
        std::error_code error;
        // The result is not tested here. If the folder could not be made, opening the partial file
        // fails and the save is answered as failed.
        std::filesystem::create_directories(folder, error);
        // The first free name; written beside it first, so a crash never
        // leaves half a picture under it.
        const std::string extension = kind == "png" ? ".png" : ".jpg";
        std::filesystem::path target;
        // With image-1.png and image-2.png present, the next PNG is image-3.png. The extension is
        // part of the name, so JPEG files are numbered on their own. If no number is free the
        // target stays empty and the save fails.
        for (int n = 1; n < 100000; ++n)
        {
            std::filesystem::path candidate = std::filesystem::path(folder) / ("image-" + std::to_string(n) + extension);
            if (!std::filesystem::exists(candidate, error))
            {
                target = candidate;
                break;
            }
        }
        const std::filesystem::path partial = target.string() + ".partial";
        bool written = false;
        if (!target.empty())
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            // The flush brings a write error, such as a full disk, to light before the rename. The
            // stream closes at the end of this block, so the file is closed when it is renamed.
            written = bool(out.write(bytes.data(), std::streamsize(bytes.size()))) && bool(out.flush());
        }
        // On success the rename clears the error, so the test below sees the rename's result and
        // not one left by the earlier calls.
        if (written)
            std::filesystem::rename(partial, target, error);
        if (!written || error)
        {
            std::filesystem::remove(partial, error);
            PrintConsole("Services: the picture could not be written to %s\n", folder.c_str());
            CameraAnswer("OnImageSaveFailed", "");
            return;
        }
        PrintConsole("Services: saved to the camera roll as %s\n", target.string().c_str());
        CameraAnswer("OnImageSaveSuccess", "");
    }
}
