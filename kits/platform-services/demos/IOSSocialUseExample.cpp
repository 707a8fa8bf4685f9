// The sharing demonstration screen: posts, their screenshots, the share
// sheet and a mail, each a button; the answers show in a message.
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSSocialManager.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace IOSSocialUseExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

// The demonstration's link and the two addresses its mail goes to.
const char* const kPostLink = "https://velko.example/deer";
// Both addresses stand in one string parted by a comma, and SendMail is handed that string whole,
// so another recipient is added here and not at the call.
const char* const kMailRecipients = "fawn@velko.example, doe@velko.example";

// The frame, read after it is drawn, as a texture of the screen's size.
VelkoEngine::Texture2D* ReadScreen()
{
    // The size is asked anew at each capture, so a screen turned or resized between two presses
    // still gives a texture that matches the frame.
    const int32_t width = VelkoEngine::Screen::width();
    const int32_t height = VelkoEngine::Screen::height();
    // The last argument leaves out mipmaps, and RGB24 keeps no alpha. Each call makes a new
    // texture that belongs to the caller, and the three coroutines below destroy theirs after use.
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(width, height, VelkoEngine::TextureFormat::RGB24, false);
    // Reads what has been rendered so far, from the lower left corner, into the texture's pixels
    // in memory. That is why the callers wait for the end of the frame first; earlier the picture
    // would be incomplete.
    texture->ReadPixels(Rect(0.0f, 0.0f, float(width), float(height)), 0, 0);
    // ReadPixels changes the copy in memory, and Apply sends it on to the graphics card. Without
    // it, drawing the texture would not show the captured frame.
    texture->Apply();
    return texture;
}

