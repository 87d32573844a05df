// The paint module's message table.
#include "engine/core/objmod/render_batch.h"
#include "engine/media/paint/paint_module.h"

namespace {
using enum MessageArg;

// Releases the batch of a dropped message; for a handled one Present does it.
void DeleteBatch(CPaintModule*, const ModuleMessage& msg) {
  delete reinterpret_cast<RenderBatch*>(msg.param);
}

// Frees the buffers before the record that points to them.
void DeleteRecord(CPaintModule*, const ModuleMessage& msg) {
  auto* record = reinterpret_cast<ImageRecord*>(msg.param);
  FreeImageRecord(record);
  delete record;
}

}  // namespace

const MessageTable<CPaintModule>& CPaintModule::GetMessageTable() {
  static constexpr MessageRow<CPaintModule> kRows[] = {
      {MODMSG_PAINT_RENDER_BATCH, kOwned, kUnused,
       [](CPaintModule& m, intptr_t batch, intptr_t) {
         // Present takes ownership, so the batch must not be deleted or used here afterwards.
         m.Present(reinterpret_cast<RenderBatch*>(batch));
         return 0;
       },
       DeleteBatch},
      // param: the backend to copy the picture to, or 0 for the core's window.
      {MODMSG_PAINT_REPAINT, kBorrowed, kUnused,
       [](CPaintModule& m, intptr_t target, intptr_t) {
         m.Repaint(target);
         return 0;
       }},
      {MODMSG_PAINT_FREE_IMAGE, kOwned, kUnused,
       [](CPaintModule& m, intptr_t param, intptr_t) {
         auto* record = reinterpret_cast<ImageRecord*>(param);
         m.FreeImage(record);
         // FreeImage releases the buffers but not the record itself. The sender must therefore
         // pass a record made with new, not one from the cache, whose records live in pool blocks
         // and would still be listed there.
         delete record;
         return 0;
       },
       DeleteRecord},
  };
  static constexpr MessageTable<CPaintModule> kTable{MODULE_ID_PAINT, kRows};
  return kTable;
}
