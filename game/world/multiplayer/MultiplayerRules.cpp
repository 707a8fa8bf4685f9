/*
 * Turns plain numbers into scores, lines of text, marker changes and connection-test states,
 * without calling the engine. The score functions and the role choice depend only on their
 * arguments, so they can be called in any order. PartnerMarkers and ConnectionTestLines keep state
 * between calls: the first remembers which markers are on and reports only the differences, the
 * second carries its flags and timer from one test result to the next. Time is always passed in by
 * the caller.
 */
#include "game/world/multiplayer/MultiplayerRules.h"

#include <algorithm>
#include <cmath>

// For 20000 meters, 4 powers, 2 skills and 100 enemies the parts are 10, 10, 12.5 and 12.5, which
// makes a total of 45.
GameOverScore ScoreGameOver(float traveled, int32_t powers, int32_t skills, int32_t enemies)
{
    GameOverScore score;
    score.travel = std::min(25.0f * traveled / 50000.0f, 25.0f);
    score.powers = 25.0f * float(powers) / 10.0f;
    score.skills = 25.0f * float(skills) * 0.25f;
    score.enemies = std::min(25.0f * float(enemies) / 200.0f, 25.0f);
    score.total = score.travel + score.powers + score.skills + score.enemies;
    return score;
}

// 2.5 meters gives "3", while 0.4 rounds to zero and leaves two spaces in a row between "traveled"
// and "meters".
std::string TraveledLine(float meters)
{
    // A whole number, halves away from zero; nothing at all for zero, as the
    // "#" pattern writes it.
    const double rounded = std::round(double(meters));
    std::string digits = rounded == 0.0 ? std::string() : std::to_string(int64_t(rounded));
    return "You traveled " + digits + " meters.";
}

std::string PowersLine(int32_t powers)
{
    return "You found " + std::to_string(powers) + " of 10 powers.";
}

std::string SkillsLine(int32_t skills)
{
    return "You found " + std::to_string(skills) + " of 4 skills.";
}

std::string EnemiesLine(int32_t enemies)
{
    return "You collectively killed " + std::to_string(enemies) + " enemies.";
}

// The limits are inclusive and tested in rising order, so each test relies on the ones before it:
// 30 is still "Ouch.", 30.5 is already "You did OK...". A new step has to go in at its place in
// that order.
const char* ScoreRating(float x)
{
    if (x <= 0.0f)
        return "";
    if (x <= 30.0f)
        return "Ouch.";
    if (x <= 40.0f)
        return "You did OK...";
    if (x <= 50.0f)
        return "Pretty good.";
    if (x <= 65.0f)
        return "Nice work.";
    if (x <= 75.0f)
        return "Very nice!";
    if (x <= 90.0f)
        return "You're a master!";
    if (x <= 99.0f)
        return "Absolutely amazing!";
    // An exact comparison: 99.5 passes none of the tests and ends at the empty string below.
    if (x == 100.0f)
        return "YOU MUST BE THE VARNHOLT.";
    return "";
}

// The number is floored but the rating gets the full score, so 30.5 prints 30 with the rating of
// the step above 30.
std::string ScoreLine(float score)
{
    return "You scored " + std::to_string(int64_t(std::floor(score))) + " out of 100. \n" + ScoreRating(score);
}

// With this deer at 100, a partner at 79 turns the left arrow on and one at 81 turns it off; at
// exactly 80 neither test holds and the arrow keeps its state. A partner who jumps from 70 to 130
// between two calls gives kRightOn and kLeftOff together, the value 6.
uint32_t PartnerMarkers::Update(float x, float o)
{
    uint32_t changes = kNone;
    if (!usingLeft && x < o - 20.0f)
        usingLeft = true, changes |= kLeftOn;
    if (!usingRight && x > o + 20.0f)
        usingRight = true, changes |= kRightOn;
    if (usingLeft && x > o - 20.0f)
        usingLeft = false, changes |= kLeftOff;
    if (usingRight && x < o + 20.0f)
        usingRight = false, changes |= kRightOff;
    const float d = std::fabs(x - o);
    // The name works the same way: at a distance of exactly 4 it stays as it was.
    if (d < 4.0f && !usingName)
        usingName = true, changes |= kNameOn;
    if (d > 4.0f && usingName)
        usingName = false, changes |= kNameOff;
    return changes;
}

