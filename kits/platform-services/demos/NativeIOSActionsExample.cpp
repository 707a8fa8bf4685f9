// The device-action demonstration screen: addresses, the badge, the date
// picker, videos and the photo album, each a button; answers show in
// messages or the log, and a picked image under the buttons.
#include <cstdio>
#include <memory>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSCamera.h"
#include "kits/platform-services/IOSDateTimePicker.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/IOSSharedApplication.h"
#include "kits/platform-services/IOSVideoManager.h"
#include "kits/platform-services/PavrelAppEvents.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace NativeIOSActionsExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// The demonstration's streamed video and the video site's identifier.
const char* const kStreamedVideo = "https://velko.example/videos/meadow.mp4";
const char* const kVideoId = "VelkoDeer01";

// The class library's default text of a date: "MM/dd/yyyy HH:mm:ss".
std::string DefaultDateText(const PickerDateTime& date)
{
    // The text has 19 characters for a four-digit year, so 32 leaves room, and snprintf cuts off
    // anything longer. The seventh of March 2024 at five past nine gives "03/07/2024 09:05:00".
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", date.month, date.day, date.year, date.hour, date.minute,
                  date.second);
    return text;
}

// The base class supplies the titles, the buttons and the running position StartX and StartY. This
// class adds the actions and the handlers for answers that arrive after the pass that asked for
// them.
struct NativeIOSActionsExample : BaseIOSFeaturePreview
{
    // Filled through the registered field and used solely as the picture for "Save Texture To
    // Camera Roll".
    VelkoEngine::Texture2D* hello_texture = nullptr;
    // The last picked image, null until a pick succeeds. The screen destroys it when the next one
    // replaces it.
    VelkoEngine::Texture2D* drawTexture = nullptr;

    void Awake()
    {
        // Kept for the run: a screen opened again subscribes again.
        IOSSharedApplication::OnUrlCheckResultAction.Add(&OnUrlCheckResultAction);
        auto picker = IOSDateTimePicker::instance();
        // The two lambdas capture nothing, so they stay valid without the screen. They only write
        // to the log; the picker buttons below ask for no answer of their own.
        picker->OnDateChanged.Add([](const PickerDateTime& date) { Pavrel::AlwaysLog("OnDateChanged: " + DefaultDateText(date)); });
        picker->OnPickerClosed.Add([](const PickerDateTime& date) { Pavrel::AlwaysLog("OnPickerClosed: " + DefaultDateText(date)); });
    }

    void OnGUI()
    {
        // The position moves down while the screen is drawn, so it must be reset on each pass;
        // otherwise the controls would start lower every time.
        UpdateToStartPos();
        Title("Using URL Scheme");
        // The answer comes through OnUrlCheckResultAction, subscribed in Awake. The two buttons
        // after this one open an address and wait for no result.
        if (FirstButton("Check if FB App exists"))
            IOSSharedApplication::instance()->CheckUrl("fb://");
        if (NextButton("Open FB Profile"))
            IOSSharedApplication::instance()->OpenUrl("fb://profile");
        if (NextButton("Open App Store"))
            IOSSharedApplication::instance()->OpenUrl("itms-apps://");
        if (NextButton("Get IFA"))
        {
            // Subscribed before the request, so that an identifier that is delivered at once is
            // not missed.
            IOSSharedApplication::OnAdvertisingIdentifierLoadedAction.Add(&OnAdvertisingIdentifierLoadedAction);
            IOSSharedApplication::instance()->GetAdvertisingIdentifier();
        }
        if (NextRowButton("Set App Bages Count"))
            PavrelUtility::SetApplicationBagesNumber(10);
        // A badge number of zero takes the badge off the application's icon.
        if (NextButton("Clear Application Bages"))
            PavrelUtility::SetApplicationBagesNumber(0);

        TitleAfterRow("Date Time Picker");
        // The four buttons differ only in the mode. Whatever the mode, the chosen value reaches
        // the log by the two handlers added in Awake.
        if (FirstButton("Time"))
            IOSDateTimePicker::instance()->Show(IOSDateTimePickerMode::Time);
        if (NextButton("Date"))
            IOSDateTimePicker::instance()->Show(IOSDateTimePickerMode::Date);
        if (NextButton("Date And Time"))
            IOSDateTimePicker::instance()->Show(IOSDateTimePickerMode::DateAndTime);
        if (NextButton("Countdown Timer"))
            IOSDateTimePicker::instance()->Show(IOSDateTimePickerMode::CountdownTimer);

        TitleAfterRow("Video");
        if (FirstButton("Player Streamed video"))
            IOSVideoManager::instance()->PlayStreamingVideo(kStreamedVideo);
        if (NextButton("Open YouTube Video"))
            IOSVideoManager::instance()->OpenYouTubeVideo(kVideoId);

        TitleAfterRow("Camera Roll");
        // This button is drawn by hand because its caption needs 10 more in width than the helper
        // gives. The step down to the row therefore has to be made by hand as well.
        StartY += YLableStep;
        if (GUI::Button(Rect(StartX, StartY, float(buttonWidth + 10), float(buttonHeight)),
                        PreviewScriptText("Save Screenshot To Camera Roll")))
        {
            // Both save buttons use the same handler, so the message is the same for a screenshot
            // and for a texture. It is subscribed before the save starts.
            PreviewSubscribeOnce(IOSCamera::OnImageSaved, &OnImageSaved);
            IOSCamera::instance()->SaveScreenshotToCameraRoll();
        }
        if (NextButton("Save Texture To Camera Roll"))
        {
            PreviewSubscribeOnce(IOSCamera::OnImageSaved, &OnImageSaved);
            IOSCamera::instance()->SaveTextureToCameraRoll(hello_texture);
        }
        if (NextButton("Get Image From Camera"))
        {
            // The camera and the album answer through one event, so both buttons prepare for it in
            // the same way before they ask.
            SubscribeOnImage();
            IOSCamera::instance()->GetImageFromCamera();
        }
        if (NextButton("Get Image From Album"))
        {
            SubscribeOnImage();
            IOSCamera::instance()->GetImageFromAlbum();
        }

        TitleAfterRow("PickedImage");
        if (drawTexture != nullptr)
        {
            StartY += YLableStep;
            // The width serves as the height too, so the picture is drawn into a square whatever
            // its own proportions are.
            GUI::DrawTexture(Rect(StartX, StartY, float(buttonWidth), float(buttonWidth)), drawTexture);
        }
    }

