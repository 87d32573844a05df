// The hand and arrow cursors of the buttons: through the object named "object_cursor" when
// there is one, else the system cursor.
#pragma once

class CEngineObject;

void ShowButtonCursor(CEngineObject& button, bool hover);
