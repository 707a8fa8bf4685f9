/*
 * Turns share, post and mail requests into a console line, an immediate failure message or a
 * mailto address given to OpenServicesURL. Mail has the longest path: null texts become empty
 * strings, the address is built from percent-encoded parts, and the result of the hand-over picks
 * the message sent back. Nothing is kept between calls, so their order does not matter.
 */
#include "Platform/Services/SocialPlugin.h"

#include "Platform/Services/ServicesKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
// Building a std::string from a null pointer is undefined, so the nullable texts pass through here
// first.
std::string SocialText(const char* text)
{
    return text != nullptr ? text : "";
}

// RFC 3986's unreserved characters stay, every other byte is %XX.
std::string MailEncode(const std::string& text, bool keepAddressSigns)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        // A plain char may be signed. As an unsigned value the byte 0xC3 gives the table indexes
        // 12 and 3, so "%C3"; a negative one would index outside the table.
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.' || u == '_' || u == '~' ||
            (keepAddressSigns && (u == '@' || u == '+')))
            encoded += c;
        else
        {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 15];
        }
    }
    return encoded;
}
} // namespace

namespace Services
{
std::string MailToAddress(const std::string& subject, const std::string& body, const std::string& recipients)
{
    std::string to;
    size_t start = 0;
    // The bound includes the end, so a trailing comma yields a last, empty recipient: "a," stays
    // "a,".
    while (start <= recipients.size())
    {
        const size_t comma = recipients.find(',', start);
        const std::string one = recipients.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        to += (to.empty() ? "" : ",") + MailEncode(one, true);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // A "&" in the subject or body arrives here as %26, so it cannot start another field of the
    // address.
    return "mailto:" + to + "?subject=" + MailEncode(subject, false) + "&body=" + MailEncode(body, false);
}
} // namespace Services

extern "C"
{
    void _PAV_MediaShare(const char* text, const char* encodedMedia)
    {
        PrintConsole("Services: no share sheet on this machine; not shared: \"%s\"%s\n", SocialText(text).c_str(),
                     SocialText(encodedMedia).empty() ? "" : " with a picture");
    }

    void _PAV_TwPost(const char*, const char*, const char*)
    {
        PluginSendMessage("IOSSocialManager", "OnTwitterPostFailed", "");
    }

    void _PAV_FbPost(const char*, const char*, const char*)
    {
        PluginSendMessage("IOSSocialManager", "OnFacebookPostFailed", "");
    }

    void _PAV_SendMail(const char* subject, const char* body, const char* recipients, const char*)
    {
        const bool handed =
            Services::OpenServicesURL(Services::MailToAddress(SocialText(subject), SocialText(body), SocialText(recipients)));
        PluginSendMessage("IOSSocialManager", handed ? "OnMailSuccess" : "OnMailFailed", "");
    }
}