    // Adds a handler that serves one answer and then removes itself. It has to be called before
    // the picture is asked for.
    void SubscribeOnImage()
    {
        // The screen's object, by identifier: the answer may come after the
        // screen is gone.
        const int32_t self = PreviewInstanceId(this);
        // The key is known only once Add has returned, but the lambda must exist before that. A
        // shared number solves this: the lambda holds a copy of the pointer, and the value is
        // filled in afterwards.
        auto key = std::make_shared<int>(0);
        *key = IOSCamera::OnImagePicked.Add(
            [self, key](const IOSImagePickResult& result)
            {
                if (NativeIOSActionsExample* screen = PreviewScreenOf<NativeIOSActionsExample>(self))
                    screen->OnImage(result);
                // Runs after a failed pick and for a closed screen too. A handler left behind
                // would run again at the next pick beside the new one, and its second OnImage
                // would destroy the very texture the first had just stored.
                IOSCamera::OnImagePicked.Remove(*key);
            });
    }

    void OnImage(const IOSImagePickResult& result)
    {
        if (result.IsSucceeded())
        {
            // The old picture is destroyed before the new one takes its place; the other way
            // round, the new one would be lost. A failed pick does not come here and leaves the
            // shown picture as it is.
            if (drawTexture != nullptr)
                VelkoEngine::Object::Destroy(drawTexture);
            drawTexture = result.Image();
            IOSMessage::Create("Success", "Image Successfully Loaded, Image size: " + std::to_string(drawTexture->width()) + "x" +
                                              std::to_string(drawTexture->height()));
        }
        else
            IOSMessage::Create("ERROR", "Image Load Failed");
    }

    static void OnImageSaved(const PAV_Result& result)
    {
        if (result.IsSucceeded())
            IOSMessage::Create("Success", "Image Successfully saved to Camera Roll");
        else
            IOSMessage::Create("ERROR", "Image Save Failed");
    }

    // The same message serves both outcomes and names the address that was checked. Not registered
    // counts as a failure of the result and gives the title "ERROR".
    static void OnUrlCheckResultAction(const PAV_CheckUrlResult& result)
    {
        IOSMessage::Create(result.IsSucceeded() ? "Success" : "ERROR",
                           "The " + result.url() + (result.IsSucceeded() ? " is registered" : " wasn't registered"));
    }

    static void OnAdvertisingIdentifierLoadedAction(const std::string& identifier) { IOSMessage::Create("Identifier Loaded", identifier); }
};

// The second type argument names the base class. Only hello_texture is offered as a field, since
// drawTexture comes from a pick while the screen runs.
const ScriptBehaviourRegistration<NativeIOSActionsExample, BaseIOSFeaturePreview>
    s_NativeIOSActionsExampleScript("KitScripts.dll", "", "NativeIOSActionsExample",
                                    [](auto& c) { c.Field("hello_texture", &NativeIOSActionsExample::hello_texture); });
} // namespace NativeIOSActionsExampleFile
