// The music module's message table. The module takes no messages of its own: what it sends
// is the finished-sound notice of the object module's table (MODMSG_OBJ_SOUND_FINISHED, whose
// heap copy the object module frees).
#include "engine/media/music/music_module.h"

const MessageTable<CMusicModule>& CMusicModule::GetMessageTable() {
  static constexpr MessageTable<CMusicModule> kTable{MODULE_ID_MUSIC};
  return kTable;
}

int CMusicModule::OnMessage(int /*type*/, intptr_t /*param*/, intptr_t /*extra*/) { return 1; }
