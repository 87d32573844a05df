// The tournament's numbers as the frame reads them from the application's match blocks, and
// the texts the frame's tournament items show. The match status block is the 68 bytes of the
// match enter reply: +0 seconds to the match start (lowered by the frame's countdown), +4
// sign-up count, +8 rank points needed for the next rank tier. The match description holds
// the fee type (+0: 1 silver, 2 tickets) and the fee (+4); the match table header holds the
// washout round number (+16).
#pragma once

#include <string>

class CPlatformApp;

namespace match {

int SecondsToStart(CPlatformApp& app);
void SetSecondsToStart(CPlatformApp& app, int seconds);
int SignUpCount(CPlatformApp& app);
int NextRankPoints(CPlatformApp& app);
int FeeType(CPlatformApp& app);
int Fee(CPlatformApp& app);
int WashoutRound(CPlatformApp& app);

// "比赛倒计时:" with days, hours and minutes from the first that is not 0, and the seconds.
std::string CountdownText(int seconds);
// The countdown before a start time that has passed.
inline constexpr const char* kCountdownZero = "比赛倒计时:0时0分0秒";
// "报名费%d两\r\n" (type 1), "报名费%d通宝\r\n" (type 2), else "".
std::string FeeText(int fee_type, int fee);
// The tables still playing, with the qualifying places when there are some.
std::string RestTablesText(int tables, int places);
std::string WashoutRoundText(int round);
// The result dialog's lines from a match result record of at least 192 bytes: the award, the
// silver, the tickets and the rank points gained.
std::string ResultText(const void* record);

}  // namespace match
