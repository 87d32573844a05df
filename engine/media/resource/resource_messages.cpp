// The resource module's message table. Every type is sent, its texts and blocks kept by the
// sender; the module takes no queued messages.
#include "engine/media/resource/resource_module.h"

namespace {

using enum MessageArg;

// A null parameter becomes an empty text, because a string_view must not be built from a null
// pointer.
std::string_view TextOf(intptr_t param) {
  const char* text = reinterpret_cast<const char*>(param);
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

// Rows and table are static constants, so each call returns the same table.
const MessageTable<CResourceModule>& CResourceModule::GetMessageTable() {
  static constexpr MessageRow<CResourceModule> kRows[] = {
      {MODMSG_RES_ADD_FILE, kBorrowed, kUnused,
       [](CResourceModule& m, intptr_t path, intptr_t) {
         // The key AddFile returns does not fit an int answer, so the sender gets 0 whether or not
         // the file opened.
         m.AddFile(TextOf(path));
         return 0;
       }},
      {MODMSG_RES_ADD_FOLDER, kBorrowed, kUnused,
       [](CResourceModule& m, intptr_t folder, intptr_t) { return m.AddFolder(TextOf(folder)); }},
      {MODMSG_RES_LOAD_PACKAGE_FILE, kBorrowed, kUnused,
       [](CResourceModule& m, intptr_t path, intptr_t) { return m.LoadPackageFile(TextOf(path)); }},
      {MODMSG_RES_LOAD_PACKAGE_MEMORY, kBorrowed, kValue,
       [](CResourceModule& m, intptr_t block, intptr_t length) {
         // A negative length is passed on as 0, which the package reader refuses. Cast directly,
         // -1 would become a huge size.
         return m.LoadPackageMemory(reinterpret_cast<const void*>(block),
                                    length > 0 ? static_cast<size_t>(length) : 0);
       }},
  };
  static constexpr MessageTable<CResourceModule> kTable{MODULE_ID_RESOURCE, kRows};
  return kTable;
}

int CResourceModule::OnMessage(int type, intptr_t param, intptr_t extra) {
  // Looked up first so that a type without a row gets the success answer and never reaches
  // Dispatch.
  if (GetMessageTable().Find(type) == nullptr) return LUMORA_RETURN_SUCCESS;
  return GetMessageTable().Dispatch(*this, type, param, extra);
}
