// The cloud key-value store on the kit's database: values of each kind read
// back, missing keys, texts holding the separator, and changes another
// process makes; and mail through the desktop's opener.
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Services/CloudPlugin.h"
#include "Platform/Services/PopUpPlugin.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Services/SocialPlugin.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Misc/Hook.h"
#include "kits/platform-services/IOSDialog.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/IOSRateUsPopUp.h"
#include "kits/platform-services/IOSSharedApplication.h"
#include "kits/platform-services/IOSSocialManager.h"
#include "kits/platform-services/IOSStoreProductView.h"
#include "kits/platform-services/IOSStoreProductViewRegistry.h"
#include "kits/platform-services/IOSVideoManager.h"
#include "kits/platform-services/iCloudManager.h"
#include "scripting-api/Object/GameObject.h"
#include "tests/Support/DesktopFolders.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace CloudTestsFile
{
using namespace ServicesTestSupport;

class Cloud : public ServicesTest
{
protected:
    void TearDown() override
    {
        iCloudManager::ResetForTests();
        ServicesTest::TearDown();
    }
    // The value the store answers for `key`, through the wrapper's handler.
    std::unique_ptr<iCloudData> Read(const std::string& key)
    {
        // Stays null when no answer reaches the handler, which is different from an answer that
        // holds no value. All waiting answers are taken on the way, so a test that wants to
        // inspect them must do so before calling this.
        std::unique_ptr<iCloudData> read;
        const int handler =
            iCloudManager::OnCloudDataReceivedAction.Add([&](const iCloudData& data) { read = std::make_unique<iCloudData>(data); });
        iCloudManager::instance()->requestDataForKey(key);
        for (const Answer& answer : TakeAnswers())
            iCloudManager::HandleAnswer(answer.method, answer.payload);
        // The handler captures a local by reference, so it has to be removed before this method
        // returns.
        iCloudManager::OnCloudDataReceivedAction.Remove(handler);
        return read;
    }
};

TEST_F(Cloud, ValuesOfEachKindReadBack)
{
    iCloudManager* cloud = iCloudManager::instance();
    bool initialised = false;
    iCloudManager::OnCloundInitAction.Add([&](const PAV_Result& result) { initialised = result.IsSucceeded(); });
    cloud->init();
    // The result of init travels as an answer like the others: the flag stays false until the
    // waiting answers are handed over.
    for (const Answer& answer : TakeAnswers())
        iCloudManager::HandleAnswer(answer.method, answer.payload);
    EXPECT_TRUE(initialised);
    // The value contains the separator itself and must come back whole, not cut off after "Fawn".
    cloud->setString("name", "Fawn|of the glade");
    cloud->setFloat("half", 0.5f);
    cloud->setData("bytes", {1, 200, 7});
    // Empty data is a value: it reads back as an empty text, whereas a key that was never set
    // reads back as a null pointer.
    cloud->setData("none", {});
    // This very text stands for "no value" in an answer, so storing it cannot be told from a key
    // that was never set: it reads back as empty.
    cloud->setString("nullText", "null");
    EXPECT_EQ(*Read("name")->stringValue(), "Fawn|of the glade");
    // One half has an exact binary form, so the trip through the store can be compared without a
    // tolerance.
    EXPECT_EQ(Read("half")->floatValue(), 0.5f);
    EXPECT_EQ(*Read("bytes")->bytesValue(), (std::vector<uint8_t>{1, 200, 7}));
    EXPECT_EQ(*Read("none")->stringValue(), "");
    const std::unique_ptr<iCloudData> missing = Read("missing");
    // A key that was never set is still answered. The data then gives null or zero for each kind
    // instead of throwing.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_EQ(missing->stringValue(), nullptr);
    EXPECT_EQ(missing->floatValue(), 0.0f);
    EXPECT_EQ(missing->bytesValue(), nullptr);
    EXPECT_TRUE(Read("nullText")->IsEmpty());
    // A value that is there but of another kind throws, unlike the absent value above, so a caller
    // can tell a wrong kind from no value.
    EXPECT_THROW(Read("name")->floatValue(), Trellis::ArgumentException);
    EXPECT_THROW(Read("name")->bytesValue(), Trellis::ArgumentException);
}

TEST_F(Cloud, AChangeByAnotherProcessIsToldOnce)
{
    _initCloud();
    // Drops the answer to the init call, so that only changes are left to count.
    TakeAnswers();
    Services::PumpCloudChanges();
    _setString("mine", "1");
    // The process's own write must not be reported back to it as a change from elsewhere.
    Services::PumpCloudChanges();
    EXPECT_TRUE(TakeAnswers().empty());
    const std::string path = Services::GetServicesSettings().databasePath;
    // A real second process, since the store must notice writes made outside this one. The path is
    // read before the fork, and the child opens the database by itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Services::ServicesStore other;
        std::string error;
        // Leaves at once, without running the exit handlers inherited from the test program. The
        // exit code is the child's only report: 0 when both the opening and the write succeeded.
        _exit(other.Open(path, error) && other.SetCloudValue("theirs", "2") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    Services::PumpCloudChanges();
    // The second pump finds nothing new: a change is told once, not at every pump.
    Services::PumpCloudChanges();
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    // The answer says that something changed; the new value is then fetched with an ordinary read.
    EXPECT_EQ(answers[0].method, "OnCloudDataChanged");
    EXPECT_EQ(*Read("theirs")->stringValue(), "2");
}
} // namespace CloudTestsFile

namespace CloudTestsFile
{
TEST_F(Cloud, MailGoesToTheDesktopAsAMailtoAddressAndPostsFail)
{
    // Recipients keep their "@", "," and "+", and only the space is escaped. In the subject and
    // body the reserved signs are escaped as well: a bare "&" in the subject would end that field
    // and begin another.
    EXPECT_EQ(Services::MailToAddress("Fawn & elder", "A <b>bold</b> day", "a@b.org, c+d@e.org"),
              "mailto:a@b.org,%20c+d@e.org?subject=Fawn%20%26%20elder&body=A%20%3Cb%3Ebold%3C%2Fb%3E%20day");
    HookSnapshot hooks;
    // Static, so that the lambda can write to it without a capture; a lambda with captures does
    // not convert to a plain function pointer.
    static std::string s_Opened;
    Services::g_ServicesOpenURL.Fill([](const std::string& url) { s_Opened = url; });
    std::vector<bool> mail, posts;
    IOSSocialManager::OnMailResult.Add([&](const PAV_Result& r) { mail.push_back(r.IsSucceeded()); });
    // False only when the post failed and also carries no error object, which is what the list
    // below expects.
    IOSSocialManager::OnTwitterPostResult.Add([&](const PAV_Result& r) { posts.push_back(r.IsSucceeded() || r.Error() != nullptr); });
    IOSSocialManager* social = IOSSocialManager::instance();
    social->SendMail("Hi", "Body", "a@b.org");
    social->TwitterPost(nullptr, nullptr, nullptr);
    // With the opener gone the second mail cannot be handed on. It is answered with a failure and
    // not left without an answer.
    Services::g_ServicesOpenURL.Fill(nullptr);
    social->SendMail("Hi", "Body", "a@b.org");
    for (const Answer& answer : TakeAnswers())
        IOSSocialManager::HandleAnswer(answer.method);
    EXPECT_EQ(s_Opened, "mailto:a@b.org?subject=Hi&body=Body");
    EXPECT_EQ(mail, (std::vector<bool>{true, false}));
    EXPECT_EQ(posts, std::vector<bool>{false});
    IOSSocialManager::ResetForTests();
}
} // namespace CloudTestsFile

namespace CloudTestsFile
{
TEST_F(Cloud, StorePagesKeepTheirIdsOnceAndFailToLoadHere)
{
    const std::shared_ptr<IOSStoreProductView> view = IOSStoreProductView::Create({"1", "2", "1"});
    const std::shared_ptr<IOSStoreProductView> other = IOSStoreProductView::Create();
    // The repeated "1" is dropped and the first occurrences keep their order.
    EXPECT_EQ(view->Ids(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(other->Ids().empty());
    EXPECT_NE(view->id(), other->id());
    int failed = 0;
    view->LoadFailed.Add([&] { ++failed; });
    view->Load();
    // The registry receives the answer and brings it to the view that asked, whose handler counts
    // the failure.
    for (const Answer& answer : TakeAnswers())
        IOSStoreProductViewRegistry::HandleAnswer(answer.method, answer.payload);
    EXPECT_EQ(failed, 1);
    // Without subscribers the events raise without error.
    other->OnContentLoaded();
    other->OnProductViewDismissed();
    IOSStoreProductViewRegistry::ResetForTests();
}
} // namespace CloudTestsFile

namespace CloudTestsFile
{
TEST_F(Cloud, PopUpsAnswerTheirFirstButtonHeadlessAndGoAway)
{
    // Destruction waits for the end of the frame: a delayed-call manager of
    // the test's own runs it.
    Object* savedCalls = GetManagerFromContext(ManagerContext::kDelayedCallManager);
    auto* calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID::DelayedCallManager));
    // The test's own manager has to be in place before the first pop-up is closed, because the
    // closing is queued there.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
    const auto objectOf = [](VelkoEngine::Component* popUp) { return popUp->gameObject()->GetInstanceID(); };
    // Not a mere query: each call runs a frame's delayed calls and only then looks the id up. The
    // id is used because a pointer to a destroyed object could no longer be followed.
    const auto goneAfterTheFrame = [&](int32_t id)
    {
        calls->Update(DelayedCallManager::kRunDynamicFrameRate);
        return Object::IDToPointer(id) == nullptr;
    };

    IOSDialog* dialog = IOSDialog::Create("Leave?", "The fawn waits");
    std::vector<IOSDialogResult> results;
    dialog->OnComplete.Add([&](IOSDialogResult r) { results.push_back(r); });
    std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].object, "IOSPopUp");
    // Without a screen the pop-up answers its first button by itself, already while it is created.
    // For the dialog that is YES, as the result below shows.
    EXPECT_EQ(answers[0].payload, "0");
    const int32_t dialogId = objectOf(dialog);
    // The answer is waiting but has not been handed over, so a frame may pass without closing the
    // dialog.
    EXPECT_FALSE(goneAfterTheFrame(dialogId)) << "kept until its answer";
    dialog->onPopUpCallBack(Trellis::NewString(answers[0].payload.c_str()));
    EXPECT_EQ(results, std::vector<IOSDialogResult>{IOSDialogResult::YES});
    EXPECT_TRUE(goneAfterTheFrame(dialogId));
    IOSRateUsPopUp* rate = IOSRateUsPopUp::Create();
    rate->OnComplete.Add([&](IOSDialogResult r) { results.push_back(r); });
    answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].object, "IOSRateUsPopUp");
    rate->onPopUpCallBack(Trellis::NewString("2"));
    EXPECT_EQ(results, (std::vector<IOSDialogResult>{IOSDialogResult::YES, IOSDialogResult::DECLINED}));
    // The id is read as the argument, before the frame runs; the object still exists then, as its
    // destruction is only queued.
    EXPECT_TRUE(goneAfterTheFrame(objectOf(rate)));
    IOSMessage* note = IOSMessage::Create("Dawn", "A new day");
    int done = 0;
    note->OnComplete.Add([&] { ++done; });
    TakeAnswers();
    // The message reports that it was closed and not which button did it, so a number like 7
    // completes it as well.
    note->onPopUpCallBack(Trellis::NewString("7"));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(goneAfterTheFrame(objectOf(note)));
    // A known number with no button fires nothing and still goes away.
    IOSDialog* unknown = IOSDialog::Create("Leave?", "The fawn waits");
    // The same "2" meant DECLINED for the rating pop-up; the dialog has no such button.
    unknown->onPopUpCallBack(Trellis::NewString("2"));
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(goneAfterTheFrame(objectOf(unknown)));

    // An answer that is no 16-bit number fires nothing and keeps the pop-up
    // for the next answer.
    for (const char* malformed : {"abc", "", "1x", "40000"})
    {
        SCOPED_TRACE(malformed);
        results.clear();
        done = 0;
        IOSDialog* kept = IOSDialog::Create("Leave?", "The fawn waits");
        kept->OnComplete.Add([&](IOSDialogResult r) { results.push_back(r); });
        IOSRateUsPopUp* keptRate = IOSRateUsPopUp::Create();
        keptRate->OnComplete.Add([&](IOSDialogResult r) { results.push_back(r); });
        IOSMessage* keptNote = IOSMessage::Create("Dawn", "A new day");
        keptNote->OnComplete.Add([&] { ++done; });
        TakeAnswers();
        // Taken while the pop-ups surely exist; after the closing answers below they could not be
        // asked any more.
        const int32_t keptIds[] = {objectOf(kept), objectOf(keptRate), objectOf(keptNote)};
        kept->onPopUpCallBack(Trellis::NewString(malformed));
        keptRate->onPopUpCallBack(Trellis::NewString(malformed));
        keptNote->onPopUpCallBack(Trellis::NewString(malformed));
        for (int32_t id : keptIds)
            EXPECT_FALSE(goneAfterTheFrame(id));
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(done, 0);
        // A proper answer after the malformed one still reaches the same handlers: 1 is NO for the
        // dialog and REMIND for the rating pop-up.
        kept->onPopUpCallBack(Trellis::NewString("1"));
        keptRate->onPopUpCallBack(Trellis::NewString("1"));
        keptNote->onPopUpCallBack(Trellis::NewString("0"));
        EXPECT_EQ(results, (std::vector<IOSDialogResult>{IOSDialogResult::NO, IOSDialogResult::REMIND}));
        EXPECT_EQ(done, 1);
        for (int32_t id : keptIds)
            EXPECT_TRUE(goneAfterTheFrame(id));
    }
    // The former manager goes back before the test's own is destroyed, so the context at no time
    // points to a destroyed object.
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedCalls);
    DestroyObjectWithChecks(calls, true);
}
} // namespace CloudTestsFile

