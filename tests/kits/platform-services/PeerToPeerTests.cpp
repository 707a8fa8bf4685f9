// The peer-to-peer test game's packages: their bytes as sent, and what a
// received one does, short ones refused by the reader's range error.
#include "Platform/Trellis/TrellisException.h"
#include "kits/platform-services/demos/PeerToPeerGame.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace PeerToPeerTestsFile
{
using namespace ServicesTestSupport;

using Bytes = std::vector<uint8_t>;

class PeerToPeerPackages : public ServicesTest
{
};

TEST_F(PeerToPeerPackages, AreWrittenLittleEndianIdFirst)
{
    EXPECT_EQ(ObjectCreatePackage(1.0f, 2.0f).getBytes(), (Bytes{0x01, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(HelloPackage().getBytes(), (Bytes{0x02, 0, 0, 0, 0xCD, 0xCC, 0x8C, 0x3F}));
    EXPECT_EQ(ObjectCreatePackage(-1.5f, 0.0f).getBytes(), (Bytes{0x01, 0, 0, 0, 0x00, 0x00, 0xC0, 0xBF, 0, 0, 0, 0}));

    ByteBuffer reader(ObjectCreatePackage(3.25f, -7.0f).getBytes());
    EXPECT_EQ(reader.readInt(), 1);
    EXPECT_EQ(reader.readFloat(), 3.25f);
    EXPECT_EQ(reader.readFloat(), -7.0f);
    EXPECT_EQ(reader.pointer, 12);
}

TEST_F(PeerToPeerPackages, AReceivedPackageIsReadInOrderAndAShortOneRefused)
{
    struct Case
    {
        Bytes data;
        const char* logged;
        bool raises;
    };
    const Case cases[] = {
        {HelloPackage().getBytes(), "Got pack wit id: 2", false},
        {{0x07, 0, 0, 0}, "Got pack wit id: 7", false},
        {{0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0xAA, 0xBB, 0xCC, 0xDD}, "Sphere pack", false},
        {{0x01, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0}, "Sphere pack", true},
        {{0x01, 0, 0}, "", true},
        {{}, "", true},
    };
    for (const Case& c : cases)
    {
        bool raised = false;
        testing::internal::CaptureStdout();
        try
        {
            PeerToPeerGame::HandleReceivedPackage(c.data);
        }
        catch (const Trellis::ScriptException& e)
        {
            raised = std::string(e.GetException()->m_Class->GetFullName()) == "System.IndexOutOfRangeException";
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(raised, c.raises) << c.data.size();
        if (*c.logged != 0)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("pack"), std::string::npos) << log;
    }
}
} // namespace PeerToPeerTestsFile
