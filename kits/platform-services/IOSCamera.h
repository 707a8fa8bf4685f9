#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"

namespace VelkoEngine
{
struct Texture2D;
}
struct ScriptEnumerator;

class IOSImagePickResult : public PAV_Result
{
public:
    // From the answer's Base64 text of a PNG or JPEG file; the empty text is
    // a pick that ended with nothing.
    explicit IOSImagePickResult(const std::string& ImageData);
    VelkoEngine::Texture2D* Image() const;
    VelkoEngine::Texture2D* image() const { return Image(); }

private:
    std::shared_ptr<PAV_Pinned> _image;
};

// A picked PNG or JPEG file decoded, fit to `maxSize` and encoded again as
// PNG (encoding 0) or JPEG (1, at `quality` from 0 to 1): what the services
// kit's album hands on. False for a file that does not decode or declares
// a side over 4096.
bool RecodePickedImage(const std::string& file, int32_t maxSize, float quality, int32_t encoding, std::string& picture);
// RGBA pixels, rows bottom-up, fit and encoded the same way: what the
// services kit's camera hands on.
bool EncodePickedPicture(const std::vector<uint8_t>& pixels, int32_t pictureWidth, int32_t pictureHeight, int32_t maxSize, float quality,
                         int32_t encoding, std::string& picture);

// The camera, the photo album and saves to it: the one component on "IOSCamera".
struct IOSCamera : PAV_Singleton<IOSCamera>
{
    static PAV_Event<const IOSImagePickResult&> OnImagePicked;
    static PAV_Event<const PAV_Result&> OnImageSaved;
    static PAV_Event<const std::string&> OnVideoPathPicked;

    bool IsWaitngForResponce = false;

    void Awake();
    void GetImageFromCamera();
    void GetImageFromAlbum();
    void GetVideoPathFromAlbum();
    void SaveTextureToCameraRoll(VelkoEngine::Texture2D* texture);
    void SaveScreenshotToCameraRoll();
    ScriptEnumerator* SaveScreenshot();

    void OnImagePickedEvent(Trellis::ScriptString* data);
    void OnImageSaveSuccess(Trellis::ScriptString* data);
    void OnImageSaveFailed(Trellis::ScriptString* data);
    void OnVideoPickedEvent(Trellis::ScriptString* data);
    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();
};
