// The probe's side panel "SubSystem": the frame's CSubSystem with the probe's chat box, and
// above the chat, where the advert bar and the user list go, a list of what the probe lists
// and the buttons "开始" (start the game) and "离开" (close the main window). What the
// application sends the panel (notices, chat, chat records, the advert page, notify texts) is
// listed before the panel handles it.
#pragma once

#include <cstdint>
#include <string>

#include "frame/panels/sub_system.h"
#include "tools/frame_probe/probe_list.h"

class CEditBox;
class CProbeChatBox;
class CProbeListBox;
class CTextButton;

class CProbeSubSystem : public CSubSystem {
 public:
  // The probe's own controls' messages.
  enum : int32_t {
    UIMSG_PROBE_START = 80000902,
    UIMSG_PROBE_LEAVE = 80000903,
  };

  explicit CProbeSubSystem(ProbeList& list) : list_(list) {}
  ~CProbeSubSystem() override;

  int OnCreate() override;
  void RecalcLayout() override;
  int OnMessage(const ObjectMessage& msg) override;
  void CreateChatBox() override;
  void CreateAdvertBar() override {}  // the list takes its place
  void CreateUserListBar() override {}
  void SendChat(const char* text) override;

  CProbeListBox* GetListBox() const { return box_; }
  CEditBox* GetChatField();
  CProbeChatBox* GetChatView() const { return chat_; }
  CTextButton* GetStartButton() const { return start_; }
  CTextButton* GetLeaveButton() const { return leave_; }

 private:
  void Show(const ProbeList::Line& line);
  // Lists what the application sends the panel.
  void ListMessage(const ObjectMessage& msg);
  void StartGame();

  ProbeList& list_;
  CProbeChatBox* chat_ = nullptr;
  CProbeListBox* box_ = nullptr;
  std::string listedButtons_;  // the buttons' place as last written
  CTextButton* start_ = nullptr;
  CTextButton* leave_ = nullptr;
};
