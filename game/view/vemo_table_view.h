// CVemoTableView: this game's table view "MainGame" over the card-table kit's view. It takes
// the game's notifications from the dispatcher (IVemoTableEvents) and shows each phase of a
// deal.
#pragma once

#include <cstddef>
#include <span>

#include "cardkit/view/card_table_view.h"
#include "game/net/vemo_table_events.h"

class CVemoTableData;

class CVemoTableView : public CCardTableView, public IVemoTableEvents {
 public:
  CVemoTableView();
  ~CVemoTableView() override;

  // ---- The dispatcher's entries (IVemoTableEvents) ----
  using CCardTableView::OnCardsPlayed;
  using CCardTableView::OnPlayStart;
  void OnPlayerStarted(int chair) override;
  void OnRoundStart() override;
  void OnGameEnd() override;
  void ResetRound() override;
  void OnTableState() override;
  void OnPlayerOffline(int user_id) override;
  void ShowTrumpCall(const void* record, size_t length) override;
  void ShowTrumpFixed(const void* record, size_t length) override;
  void ShowCardsReturned(const void* record, size_t length) override;
  void ShowTribute(const void* record, size_t length) override;
  void ShowReturnTribute(const void* record, size_t length) override;
  void OnPlayStart() override;
  void OnCardsPlayed(const void* record, size_t length) override;
  void OnLotteryResult(const void* record, size_t length) override;
  void OnLotteryState(const void* record, size_t length) override;
  void OnLotteryWinners(const void* record, size_t length) override;

  // ---- Info panel and wait tip (vemo_table_view_info.cpp) ----
  virtual void DrawInfoPanel();
  virtual void ShowWaitTip();

  // ---- Settings panel (vemo_table_view_settings.cpp) ----
  // Made hidden by CreateBackground; 80000076 shows or hides it.
  void CreateSetPanel();
  void ToggleSetPanel();

  // ---- The hand's order and pickers (vemo_table_view_hand.cpp) and the action buttons'
  // checks (vemo_table_view_checks.cpp) ----
  // The display key of game/view/hand_layout.h; while trumps are called, with the own hand's
  // jokers.
  int GetCardOrder(int card, int trump_suit, int level) override;
  // The own row by display key, a card's gap after the trumps for a seated player.
  virtual void ComputePlayOrder();
  // Another chair's row numbered in sprite order and sorted by the kit; the own row only
  // takes its card count.
  void LayoutHand(int chair) override;
  // 1: by card order; 2 and 3: by the cards of a face, suit and order (3 highest first, 2
  // lowest first); others: by row index.
  void SortHand(int mode) override;
  // The own hand by this game's card indexes.
  int CountHandFaces(int* histogram, int length) override;
  virtual int IsChairHandOpen(int chair);
  // The drag-marked cards: lowered when some are raised and none lowered, else raised.
  void OnHandCardClick() override;
  // The pattern pickers "btn_3", "btn_abt" and "btn_5TK" by their UI message; a second press
  // of the same picker only clears the selection.
  virtual void SelectTriples(int message);
  virtual void SelectTractors(int message);
  virtual void Select510K(int message);
  using CCardTableView::SelectHintCards;
  // Raises the own cards of a pattern type: 4 triples, 64 tractors, 16 5-10-K sets; 2 and 1
  // the cards held twice or once.
  virtual void SelectHintCards(int type);

  // The one action button of the phase, enabled exactly when the selection would be taken.
  void UpdateThrowButton() override;
  virtual void UpdatePlayButton();
  virtual int CanCallWithSelection();
  virtual int CanCallWithCard(int card);
  virtual int CanCallSuit(int suit);
  virtual void ShowNoCallHint();
  virtual int CanReturnSelection();
  virtual int IsTributeCandidate(int card);
  virtual int CanGiveTribute();
  virtual int IsReturnTributeCandidate(int card);
  virtual int CanReturnTribute();
  virtual void ShowReturnTributeHint();
  virtual void ShowHintPicture(int show);
  // Own card ids in hand or shown, and the chair's may-give hand cards, by descending row
  // index into out (64 slots, -1 filled first); each answers how many.
  virtual int GetOwnCardsByIndex(int* out);
  virtual int GetOwnGivableCards(int chair, int* out);
  // The sprite's may-give flag: it may still be given in a tribute or return (here every card
  // may).
  virtual int IsCardGivable(const CCardSprite* sprite);
  // The count hint of a follow; it comes with the bury and follow hints.
  virtual void ShowFollowCountHint() {}
  // A button of the table by its skin image: the kit's play button for "btnThrow", else the
  // button named so; null while the view has none.
  virtual CImageButton* FindActionButton(const char* skin);
  // The sprite both hint pictures show in, made hidden on first use.
  virtual CImageSprite* GetHintSprite();

 private:
  std::span<CCardSprite* const> CardSprites() const {
    return {cards_, static_cast<size_t>(cardCount_ > 0 ? cardCount_ : 0)};
  }
  // The application's table data; null outside this game's application.
  CVemoTableData* GameTable();
  // A pattern picker's press: the selection cleared, then the pattern's cards raised unless the
  // same picker was pressed last.
  void PickPattern(int message, int type);
  // The named picture in the hint sprite at the view's centre, shown and faded out.
  void ShowFadingPicture(const char* name, int frame);

  int lastPicker_ = 0;  // UI message of the last pattern picker pressed, 0 for none
  CImageSprite* hintSprite_ = nullptr;
};
