// Downloads and forms from scripts: the request's calls against a loopback
// HTTP server, the form's bodies and the transcoder's encodings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "scripting-api/Lang/TextEncoding.h"
#include "scripting-api/Network/WWW.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"
#include "tests/Support/CollectorFinalizer.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace WWWBindingTestsFile
{
namespace
{
using VelkoEngine::StringDictionary;
using VelkoEngine::WWW;
using VelkoScript::Lang::TextEncoding;
using VelkoEngine::WWWForm;
using VelkoEngine::WWWTranscoder;

using VelkoEngine::NewScriptBytes;
using VelkoEngine::ScriptBytes;

std::string Utf8Of(ScriptingStringPtr text)
{
    return text == nullptr ? "(null)" : ScriptingStringToUTF8(text);
}

// Waits up to five seconds; callers assert on the result, so a transfer that hangs fails the test
// instead of stopping the run.
bool WaitDone(WWW& request)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return request.isDone();
}

// Returns with the transfer still under way, so callers wait before reading, except where an
// unfinished request is what they check.
WWW* Download(const std::string& url)
{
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

// A request the script drops without Dispose; the test keeps its own hold
// on the native request to watch it.
} // namespace

TEST_F(WWWBindingTest, EveryCallIsOneRowOfItsTable)
{
    int count = 0;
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
    // A space has its own replacement: a plus sign in a URL, an underscore in quoted-printable.
    // Other forbidden bytes become an escape sign and two hex digits, and text is escaped byte by
    // byte: the two UTF-8 bytes C3 A9 give %c3%a9 and =C3=A9. The two forbidden sets differ, which
    // is why the slash is escaped for a URL alone.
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
    EXPECT_EQ(ScriptBytes(WWWTranscoder::Byte2Hex(0xAB, NewScriptBytes("0123456789abcdef"))), "ab");
    EXPECT_TRUE(WWWTranscoder::ByteArrayContains(NewScriptBytes("xyz"), 'y'));
    // A tab is below 0x80 and is still refused, so the check looks at more than the high bit.
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(NewScriptBytes("tab\t")));
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(ScriptingStringNew("plain text")));
    // The tables a script encodes with by hand give the same results.
    EXPECT_EQ(ScriptBytes(WWWTranscoder::ucHexChars()), "0123456789ABCDEF");
    EXPECT_EQ(ScriptBytes(WWWTranscoder::lcHexChars()), "0123456789abcdef");
    EXPECT_EQ(ScriptBytes(WWWTranscoder::urlForbidden()).size(), 25u);
    EXPECT_EQ(ScriptBytes(WWWTranscoder::qpForbidden()), "&;=?\"'%+_");
    EXPECT_EQ(WWWTranscoder::ucHexChars(), WWWTranscoder::ucHexChars());
    // The a passes, the space becomes an underscore, the equals sign is in the forbidden set and
    // becomes =3D, and the b passes. The last argument selects upper-case digits; in the call
    // after this one, 40 has no letters, so the case does not show.
    EXPECT_EQ(ScriptBytes(WWWTranscoder::Encode(NewScriptBytes("a =b"), WWWTranscoder::qpEscapeChar, WWWTranscoder::qpSpace,
                                                WWWTranscoder::qpForbidden(), true)),
              "a_=3Db");
    EXPECT_EQ(ScriptBytes(WWWTranscoder::Encode(NewScriptBytes("@ x"), WWWTranscoder::urlEscapeChar, WWWTranscoder::urlSpace,
                                                WWWTranscoder::urlForbidden(), false)),
              "%40+x");
}

