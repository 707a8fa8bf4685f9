/*
 * Converts alert texts between UTF-8 and script strings and reads the pressed button's index from
 * an answer.
 */
#include "kits/platform-services/IOSPopUpSupport.h"

#include "kits/platform-services/PavrelAppEvents.h"

namespace IOSPopUpSupport
{
Trellis::ScriptString* PopUpScriptText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

std::string PopUpUtf8(Trellis::ScriptString* text)
{
    return Pavrel::AnswerText(text);
}

bool PressedButton(Trellis::ScriptString* buttonIndex, int32_t& index)
{
    // "7" passes; "40000" is above 32767 and gives false.
    return Pavrel::ParseInt32(PopUpUtf8(buttonIndex), index) && index >= -32768 && index <= 32767;
}
} // namespace IOSPopUpSupport
