#include "game/view/vemo_table_view.h"

CVemoTableView::CVemoTableView() = default;
CVemoTableView::~CVemoTableView() = default;

void CVemoTableView::OnPlayerStarted(int chair) { CCardTableView::OnPlayerStarted(chair); }
void CVemoTableView::OnRoundStart() { CCardTableView::OnRoundStart(); }
void CVemoTableView::OnGameEnd() {}
void CVemoTableView::ResetRound() { CCardTableView::ResetRound(); }
void CVemoTableView::OnTableState() { CCardTableView::OnTableState(); }
void CVemoTableView::OnPlayerOffline(int user_id) { CCardTableView::OnPlayerOffline(user_id); }
void CVemoTableView::ShowTrumpCall(const void*, size_t) {}
void CVemoTableView::ShowTrumpFixed(const void*, size_t) {}
void CVemoTableView::ShowCardsReturned(const void*, size_t) {}
void CVemoTableView::ShowTribute(const void*, size_t) {}
void CVemoTableView::ShowReturnTribute(const void*, size_t) {}
void CVemoTableView::OnPlayStart() {}
void CVemoTableView::OnCardsPlayed(const void*, size_t) {}
void CVemoTableView::OnLotteryResult(const void*, size_t) {}
void CVemoTableView::OnLotteryState(const void*, size_t) {}
void CVemoTableView::OnLotteryWinners(const void*, size_t) {}
