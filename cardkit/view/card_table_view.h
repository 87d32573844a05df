// CCardTableView: the card table, the "MainGame" view of the frame. It owns the card sprites,
// one player board per chair, the table buttons and the clock, maps the server's chairs to
// screen seats (seat 0 the own chair at the bottom), lays the table out and turns the card
// pictures' pointer events, its buttons and the frame's table events into changes of them.
//
// Its operations are virtual in one fixed order, which the game's view overrides. The bidding,
// trump and point-card operations are declared here and do nothing yet; the clock is in
// card_table_view_clock.cpp, the table buttons and the deal in card_table_view_deal.cpp, the
// plays and score gains in card_table_view_plays.cpp, and the hand's order, selection and
// play checks in card_table_view_hand.cpp.
#pragma once

#include <cstdint>
#include <map>

#include "cardkit/sprite/card_layout.h"
#include "frame/gameframe/game_view.h"
#include "platform/window/window_backend.h"

class CCanvas;
class CCardGameApp;
class CCardSprite;
class CDigitDisplay;
class CImageButton;
class CImageSprite;
class CPlayerBoard;
struct InputState;

class CCardTableView : public CGameView {
 public:
  static constexpr int kMaxCardSprites = 324;
  static constexpr int kMaxAuxSprites = 72;
  static constexpr int kMaxBoards = 8;
  static constexpr int kCountdownStart = 40;
  static constexpr int kHoverDelay = 300;  // ms after a card's last click before it rises
  static constexpr double kBackgroundZ = -999990;
  static constexpr double kButtonZ = 10000;
  static constexpr double kClockZ = 10500;
  static constexpr double kWaitingZ = 50000;
  static constexpr int kToolTipWidth = 120;
  static constexpr int kLargeLayoutWidth = 1400;
  static constexpr int kBidStep = 10;
  static constexpr int kBidMin = 100;
  static constexpr int kBidMax = 300;
  static constexpr int kBidFloor = 150;  // a confirmed bid must be above it
  static constexpr double kBidBoxZ = 59000;
  static constexpr double kTrumpBoxZ = 59100;

  // The buttons, by role.
  enum Button : int {
    kStart,
    kSetBottom,
    kExchange,
    kNoExchange,
    kThrow,
    kRemind,
    kAutoPlay,
    kCheckResult,
    kAskViewCards,
    kViewBottom,
    kLastTrick,
    kViewScore,
    kButtonCount
  };

  CCardTableView();
  ~CCardTableView() override;

  // ---- Overrides of the bases ----
  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  void RecalcLayout() override;
  void OnEnterTable() override;
  void SetRect(const RECT& rect) override;
  void ArrangeTable() override;
  void ArrangeTableAgain() override;
  void ClearTable() override;
  void RestoreTableState() override;
  virtual void SendStartAlt() { RequestNextTable(); }

