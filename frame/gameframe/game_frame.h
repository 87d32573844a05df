// CGameFrame: the engine object "GameFrame" that fills the main window. It owns the table
// view "MainGame" and the side panel "SubSystem" and is where the application forwards what
// concerns the whole table: seats and spectators, enter results, tournament events, player
// details, message boxes and the exit flow. The operations are virtual, in slot order; the
// game's frame replaces some of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ui/ui_container.h"
#include "frame/records/seat_records.h"

class CCanvas;
class CDigitDisplay;
class CGameConnection;
class CImageButton;
class CImageSprite;
class CGlyphText;
class CMessageRelay;
class CRichTextBox;
class CSplitterBar;
struct DetailLine;
class CSystemMessageBox;

class CInputMessageBox;

class CGameFrame : public CUIContainer {
 public:
  // The title bar's height, the left border's width and the bottom border's height while the
  // skin lacks their images.
  static constexpr int kDefaultTitleHeight = 25;
  static constexpr int kDefaultBorderWidth = 3;

  // Maximized, so both side-panel widths start at the maximized default.
  CGameFrame();
  ~CGameFrame() override = default;

  // Names the object, loads the skin packages, writes the frame's settings, makes the frame
  // buttons and the background, then the children.
  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  // The children's rectangles for the engine's screen, then the background and the frame.
  void RecalcLayout() override;
  void OnEnterTable() override;
  virtual void InitFrameSettings();
  virtual void LoadSkinPackages() {}
  // The felt over the screen, the table's light and corners in "MainGame", then the frame.
  virtual void CreateTableBackground();
  virtual void CreateTitleBar();
  virtual void CreateLeftBorder();
  virtual void CreateRightBorder();
  virtual void CreateBottomBorder();
  virtual void CreateSplitterBackground();
  // The title and border canvases, the title-bar buttons and the splitter bar, each made
  // when missing.
  virtual void CreateFrameButtons();
  virtual void CreateChildPanels() {}
  // Remember the child, name it "MainGame" / "SubSystem" and link it under the frame.
  virtual void AttachMainGame(CEntity* view);
  virtual void AttachSubSystem(CEntity* panel);
  // 250; maximized 282 on a work area at least 1280 wide, else max(250, width * 2 / 9).
  virtual int GetDefaultSidePanelWidth();
  // The event forwarders: each message goes to "MainGame", then to "SubSystem", at once.
  virtual void OnEnterWaitingTable();
  virtual void OnEnterRunningTable();
  virtual void OnEnterTableState();
  virtual void ShowMatchStatus();
  virtual void ShowNotSignedUp();
  virtual void ShowWashedOut();
  virtual void ShowMatchOver();
  virtual void ShowMatchLate();
  virtual void ShowSystemCancelled();
  virtual void ShowSelfCancelled();
  virtual void ShowWaitSignUpCheck();
  virtual void ShowSystemRejected();
  virtual void ShowMatchStarted();
  virtual void OnSignUpOk();
  virtual void OnGiveUpOk();
  // Looker-on or no game in progress: ConfirmExit. While a forced-exit request waits (30 s):
  // a chat notice with the seconds left. Then the reason box while a request is allowed,
  // the refusal of rooms that forbid leaving, or the penalty question.
  virtual void RequestExit();
  // Leaves the table: the server's reason to keep the player is shown; else the hall hears
  // of the leave, the communication thread stops and the main window closes.
  virtual void ConfirmExit();
  // Negative ids are ignored.
  virtual void OpenShopForClothes(int character_id);
  virtual void OnSelectedPlayerCommand(int /*user_id*/) {}
  virtual void SignUp();
  virtual void GiveUp();
  // In an anonymous room a seated player sees only his own details. Outside tournaments the
  // details are requested; in them they come from the match seat, shown at (x, y), and a
  // user without one hides the panel.
  virtual void OnPlayerBoardClick(int user_id, int x, int y);
  // Fades the panel out when it shows that user.
  virtual void HidePlayerDetail(int user_id);
  // Restores the window to the last position at the minimum size, or fills the work area;
  // the side panel collapses on a work area at most 800 wide.
  virtual void ToggleMaximize();
  virtual void Minimize();
  // Follows the cursor while a drag runs; a maximized window is first restored under it.
  virtual void DragMove();
  // (x, y): the press in window coordinates.
  virtual void BeginDrag(int x, int y);
  virtual void EndDrag();
  virtual void OpenGameSettings();
  virtual void OpenHelpPage() {}
  virtual void OpenShop();
  // 1050 on a work area at least 1280 wide, else 800.
  virtual int GetMinWidth();
  virtual int GetMinHeight() { return 600; }
  // Beside the point, inside "MainGame" by the small board's height but on its right.
  virtual void ShowPlayerDetailAt(int user_id, int x, int y);
  // At the right of "MainGame", level with "UserListBar"; pinned panels ignore the pointer.
  virtual void ShowPlayerDetailBesideList(int user_id, int pinned);
  virtual void ShowAutoPlayAnimation(int on);
  // A system message box centred on the screen above every earlier box; the OK and cancel
  // messages are sent when the buttons are pressed, either may be null. Style: the box flags.
  virtual void ShowMessageBox(const char* text, const ObjectMessage* ok,
                              const ObjectMessage* cancel, int seconds, int style,
                              const char* face);
  // OK leaves the table (80000082), cancel closes the main window (80000083).
  virtual void ShowSessionEndBox(const char* text, int seconds, int style, const char* face);
  // As ShowSessionEndBox with the button images and a link that OK opens first; the link
  // value is the sign flag.
  virtual void ShowSessionEndLinkBox(const char* text, const char* link_text,
                                     const char* link_value, int seconds, int style,
                                     const char* face, const char* ok_image,
                                     const char* cancel_image);
  // The relayed result: the dialog over the dim layer, made on first use.
  virtual void ShowMatchResult(const void* data, size_t length);
  virtual void PlayMatchEndAnimation();
  virtual void HideMatchResult();
  // While the panel shows: the connection's player query for the selected user (its
  // result); else -1.
  virtual int QuerySelectedPlayer();
  // Fill the panel (made on first use) without showing it. A match detail shorter than its
  // record is refused and logged.
  virtual void ShowMatchPlayerDetail(const void* data, size_t length);
  virtual void ShowPlayerDetail(const SeatRecord& record);
  // While the panel shows a user: his details again, the panel kept.
  virtual void RefreshPlayerDetail();
  // True while the detail panel shows that user.
  virtual int IsPlayerDetailShownFor(int user_id);
  virtual void ShowMatchWelcome();
  // Nothing while the skin lacks the board.
  virtual void ShowSystemBoard(const char* text, uint32_t colour, int size);
  virtual void ShowWashoutRound();
  virtual void OnMatchBegin(const void* data, size_t length);
  virtual void ShowMatchProgress(const void* data, size_t length);
  // The match detail, shown pinned beside the user list.
  virtual void OnMatchPlayerInfo(const void* data, size_t length);
  // Both go through the message relay, copied to their fixed sizes; a result shorter than
  // the dialog reads is refused and logged.
  virtual void OnMatchEndNotice(const void* data, size_t length);
  virtual void OnMatchResultNotice(const void* data, size_t length);
  virtual void OnRandomSeated();
  virtual void OnPlayerSeated(SeatRecord& record);
  virtual void OnPlayerLeftSeat(SeatRecord& record);
  virtual void OnLookOnJoined(const LookOnRecord& record);
  // The record is cleared once the children saw it.
  virtual void OnLookOnLeft(LookOnRecord& record);
  // The request of a player at the table to leave ({+0 user id, +20 reason}): agree or refuse
  // within 30 s (80000010); nothing for a requester who is not at the table.
  virtual void ShowExitRequest(const void* data, size_t length);
  virtual void OnTableChanged();
  virtual void OnSilverChanged(const void* data, size_t length);
  // To "SubSystem" first.
  virtual void OnPlayerNames(const void* data, size_t length);
  virtual void CancelMainGameBox();
  // The reason box of a forced exit, once at a time; OK sends the request (80000008).
  virtual void ShowForcedExitRequestBox();
  // The tournament's quit question, made once, centred on "MainGame" on each call.
  virtual void ShowMatchQuitBoard();
  // The main window covers the work area. Without a main window: the maximized flag.
  virtual int IsMaximized();
  // A request box slides up into the bottom-right corner above every earlier box; the main
  // window flashes when it is inactive.
  virtual void ShowPopupBox(CSystemMessageBox* box);

