/*
 * Supplies the paint module's constant message table. Its rows have no handlers, only the cleanup
 * that deletes an owned render batch or image record when its message is dropped.
 */
#include "engine/core/objmod/module_message_tables.h"

#include "engine/core/image/image_record.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/core/objmod/render_batch.h"

namespace {
using enum MessageArg;
}  // namespace

const MessageTable<CEngineModule>& PaintMessageTable() {
  static constexpr MessageRow<CEngineModule> kRows[] = {
      {MODMSG_PAINT_RENDER_BATCH, kOwned, kUnused, nullptr,
       [](CEngineModule*, const ModuleMessage& msg) {
         delete reinterpret_cast<RenderBatch*>(msg.param);
       }},
      {MODMSG_PAINT_REPAINT, kUnused, kUnused},
      {MODMSG_PAINT_FREE_IMAGE, kOwned, kUnused, nullptr,
       [](CEngineModule*, const ModuleMessage& msg) {
         auto* record = reinterpret_cast<ImageRecord*>(msg.param);
         // What the record holds is freed first, while the record can still be read; the delete
         // then removes the record itself.
         FreeImageRecord(record);
         delete record;
       }},
  };
  static constexpr MessageTable<CEngineModule> kTable{MODULE_ID_PAINT, kRows};
  return kTable;
}