  // ---- Own operations, in slot order ----
  virtual void* GetDealState() { return nullptr; }
  virtual void* GetChairRecord(int /*chair*/) { return nullptr; }
  virtual int* GetBottomCards() { return nullptr; }
  virtual int GetCardSpriteCount() { return kMaxCardSprites; }
  virtual int GetAuxSpriteCount() { return 0; }
  virtual int GetBottomCardCount() { return 32; }
  // The replay recorder's hooks (card_table_view_record.cpp).
  virtual void RecordNotification(int code, const void* data, int length);
  virtual void RecordNotificationNormal(int code, const void* data, int length);
  virtual void RecordNotificationMatch(int code, const void* data, int length);
  virtual void RecordResultExtra() {}
  virtual CCardGameApp* GetGameApp();
  virtual void RefreshOwnBoard();
  virtual void OnTableInfo();
  virtual void OnTableState();
  virtual void OnPlayerEnter(const void* seat_record);
  virtual void OnPlayerLeave(const void* seat_record);
  virtual void OnLookOnEnter(const void* /*record*/) {}
  virtual void OnLookOnLeave(const void* /*record*/) {}
  virtual void OnTableChanged();
  virtual void OnCardEvent(const ObjectMessage& msg);
  virtual void OnButton(int message);
  virtual void OnFrameEvent(int message);
  virtual void CreatePlayerBoards(int chairs);
  virtual void CreateCardSprites();
  virtual void CreateAutoPlayCatcher();
  virtual void CreateButtons();
  virtual void CreateClock();
  virtual void CreateBackground();
  // An image button of the view's with the click message, the button sounds, z 10000 and the
  // hand cursor when asked; with a text, a tooltip of width 120. Created hidden.
  virtual CImageButton* CreateButton(const char* image, int32_t message, const char* tip,
                                     int hand_cursor, uint32_t flags, uint32_t picture_flags);
  virtual void AttachTooltip(CImageButton* button, const char* text);
  virtual void OnStartGame();
  virtual void OnSetBottom();
  virtual void OnExchange() {}
  virtual void OnNoExchange() {}
  virtual void OnPlayCards();
  virtual void OnRemind();
  virtual void OnAskViewCards();
  virtual void AnswerViewCards(intptr_t user, intptr_t allow);
  virtual void OnChangeTable();
  virtual void OnBidUp();
  virtual void OnBidDown();
  virtual void OnBidConfirm();
  virtual void OnBidPass() {}
  // The trump boxes' operations are in card_table_view_trump.cpp.
  virtual void SelectSetTrumpSuit(int suit);
  virtual void OnSetTrumpSpades();
  virtual void OnSetTrumpHearts();
  virtual void OnSetTrumpClubs();
  virtual void OnSetTrumpDiamonds();
  virtual void SelectCallTrumpSuit(int suit);
  virtual void OnCallTrumpSpades();
  virtual void OnCallTrumpHearts();
  virtual void OnCallTrumpClubs();
  virtual void OnCallTrumpDiamonds();
  virtual void OnCallTrumpConfirm();
  // Asks the server to switch auto-play; on again only 5000 ms after a switch-off.
  virtual void ToggleAutoPlay();
  virtual void CancelAutoPlay();
  virtual void SetAutoPlay(int on);
  virtual void OnClockTick();
  // The engine's sounds are muted while the application's sound is off.
  virtual void ApplySoundSetting();
  virtual void OnCheckResult();
  virtual void OnViewBottom();
  virtual void OnViewScoreCards();
  virtual void OnViewLastTrick();
  virtual void OnPlayerStarted(int chair);
  virtual void OnRoundStart();
  virtual void OnPlayerOffline(int user_id);
  virtual void ShowViewCardsAnswer(const void* data);
  // The box that asks the player to let a looker-on (user id at +0) see the hand; its two
  // buttons answer with 80000007 (asker, allow).
  virtual void AskViewCardsPermission(const void* data);
  // A table-message record (head and payload) of `length` bytes: to the handlers below when
  // it is whole and its sender may speak for the chair it names.
  virtual void DispatchTableMessage(const void* data, int length);
  virtual void OnTableMessage(int code, const void* payload, int length);
  virtual void OnTableMessageEx(int code, const void* payload, int length);
  virtual void OnBid(const void* data);
  virtual void OnBidEnd(const void* data);
  virtual void OnTrumpCall(const void* /*data*/) {}
  virtual void OnTrumpFixed(const void* data);
  virtual void OnStageA(const void* /*data*/) {}
  virtual void OnStageB(const void* /*data*/) {}
  virtual void OnPlayStart(const void* /*data*/) {}
  virtual void OnForcedThrow(const void* /*data*/) {}
  virtual void OnCardsPlayed(const void* data);
  virtual void ShowViewedHand(const void* data);
  // A table message without waiting for its reply: the reply code, or RSP_SEND_FAILED.
  virtual int SendTableMessage(int kind, const void* data, int length);
  // The same, waiting: reply data goes to the notification handler as a table message; the
  // reply code, or RSP_SEND_FAILED.
  virtual int SendTableMessageWait(int kind, const void* data, int length);
  // The echo of a chair's auto-play switch: the own chair's flag and notice, the chair's mark.
  virtual void OnAutoPlayStarted(int chair);
  virtual void OnAutoPlayStopped(int chair);
  virtual void ResetRound();
  virtual void ShowStartButton();
  virtual void ShowSlogan();
  virtual void StartShuffle();
  virtual void PlayShuffleAnimation() {}
  virtual void DealCards();
  virtual void OnDealCard() {}
  virtual void OnDealStepEnd() {}
  virtual void OnPlayPhase();
  // ---- The bidding box (card_table_view_bid.cpp); areas from the box's top-left ----
  virtual void CreateBidBox();
  virtual void DrawBidValue(const char* text);
  virtual RECT GetBidHeaderRect(int column);
  virtual RECT GetBidListRect();
  virtual RECT GetBidRowRect(int row);
  virtual RECT GetBidCellRect(int row, int column);
  virtual RECT GetBidMiddleRect();
  virtual RECT GetBidCountdownRect();
  virtual RECT GetBidValueRect();
  virtual RECT GetBidButtonsRect();
  virtual int GetBidStep() { return kBidStep; }
  virtual void DrawBidBox(const RECT& area);
  virtual void OpenBidBox();
  virtual void CloseBidBox();
  virtual int HasChairBid(int chair);
  virtual void OnBidCountdown();
  virtual void ClearChairBids();
  virtual void SetChairBid(int chair, int bid);
  // ---- The trump boxes and the banker's marks (card_table_view_trump.cpp) ----
  virtual void ReleaseSetTrumpButtons();
  virtual void CreateTrumpBox();
  virtual RECT GetSetTrumpButtonRect(int index);
  virtual RECT GetTrumpCountdownRect();
  virtual void DrawCallTrumpBox(const RECT& area);
  virtual void UpdateTrumpBoxCountdown();
  virtual void ReleaseCallTrumpButtons();
  virtual int CountVisibleSameCards(int seat, int card);
  virtual void ShowTrumpBox();
  virtual void TakeBottomCards(const int* cards, int count);
  virtual void OnBottomHint() {}
  virtual void PlayBottomAnimation() {}
  virtual void OnBidPhase();
  virtual void OnTrumpPhase();
  virtual void OnBottomPhase() {}
  virtual void OnBottomPhaseB() {}
  virtual void OnBottomResult(const void* /*data*/) {}
  virtual int SendBid(int pass, int points);
  virtual int SendTrumpCard(int card, int count, int second);
  virtual void PlayBottomPhaseAnimation() {}
  virtual void SpareHookA() {}
  virtual void SpareHookB() {}
  virtual void SpareHookC() {}
  // The selection as the kit's rules read it (the strongest play, or the strongest that
  // answers the lead) sent with the previous chair as the next: the reply code, or
  // RSP_SEND_FAILED when nothing in it is a play.
  virtual int SendPlay(const int* cards, int count);
  // The play type's sound; the jokers' sounds by the first card.
  virtual void PlayPatternSound(int type, const int* cards, int count);
  // The play record's animation and sound.
  virtual void PlayPatternEffect(const void* record);
  virtual void SpareHookD() {}
  virtual void ShowScoreGain(int chair, int points);
  virtual CardPoint GetScoreGainPos(int seat);
  virtual void AddScoreCard(int chair, int card);
  virtual void ClearScoreCards();
  virtual void AddScoreCards(int chair, const int* cards, int count);
  // The chair's point cards by descending card order, shown.
  virtual void SortScoreCards(int chair);
  virtual void HideBottomCards();
  virtual void OnViewBottomEnd();
  virtual void OnViewLastTrickEnd();
  virtual void OnViewScoreCardsEnd();
  virtual void ResetForNextGame();
  virtual void ShowBankerMarks();
  virtual void ShowTeamMarks();
  virtual void OnResultBoxClosed();
  virtual void OnResultBoxContinue();
  // The result box's continue button: the one the game's box registered, or null.
  virtual CImageButton* GetResultBoxContinueButton() { return resultContinue_; }
  void SetResultBoxContinueButton(CImageButton* button) { resultContinue_ = button; }
  virtual void ShowMatchScores();
  virtual void RefreshOwnBoardInfo();
  virtual void ShowWaitingImage();
  virtual void HideWaitingImage();
  virtual void RefreshAllBoards();
  virtual int ChairToBoardIndex(int chair, int a, int b);
  // ---- The hand: order, selection and play checks (card_table_view_hand.cpp) ----
  virtual void LayoutHand(int chair);
  virtual void ArrangeHandRows(int chair, int count);
  virtual void SortHandForChair(int chair);
  virtual void SortHand(int mode);
  virtual void SortHandAsTrump(int card);
  virtual int GetCardOrder(int card, int trump_suit, int level);
  virtual void OnHandCardClick();
  virtual void DeselectAll();
  virtual void SelectHintCards() {}
  virtual int SelectCardsOfKind(int kind);
  virtual int GetLastSortedHandCard();
  virtual void FindLowestFaceWithCount(int count);
  virtual void SelectBottomCandidates();
  virtual int CheckSelection() { return 1; }
  virtual int SelectCardsOfFace(int card_index);
  virtual int SelectFollowCards() { return 0; }
  // The arguments are unused: SetClock gives the chair and the seconds.
  virtual void StartClock(int chair, int seconds);
  virtual void StopClock();
  virtual void ShowTableButtons(int show);
  virtual void RefreshActionButtons();
  virtual void HidePlayButtons();
  // The own turn's choice when time runs out: by the phase, pass, spades or the bottom.
  virtual void DoDefaultAction();
  // The panel of base value, bid and trump at the top-left corner, faded in.
  virtual void DrawInfoPanel();
  // In match mode, for a player of the match: the box of game, base score and format.
  virtual void DrawMatchInfoBox();
  virtual void ShowWaitTip() {}
  // Every second clock tick on the own turn while auto-play is on: the default action.
  virtual void AutoPlayTick();
  virtual void SelectCards(const int* cards, int count);
  virtual void SelectCardsByFaceCount(int count);
  virtual int SelectHint(const int* cards, int count, int types);
  virtual int FindPlayHint() { return 0; }
  virtual void CollectPlayedCards(int chair);
  virtual int CheckDragSelection();
  virtual void UpdateThrowButton();
  virtual int CheckPlayRules(const int* cards, int count, int* out, int capacity,
                             const void* play_group, void* result_group, int types);
  virtual int CheckFollowRules(const int* cards, int count, int* out, int capacity,
                               const void* play_group, void* result_group, int types);
  virtual void CheckHandSync(int chair, const int* cards, int count);
  virtual CCardSprite* FindSpriteByCard(int card);
  virtual CCardSprite* FindHandSprite(int chair, int card);
  virtual CCardSprite* FindHandSpriteByIndex(int chair, int index);
  // A spectator sees a card of the watched hand.
  virtual int HasVisibleHand();
  // The phase message of the status word, or 0.
  virtual int GetPhaseEvent();
  virtual int GetPhaseWaitTime() { return 30; }
  // The default action's pass in the bidding phase; the kit has none.
  virtual void DefaultBidPass() {}
  virtual int IsChairHandVisible(int chair);
  virtual int IsOwnHandVisible();
  virtual int IsCardSelected(int card);
  virtual int HasSelectedValue(int value);
  virtual int IsCardOfKind(int /*card*/, int /*kind*/, int /*level*/) { return 0; }
  virtual int CountHandCardsOfKind(int /*kind*/) { return 0; }
  virtual int CountCardsOfKind(const int* /*cards*/, int /*count*/, int /*kind*/) { return 0; }
  virtual int PickCardsOfSuit(int suit, int* out, int max);
  virtual int MakeTrumpCard(int /*suit*/) { return 0; }
  virtual int IsLevelCard(int card);
  virtual int IsLevelCardEx(int card);
  virtual int AutoChooseTrump();
  virtual int IsBottomSelectionComplete();
  virtual int CountCards(int chair, int state);
  virtual int IsPartnerOrSelf(int chair);
  virtual int CountSelectedCards();
  virtual int GetSelectedCards(int* out);
  virtual int GetCardsByFaceCount(int* out, int count);
  virtual int GetHandCards(int* out);
  virtual int CountHandFaces(int* histogram, int length);
  virtual int CountDistinctFaces(const int* cards, int count);
  virtual int SortCards(int* cards, int count);
  // ---- Layout and seats ----
  // Engine settings 50013-50021: the chat colours, the small board's height and the card
  // sizes of the view's width.
  virtual void PublishLayoutProperties(int width, int height);
  virtual int SeatToChair(int seat);
  virtual int ChairToSeat(int chair);
  virtual int PrevChairSeat(int seat);
  virtual int NextChairSeat(int seat);
  virtual int PrevChair(int chair);
  virtual int NextChair(int chair);
  virtual void SetClock(int chair, int seconds);