  // The tournament items (game_frame_match.cpp), made by OnCreate in tournament mode.
  void HideMatchItems();
  void HideMatchWaiting();
  void StartCountdown();
  void UpdateCountdown();
  void StopCountdown();
  void SetWaitingAnimation();
  void OnMatchTableCheckTimer();
  void ShowMatchBanner(const char* image);
  void HideMatchBanner();
  // The hall opens the award page of the kept result, or the award list.
  void OpenAwardClaim();
  void OpenAwardList();
  CImageSprite* GetWaitingSprite() const { return waitingSprite_; }
  CImageButton* GetSignUpButton() const { return signUpButton_; }
  CImageButton* GetGiveUpButton() const { return giveUpButton_; }
  CGlyphText* GetCountdownText() const { return countdownText_; }
  CGlyphText* GetFeeText() const { return feeText_; }
  CGlyphText* GetRoundText() const { return roundText_; }
  CGlyphText* GetRestTablesText() const { return restTablesText_; }
  // Made on first use.
  CImageSprite* GetBannerSprite() const { return bannerSprite_; }
  CCanvas* GetSystemBoard() const { return systemBoard_; }
  CCanvas* GetResultDialog() const { return resultDialog_; }
  CCanvas* GetDimLayer() const { return dimLayer_; }
  CImageButton* GetAwardButton() const { return awardButton_; }
  CImageButton* GetExchangeButton() const { return exchangeButton_; }
  CImageButton* GetResultCloseButton() const { return resultClose_; }