TEST_F(WWWBindingTest, AFormBuildsItsBodyAndContentType)
{
    WWWForm* form = NewForm();
    form->AddField(ScriptingStringNew("a"), 1);
    form->AddField(ScriptingStringNew("b c"), ScriptingStringNew("x&y"));
    form->AddField(ScriptingStringNew("n"), -5);
    // Fields keep the order they were added in; numbers are written as text, and the ampersand
    // inside a value is escaped to %26 so that it does not read as a separator.
    EXPECT_EQ(ScriptBytes(form->data()), "a=1&b+c=x%26y&n=-5");
    EXPECT_EQ(form->ContentType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(ScriptBytes(NewForm()->data()), "");
    EXPECT_EQ(Raised([form] { form->AddField(ScriptingStringNew("z"), nullptr); }).first, "System.ArgumentException");
    // The refused field left nothing behind, so a script can catch the exception and go on with
    // the form.
    EXPECT_EQ(ScriptBytes(form->data()), "a=1&b+c=x%26y&n=-5");

    const std::string first = ScriptBytes(form->boundary), second = ScriptBytes(NewForm()->boundary);
    EXPECT_EQ(first.size(), 40u);
    EXPECT_NE(first, second);
    for (char c : first + second)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;

    // The multipart form names a non-ASCII field in the quoted-printable header form.
    WWWForm* files = NewForm();
    // Set by hand to get the multipart body without adding a file. It has to come before data and
    // ContentType, which choose their format by it.
    files->containsFiles = true;
    files->AddField(ScriptingStringNew("na\xC3\xAFve"), ScriptingStringNew("v"));
    const std::string mark = ScriptBytes(files->boundary);
    // The body is an opening boundary line, the part's headers, a blank line, the value, and a
    // closing boundary with two more dashes. The name is not plain ASCII, so it is wrapped as
    // =?utf-8?Q?...?= with the two bytes of the accented letter as =C3=AF.
    EXPECT_EQ(ScriptBytes(files->data()), "\r\n--" + mark + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n" +
                                        "Content-disposition: form-data; name=\"=?utf-8?Q?na=C3=AFve?=\"\r\n\r\nv\r\n--" + mark + "--\r\n");
    EXPECT_EQ(files->ContentType(), "multipart/form-data; boundary=\"" + mark + "\"");
}

TEST_F(WWWBindingTest, ARequestGivesItsBytesTextHeadersAndErrorsAndEndsWithDispose)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* hello = Download(server.Url("/hello"));
    ASSERT_TRUE(WaitDone(*hello));
    EXPECT_EQ(ScriptBytes(hello->bytes()), "hello world");
    EXPECT_EQ(Utf8Of(hello->text()), "hello world");
    EXPECT_EQ(Utf8Of(hello->error()), "(null)");
    EXPECT_NE(Utf8Of(hello->responseHeadersString()).find("X-Greeting: deer"), std::string::npos);
    hello->Dispose();
    EXPECT_EQ(Raised([hello] { hello->isDone(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("WWW class has already been disposed.")));
    // A second Dispose must do nothing, although isDone on the disposed request raises.
    hello->Dispose();

    WWW* missing = Download(server.Url("/nothing"));
    ASSERT_TRUE(WaitDone(*missing));
    EXPECT_EQ(Utf8Of(missing->error()), "404: Not Found");
    // A cached download's bytes are its bundle's; a refused policy keeps them from scripts.
    ::WWW& native = *reinterpret_cast<::WWW*>(missing->m_Ptr);
    native.SetRequestKind(::WWW::kCachedDownload);
    EXPECT_EQ(missing->bytes(), nullptr);
    EXPECT_EQ(missing->GetTexture(false), nullptr);
    // Text is read through bytes: withheld bytes give no text either.
    EXPECT_EQ(Raised([missing] { missing->text(); }).first, "System.NullReferenceException");
    EXPECT_EQ(CountConsole("WWWCached data can only be accessed using the assetBundle property!"), 3);
    // The ordinary kind is put back first, so that the refusals below come from the access policy
    // and not from the request kind.
    native.SetRequestKind(::WWW::kOrdinaryRequest);
    native.SetAccessPolicy(::WWW::kAccessRefused);
    // The unary plus turns each lambda into a plain function pointer, which gives the list a
    // single element type.
    for (auto read : {+[](WWW* request) { request->bytes(); }, +[](WWW* request) { request->text(); }})
        EXPECT_EQ(Raised([missing, read] { read(missing); }),
                  std::make_pair(std::string("System.Security.SecurityException"),
                                 std::string("No valid crossdomain policy available to allow access")));
    // The texture of a refused download is made all the same, with reading
    // its pixels barred for it and for every texture.
    ASSERT_TRUE(::Texture2D::GetReadAllowedEverywhere());
    auto* barred = static_cast<VelkoEngine::Texture2D*>(missing->GetTexture(false));
    ASSERT_NE(barred, nullptr);
    EXPECT_FALSE(static_cast<::Texture2D*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(barred)))->GetReadAllowed());
    // This flag is static and so outlives the request and the texture. It has to be set back to
    // true below, or later tests would start with pixel reading barred.
    EXPECT_FALSE(::Texture2D::GetReadAllowedEverywhere());
    // Reading the screen into any texture, readable or not, is refused from now on.
    VelkoEngine::Texture2D* readable = VelkoEngine::Texture2D::New(2, 2, VelkoEngine::TextureFormat::ARGB32, false);
    EXPECT_EQ(Raised([readable] { readable->ReadPixels(VelkoEngine::Rect(0, 0, 2, 2), 0, 0, false); }),
              std::make_pair(std::string("System.Security.SecurityException"),
                             std::string("Reading from the screen is not allowed when you have used a downloaded texture without proper "
                                         "crossdomain.xml authorization")));
    ::Texture2D::SetReadAllowedEverywhere(true);
    DestroyNow(*static_cast<Object*>(ScriptingObjectGetCachedPtr(readable)));
    missing->Dispose();

    WWWForm* form = NewForm();
    form->AddField(ScriptingStringNew("a"), 1);
    WWW* post = Trellis::New<WWW>();
    // Passing a form makes the request a POST with the form's data as its body; the echo answer
    // shows both.
    post->Construct(ScriptingStringNew(server.Url("/echo").c_str()), form);
    ASSERT_TRUE(WaitDone(*post));
    EXPECT_EQ(ScriptBytes(post->bytes()), "POST:a=1:");
    post->Dispose();

    WWW* stalled = Download(server.Url("/stall"));
    // Read on purpose without waiting: an unfinished request gives empty bytes, while text raises.
    EXPECT_EQ(ScriptBytes(stalled->bytes()), "");
    EXPECT_EQ(Raised([stalled] { stalled->text(); }).second, "WWW is not ready downloading yet");
    stalled->Dispose();
}

