/*
 * Drives the input bar's safe-box dialogs from a one-line text step. The bar is looked up by name
 * on each call and the dialogs are reached through it, so nothing is held here between steps. Some
 * steps send a message to the bar or a dialog, others call the object directly, and what they find
 * or miss goes to the list.
 */
#include "tools/frame_probe/probe_safe_box_steps.h"

#include <cstdlib>

#include "engine/core/object/engine_object.h"
#include "frame/app/platform_app.h"
#include "frame/boxes/system_message_box.h"
#include "frame/conn/game_connection.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/safe_box_dialogs.h"
#include "frame/panels/safe_box_messages.h"
#include "frame/ui_messages.h"
#include "platform/ini/ini.h"

namespace {

// Ids are never reused and grow with every object made: the newest box has the greatest id
// below that of an object made now.
CSystemMessageBox* NewestBox(CEngineObject* finder) {
  // A throwaway entity gives the upper bound: if it gets id 57, the search runs from 56 down to 1.
  // The cast passes over ids of other types and ids with no object.
  CEntity* marker = finder->CreateEntity();
  if (marker == nullptr) return nullptr;
  const int next = marker->GetId();
  finder->DestroyObject(marker, 0);
  for (int id = next - 1; id > 0; --id) {
    if (auto* box = dynamic_cast<CSystemMessageBox*>(finder->FindObjectById(id))) return box;
  }
  return nullptr;
}

}  // namespace

void RunSafeBoxStep(CEngineObject* finder, const std::string& step, ProbeList& list) {
  auto* bar =
      finder != nullptr ? dynamic_cast<CInputBar*>(finder->FindObjectByName("InputBar")) : nullptr;
  if (bar == nullptr) {
    list.Add("safebox: no input bar");
    return;
  }
  // "save 500" splits into "save" and "500". With no space, as in "ok", substr takes the whole
  // step and the value is empty.
  const size_t space = step.find(' ');
  const std::string verb = step.substr(0, space);
  const std::string value = space == std::string::npos ? "" : step.substr(space + 1);
  const auto send = [bar](int32_t type, intptr_t p1) {
    bar->SendMessage(MakeObjectMessage(bar->GetId(), type, p1, 0));
  };
  if (verb == "preset") {
    // atoi gives 0 for a missing or non-numeric value, so 0 is then sent.
    send(UIMSG_INPUTBAR_PRESET, std::atoi(value.c_str()));
  } else if (verb == "silver") {
    send(UIMSG_INPUTBAR_SET_SILVER, std::atoi(value.c_str()));
  } else if (verb == "answer") {
    CKeyResultDlg* dialog = bar->GetKeyResultDialog();
    if (dialog == nullptr || !dialog->IsShown()) {
      list.Add("safebox: no challenge shown");
      return;
    }
    // Emptied first, so that the answer is the step's text alone.
    dialog->GetAnswerBox()->Clear();
    dialog->GetAnswerBox()->InsertText(value.c_str());
    dialog->SendMessage(MakeObjectMessage(dialog->GetId(), UIMSG_SAFEBOX_KEY_OK));
  } else if (verb == "challenge") {
    CKeyResultDlg* dialog = bar->GetKeyResultDialog();
    list.Add("safebox challenge shown: " +
             std::to_string(dialog != nullptr && dialog->IsShown() ? 1 : 0));
  } else if (verb == "start") {
    CPlatformApp* app = GetPlatformApp();
    CGameConnection* connection = app != nullptr ? app->GetConnection() : nullptr;
    std::string text;
    // Without a connection this lists 0 and no text.
    const int started = connection != nullptr ? connection->StartGameChecked(text) : 0;
    list.Add("safebox start " + std::to_string(started) + (text.empty() ? "" : ": " + text));
  } else if (verb == "save") {
    if (bar->GetSafeBoxDialog() == nullptr || !bar->GetSafeBoxDialog()->IsShown()) {
      send(UIMSG_INPUTBAR_OPEN_SAFEBOX, 0);
    }
    // Fetched again after the send, as opening may have made the dialog.
    CSafeBoxDlg* box = bar->GetSafeBoxDialog();
    if (box == nullptr) {
      list.Add("safebox: no safe box shown");
      return;
    }
    box->OpenSaveDepositDlg();
    CSaveDepositDlg* save = box->GetSaveDialog();
    if (save == nullptr || save->GetCombo() == nullptr) {
      list.Add("safebox: no deposit dialog shown");
      return;
    }
    save->GetCombo()->Clear();
    save->GetCombo()->InsertText(value.c_str());
    save->SendMessage(MakeObjectMessage(save->GetId(), UIMSG_SAFEBOX_SAVE_OK));
  } else if (verb == "field") {
    CSafeBoxDlg* box = bar->GetSafeBoxDialog();
    // save is null whenever box is, so the test of save also covers the use of box below.
    CSaveDepositDlg* save = box != nullptr ? box->GetSaveDialog() : nullptr;
    if (save == nullptr || save->GetCombo() == nullptr) {
      list.Add("safebox: no deposit dialog made");
      return;
    }
    std::string listed;
    // Each amount is followed by a bar: 100 and 500 are listed as "100|500|".
    for (const std::string& amount : save->GetCombo()->GetHistory()) listed += amount + "|";
    CPlatformApp* app = GetPlatformApp();
    const std::string stored =
        app != nullptr ? plat::GetPrivateProfileString("DEPOSIT", "Save", "", app->GetGameIniPath())
                       : "";
    list.Add("safebox field: " + save->GetCombo()->GetText() + " list: " + listed +
             " stored: " + stored + " safe box shown: " + std::to_string(box->IsShown()));
  } else if (verb == "ok") {
    CSystemMessageBox* box = NewestBox(finder);
    if (box == nullptr) {
      list.Add("safebox: no box shown");
      return;
    }
    box->OnOk();
  } else {
    list.Add("safebox: unknown step " + verb);
  }
}
