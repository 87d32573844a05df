#include "tools/frame_probe/probe_safe_box_steps.h"

#include <cstdlib>

#include "engine/core/object/engine_object.h"
#include "frame/panels/input_bar.h"
#include "frame/panels/input_widgets.h"
#include "frame/panels/key_result_dlg.h"
#include "frame/panels/safe_box_messages.h"
#include "frame/ui_messages.h"

void RunSafeBoxStep(CEngineObject* finder, const std::string& step, ProbeList& list) {
  auto* bar =
      finder != nullptr ? dynamic_cast<CInputBar*>(finder->FindObjectByName("InputBar")) : nullptr;
  if (bar == nullptr) {
    list.Add("safebox: no input bar");
    return;
  }
  const size_t space = step.find(' ');
  const std::string verb = step.substr(0, space);
  const std::string value = space == std::string::npos ? "" : step.substr(space + 1);
  const auto send = [bar](int32_t type, intptr_t p1) {
    bar->SendMessage(MakeObjectMessage(bar->GetId(), type, p1, 0));
  };
  if (verb == "preset") {
    send(UIMSG_INPUTBAR_PRESET, std::atoi(value.c_str()));
  } else if (verb == "silver") {
    send(UIMSG_INPUTBAR_SET_SILVER, std::atoi(value.c_str()));
  } else if (verb == "answer") {
    CKeyResultDlg* dialog = bar->GetKeyResultDialog();
    if (dialog == nullptr || !dialog->IsShown()) {
      list.Add("safebox: no challenge shown");
      return;
    }
    dialog->GetAnswerBox()->Clear();
    dialog->GetAnswerBox()->InsertText(value.c_str());
    dialog->SendMessage(MakeObjectMessage(dialog->GetId(), UIMSG_SAFEBOX_KEY_OK));
  } else {
    list.Add("safebox: unknown step " + verb);
  }
}
