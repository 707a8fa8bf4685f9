// The cloud key-value store on the kit's database: values of each kind read
// back, missing keys, texts holding the separator, and changes another
// process makes.
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Services/CloudPlugin.h"
#include "Platform/Services/ServicesStore.h"
#include "Platform/Trellis/TrellisException.h"
#include "kits/platform-services/iCloudManager.h"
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
        std::unique_ptr<iCloudData> read;
        const int handler =
            iCloudManager::OnCloudDataReceivedAction.Add([&](const iCloudData& data) { read = std::make_unique<iCloudData>(data); });
        iCloudManager::instance()->requestDataForKey(key);
        for (const Answer& answer : TakeAnswers())
            iCloudManager::HandleAnswer(answer.method, answer.payload);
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
    for (const Answer& answer : TakeAnswers())
        iCloudManager::HandleAnswer(answer.method, answer.payload);
    EXPECT_TRUE(initialised);
    cloud->setString("name", "Fawn|of the glade");
    cloud->setFloat("half", 0.5f);
    cloud->setData("bytes", {1, 200, 7});
    cloud->setData("none", {});
    cloud->setString("nullText", "null");
    EXPECT_EQ(*Read("name")->stringValue(), "Fawn|of the glade");
    EXPECT_EQ(Read("half")->floatValue(), 0.5f);
    EXPECT_EQ(*Read("bytes")->bytesValue(), (std::vector<uint8_t>{1, 200, 7}));
    EXPECT_EQ(*Read("none")->stringValue(), "");
    const std::unique_ptr<iCloudData> missing = Read("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->IsEmpty());
    EXPECT_EQ(missing->stringValue(), nullptr);
    EXPECT_EQ(missing->floatValue(), 0.0f);
    EXPECT_EQ(missing->bytesValue(), nullptr);
    EXPECT_TRUE(Read("nullText")->IsEmpty());
    EXPECT_THROW(Read("name")->floatValue(), Trellis::ArgumentException);
    EXPECT_THROW(Read("name")->bytesValue(), Trellis::ArgumentException);
}

TEST_F(Cloud, AChangeByAnotherProcessIsToldOnce)
{
    _initCloud();
    TakeAnswers();
    Services::PumpCloudChanges();
    _setString("mine", "1");
    Services::PumpCloudChanges();
    EXPECT_TRUE(TakeAnswers().empty());
    const std::string path = Services::GetServicesSettings().databasePath;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Services::ServicesStore other;
        std::string error;
        _exit(other.Open(path, error) && other.SetCloudValue("theirs", "2") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    Services::PumpCloudChanges();
    Services::PumpCloudChanges();
    const std::vector<Answer> answers = TakeAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "OnCloudDataChanged");
    EXPECT_EQ(*Read("theirs")->stringValue(), "2");
}
} // namespace CloudTestsFile
