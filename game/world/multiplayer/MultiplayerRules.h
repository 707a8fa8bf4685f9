#pragma once

#include <cstdint>
#include <string>

// The rules of the multiplayer game's small screens and markers, apart from
// the components that show them.

// The game-over screen's shared score: four parts worth 25 each at their full
// values (50,000 meters, 10 powers, 4 skills, 200 enemies); travel and
// enemies are capped at 25.
struct GameOverScore
{
    float travel = 0.0f;
    float powers = 0.0f;
    float skills = 0.0f;
    float enemies = 0.0f;
    float total = 0.0f;
};
GameOverScore ScoreGameOver(float traveled, int32_t powers, int32_t skills, int32_t enemies);

// The game-over screen's lines.
std::string TraveledLine(float meters);
std::string PowersLine(int32_t powers);
std::string SkillsLine(int32_t skills);
std::string EnemiesLine(int32_t enemies);
// "You scored <whole part> out of 100. " and the rating on the next line.
std::string ScoreLine(float score);
// Empty for a score at or below 0, between 99 and 100, or above 100.
const char* ScoreRating(float score);

// The markers that show where the partner's deer is: an arrow at the screen
// edge while it is more than 20 units to a side, its name while it is within
// 4. Each change is a crossing, reported once.
struct PartnerMarkers
{
    bool usingLeft = false;
    bool usingRight = false;
    bool usingName = false;

    enum Change : uint32_t
    {
        kNone = 0,
        kLeftOn = 1,
        kLeftOff = 2,
        kRightOn = 4,
        kRightOff = 8,
        kNameOn = 16,
        kNameOff = 32,
    };
    // The partner at x, this deer at own: the changes, as a set of bits.
    uint32_t Update(float partnerX, float ownX);
    // No partner: the arrows shown go off (the name stays).
    uint32_t Lost();
};

// Who decides a shared object of the world (a pickup, a plant): in single
// play, or for an object this machine made alone, the machine itself; for
// one the host made through the network in a network game, the host, while
// a client only shows it and waits for the host's word.
enum class SharedObjectRole
{
    kLocal,
    kHost,
    kClient,
};
SharedObjectRole SharedObjectRoleOf(bool isServer, bool isClient, bool hasNetworkView);

// A connection-test status's name ("PublicIPPortBlocked"), "" for another value.
const char* ConnectionStatusName(int32_t status);

// The connection tester's lines as one test result moves them.
struct ConnectionTestLines
{
    std::string testStatus = "Testing network connection capabilities.";
    std::string testMessage = "Test in progress";
    std::string shouldEnableNatMessage;
    bool doneTesting = false;
    bool probingPublicIP = false;
    int32_t serverPort = 9999;
    bool useNat = false;
    float timer = 0.0f;

    // One pass with the network layer's result (a connection-test status);
    // `startProbe` is asked for the NAT test's result when a blocked public
    // address is to be probed. Returns the status the tester now holds.
    template <class StartProbe> int32_t Pass(int32_t result, float now, StartProbe startProbe)
    {
        if (result == kPublicIPPortBlocked && !probingPublicIP)
        {
            Apply(result, now);
            const int32_t probed = startProbe();
            Probe(now);
            return probed;
        }
        Apply(result, now);
        return result;
    }

    // The GUI pass: the three lines, each given to `label` in order, then,
    // until the test has its final result, `test` (the next pass).
    template <class Label, class Test> void GuiPass(Label label, Test test) const
    {
        label("Current Status: " + testStatus);
        label("Test result : " + testMessage);
        label(shouldEnableNatMessage);
        if (!doneTesting)
            test();
    }

    static constexpr int32_t kPublicIPPortBlocked = 3;

private:
    void Apply(int32_t result, float now);
    void Probe(float now);
};
