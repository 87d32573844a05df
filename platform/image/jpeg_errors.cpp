/*
 * Makes a libjpeg error jump to the point saved in JpegErrors and keeps libjpeg silent.
 */
#include "platform/image/jpeg_errors.h"

namespace plat {
namespace {

[[noreturn]] void JumpOnError(j_common_ptr codec) {
  longjmp(reinterpret_cast<JpegErrors*>(codec->err)->jump, 1);
}
void DropMessage(j_common_ptr /*codec*/) {}

}  // namespace

jpeg_error_mgr* UseJpegErrors(JpegErrors* errors) {
  // Fills in every default handler, so the two replacements must follow.
  jpeg_error_mgr* manager = jpeg_std_error(&errors->manager);
  manager->error_exit = JumpOnError;
  manager->output_message = DropMessage;
  return manager;
}

}  // namespace plat