TEST_F(WWWBindingTest, ARequestDroppedWithoutDisposeLetsGoWhenCollectedWithoutCancelling)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* request = Download(server.Url("/stall"));
    ::WWW* native = reinterpret_cast<::WWW*>(request->m_Ptr);
    // The test's own hold keeps the native request alive past the finalizer; without it the checks
    // below could read freed memory.
    native->Retain();
    // What the collector runs when it frees the dropped request, run now.
    ASSERT_TRUE(RunCollectorFinalizerNow(request));
    // One hold is left, the test's, so the finalizer gave up the script's.
    EXPECT_EQ(native->GetReferenceCount(), 1);
    // Dispose would have cancelled the stalled transfer; the collector does not.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The pause before this gives a cancellation time to show; a request still not done means the
    // transfer was left running.
    EXPECT_FALSE(native->IsDone());
    native->Release();
}

TEST_F(WWWBindingTest, HeaderTextReadsIntoADictionaryOfUpperCasedNames)
{
    struct Case
    {
        const char* text;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // A line is a header when it has a colon followed by a space, and is split at the first such
    // pair: Content-Type: a: b keeps a: b as its value. Lines without one, such as A:B or broken
    // line, are skipped. X-A and x-a meet under one upper-cased name, and the later value 2 wins.
    // A lone carriage return ends a line too, and one space is removed after the colon, so D keeps
    // its other spaces.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-A: 1\r\nx-a: 2\r\nbroken line\r\n",
         {{"STATUS", "HTTP/1.1 200 OK"}, {"CONTENT-TYPE", "text/html"}, {"X-A", "2"}}},
        // A first line without the status is a header like the others.
        {"Content-Type: a: b\nHTTP/1.0 500 x", {{"CONTENT-TYPE", "a: b"}}},
        {"", {}},
        {"A:B\rC: \r\n\r\nD:  d ", {{"C", ""}, {"D", " d "}}},
    };
    for (const Case& c : cases)
    {
        StringDictionary* headers = WWW::ParseHTTPHeaderString(ScriptingStringNew(c.text));
        ASSERT_EQ(headers->Count(), int32_t(c.entries.size())) << c.text;
        for (size_t i = 0; i < c.entries.size(); ++i)
        {
            EXPECT_EQ(Utf8Of(headers->KeyAt(int32_t(i))), c.entries[i].first) << c.text;
            EXPECT_EQ(headers->Get(c.entries[i].first), c.entries[i].second) << c.text;
        }
    }
    EXPECT_EQ(Raised([] { WWW::ParseHTTPHeaderString(nullptr); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("input was null to ParseHTTPHeaderString")));

    EXPECT_EQ(WWW::FlattenedHeadersFrom(nullptr), nullptr);
    StringDictionary* pairs = StringDictionary::New();
    pairs->Put("b", "2");
    pairs->Put("a", "1");
    pairs->Put("b", "3");
    ScriptingArrayPtr flat = WWW::FlattenedHeadersFrom(pairs);
    ASSERT_EQ(ScriptingArraySize(flat), 4);
    // Keys and values alternate. Putting b again replaced its value but kept its place, so two
    // pairs give the four entries b, 3, a, 1.
    EXPECT_EQ(Utf8Of(ScriptingArrayGetString(flat, 0)) + Utf8Of(ScriptingArrayGetString(flat, 1)) +
                  Utf8Of(ScriptingArrayGetString(flat, 2)) + Utf8Of(ScriptingArrayGetString(flat, 3)),
              "b3a1");
}

