// The card-table view's hand: the rows' layout, the order of the cards, selection, look-ups
// and the play checks. The bodies are placeholders that change nothing and answer none; the
// hand's operations are filled in one place here.
#include "cardkit/sprite/card_sprite.h"
#include "cardkit/view/card_table_view.h"

void CCardTableView::LayoutHand(int /*chair*/) {}
void CCardTableView::ArrangeHandRows(int /*chair*/, int /*count*/) {}
void CCardTableView::SortHandForChair(int /*chair*/) {}
void CCardTableView::SortHand(int /*mode*/) {}
void CCardTableView::SortHandAsTrump(int /*card*/) {}
int CCardTableView::GetCardOrder(int /*card*/, int /*trump_suit*/, int /*level*/) { return 0; }
void CCardTableView::OnHandCardClick() {}
void CCardTableView::DeselectAll() {}
int CCardTableView::SelectCardsOfKind(int /*kind*/) { return 0; }
int CCardTableView::GetLastSortedHandCard() { return -1; }
void CCardTableView::FindLowestFaceWithCount(int /*count*/) {}
void CCardTableView::SelectBottomCandidates() {}
int CCardTableView::SelectCardsOfFace(int /*card_index*/) { return 0; }
void CCardTableView::RefreshActionButtons() {}
void CCardTableView::HidePlayButtons() {}
void CCardTableView::SelectCards(const int* /*cards*/, int /*count*/) {}
void CCardTableView::SelectCardsByFaceCount(int /*count*/) {}
int CCardTableView::SelectHint(const int* /*cards*/, int /*count*/, int /*types*/) { return 0; }
void CCardTableView::CollectPlayedCards(int /*chair*/) {}
int CCardTableView::CheckDragSelection() { return 0; }
void CCardTableView::UpdateThrowButton() {}
int CCardTableView::CheckPlayRules(const int* /*cards*/, int /*count*/, int* /*out*/,
                                   int /*capacity*/, const void* /*play_group*/,
                                   void* /*result_group*/, int /*types*/) {
  return 0;
}
int CCardTableView::CheckFollowRules(const int* /*cards*/, int /*count*/, int* /*out*/,
                                     int /*capacity*/, const void* /*play_group*/,
                                     void* /*result_group*/, int /*types*/) {
  return 0;
}
void CCardTableView::CheckHandSync(int /*chair*/, const int* /*cards*/, int /*count*/) {}
CCardSprite* CCardTableView::FindSpriteByCard(int /*card*/) { return nullptr; }
CCardSprite* CCardTableView::FindHandSprite(int /*chair*/, int /*card*/) { return nullptr; }
CCardSprite* CCardTableView::FindHandSpriteByIndex(int /*chair*/, int /*index*/) { return nullptr; }
int CCardTableView::IsChairHandVisible(int /*chair*/) { return 0; }
int CCardTableView::IsOwnHandVisible() { return 0; }
int CCardTableView::IsCardSelected(int /*card*/) { return 0; }
int CCardTableView::HasSelectedValue(int /*value*/) { return 0; }
int CCardTableView::PickCardsOfSuit(int /*suit*/, int* /*out*/, int /*max*/) { return 0; }
int CCardTableView::IsLevelCard(int /*card*/) { return 0; }
int CCardTableView::IsLevelCardEx(int card) { return IsLevelCard(card) != 0 ? 1 : 0; }
int CCardTableView::IsBottomSelectionComplete() { return 0; }
int CCardTableView::CountCards(int /*chair*/, int /*state*/) { return 0; }
int CCardTableView::IsPartnerOrSelf(int /*chair*/) { return 0; }
int CCardTableView::CountSelectedCards() { return 0; }
int CCardTableView::GetSelectedCards(int* /*out*/) { return 0; }
int CCardTableView::GetCardsByFaceCount(int* /*out*/, int /*count*/) { return 0; }
int CCardTableView::GetHandCards(int* /*out*/) { return 0; }
int CCardTableView::CountHandFaces(int* /*histogram*/, int /*length*/) { return 0; }
int CCardTableView::CountDistinctFaces(const int* /*cards*/, int /*count*/) { return 0; }
int CCardTableView::SortCards(int* /*cards*/, int /*count*/) { return 0; }
