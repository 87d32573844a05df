// CCardSubSystem: the card table's side panel. It adds the score bar "ScoreBar" between the
// advert bar and the user list, and passes the table's events to it.
//
// CScoreBar: the card table's score bar; its hooks are empty here, a game's bar fills them.
#pragma once

#include "engine/core/ui/ui_object.h"
#include "frame/panels/sub_system.h"

class CScoreBar : public CUIObject {
 public:
  static constexpr const char* kName = "ScoreBar";

  int OnCreate() override;
  // Slots in this order.
  virtual void SpareHookA() {}
  virtual void Refresh() {}  // after the panel placed the bar
  virtual void OnTableEntered() {}
  virtual void OnTableState() {}
  virtual void OnMatchTableState() {}
  virtual void Update() {}
  virtual void SpareHookB() {}
};

class CCardSubSystem : public CSubSystem {
 public:
  static constexpr int kWelcomeColour = 10715996;
  static constexpr int kScoreRows = 4;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  void RecalcLayout() override;
  void OnEnterTable() override;
  void ArrangeTable() override;
  void StartMatchCountdown() override;

  virtual void RefreshScoreBar();
  virtual void CreateScoreBar();
  // The scroll-bar height + 4 score rows + 1 (engine settings 50011 and 50009).
  virtual int GetScoreBarHeight();

  CScoreBar* GetScoreBar();
};
