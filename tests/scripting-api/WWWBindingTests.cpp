// Downloads and forms from scripts: the request's calls against a loopback
// HTTP server, the form's bodies and the transcoder's encodings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "scripting-api/Network/WWW.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/ObjectTestWorld.h"

namespace WWWBindingTestsFile
{
namespace
{
using VelkoEngine::WWW;
using VelkoEngine::WWWForm;
using VelkoEngine::WWWTranscoder;

using VelkoEngine::NewScriptBytes;
using VelkoEngine::ScriptBytes;

// A null string gets a visible text of its own, so a test can tell it from an empty string.
std::string Utf8Of(ScriptingStringPtr text)
{
    return text == nullptr ? "(null)" : ScriptingStringToUTF8(text);
}

// Polls every 2 ms for at most 5 seconds, so a request that hangs fails its test instead of
// blocking the run. The state is read once more at the end, which counts a request that finishes
// just at the deadline.
bool WaitDone(WWW& request)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request.isDone();
}

WWW* Download(const std::string& url)
{
    // Allocation and construction are separate steps: New makes the script object, and Construct
    // does the work of the script constructor.
    WWW* request = Trellis::New<WWW>();
    request->Construct(ScriptingStringNew(url.c_str()));
    return request;
}

WWWForm* NewForm()
{
    WWWForm* form = Trellis::New<WWWForm>();
    form->Construct();
    return form;
}

class WWWBindingTest : public ObjectBindingTest
{
};
} // namespace

TEST_F(WWWBindingTest, EveryCallIsOneRowOfItsTable)
{
    int count = 0;
    // The call fills in count, the number of tables. The 7 is the expected number of calls and has
    // to change along with the tables.
    const InternalCallTable* tables = GetWWWInternalCallTables(count);
    ExpectOneRowPerCall(tables, count, 7);
}

TEST_F(WWWBindingTest, URLEncodingWritesLowerCaseHexAndQuotedPrintableUpperCase)
{
    struct Case
    {
        const char* input;
        const char* url;
        const char* qp;
    };
    // A space turns into + in a URL and _ in quoted-printable, so a literal + must be escaped in
    // the first, and = must be escaped in the second because it starts an escape there. The
    // accented letter is two bytes in UTF-8, and each byte is escaped separately.
    const Case cases[] = {
        {"a b", "a+b", "a_b"},
        {"/", "%2f", "/"},
        {"~*()", "~*()", "~*()"},
        {"+", "%2b", "=2B"},
        {"=", "%3d", "=3D"},
        {"\xC3\xA9", "%c3%a9", "=C3=A9"},
        {"[^`]", "%5b%5e%60%5d", "[^`]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ScriptBytes(WWWTranscoder::URLEncode(NewScriptBytes(c.input))), c.url);
        EXPECT_EQ(Utf8Of(WWWTranscoder::QPEncode(ScriptingStringNew(c.input))), c.qp);
    }
    // The digits come from the table passed in: the high half of 0xAB picks entry 10, "a", and the
    // low half entry 11, "b".
    EXPECT_EQ(ScriptBytes(WWWTranscoder::Byte2Hex(0xAB, NewScriptBytes("0123456789abcdef"))), "ab");
    EXPECT_TRUE(WWWTranscoder::ByteArrayContains(NewScriptBytes("xyz"), 'y'));
    // A tab is ASCII but still does not count as clean, so the test is stricter than the top bit
    // alone.
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(NewScriptBytes("tab\t")));
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(ScriptingStringNew("plain text")));
}

