#pragma once

// The native entry points of sharing and mail. This machine has no share
// sheet and no posting services: a share is logged, a post answers its
// failure at once. A mail goes to the desktop's mail program as a mailto
// address (recipients, subject and body; a picture cannot travel there and
// is left out), answered "OnMailSuccess" when it was handed on, else
// "OnMailFailed". Answers go to "IOSSocialManager". Main thread only.
extern "C"
{
    void _PAV_MediaShare(const char* text, const char* encodedMedia);
    void _PAV_TwPost(const char* text, const char* url, const char* encodedMedia);
    void _PAV_FbPost(const char* text, const char* url, const char* encodedMedia);
    void _PAV_SendMail(const char* subject, const char* body, const char* recipients, const char* encodedMedia);
}

#include <string>

namespace Services
{
// The mailto address of a mail: recipients as given (split at ","), the
// subject and the body percent-encoded.
std::string MailToAddress(const std::string& subject, const std::string& body, const std::string& recipients);
} // namespace Services