  // ---- Access ----
  CCardSprite* GetCard(int i) const { return i >= 0 && i < cardCount_ ? cards_[i] : nullptr; }
  CCardSprite* GetAuxCard(int i) const { return i >= 0 && i < auxCount_ ? aux_[i] : nullptr; }
  int GetCreatedCardCount() const { return cardCount_; }
  // The board of a seat; null outside 0 .. board count - 1.
  CPlayerBoard* GetBoard(int seat) const;
  // The board of a chair; null for a chair outside the table.
  CPlayerBoard* GetChairBoard(int chair);
  int GetBoardCount() const { return boardCount_; }
  CImageButton* GetButton(Button b) const { return buttons_[b]; }
  CEntity* GetAutoPlayCatcher() const { return catcher_; }
  CImageSprite* GetBackground() const { return background_; }
  CImageSprite* GetSlogan() const { return slogan_; }
  CImageSprite* GetShuffle() const { return shuffle_; }
  CImageSprite* GetWaitingImage() const { return waiting_; }
  CDigitDisplay* GetClock() const { return clock_; }
  CCanvas* GetPortrait() const { return portrait_; }
  int GetDragStart() const { return dragStart_; }
  int GetSmallBoardHeight() const { return smallBoardHeight_; }
  int GetAutoPlay() const { return autoPlay_; }
  void SetAutoPlayFlag(int on) { autoPlay_ = on; }

