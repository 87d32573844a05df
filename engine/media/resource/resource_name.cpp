/*
 * Derives a file's registered name, key and hashes: for "bg.PNG" the extension is ".png", the
 * title "bg" and the text that gets hashed "bg.imge".
 */
#include "engine/media/resource/resource_name.h"

#include "engine/core/util/engine_util.h"

ResourceName NameResourceFile(std::string_view path, const char* name) {
  const std::string extension = GetFileExtLower(path);
  ResourceName naming;
  naming.text = name != nullptr ? std::string(name) : GetFileTitle(path);
  AppendCategorySuffix(naming.text, extension);
  naming.key = MakeResKey(naming.text);
  naming.extension_hash = HashExtension(extension);
  naming.category_hash = GetCategoryHash(naming.extension_hash);
  return naming;
}
