// The notice that saving failed: the player's words for each cause, and
// told once for each run of failures.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/world/saves/SaveNotice.h"

namespace SaveNoticeTestsFile
{
TEST(SaveNotice, SaysWhyInThePlayersWords)
{
    const struct
    {
        int error;
        const char* start;
    } cases[] = {
        {ENOSPC, "Your game could not be saved: the disk is full."},
        {EDQUOT, "Your game could not be saved: the disk is full."},
        {EFBIG, "Your game could not be saved: the disk is full."},
        {EROFS, "Your game could not be saved: its folder cannot be written to."},
        {EACCES, "Your game could not be saved: its folder cannot be written to."},
        {EISDIR, "Your game could not be saved.\n"},
        {EIO, "Your game could not be saved.\n"},
    };
    for (const auto& c : cases)
    {
        const std::string text = SaveNotice::TextFor(c.error);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.error << ": " << text;
        // No path, no number, no system words.
        EXPECT_EQ(text.find('/'), std::string::npos) << text;
        EXPECT_EQ(text.find("errno"), std::string::npos) << text;
    }
}

// Each step: a save of one kind with its outcome, and whether a notice
// is to be shown after it.
TEST(SaveNotice, IsToldOnceForEachRunOfFailures)
{
    using S = SaveNotice;
    const struct
    {
        S::Source source;
        int error;
        bool told;
    } steps[] = {
        {S::kWorld, 0, false},
        {S::kPreferences, 0, false},
        {S::kWorld, ENOSPC, true},        // the first failure
        {S::kPreferences, ENOSPC, false}, // the same save's other half
        {S::kWorld, ENOSPC, false},       // failing on: told already
        {S::kPreferences, ENOSPC, false},
        {S::kWorld, 0, false}, // the world saves again, the preferences do not
        {S::kPreferences, ENOSPC, false},
        {S::kWorld, 0, false},
        {S::kPreferences, 0, false},    // every save works again
        {S::kPreferences, EROFS, true}, // a new failure is told again
    };
    SaveNotice notice;
    std::string text;
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        notice.Saved(steps[i].source, steps[i].error);
        EXPECT_EQ(notice.TakeNotice(text), steps[i].told) << "step " << i;
    }
    EXPECT_EQ(text, SaveNotice::TextFor(EROFS));
    EXPECT_FALSE(notice.TakeNotice(text));
}
} // namespace SaveNoticeTestsFile
