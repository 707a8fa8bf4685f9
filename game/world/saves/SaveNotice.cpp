/*
 * Keeps a failing flag per save source and at most one waiting text: Saved updates both, and
 * TakeNotice hands the text out.
 */
#include "game/world/saves/SaveNotice.h"

#include <cerrno>

void SaveNotice::Saved(Source source, int errorNumber)
{
    if (errorNumber == 0)
    {
        // Success rearms this source alone; a notice already waiting stays until taken.
        m_Failing[source] = false;
        return;
    }
    if (m_Failing[source])
        return;
    // Read before this source's own flag is set, so it tells whether the other source was already
    // failing.
    bool told = false;
    for (bool failing : m_Failing)
        told = told || failing;
    m_Failing[source] = true;
    // Both kinds failing at one save are one notice.
    if (!told && m_Pending.empty())
        m_Pending = TextFor(errorNumber);
}

bool SaveNotice::TakeNotice(std::string& outText)
{
    if (m_Pending.empty())
        return false;
    outText.swap(m_Pending);
    // The swap put the caller's old text here; left in place, it would come out as the next
    // notice.
    m_Pending.clear();
    return true;
}

std::string SaveNotice::TextFor(int errorNumber)
{
    switch (errorNumber)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Your game could not be saved: the disk is full.\nFree some space on it and the game saves again.";
    case EROFS:
    case EACCES:
    case EPERM:
        return "Your game could not be saved: its folder cannot be written to.\nThe game tries again at the next save.";
    default:
        return "Your game could not be saved.\nThe game tries again at the next save.";
    }
}

SaveNotice& GetSaveNotice()
{
    static SaveNotice s_SaveNotice;
    return s_SaveNotice;
}
