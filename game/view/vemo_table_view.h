// CVemoTableView: this game's table view "MainGame" over the card-table kit's view. It takes
// the game's notifications from the dispatcher (IVemoTableEvents) and shows each phase of a
// deal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cardkit/view/card_table_view.h"
#include "game/net/vemo_table_events.h"
#include "game/view/info_panel.h"
#include "rules/vemo/vemo_blocks.h"

class CGameSetPanel;

class CMessageRelay;
class CVemoTableData;
struct ChairState;

class CVemoTableData;

class CVemoTableView : public CCardTableView, public IVemoTableEvents {
 public:
  static constexpr int kCardSprites = 108;
  static constexpr int kAuxSprites = 24;  // in each of the two helper sets
  static constexpr int kBottomCards = 8;
  static constexpr int kBoards = 4;
  static constexpr int kQueuedPlayBytes = 368;  // the play record as the relay hands it on
  static constexpr int kQueuedPlayCards = 64;
  static constexpr double kFeltZ = kBackgroundZ - 1;
  static constexpr double kBottomResultZ = 4000;
  static constexpr double kTipZ = 58990;
  static constexpr int kPointDigitsRight = 5, kPointDigitsTop = 30;

  // The game's own buttons, by role (the kit's roles keep the kit's buttons).
  enum GameButton : int {
    kPayTribute,
    kReturnTribute,
    kReturnCards,
    kCallTrump,
    kPassCall,
    kCounterCall,
    kPassCounterCall,
    kPickTriples,
    kPickTractors,
    kPick510K,
    kGameButtonCount
  };

  CVemoTableView();
  ~CVemoTableView() override;

  // ---- The engine's and the kit's hooks ----
  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  void RecalcLayout() override;
  void OnEnterTable() override;
  void OnTableInfo() override;
  void OnCardEvent(const ObjectMessage& msg) override;
  void CreateCardSprites() override;
  void CreateButtons() override;
  void CreateBackground() override;
  void ClearTable() override;

  // ---- The table data: addresses inside it, never copies; null without the game ----
  void* GetDealState() override;
  void* GetChairRecord(int chair) override;
  int* GetBottomCards() override;
  int GetCardSpriteCount() override { return kCardSprites; }
  int GetAuxSpriteCount() override { return kAuxSprites; }
  int GetBottomCardCount() override { return kBottomCards; }
  // The chair's record (0..3) through the application's table data; null for other chairs.
  virtual ChairState* GetChairRecordOf(int chair);
  virtual CVemoTableData* GetTableData();

  // ---- The plays the dispatcher hands on ----
  // A refused throw's forced play, queued as 80000107.
  virtual void OnThrowForced(const void* record, size_t length);

  // ---- The deal state's trick fields and the chair records back to a new deal ----
  virtual void ResetTrickState();

  // ---- What the relay hands on; each shows the 368-byte record, then lets the next go ----
  virtual void ShowRefusedThrow(const void* record);
  virtual void ShowPlay(const void* record);

  // ---- The game's buttons (their phases fill them) ----
  virtual void CallTrump();
  virtual void PassTrumpCall();
  virtual void ReturnSelectedCards() {}
  virtual void PaySelectedTribute() {}
  virtual void ReturnSelectedTribute() {}

  // ---- Access ----
  CImageButton* GetGameButton(GameButton b) const { return gameButtons_[b]; }
  CCardSprite* GetShownCard(int i) const {
    return i >= 0 && i < kAuxSprites ? shownCards_[i] : nullptr;
  }
  CCardSprite* GetExtraCard() const { return extraCard_; }
  CImageSprite* GetFelt() const { return felt_; }
  CDigitDisplay* GetPointDigits() const { return pointDigits_; }
  CImageSprite* GetBottomLost() const { return bottomLost_; }
  CImageSprite* GetBottomDouble() const { return bottomDouble_; }
  CCanvas* GetBottomGain(int i) const { return i == 0 || i == 1 ? bottomGain_[i] : nullptr; }
  CDigitDisplay* GetBottomGainDigits(int i) const {
    return i == 0 || i == 1 ? bottomGainDigits_[i] : nullptr;
  }
  CImageSprite* GetWaitTip() const { return waitTip_; }
  CImageSprite* GetNoCallPicture() const { return noCallPicture_; }
  CMessageRelay* GetRelay() const { return relay_; }
  int GetSmallBoardWidth() const { return smallBoardWidth_; }

 protected:
  CCardSprite* NewCardSprite() override;
  CPlayerBoard* NewPlayerBoard() override;
  // The kit's handling of a message the game's switch leaves.
  virtual int OnKitMessage(const ObjectMessage& msg);
  // The record copied into a 368-byte block (its card area -1 first, at most 64 cards and
  // never more than the bytes hold, the count cut to match) and queued to the view itself.
  void QueuePlay(int32_t message, const void* record, size_t length);
  // The card sprite made as the kit makes its sprites, hidden.
  CCardSprite* MakeCardSprite();
  // An own hand card the pointer entered: the others' hover marks go, and it rises once
  // 300 ms have passed since its last click.
  void OnOwnCardEnter(CCardSprite* card);
  // A drag over the own hand: the span from the anchor to the card under the pointer marked.
  void OnOwnHandDrag(CCardSprite* pressed, const InputState* input);
  // The right press on a card: the phase's main button, when it is shown and enabled.
  void PressPhaseButton();

