#pragma once

#include <cstdint>

// The native entry points of turn-based matches. The local kit keeps every
// match in its database, so a match passes between the player processes of
// this machine; answers go to "GameCenter_TBM" (and the participants'
// information to "GameCenterManager" first). Main thread only;
// PumpTurnBasedMatches (ServicesKit.h) tells of turns other processes gave.
extern "C"
{
    void _PAV_TBM_LoadMatchesInfo();
    void _PAV_TBM_LoadMatch(const char* matchId);
    void _PAV_TBM_FindMatch(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations);
    void _PAV_TBM_FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const char* msg, const char* invitations);
    void _PAV_TBM_SaveCurrentTurn(const char* matchId, const char* data);
    void _PAV_TBM_SetPlayerGroup(int32_t group);
    void _PAV_TBM_SetPlayerAttributes(int32_t attributes);
    void _PAV_TBM_EndTurn(const char* matchId, const char* data, const char* nextPlayerId);
    void _PAV_TBM_QuitInTurn(const char* matchId, int32_t outcome, const char* nextPlayerId, const char* data);
    void _PAV_TBM_QuitOutOfTurn(const char* matchId, int32_t outcome);
    void _PAV_TBM_UpdateParticipantOutcome(const char* matchId, int32_t outcome, const char* playerId);
    void _PAV_TBM_EndMatch(const char* matchId, const char* data);
    void _PAV_TBM_Rematch(const char* matchId);
    void _PAV_TBM_RemoveMatch(const char* matchId);
}

namespace Services
{
// Forgets the matches this run holds and the pending outcomes (a new
// process, in tests).
void ResetTurnBasedMatchRun();
} // namespace Services
