// CSubSystem: the side panel "SubSystem" at the right of the game frame. It makes its bars
// (by mode: the match list, or the system-bar background, advert bar and user list; then the
// chat box and the input bar with the system-bar tool buttons), stacks them from top to bottom,
// routes the platform's UI messages to them, writes the table notices into the chat, and holds
// the chat rules. The bars are children found by name; an operation skips a missing bar, so
// bars made elsewhere slot in by their names.
//
// COperateBar: the operate bar "OpereateBar" with three button slots that this system leaves
// empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ui/ui_container.h"
#include "engine/core/ui/ui_object.h"

class CCanvas;
class CChatLines;
class CImageButton;
class CInputBar;
class CPlatformApp;

// A column of the user list: its kind (what the user list shows in it), width and title.
struct UserListColumn {
  int kind;
  int width;
  const char* title;
};

class CSubSystem : public CUIContainer {
 public:
  static constexpr uint32_t kFloodGateMs = 2000;

  // The columns CreateUserListBar gives the user list, in their order.
  static std::vector<UserListColumn> UserListColumns(bool silver_room);

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  void RecalcLayout() override;
  void OnEnterTable() override;

  // Slots in this order.
  virtual void ArrangeTable() {}
  virtual void StartMatchCountdown();
  virtual void ClearChat();
  virtual void SaveScreenShot();
  virtual void OpenAdvicePage();
  virtual void ToggleFacePicker();
  // insert_only: into the input line; else an empty line sends the face as a line of its own.
  virtual void InsertFace(const char* code, intptr_t unused, int insert_only);
  virtual void SendChat(const char* text);
  // The records as the notifications carry them, with their lengths.
  virtual void OnChatFromUser(const void* record, size_t length);
  virtual void OnChatRecord(const void* record, size_t length);
  virtual void AppendNotifyText(const char* markup);
  virtual void OnMatchStatusChanged() {}
  virtual void CreateAdvertBar();
  virtual void CreateOperateBar();
  // The user list's own files make the bar and give it UserListColumns.
  virtual void CreateUserListBar();
  virtual void CreateMatchListBar();
  virtual void CreateChatBox();
  virtual void CreateInputBar();
  virtual int GetAdvertBarHeight();
  virtual int GetOperateBarHeight();
  virtual int GetMatchListBarHeight();
  virtual int GetUserListBarHeight();
  virtual int GetUserRowHeight();
  virtual int GetChatBoxHeight();
  virtual int GetInputBarHeight();
  virtual void AddQuickPhrases();
  virtual void ShowSafeBoxMenu();
  virtual void CreateSafeBoxMenu();
  virtual void OnAmuletNotice(const void* record, size_t length);
  virtual void OnPlayerNamesChanged(intptr_t /*names*/) {}
  virtual void OnPlayerEnter(const void* seat);
  virtual void OnPlayerLeave(void* seat);
  virtual void OnLookOnEnter(const void* look_on);
  virtual void OnLookOnLeave(const void* look_on);
  virtual void OnRandomTable();
  virtual void OnTableChanged();
  virtual void OnSafeBoxNotice(const void* record, size_t length);

  // A bar by its name when it is this panel's child; null otherwise.
  CEntity* FindBar(const char* name);
  CInputBar* GetInputBar();
  CChatLines* GetChatBox();
  CCanvas* GetSystemBarCanvas() const { return systemBar_; }
  uint32_t GetLastChatTime() const { return lastChatTime_; }

  // The quick phrases, in their order.
  static const char* const kQuickPhrases[10];

 protected:
  // A bar made here: registered, linked as a child, and named by its own creation.
  void AddBar(CEntity* bar);
  // The notice written through the application, which sends it back as 80000057.
  void Notice(const std::string& markup);
  ImageInfo Image(const char* name);
  int ImageHeight(const char* name);
  // True in an anonymous room when not a looker-on: notices without table numbers.
  bool IsAnonymousSeat();
  void RefreshScores();
  // The request to the named bar, when it exists.
  void SendToBar(const char* name, int32_t type, intptr_t p1 = 0, intptr_t p2 = 0);
  void DrawSystemBar(int width, int height);

 private:
  void CreateToolButtons();
  CImageButton* MakeToolButton(const char* image, const char* name, int32_t type, const char* tip);

  CCanvas* systemBar_ = nullptr;
  std::vector<int> bars_;  // the ids of what AddBar linked
  uint32_t lastChatTime_ = 0;
  bool chatSent_ = false;  // the gate holds once a line went
};

class COperateBar : public CUIObject {
 public:
  static constexpr int kSlots = 3;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;
  virtual void Layout();
  CImageButton* GetSlot(int index) const {
    return index >= 0 && index < kSlots ? slots_[index] : nullptr;
  }

 protected:
  CImageButton* slots_[kSlots] = {};
};
