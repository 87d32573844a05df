# Writes OUTPUT, a C++ source that defines plat::EmbeddedSounds() over the files DIR/<id>.wav
# of the comma-separated IDS, each as a byte array.
# Usage: cmake -DDIR=<folder> -DIDS=<id,id,...> -DOUTPUT=<file.cpp> -P embed_sounds.cmake
string(REPLACE "," ";" ids "${IDS}")
set(arrays "")
set(entries "")
foreach(id IN LISTS ids)
  file(READ ${DIR}/${id}.wav hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line.
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const uint8_t kSound${id}[] = {\n    ${bytes}};\n")
  string(APPEND entries "    {${id}, kSound${id}, sizeof kSound${id}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Written by the build (cmake/embed_sounds.cmake): the program's own sound resources.
#include \"platform/sound/embedded_sounds.h\"

namespace plat {
namespace {

${arrays}
const EmbeddedSound kSounds[] = {
${entries}};

}  // namespace

std::span<const EmbeddedSound> EmbeddedSounds() { return kSounds; }

}  // namespace plat
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