 protected:
  // The sprite and board objects the view makes; a game gives its own kinds.
  virtual CCardSprite* NewCardSprite();
  virtual CPlayerBoard* NewPlayerBoard();
  // An object the view made goes with it.
  void Keep(CEntity* object);
  // Shown or hidden, then redrawn (the object module learns of the change only from Redraw);
  // nothing for null.
  static void ShowIf(CEntity* object, bool show);
  // The own chair: the application's chair (for a spectator the watched one).
  int OwnChair();
  int PlayerCount();
  bool IsLookOn();
  // A looker-on's view, or the game aborted: start, bury and play do nothing.
  bool ActionsBlocked();
  // In replay mode, the hands the replay board's state record holds, one array of the
  // application's hand size per chair, chair after chair; then the own hand sorted.
  void SyncReplayHands();
  // The replay board's state record, or null without a board or a record.
  virtual const uint8_t* GetReplayHands(size_t* length);
  // Shown at once in replay mode, else faded in from transparent by 0.1 per engine step.
  void FadeInPanel(CCanvas* panel);
  // The card's sprite of this view, or null (an id the view did not make is ignored).
  CCardSprite* OwnSprite(intptr_t p);
  // An own hand card: the own chair's, in the hand.
  bool IsOwnHandCard(const CCardSprite* s);
  // The board of the seat record's chair, or null.
  CPlayerBoard* RecordBoard(const void* seat_record);
  // Every seated chair's board shows its player.
  void ShowSeatedBoards();
  // Board filling of ArrangeTable and OnTableChanged: every board cleared and filled again.
  void RefillBoards();
  void OnCardDrag(CCardSprite* pressed, const InputState* input);
  void OnCardEnter(CCardSprite* card);
  void OnTablePress(const ObjectMessage& msg);
  void MoveBox(CEntity* box, const ObjectMessage& msg);
  void ShowPortrait(int character);
  // The game's result box, or null while it has none.
  CEntity* ResultBox();
  RECT ViewRect() const;
  // The start button and the slogan where the default layout puts them.
  void PlaceStartAndSlogan();