namespace CloudTestsFile
{
TEST_F(Cloud, AddressesTheDesktopOpensCheckAndTheAdvertisingIdentifierIsEmpty)
{
    std::vector<std::pair<std::string, bool>> checks;
    IOSSharedApplication::OnUrlCheckResultAction.Add([&](const PAV_CheckUrlResult& r) { checks.push_back({r.url(), r.IsSucceeded()}); });
    // Starts with a text that is not empty, so the empty identifier expected below proves that the
    // handler ran.
    std::string identifier = "unset";
    IOSSharedApplication::OnAdvertisingIdentifierLoadedAction.Add([&](const std::string& id) { identifier = id; });
    IOSSharedApplication* shared = IOSSharedApplication::instance();
    {
        // A browser takes https; deer addresses have an application too, but
        // the player hands only web and mail addresses to the desktop.
        const DesktopFoldersForTest desktop;
        // The entry claims https and deer, so the refusal of the deer address comes from the
        // player's own rule and not from a lack of applications.
        desktop.Application("browser.desktop", "MimeType=x-scheme-handler/https;x-scheme-handler/deer;\n");
        shared->CheckUrl("https://example.org/deer");
        shared->CheckUrl("deer://profile");
        shared->CheckUrl("http://example.org/ with spaces");
    }
    shared->GetAdvertisingIdentifier();
    // The checks were made while the test's desktop folders were in place; only their results are
    // handed over here.
    for (const Answer& answer : TakeAnswers())
        IOSSharedApplication::HandleAnswer(answer.method, answer.payload);
    EXPECT_EQ(checks, (std::vector<std::pair<std::string, bool>>{
                          {"https://example.org/deer", true}, {"deer://profile", false}, {"http://example.org/ with spaces", false}}));
    EXPECT_EQ(identifier, "");
    IOSSharedApplication::ResetForTests();
    // A video goes to the opener as its address.
    HookSnapshot hooks;
    static std::string s_Video;
    Services::g_ServicesOpenURL.Fill([](const std::string& url) { s_Video = url; });
    IOSVideoManager* video = IOSVideoManager::instance();
    video->PlayStreamingVideo("https://example.org/fawn.mp4");
    // Checked right after the call: the address goes straight to the opener, with no answer to
    // hand over first.
    EXPECT_EQ(s_Video, "https://example.org/fawn.mp4");
    // A video page opens under the settings' video site; without the
    // settings' module to ask, none opens.
    Services::g_ServicesVideoSite.Fill(&IOSVideoManager::VideoSite);
    video->OpenYouTubeVideo("fawnAntler1");
    EXPECT_EQ(s_Video, "https://www.youtube.com/v/fawnAntler1");
    PavrelSettings::Instance().VideoSiteBaseAddress = "https://videos.example.org";
    video->OpenYouTubeVideo("fawnAntler1");
    EXPECT_EQ(s_Video, "https://videos.example.org/v/fawnAntler1");
    // An empty site opens under the default one, not at a relative address.
    PavrelSettings::Instance().VideoSiteBaseAddress = "";
    video->OpenYouTubeVideo("fawnAntler1");
    EXPECT_EQ(s_Video, "https://www.youtube.com/v/fawnAntler1");
    Services::g_ServicesVideoSite.Fill(nullptr);
    // Cleared first, so that an empty text afterwards proves that the opener was not called;
    // otherwise the last address would still stand there.
    s_Video.clear();
    video->OpenYouTubeVideo("fawnAntler1");
    EXPECT_EQ(s_Video, "");
    IOSVideoManager::ResetSingletonForTests();
}

TEST_F(Cloud, PickerDatesParseOnlyInTheirPattern)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"2026-12-29 07:15:00", true},  {"2024-02-29 23:59:59", true},  {"2025-02-29 10:00:00", false}, {"2026-13-01 00:00:00", false},
        {"2026-12-29 24:00:00", false}, {"2026-12-29T07:15:00", false}, {"26-12-29 07:15:00", false},   {"", false}};
    for (const auto& c : cases)
    {
        PickerDateTime value;
        EXPECT_EQ(ParsePickerDateTime(c.text, value), c.ok) << c.text;
    }
    PickerDateTime value;
    ASSERT_TRUE(ParsePickerDateTime("2026-12-29 07:15:04", value));
    // All six numbers differ from one another, so two fields read in the wrong order would show.
    EXPECT_EQ(value, (PickerDateTime{2026, 12, 29, 7, 15, 4}));
}
} // namespace CloudTestsFile