TEST_F(WWWBindingTest, EncodingsTurnTextIntoTheirBytesAndBack)
{
    // "café€": the euro sign has no byte in the two one-byte encodings.
    const char16_t units[] = {u'c', u'a', u'f', u'\u00e9', u'\u20ac'};
    Trellis::ScriptString* text = Trellis::NewStringUTF16(units, 5);
    struct Case
    {
        const char* name;
        const char* webName;
        std::string bytes;
        std::string readBack;
    };
    // The accented letter is C3 A9 in UTF-8, E9 in Latin-1 and absent from ASCII. A character the
    // encoding lacks becomes a question mark, and the loss is final: reading the bytes back gives
    // the question mark. The readBack column is in UTF-8 whatever the encoding, because Utf8Of
    // converts it.
    const Case cases[] = {
        {"UTF-8", "utf-8", "caf\xc3\xa9\xe2\x82\xac", "caf\xc3\xa9\xe2\x82\xac"},
        {"us-ascii", "us-ascii", "caf??", "caf??"},
        {"Latin1", "iso-8859-1", "caf\xe9?", "caf\xc3\xa9?"},
        {"ISO-8859-1", "iso-8859-1", "caf\xe9?", "caf\xc3\xa9?"},
    };
    for (const Case& c : cases)
    {
        TextEncoding* encoding = TextEncoding::GetEncoding(ScriptingStringNew(c.name));
        EXPECT_EQ(Utf8Of(encoding->WebName()), c.webName) << c.name;
        ScriptingArrayPtr bytes = encoding->GetBytes(text);
        EXPECT_EQ(ScriptBytes(bytes), c.bytes) << c.name;
        EXPECT_EQ(Utf8Of(encoding->GetString(bytes)), c.readBack) << c.name;
    }
    // Bytes above 0x7F read as ASCII are not characters of it.
    EXPECT_EQ(Utf8Of(TextEncoding::ASCII()->GetString(NewScriptBytes("a\xe9"))), "a?");
    EXPECT_EQ(TextEncoding::UTF8(), TextEncoding::GetEncoding(ScriptingStringNew("utf8")));
    EXPECT_EQ(WWW::DefaultEncoding(), TextEncoding::ASCII());
    EXPECT_EQ(Raised([] { TextEncoding::GetEncoding(ScriptingStringNew("koi8-r")); }),
              std::make_pair(std::string("System.ArgumentException"), std::string("'koi8-r' is not a supported encoding name.")));
    EXPECT_EQ(Raised([] { TextEncoding::GetEncoding(nullptr); }).first, "System.ArgumentNullException");

    // Forms and the transcoder take the encoding they are given.
    TextEncoding* latin1 = TextEncoding::Find("latin1");
    WWWForm* form = NewForm();
    form->AddField(ScriptingStringNew("name"), text, latin1);
    // Encoding comes before escaping: the accented letter becomes the byte E9 and then %e9, while
    // the euro sign first becomes a question mark and then %3f.
    EXPECT_EQ(ScriptBytes(form->data()), "name=caf%e9%3f");
    EXPECT_EQ(Utf8Of(ScriptingArrayGetString(form->types, 0)), "text/plain; charset=\"iso-8859-1\"");
    EXPECT_EQ(Raised([form, text] { form->AddField(ScriptingStringNew("x"), text, nullptr); }).first,
              "System.NullReferenceException");
    StringDictionary* headers = form->headers();
    EXPECT_EQ(headers->Count(), 1);
    EXPECT_EQ(headers->Get("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_NE(form->headers(), headers);
    EXPECT_EQ(Utf8Of(WWWTranscoder::QPEncode(text, latin1)), "caf=E9=3F");
    EXPECT_EQ(Utf8Of(WWWTranscoder::QPEncode(text, TextEncoding::UTF8())), "caf=C3=A9=E2=82=AC");
    // The check looks at the encoded bytes, not at the characters. ASCII has already turned both
    // special characters into question marks, so the result passes; Latin-1 keeps the byte E9,
    // which does not.
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(text, TextEncoding::ASCII()));
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(text, latin1));
}

