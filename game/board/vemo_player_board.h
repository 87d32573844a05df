// CVemoPlayerBoard: the name plate of one chair at this game's table. Over the kit's board it
// keeps a running points counter with its unit, a large character portrait beside the board
// (mirrored on the top and right seats), the banker side's frame, a trump call's effect at the
// seat, banker and offline marks that pulse three times, and no auto-play mark.
#pragma once

#include <cstdint>
#include <string>

#include "cardkit/board/player_board.h"
#include "game/board/vemo_board_layout.h"

class CVemoApp;

// The points counter reached its value; the board places it again.
inline constexpr int32_t UIMSG_BOARD_POINTS_ROLLED = 80000004;

class CVemoPlayerBoard : public CPlayerBoard {
 public:
  static constexpr int kUnitWidth = 80, kUnitHeight = 30;
  static constexpr int kPulses = 3;
  static constexpr uint32_t kPointsStepInterval = 100;  // ms

  int OnMessage(const ObjectMessage& msg) override;

  void CreateBoard(int seat) override;
  void ShowPlayer(int chair) override;
  void ClearPlayer() override;
  // The board made ready for a new game: no turn, points, marks or banker side.
  void ClearTurnMark() override;
  void DrawInfo() override;
  void PlaceBoard() override;
  void PlaceStateAnimation() override;
  void PlacePortrait() override;
  BoardPoint GetSeatPos(int kind) override;
  // The chair's points grow by delta: at once in replay mode, else rolling.
  void AddPoints(int delta) override;
  void ShowBanker(int flag) override;
  // Only a cleared flag acts: the banker mark and the rank badge come back.
  void ShowAutoPlay(int flag) override;
  void ShowOffline(int flag) override;
  void AfterShowPlayer() override { DrawPortrait(); }
  void PlayBoardAnimation(const char* name, int x0, int y0, int x1, int y1) override;
  BoardTrip GetTractorAnimRect() override;
  BoardTrip Get510KAnimRect() override;

  // Shown while the chair's points word is not 0, after the name; the unit right of it.
  virtual void PlacePointsDigits();
  virtual void SetBankerSide(int flag);
  // The chair's large character picture on the portrait canvas; none for avatars 0 and 1.
  virtual void DrawPortrait();

  // The banker, banker side, offline and auto-play marks and the points of a running table.
  void RestoreBoardState();
  // The named animation's frames once at the seat (or at (x, y) when either is not 0).
  void PlayCallEffect(const char* name, int x, int y);
  void PlaceCallEffect(int x, int y);
  BoardPoint GetCallEffectAnchor();

  int IsBankerSide() const { return bankerSide_; }
  CDigitDisplay* GetPointsDigits() const { return pointsDigits_; }
  CCanvas* GetPointsUnit() const { return pointsUnit_; }

 protected:
  // The avatar's picture of the size type (1: 32 x 32, 3: 135 x 270); "" without a game frame.
  virtual std::string GetCharacterPicture(int character_id, int size_type);
  CVemoApp* VemoApp();

 private:
  BoardTable FourChairTable();
  int CharacterOf(int chair);
  void Pulse(CEntity* target);
  // The banker mark shown still on the banker's board.
  void RestoreBankerMark();

  CDigitDisplay* pointsDigits_ = nullptr;
  CCanvas* pointsUnit_ = nullptr;
  int bankerSide_ = 0;
};