  // Offline: the local record shown at the pointer. Online: the hall is asked (it answers
  // with the record the main window shows); with hide set the panel hides meanwhile.
  void RequestPlayerDetail(int user_id, int hide);
  // Null until first filled.
  CCanvas* GetPlayerDetailPanel() const { return detailPanel_; }
  // The panel's shop button for the shown player's clothes; null until the panel is made.
  CImageButton* GetBuyCharacterButton() const { return buyCharacterButton_; }
  int GetSelectedUserId() const { return selectedUserId_; }
  int GetSelectedCharacterId() const { return selectedCharacterId_; }
  int IsPlayerDetailPinned() const { return detailPinned_; }
  CImageSprite* GetAutoPlaySprite() const { return autoPlay_; }

  CEntity* GetMainGame() const { return mainGame_; }
  CEntity* GetSubSystem() const { return subSystem_; }
  CSplitterBar* GetSplitterBar() const { return splitter_; }
  // Made in tournament mode only.
  CMessageRelay* GetMessageRelay() const { return messageRelay_; }
  // The rectangle of a child, or the frame's own without one.
  RECT GetChildRect(CEntity* child);
  // The image name "Character<id>Type<type>" (type 1: 32 x 32, 2: 48 x 48, else 135 x 270),
  // registered from the character's folder when the paint module does not know it yet;
  // character 0's when the file is missing, "" when that is missing too. Negative ids are 0.
  std::string GetCharacterImage(int character_id, int size_type);
  // Neither lays out again.
  void SetSidePanelWidth(int width) { sidePanelWidth_ = width; }
  void SetDefaultSidePanelWidth(int width) { defaultSidePanelWidth_ = width; }
  int GetSidePanelWidth() const { return sidePanelWidth_; }
  int GetSidePanelDefaultWidth() const { return defaultSidePanelWidth_; }
  // The restored window's top-left on the desktop.
  void GetLastWindowPos(int* x, int* y) const {
    *x = lastWindowX_;
    *y = lastWindowY_;
  }

 protected:
  // The splitter bar joins the frame (CreateFrameButtons makes one when missing).
  void SetSplitterBar(CSplitterBar* splitter) { splitter_ = splitter; }
  // Collapses an expanded splitter and hides the side panel.
  void CollapseSidePanel();
  // The address of the platform's shop site.
  virtual std::string GetShopUrl();
  // The forced-exit reason box while it exists; the quit board once made.
  CEntity* GetExitRequestBox() {
    return exitRequestBoxId_ ? FindObjectById(exitRequestBoxId_) : nullptr;
  }
  // An exit-reason box (the format's %s: "银两" in silver rooms, else "积分"): OK and Cancel
  // send 80000008/80000009 to the frame, draggable, z 90000, 60 bytes of input, "SndHi",
  // centred on "MainGame", shown with the input focused.
  CInputMessageBox* OpenExitReasonBox(const char* format, const char* title);
  CCanvas* GetMatchQuitBoard() const { return quitBoard_; }
  CCanvas* GetTitleCanvas() const { return titleCanvas_; }
  CCanvas* GetLeftBorderCanvas() const { return leftBorderCanvas_; }
  CCanvas* GetBottomBorderCanvas() const { return bottomBorderCanvas_; }
  // Close, fit/maximize, minimize, help, settings, shop: right to left on the title bar.
  CImageButton* GetTitleButton(int index) const {
    CImageButton* const buttons[] = {closeButton_, fitButton_,      minimizeButton_,
                                     helpButton_,  settingsButton_, shopButton_};
    return index >= 0 && index < 6 ? buttons[index] : nullptr;
  }