// The buttons in OnGUI start requests and return at once. The outcome arrives later through the
// manager's result events, whose handlers are static and need nothing from the screen object.
struct IOSSocialUseExample : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GUIStyle* style = nullptr;
    // Filled through the field registered at the end of the file. It goes along with "Post Image"
    // and "Send Mail" as it stands, null included, and the screenshot buttons do not use it.
    VelkoEngine::Texture2D* textureForPost = nullptr;

    // Subscribes before a button can be pressed, so that no answer is missed. The handlers hold no
    // pointer to the screen and can still run when it has been closed.
    void Awake()
    {
        IOSSocialManager::OnFacebookPostResult.Add(&HandleOnFacebookPostResult);
        IOSSocialManager::OnTwitterPostResult.Add(&HandleOnTwitterPostResult);
        IOSSocialManager::OnMailResult.Add(&OnMailResult);
        InitStyles();
    }

    void InitStyles() { style = PreviewTitleStyle(); }

    // Drawing and input are one step here: a button is drawn by the same call that tells whether
    // it was pressed, so the action follows in the if beneath it.
    void OnGUI()
    {
        const float width = float(VelkoEngine::Screen::width());
        // Fixes the size at 150 by 50, so callers give just the corner. The columns start at 10,
        // 180 and 350, a step of 170 that leaves a gap of 20 between buttons.
        const auto button = [](float x, float y, const char* caption)
        { return GUI::Button(Rect(x, y, 150, 50), PreviewScriptText(caption)); };
        GUI::Label(Rect(10, 20, width, 40), PreviewScriptText("Twitter"), style);
        if (button(10, 60, "Post"))
        {
            const std::string text = "Twitter posting test";
            // The link and the picture are passed as pointers so that null can mean there is none.
            // The text is a local string, and its address is good only until this block ends.
            IOSSocialManager::instance()->TwitterPost(&text, nullptr, nullptr);
        }
        // The capture has to wait until the frame is drawn, which cannot be done inside OnGUI, so
        // the work is handed to a coroutine.
        if (button(180, 60, "Post Screenshot"))
            StartCoroutine(PostTwitterScreenshot());
        GUI::Label(Rect(10, 140, width, 40), PreviewScriptText("Facebook"), style);
        if (button(10, 180, "Post"))
        {
            const std::string text = "Facebook posting test";
            IOSSocialManager::instance()->FacebookPost(&text, nullptr, nullptr);
        }
        if (button(180, 180, "Post Screenshot"))
            StartCoroutine(PostFBScreenshot());
        if (button(350, 180, "Post Image"))
        {
            // The constant is put into a string first because the call takes the address of a
            // string and not a character pointer.
            const std::string text = "Hello world", link = kPostLink;
            IOSSocialManager::instance()->FacebookPost(&text, &link, textureForPost);
        }
        GUI::Label(Rect(10, 260, width, 40), PreviewScriptText("Native Sharing"), style);
        if (button(10, 300, "Text"))
        {
            const std::string text = "Some text to share";
            IOSSocialManager::instance()->ShareMedia(&text);
        }
        if (button(180, 300, "Screenshot"))
            StartCoroutine(PostScreenshot());
        // The body carries HTML tags, and the outcome is shown by OnMailResult.
        if (button(350, 300, "Send Mail"))
            IOSSocialManager::instance()->SendMail("Mail Subject", "Mail Body  <strong> text html </strong> ", kMailRecipients,
                                                   textureForPost);
    }

    // Wait, capture, share, destroy: the same four steps as the two coroutines below, which differ
    // in the text and in the call that takes the picture.
    ScriptEnumerator* PostScreenshot()
    {
        // Without this wait ReadScreen would run in the middle of the frame, before the interface
        // and the rest of the picture are complete.
        co_yield VelkoEngine::WaitForEndOfFrame::New();
        VelkoEngine::Texture2D* texture = ReadScreen();
        const std::string text = "Some text to share";
        IOSSocialManager::instance()->ShareMedia(&text, texture);
        // An engine texture is not released when the pointer goes out of scope. Without this line
        // each press would leave one picture of the screen's size in memory.
        VelkoEngine::Object::Destroy(texture);
    }

    ScriptEnumerator* PostTwitterScreenshot()
    {
        co_yield VelkoEngine::WaitForEndOfFrame::New();
        VelkoEngine::Texture2D* texture = ReadScreen();
        const std::string text = "My app Screenshot";
        IOSSocialManager::instance()->TwitterPost(&text, nullptr, texture);
        // Comes after the post call, which still needs the texture.
        VelkoEngine::Object::Destroy(texture);
    }

    ScriptEnumerator* PostFBScreenshot()
    {
        co_yield VelkoEngine::WaitForEndOfFrame::New();
        VelkoEngine::Texture2D* texture = ReadScreen();
        const std::string text = "My app Screenshot";
        IOSSocialManager::instance()->FacebookPost(&text, nullptr, texture);
        VelkoEngine::Object::Destroy(texture);
    }

    // Success or failure is all that is told; the text and the title match those of the Facebook
    // handler, so the message does not show which service answered.
    static void HandleOnTwitterPostResult(const PAV_Result& result)
    {
        PavrelPopUpManager::showMessage("Posting example", result.IsSucceeded() ? "Post Success!" : "Post Failed :(");
    }
    static void HandleOnFacebookPostResult(const PAV_Result& result)
    {
        PavrelPopUpManager::showMessage("Posting example", result.IsSucceeded() ? "Post Success!" : "Post Failed :(");
    }
    static void OnMailResult(const PAV_Result& result)
    {
        PavrelPopUpManager::showMessage("Posting example", result.IsSucceeded() ? "Mail Sent" : "Mail Failed :(");
    }
};

// Constructing this object at start-up registers the class under its script name. Only
// textureForPost is offered as a field; style is left out because Awake builds it.
const ScriptBehaviourRegistration<IOSSocialUseExample>
    s_IOSSocialUseExampleScript("KitScripts.dll", "", "IOSSocialUseExample",
                                [](auto& c) { c.Field("textureForPost", &IOSSocialUseExample::textureForPost); });
} // namespace IOSSocialUseExampleFile
