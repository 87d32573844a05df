// The probe's stand-in for the side panel "SubSystem": a list of what the probe lists and of
// what the application sends the side panel (notices, chat, chat records, the advert page,
// notify texts), a one-line chat field whose Enter sends the text to the table, and the
// buttons "开始" (start the game) and "离开" (close the main window).
#pragma once

#include <cstdint>

#include "engine/core/ui/ui_container.h"
#include "tools/frame_probe/probe_list.h"

class CCanvas;
class CEditBox;
class CProbeListBox;
class CTextButton;

class CProbeSidePanel : public CUIContainer {
 public:
  static constexpr int kWidth = 240;

  // The panel's own controls' messages.
  enum : int32_t {
    UIMSG_PROBE_CHAT_SUBMIT = 80000901,  // p1: a text payload the panel owns
    UIMSG_PROBE_START = 80000902,
    UIMSG_PROBE_LEAVE = 80000903,
  };

  explicit CProbeSidePanel(ProbeList& list) : list_(list) {}
  ~CProbeSidePanel() override;

  // Makes the controls and starts showing the list.
  int OnCreate() override;
  void RecalcLayout() override;
  int OnMessage(const ObjectMessage& msg) override;

  CProbeListBox* GetListBox() const { return box_; }
  CEditBox* GetChatField() const { return chat_; }
  CTextButton* GetStartButton() const { return start_; }
  CTextButton* GetLeaveButton() const { return leave_; }

 private:
  void Show(const ProbeList::Line& line);
  void SendChat(const char* text);
  void StartGame();

  ProbeList& list_;
  CCanvas* back_ = nullptr;
  CProbeListBox* box_ = nullptr;
  CEditBox* chat_ = nullptr;
  CTextButton* start_ = nullptr;
  CTextButton* leave_ = nullptr;
};