  CCardSprite* cards_[kMaxCardSprites] = {};
  CCardSprite* aux_[kMaxAuxSprites] = {};
  int cardCount_ = 0;
  int auxCount_ = 0;
  int boardCount_ = 0;
  CPlayerBoard* boards_[kMaxBoards] = {};
  int smallBoardHeight_ = 0;
  plat::HCURSOR handCursor_ = plat::kNoCursor;
  plat::HCURSOR arrowCursor_ = plat::kNoCursor;
  CImageSprite* background_ = nullptr;
  CImageSprite* slogan_ = nullptr;
  CImageSprite* shuffle_ = nullptr;
  CImageSprite* waiting_ = nullptr;
  CEntity* catcher_ = nullptr;
  CImageButton* buttons_[kButtonCount] = {};
  CDigitDisplay* clock_ = nullptr;
  CDigitDisplay* digitPen_ = nullptr;
  CDigitDisplay* digitPen2_ = nullptr;
  uint64_t clockTimer_ = 0;
  int clockTicksAfterZero_ = 0;
  int countdowns_[kMaxBoards] = {};
  // Bidding and trump boxes (their parts come with their operations).
  CCanvas* bidBox_ = nullptr;
  int bidValue_ = kBidMin;
  CImageButton* bidButtons_[4] = {};  // left, right, confirm, pass
  CDigitDisplay* bidDigits_ = nullptr;
  std::map<int, int> chairBids_;  // a chair is in once it has passed
  CCanvas* callTrumpBox_ = nullptr;
  CCanvas* setTrumpBox_ = nullptr;
  int callTrumpSuit_ = -1;
  CImageButton* callTrumpButtons_[4] = {};  // by suit 0 .. 3
  CImageButton* callTrumpConfirm_ = nullptr;
  CImageButton* setTrumpButtons_[7] = {};    // four suits, the jokers, automatic
  CImageButton* setTrumpSuitSlots_[4] = {};  // pressed by the selection; never filled
  CImageSprite* setTrumpHint_ = nullptr;
  int setTrumpSuit_ = -1;
  int trumpCountdown_ = 30;
  CEntity* resultBox_ = nullptr;  // the game's "游戏结果框", found on first use
  CImageButton* resultContinue_ = nullptr;
  CCanvas* matchInfoBox_ = nullptr;  // the size of "比赛信息框", made on first use
  CCanvas* infoPanel_ = nullptr;
  CDigitDisplay* infoDigits_[2] = {};  // "digit_base" and its large twin, with the units
  CCanvas* scoreGainCanvas_ = nullptr;
  CDigitDisplay* scoreDigits_ = nullptr;  // "digitScore" with "digitPlus" for "+"
  CCanvas* portrait_ = nullptr;           // made on first use
  int autoPlay_ = 0;
  uint32_t autoPlayStopTime_ = 0;
  int autoPlayTicks_ = 0;
  int autoPlayLimit_ = 2;
  int dragStart_ = -1;
  int selectedCount_ = 0;
  int hintState_ = 0;
  int dealStep_ = 0;
  uint8_t hintRecords_[2][272] = {};
  uint64_t lastTrickTimer_ = 0;
  uint64_t scoreCardsTimer_ = 0;
};
