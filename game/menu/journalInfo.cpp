// A quest title of the journal under the pointer: the journal shows that
// quest's diary.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"

namespace journalInfoFile {
using namespace MenuElements;

struct journalInfo : VelkoEngine::TrellisBehaviour
{
    void OnMouseEnter()
    {
        SendMessageUpwards(Text("updateJournalInfo"), Text(TextOf(OwnText(this))), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<journalInfo> s_JournalInfo("journalInfo");
} // namespace journalInfoFile
