// The probe's safe-box steps (after "safebox "): "preset N" picks the quick menu's preset N,
// "silver N" answers the silver-limit question with N, "answer TEXT" types TEXT into the
// challenge dialog's answer box and presses its OK, "challenge" lists whether that dialog is
// shown, "start" sends the checked start (whose
// refusal for the room's silver asks the silver-limit question), "save N" types N into the
// safe box's deposit dialog (opening both as needed) and presses its OK, "field" lists that
// dialog's amount field, its amount list and the amounts stored in the game ini, "ok" answers
// the newest message box with its OK. Each goes to its object as its own message would; a step without
// its object is listed and does nothing.
#pragma once

#include <string>

#include "tools/frame_probe/probe_list.h"

class CEngineObject;

void RunSafeBoxStep(CEngineObject* finder, const std::string& step, ProbeList& list);
