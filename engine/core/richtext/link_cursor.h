// The pointer over links and link buttons: the object named "object_cursor" draws it when
// there is one, else the system hand or arrow.
#pragma once

class CEngineObject;

void ShowLinkCursor(CEngineObject& object, bool hover);