TEST_F(WWWBindingTest, AResponseIsDecodedByTheCharsetItsHeadersName)
{
    HttpKitTests::LoopbackHttpServer server;
    WWW* latin1 = Download(server.Url("/latin1"));
    ASSERT_TRUE(WaitDone(*latin1));
    // The server sends four bytes, the last of them E9; decoded as Latin-1 and printed as UTF-8
    // the text has five.
    EXPECT_EQ(Utf8Of(latin1->text()), "caf\xc3\xa9");
    EXPECT_EQ(Utf8Of(latin1->GetTextEncoder()->WebName()), "iso-8859-1");
    EXPECT_EQ(latin1->responseHeaders()->Get("STATUS"), "HTTP/1.1 200 OK");
    EXPECT_EQ(latin1->responseHeaders()->Get("CONTENT-LENGTH"), "4");
    latin1->Dispose();

    // A charset no encoding has is logged and read as UTF-8.
    WWW* other = Download(server.Url("/koi8"));
    ASSERT_TRUE(WaitDone(*other));
    // Counted just before the read, so the check below measures what this one call to text adds to
    // the log.
    const int before = CountConsole("Unsupported encoding: 'koi8-r'");
    EXPECT_EQ(Utf8Of(other->text()), "caf\xc3\xa9");
    EXPECT_EQ(CountConsole("Unsupported encoding: 'koi8-r'"), before + 1);
    other->Dispose();

    WWW* stalled = Download(server.Url("/stall"));
    // Headers also need a finished request, and their message differs from the one text raises.
    EXPECT_EQ(Raised([stalled] { stalled->responseHeaders(); }).second, "WWW is not finished downloading yet");
    stalled->Dispose();
}
} // namespace WWWBindingTestsFile