// The flags are cleared along with the report, so a second call in a row returns kNone.
uint32_t PartnerMarkers::Lost()
{
    uint32_t changes = kNone;
    if (usingLeft)
        usingLeft = false, changes |= kLeftOff;
    if (usingRight)
        usingRight = false, changes |= kRightOff;
    return changes;
}

const char* ConnectionStatusName(int32_t status)
{
    static const char* const kNames[] = {"Error",
                                         "Undetermined",
                                         "PrivateIPNoNATPunchthrough",
                                         "PrivateIPHasNATPunchThrough",
                                         "PublicIPIsConnectable",
                                         "PublicIPPortBlocked",
                                         "PublicIPNoServerStarted",
                                         "LimitedNATPunchthroughPortRestricted",
                                         "LimitedNATPunchthroughSymmetric",
                                         "NATpunchthroughFullCone",
                                         "NATpunchthroughAddressRestrictedCone"};
    // Statuses start at -2, hence the shift by 2: -2 reads entry 0, 3 reads entry 5 and 8 reads
    // the last, entry 10. The range test comes first and keeps the index inside the table.
    return status >= -2 && status <= 8 ? kNames[status + 2] : "";
}

void ConnectionTestLines::Apply(int32_t result, float now)
{
    switch (result)
    {
    case -2:
        testMessage = "Problem determining NAT capabilities";
        doneTesting = true;
        break;
    case -1:
        testMessage = "Undetermined NAT capabilities";
        doneTesting = false;
        break;
    case 2:
        testMessage = "Directly connectable public IP address.";
        useNat = false;
        doneTesting = true;
        break;
    case kPublicIPPortBlocked:
        testMessage = "Non-connectable public IP address (port " + std::to_string(serverPort) +
                      " blocked), running a server is impossible.";
        useNat = false;
        // While a probe runs, a blocked result changes nothing final until the timer has passed.
        // Then the test ends with useNat true, overriding the false set just above.
        if (probingPublicIP && now > timer)
        {
            probingPublicIP = false;
            useNat = true;
            doneTesting = true;
        }
        break;
    // Neither useNat nor doneTesting is touched here, so both keep what an earlier result gave
    // them.
    case 4:
        testMessage = "Public IP address but server not initialized, it must be started to check server accessibility. "
                      "Restart connection test when ready.";
        break;
    case 5:
    case 6:
        testMessage = "Limited NAT punchthrough capabilities. Cannot connect to all types of NAT servers. Running a "
                      "server is ill advised as not everyone can connect.";
        useNat = true;
        doneTesting = true;
        break;
    case 7:
    case 8:
        testMessage = "NAT punchthrough capable. Can connect to all servers and receive connections from all clients. "
                      "Enabling NAT punchthrough functionality.";
        useNat = true;
        doneTesting = true;
        break;
    default:
        testMessage = std::string("Error in test routine, got ") + ConnectionStatusName(result);
        break;
    }
    // This comes after the switch because the line depends on the useNat that the result has just
    // settled.
    if (doneTesting)
    {
        shouldEnableNatMessage = useNat ? "When starting a server the NAT punchthrough feature should be enabled (useNat parameter)"
                                        : "NAT punchthrough not needed";
        testStatus = "Done testing";
    }
}

void ConnectionTestLines::Probe(float now)
{
    probingPublicIP = true;
    testStatus = "Testing if blocked public IP can be circumvented";
    // A probe begun at time 5 sets the timer to 15; a blocked result at exactly 15 still waits, a
    // later one ends the test.
    timer = now + 10.0f;
}

SharedObjectRole SharedObjectRoleOf(bool isServer, bool isClient, bool hasNetworkView)
{
    // The view is tested first: an object without one is local even on a host or a client. After
    // that the host's role takes precedence over the client's.
    if (!hasNetworkView || (!isServer && !isClient))
        return SharedObjectRole::kLocal;
    return isServer ? SharedObjectRole::kHost : SharedObjectRole::kClient;
}