 private:
  // p1 the record, p2 its length when given.
  void SendToChild(CEntity* child, int32_t type, const void* record, size_t length = 0);
  void SendToBoth(int32_t type, const void* record, size_t length = 0);
  void RefreshUsers();
  ImageInfo Image(const char* name, int frame = 0);
  int TitleHeight();
  int LeftBorderWidth();
  int RightBorderWidth();
  int BottomBorderHeight();
  int SplitterWidth();
  CCanvas* MakeFrameCanvas(const char* image, int width, int height, double z);
  CImageButton* MakeFrameButton(const char* image, int32_t message);
  void CreateTitleText(int height);
  // The detail panel and its buttons, made once; false without the panel's image.
  bool MakeDetailPanel(bool for_match);
  void ClearDetailPanel();
  void DrawDetailLines(const std::vector<DetailLine>& lines);
  // Stops the panel's fades and hides it at once.
  void HideDetailNow();
  void OnDetailMessage(const ObjectMessage& msg);
  void CentreAutoPlay();
  // Shows a plain box: centred, draggable, above the earlier boxes, with "Snd_msg".
  void PlaceBox(CSystemMessageBox* box);
  // Raises the popup counter; its new value.
  int NextPopupIndex();
  void OnExitRequestAnswered(const ObjectMessage& msg);
  void CentreOnMainGame(CEntity* object);
  void CreateMatchItems();
  void PlaceMatchItems();
  CGlyphText* MakeGlyphText(const char* characters, const char* image);
  // The waiting sprite takes the image, shown and animated endlessly.
  void ShowWaitingImage(const char* image);
  // The sign-up offer under the waiting sprite, the fee this far right of the button.
  void ShowSignUpOffer(int fee_gap);
  // The badge on the waiting sprite; the main window closes after the badge time.
  void ShowBadge(const char* image);
  // The match request; the button comes back after the re-enable time.
  void PressMatchButton(CImageButton* button, int (CGameConnection::*request)());
  // A relayed end or result notice: the relay posts the next one first.
  void OnRelayedMatchMessage(const ObjectMessage& msg);
  void OnMatchBeginDone();
  void MakeResultDialog();

  CEntity* mainGame_ = nullptr;
  CEntity* subSystem_ = nullptr;
  int defaultSidePanelWidth_ = 0;
  int sidePanelWidth_ = 0;
  int titleHeight_ = kDefaultTitleHeight;
  int leftBorderWidth_ = kDefaultBorderWidth;
  int bottomBorderHeight_ = kDefaultBorderWidth;
  int maximized_ = 1;
  int maximizedCache_ = 1;
  int lastWindowX_ = 100;
  int lastWindowY_ = 100;
  int dragAnchorX_ = -1;  // -1: no drag
  int dragAnchorY_ = -1;
  CCanvas* titleCanvas_ = nullptr;
  CCanvas* titleTextCanvas_ = nullptr;
  CCanvas* leftBorderCanvas_ = nullptr;
  CCanvas* rightBorderCanvas_ = nullptr;
  CCanvas* bottomBorderCanvas_ = nullptr;
  CImageButton* closeButton_ = nullptr;
  CImageButton* fitButton_ = nullptr;
  CImageButton* minimizeButton_ = nullptr;
  CImageButton* settingsButton_ = nullptr;
  CImageButton* helpButton_ = nullptr;
  CImageButton* shopButton_ = nullptr;
  CSplitterBar* splitter_ = nullptr;
  CMessageRelay* messageRelay_ = nullptr;
  CCanvas* detailPanel_ = nullptr;
  CImageButton* detailCloseButton_ = nullptr;
  CImageButton* buyCharacterButton_ = nullptr;
  int selectedUserId_ = -1;
  int selectedCharacterId_ = -1;
  int detailPinned_ = 0;
  CImageSprite* autoPlay_ = nullptr;
  int exitRequestBoxId_ = 0;
  CCanvas* quitBoard_ = nullptr;
  CImageSprite* waitingSprite_ = nullptr;
  CImageButton* signUpButton_ = nullptr;
  CImageButton* giveUpButton_ = nullptr;
  CGlyphText* countdownText_ = nullptr;
  CGlyphText* feeText_ = nullptr;
  CGlyphText* roundText_ = nullptr;
  CGlyphText* restTablesText_ = nullptr;
  uint64_t countdownEvent_ = 0;
  CImageSprite* bannerSprite_ = nullptr;
  CCanvas* systemBoard_ = nullptr;
  uint64_t beginGroup_ = 0;
  CCanvas* resultDialog_ = nullptr;
  CDigitDisplay* rankDisplay_ = nullptr;
  CRichTextBox* resultText_ = nullptr;
  CImageButton* resultClose_ = nullptr;
  CImageButton* awardButton_ = nullptr;
  CImageButton* exchangeButton_ = nullptr;
  CCanvas* dimLayer_ = nullptr;
  uint8_t resultCopy_[172] = {};  // the head of the last match result
};

// The rectangle of "MainGame" / "SubSystem" of the main window's frame in client
// coordinates, or the frame's own while the child is missing; zeros without a frame.
void GetMainGameRect(int* left, int* top, int* right, int* bottom);
void GetSubSystemRect(int* left, int* top, int* right, int* bottom);
// GetCharacterImage of the main window's frame; "" without one.
std::string GetCharacterImagePath(int character_id, int size_type);
