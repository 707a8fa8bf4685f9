// The music player: item lists read as written, the picker over the kit's
// library folder, and the player's queue, item and state answers.
#include <fstream>

#include "Platform/Services/MediaPlayerPlugin.h"
#include "kits/platform-services/PAV_MediaController.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace MediaPlayerTestsFile
{
using namespace ServicesTestSupport;

class MediaPlayer : public ServicesTest
{
protected:
    void TearDown() override
    {
        PAV_MediaController::ResetForTests();
        ServicesTest::TearDown();
    }
    static std::vector<std::string> DeliverAll()
    {
        std::vector<std::string> methods;
        for (const Answer& answer : TakeAnswers())
            if (answer.object == "PAV_MediaController")
            {
                methods.push_back(answer.method);
                PAV_MediaController::instance()->HandleAnswer(answer.method, answer.payload);
            }
        return methods;
    }
};

TEST_F(MediaPlayer, ItemListsReadAsWritten)
{
    struct Case
    {
        const char* text;
        bool wellFormed;
        size_t count;
    };
    const Case cases[] = {
        {"endofline", true, 0},
        {"id1|t1|a1|at1|aa1|g1|c1|id2|t2|a2|at2||g2|c2|endofline", true, 2},
        {"id1|t1|a1|endofline", false, 0},
    };
    for (const Case& c : cases)
    {
        bool wellFormed = true;
        const MP_MediaItemList items = PAV_MediaController::ParseMediaItemsList(Pavrel::Split(c.text, "|"), 0, wellFormed);
        EXPECT_EQ(wellFormed, c.wellFormed) << c.text;
        if (wellFormed)
        {
            EXPECT_EQ(items.size(), c.count) << c.text;
        }
    }
    bool wellFormed = true;
    const MP_MediaItemList items = PAV_MediaController::ParseMediaItemsList(Pavrel::Split(cases[1].text, "|"), 0, wellFormed);
    EXPECT_EQ(items[1]->AlbumArtist(), "");
    EXPECT_EQ(items[1]->Genre(), "g2");
}

TEST_F(MediaPlayer, ThePickerTakesTheLibraryAndThePlayerWalksIt)
{
    PAV_MediaController* controller = PAV_MediaController::instance();
    ASSERT_NE(controller, nullptr);
    std::vector<std::string> events;
    PAV_MediaController::ActionMediaPickerResult.Add(
        [&](const MP_MediaPickerResult& r) { events.push_back(r.IsSucceeded() ? "picked " + std::to_string(r.SelectedmediaItems().size()) : "failed " + r.Error()->Description()); });
    PAV_MediaController::ActionQueueUpdated.Add([&](const MP_MediaItemList& q) { events.push_back("queue " + std::to_string(q.size())); });
    controller->ShowMediaPicker();
    DeliverAll();
    EXPECT_EQ(events, (std::vector<std::string>{"failed No Items Picked"})) << "no library folder: nothing to pick";

    const std::filesystem::path library = m_Folder / "music";
    std::filesystem::create_directories(library);
    for (const char* name : {"b-meadow.ogg", "a-dawn.wav", "notes.txt"})
        std::ofstream(library / name) << "x";
    Services::GetServicesSettings().pickerFolder = library.string();
    events.clear();
    controller->ShowMediaPicker();
    DeliverAll();
    EXPECT_EQ(events, (std::vector<std::string>{"picked 2", "queue 2"}));
    ASSERT_EQ(controller->CurrentQueue().size(), 2u);
    EXPECT_EQ(controller->NowPlayingItem()->Title(), "a-dawn");
    controller->Play();
    controller->SkipToNextItem();
    DeliverAll();
    EXPECT_EQ(controller->State(), MP_MusicPlaybackState::Playing);
    EXPECT_EQ(controller->NowPlayingItem()->Title(), "b-meadow");
    controller->SetCollection(std::vector<std::string>{"2"});
    events.clear();
    DeliverAll();
    EXPECT_EQ(events, (std::vector<std::string>{"queue 1"}));
    controller->SetCollection(std::vector<std::string>{});
    DeliverAll();
    EXPECT_TRUE(controller->CurrentQueue().empty());
}
} // namespace MediaPlayerTestsFile
