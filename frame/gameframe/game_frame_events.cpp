// The GameFrame's event forwarders: what the application hands the frame about the table
// goes on, synchronously, to the table view and then to the side panel.
#include <cstring>

#include "frame/gameframe/frame_messages.h"
#include "frame/gameframe/game_frame.h"
#include "frame/gameframe/game_view.h"

// Sends one message to a child by its id, with the record's address and length in the two integer
// parameters. A child that does not exist is skipped. Nothing is copied here, and callers may
// clear the record once this returns, so a receiver must not keep the pointer.
void CGameFrame::SendToChild(CEntity* child, int32_t type, const void* record, size_t length) {
  if (child == nullptr) return;
  SendMessage(MakeObjectMessage(child->GetId(), type, reinterpret_cast<intptr_t>(record),
                                static_cast<intptr_t>(length)));
}

// The table view handles the message before the side panel sees it, and either may be missing.
void CGameFrame::SendToBoth(int32_t type, const void* record, size_t length) {
  SendToChild(mainGame_, type, record, length);
  SendToChild(subSystem_, type, record, length);
}

void CGameFrame::RefreshUsers() { SendToChild(subSystem_, UIMSG_SUBSYS_REFRESH_USERS, nullptr); }

void CGameFrame::OnEnterWaitingTable() {
  // The timeout is read before the view hears of the waiting table.
  if (auto* view = dynamic_cast<CGameView*>(mainGame_)) view->ReadIdleTimeout();
  SendToBoth(UIMSG_TABLE_ENTER_WAITING, nullptr);
}

void CGameFrame::OnEnterRunningTable() { SendToBoth(UIMSG_TABLE_ENTER_RUNNING, nullptr); }

void CGameFrame::OnEnterTableState() { SendToBoth(UIMSG_TABLE_ENTER_STATE, nullptr); }

void CGameFrame::OnPlayerSeated(SeatRecord& record) {
  SendToBoth(UIMSG_TABLE_PLAYER_ENTER, &record);
  RefreshUsers();
}

void CGameFrame::OnLookOnJoined(const LookOnRecord& record) {
  SendToBoth(UIMSG_TABLE_LOOKON_ENTER, &record);
  RefreshUsers();
}

void CGameFrame::OnPlayerLeftSeat(SeatRecord& record) {
  SendToBoth(UIMSG_TABLE_PLAYER_LEAVE, &record);
  RefreshUsers();
}

void CGameFrame::OnLookOnLeft(LookOnRecord& record) {
  SendToBoth(UIMSG_TABLE_LOOKON_LEAVE, &record);
  // The caller's record is wiped only after both children have read it through the pointer;
  // clearing it earlier would hand them zeros.
  std::memset(static_cast<void*>(&record), 0, sizeof record);
  RefreshUsers();
}

void CGameFrame::OnRandomSeated() {
  SendToBoth(UIMSG_TABLE_RANDOM_SEATED, nullptr);
  RefreshUsers();
}

void CGameFrame::OnTableChanged() {
  SendToBoth(UIMSG_TABLE_CHANGED, nullptr);
  RefreshUsers();
}

void CGameFrame::OnSilverChanged(const void* data, size_t length) {
  SendToBoth(UIMSG_SUBSYS_SAFEBOX_NOTICE, data, length);
}

// Here the side panel comes before the table view, the reverse of SendToBoth. The length is not
// passed on.
void CGameFrame::OnPlayerNames(const void* data, size_t /*length*/) {
  SendToChild(subSystem_, UIMSG_SUBSYS_RESERVED, data);
  SendToChild(mainGame_, UIMSG_SUBSYS_RESERVED, data);
}

void CGameFrame::CancelMainGameBox() { SendToChild(mainGame_, UIMSG_VIEW_CANCEL_BOX, nullptr); }
