#pragma once

#include <cstdint>
#include <string>

// Saves that fail (a full disk, a folder that cannot be written) are told to
// the player on screen once, in words of theirs: the first failure of the
// world or of the preferences after saves that worked shows the notice;
// further failures do not, until that kind of save works again.
class SaveNotice
{
public:
    enum Source
    {
        kWorld,
        kPreferences,
        kSourceCount,
    };

    // A save's outcome: 0 when it worked, else the errno of its failure.
    void Saved(Source source, int errorNumber);
    // The words to show, once per failure told; false when there is none new.
    bool TakeNotice(std::string& outText);

    // What the player reads for a failure of cause `errorNumber`.
    static std::string TextFor(int errorNumber);

private:
    bool m_Failing[kSourceCount] = {};
    std::string m_Pending;
};

// The game's one, which the save-notice script shows.
SaveNotice& GetSaveNotice();