  CImageButton* gameButtons_[kGameButtonCount] = {};
  CCardSprite* shownCards_[kAuxSprites] = {};
  CCardSprite* extraCard_ = nullptr;
  CImageSprite* felt_ = nullptr;
  CDigitDisplay* pointDigits_ = nullptr;
  CImageSprite* bottomLost_ = nullptr;
  CImageSprite* bottomDouble_ = nullptr;
  CCanvas* bottomGain_[2] = {};
  CDigitDisplay* bottomGainDigits_[2] = {};
  CImageSprite* waitTip_ = nullptr;
  CImageSprite* noCallPicture_ = nullptr;
  CMessageRelay* relay_ = nullptr;
  int smallBoardWidth_ = 0;
  uint64_t dealEvent_ = 0;  // the deal animation's pending timed event, 0 for none

 public:
  // ---- The dispatcher's entries (IVemoTableEvents) ----
  using CCardTableView::OnCardsPlayed;
  using CCardTableView::OnPlayStart;
  void OnPlayerStarted(int chair) override;
  void OnRoundStart() override;
  void OnGameEnd() override;
  // Board count, drag anchor, the sprites renumbered, the rest counts and the trick state
  // cleared, the deal animation stopped.
  void ResetRound() override;
  void OnTableState() override;
  void OnPlayerOffline(int user_id) override;
  void ShowTrumpCall(const void* record, size_t length) override;
  void ShowTrumpFixed(const void* record, size_t length) override;
  void ShowCardsReturned(const void* record, size_t length) override;
  void ShowTribute(const void* record, size_t length) override;
  void ShowReturnTribute(const void* record, size_t length) override;
  void OnPlayStart() override;
  // A play record of `length` bytes, queued to the view as 80000109 (see QueuePlay).
  void OnCardsPlayed(const void* record, size_t length) override;
  void OnLotteryResult(const void* record, size_t length) override;
  void OnLotteryState(const void* record, size_t length) override;
  void OnLotteryWinners(const void* record, size_t length) override;

  // ---- Info panel and wait tip (vemo_table_view_info.cpp) ----
  // The base value, the trump and the two sides' levels in the top-left corner; the objects
  // are made on first use.
  void DrawInfoPanel() override;
  // The phase's waiting picture in the middle of the table, by the status word.
  void ShowWaitTip() override;
  // The wait tip's sprite, hidden at z 58990 (CreateBackground makes it; ShowWaitTip when it
  // was not).
  void CreateWaitTip();
  // Each hidden and redrawn; the wait tip's fade and animation stopped.
  void HideInfoPanel();
  void HideWaitTip();
  CCanvas* GetInfoPanel() const { return infoPanel_; }
  const InfoPanelParts& GetInfoParts() const { return info_; }

  // ---- Settings panel (vemo_table_view_settings.cpp) ----
  // Made hidden by CreateBackground; 80000076 shows or hides it.
  void CreateSetPanel();
  void ToggleSetPanel();
  // The music module muted unless sound effects are on; the music, never on, unloaded.
  void ApplySoundSetting() override;
  CGameSetPanel* GetSetPanel() const { return setPanel_; }

 private:
  // The panel canvas, its digits and the level box with its three sprites (on first use).
  void CreateInfoPanel();

  InfoPanelParts info_;
  CGameSetPanel* setPanel_ = nullptr;
  bool setPanelPlaced_ = false;  // centred on the table the first time it is shown

 public:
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

 public:
  // ---- Table buttons (vemo_table_view_buttons.cpp) and the flow around a game
  // (vemo_table_view_flow.cpp) ----
  // Nothing in replay mode; a spectator's "btn_AskCardView" only; a seated player's viewing,
  // picker, auto-play, result and card-counter buttons.
  void ShowTableButtons(int show) override;
  // The own turn's buttons: the start button after a result, throw and hint in trick play.
  void RefreshActionButtons() override;
  void ShowStartButton() override;
  void ShowSlogan() override;
  virtual void ShowThrowButton();
  virtual void ShowRemindButton();
  // Above the own hand: centred while the trick has no lead, else the throw button right and
  // the hint button left of the centre.
  virtual void PlaceThrowButton();
  virtual void PlaceRemindButton();
  // The start button and the slogan where they stand now (the kit's layout moves them).
  void PlaceStartButtonAndSlogan();
  void OnTableMessage(int code, const void* payload, int length) override;
  // Time-outs on expired ticks 5, 15, 25 ... at least 2 s apart; the hurry voice at 5 s.
  void OnClockTick() override;
  void ShowBankerMarks() override;
  void OnResultBoxClosed() override;
  void ShowViewedHand(const void* data) override;
  // A card taken in a trick: with points, kept in the deal's point cards and counted;
  // answers its points.
  virtual int AddTrickPointCard(int card);
  virtual void ShowTrickPoints();
  int GetExpiredTicks() const { return expiredTicks_; }