TEST_F(WWWBindingTest, AFormBuildsItsBodyAndContentType)
{
    WWWForm* form = NewForm();
    form->AddField(ScriptingStringNew("a"), 1);
    // The & inside the value becomes %26. Left alone, it would end the field and start a new one.
    form->AddField(ScriptingStringNew("b c"), ScriptingStringNew("x&y"));
    form->AddField(ScriptingStringNew("n"), -5);
    EXPECT_EQ(ScriptBytes(form->data()), "a=1&b+c=x%26y&n=-5");
    EXPECT_EQ(form->ContentType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(ScriptBytes(NewForm()->data()), "");
    EXPECT_EQ(Raised([form] { form->AddField(ScriptingStringNew("z"), nullptr); }).first, "System.ArgumentException");
    // The rejected field leaves no trace, so the null value has to be caught before the name is
    // stored.
    EXPECT_EQ(ScriptBytes(form->data()), "a=1&b+c=x%26y&n=-5");

    const std::string first = ScriptBytes(form->boundary), second = ScriptBytes(NewForm()->boundary);
    // Each form makes its own boundary of 40 letters and digits, which needs no escaping in a
    // header.
    EXPECT_EQ(first.size(), 40u);
    EXPECT_NE(first, second);
    for (char c : first + second)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;

    // The multipart form names a non-ASCII field in the quoted-printable header form.
    WWWForm* files = NewForm();
    // Set by hand to switch the form to multipart without attaching a file.
    files->containsFiles = true;
    files->AddField(ScriptingStringNew("na\xC3\xAFve"), ScriptingStringNew("v"));
    // The boundary differs from form to form, so the expected body is built around the one this
    // form chose.
    const std::string mark = ScriptBytes(files->boundary);
    EXPECT_EQ(ScriptBytes(files->data()), "\r\n--" + mark + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n" +
                                        "Content-disposition: form-data; name=\"=?utf-8?Q?na=C3=AFve?=\"\r\n\r\nv\r\n--" + mark + "--\r\n");
    EXPECT_EQ(files->ContentType(), "multipart/form-data; boundary=\"" + mark + "\"");
}

TEST_F(WWWBindingTest, ARequestGivesItsBytesTextHeadersAndErrorsAndEndsWithDispose)
{
    // Declared first, so it is destroyed last and is still there while the requests below run.
    HttpKitTests::LoopbackHttpServer server;
    WWW* hello = Download(server.Url("/hello"));
    ASSERT_TRUE(WaitDone(*hello));
    EXPECT_EQ(ScriptBytes(hello->bytes()), "hello world");
    EXPECT_EQ(Utf8Of(hello->text()), "hello world");
    // Success is a null error, not an empty one.
    EXPECT_EQ(Utf8Of(hello->error()), "(null)");
    EXPECT_NE(Utf8Of(hello->responseHeadersString()).find("X-Greeting: deer"), std::string::npos);
    hello->Dispose();
    EXPECT_EQ(Raised([hello] { hello->isDone(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("WWW class has already been disposed.")));
    // Disposing twice is allowed, although other calls on a disposed request raise an error.
    hello->Dispose();

    WWW* missing = Download(server.Url("/nothing"));
    ASSERT_TRUE(WaitDone(*missing));
    // An HTTP error status still finishes the request, so waiting succeeds and the failure is
    // found only in the error text.
    EXPECT_EQ(Utf8Of(missing->error()), "404: Not Found");
    missing->Dispose();

    WWWForm* form = NewForm();
    form->AddField(ScriptingStringNew("a"), 1);
    WWW* post = Trellis::New<WWW>();
    // Passing a form turns the request into a POST with the form's data as its body, which the
    // echoed reply shows.
    post->Construct(ScriptingStringNew(server.Url("/echo").c_str()), form);
    ASSERT_TRUE(WaitDone(*post));
    EXPECT_EQ(ScriptBytes(post->bytes()), "POST:a=1:");
    post->Dispose();

    WWW* stalled = Download(server.Url("/stall"));
    // There is no wait here, as this request is meant to be unfinished. Its bytes are then simply
    // empty, while asking for its text raises an error.
    EXPECT_EQ(ScriptBytes(stalled->bytes()), "");
    EXPECT_EQ(Raised([stalled] { stalled->text(); }).second, "WWW is not ready downloading yet");
    stalled->Dispose();
}
} // namespace WWWBindingTestsFile