 private:
  int expiredTicks_ = 0;            // clock ticks at 0 since the clock last counted
  int64_t lastTimeoutSecond_ = -1;  // when the last time-out went, -1 for never

 public:
  // ---- Shuffle, deal and phase entries (vemo_table_view_deal.cpp) and the clock
  // (vemo_table_view_clock.cpp) ----
  static constexpr int kDealtCards = kCardSprites - kBottomCards;
  static constexpr uint32_t kDealTickMs = 50;
  static constexpr uint32_t kBottomDealTickMs = 150;
  // The shuffle picture's animation with "Snd_shuffle" 300 ms in, then the deal (80000099);
  // without the picture the deal alone.
  void PlayShuffleAnimation() override;
  // The pack on the table with the face-up card in its middle, then 100 ticks of 50 ms.
  void DealCards() override;
  // Card k to chair (banker + k) mod 4, face up in the own hand (never for a spectator); the
  // face-up card flies to the banker after card 55; after card 100 the deal's end (80000101).
  void OnDealCard() override;
  // The last 8 cards move to the centre row as the bottom, then the trump phase (80000183).
  void OnDealStepEnd() override;
  // The face-up card reached the banker's place (80000182): it leaves the table.
  virtual void OnOpenCardLanded();
  // The bottom dealt out card by card to chairs 0, 1, 2, 3, 0 ...: 8 ticks of 150 ms of
  // DealBottomCard, then the play phase (80000106).
  virtual void StartBottomDeal();
  virtual void DealBottomCard();
  // The banker's clock for the call, the wait tip, the call buttons on the own turn.
  void OnTrumpPhase() override;
  // The table state fetched again while the own hand holds cards, the banker's clock, the
  // action and table buttons.
  void OnPlayPhase() override;
  RECT GetSetTrumpButtonRect(int index) override;
  // The clock at the chair's board, or for -1 in the table's centre; in trick play the
  // played cards of the chairs stepped over back from the current chair go; the chair becomes
  // the current one and only its board shows the turn mark.
  void SetClock(int chair, int seconds) override;
  // The wait of a phase by its status word: 10 bidding, 20 calling, 30 burying, 25 playing,
  // else 30; without an argument the table's phase.
  int GetPhaseWaitTime() override;
  virtual int GetPhaseWaitTime(int status);
  int GetDealtCount() const { return dealStep_; }
  int GetBottomDealtCount() const { return bottomDealt_; }

 private:
  // The face-up card flies from the pack to the banker's played place, with the chat line.
  void FlyOpenCard(int banker);

  int bottomDealt_ = 0;  // cards of the bottom dealt out, 0..8

 public:
  // ---- Trump calling and counter-calling (vemo_table_view_calls.cpp) ----
  // Which phase came after the trump was fixed, by the record's flags.
  struct TrumpPhaseRow {
    int32_t flag;
    int32_t status;
    int32_t message;  // posted 2000 ms after the notice
    int watchdog;     // 0: none; 1 bury, 2 return, 3 tribute: its wait + 8 s
  };
  static constexpr uint32_t kNextPhaseDelayMs = 2000;
  static constexpr int kWatchdogGraceSeconds = 8;
  static constexpr int kCallTextLift = 20;  // the own seat's pass text above the throw button
  static constexpr uint32_t kCallerColour = 0xFF0000;
  // The call request (a pass with pass 1); the reply code.
  virtual uint32_t SendCall(int pass, const CallRecord& call);
  // The chair's shown cards back into its hand.
  virtual void ReturnShownCards(int chair, int count);
  // The cards shown face up (or not) in front of the chair, by descending key.
  virtual void ShowChairCards(int chair, const int* cards, int count, int face_up);
  // The voice of a call: the text spoken by the chair's sex.
  virtual void PlayCallVoice(int chair, const char* text);
  // The next phase's watchdog stopped; the next phase's notice calls it.
  void CancelPhaseWatchdog();
  // The watchdog fired (p1 its serial): a live one asks the server for the whole table again.
  void OnPhaseWatchdog(intptr_t serial);
  uint64_t GetPhaseWatchdog() const { return phaseWatchdog_; }

 protected:
  // The server's table state asked for again and the table rebuilt from it.
  virtual void RequestTableRebuild();

 private:
  // The chair's pass text at its board, or 20 px above the throw button for the own seat.
  void ShowPassText(int chair, const char* image);
  // The caller's chat line with the call's card corners, highest index first.
  void AddCallLine(int chair, const CallRecord& call, bool counter);
  // The call buttons for the next chair when calling goes on.
  void ShowCallButtonsFor(int chair);
  void StartPhaseWatchdog(uint32_t ms);

  uint64_t phaseWatchdog_ = 0;  // the timed event of the next phase's watchdog, 0 for none
  intptr_t watchdogSerial_ = 0;
};
