# Writes OUTPUT, a C++ source that defines FUNCTION, declared in HEADER, over the files
# DIR/<PREFIX><id><SUFFIX> of the comma-separated IDS: each file becomes a byte array, listed as
# a {id, bytes, size} record of TYPE. NAMESPACE, when given, encloses the definitions.
# Usage: cmake -DDIR=<folder> [-DPREFIX=<text>] -DSUFFIX=<.ext> -DIDS=<id,id,...>
#          -DHEADER=<include path> -DTYPE=<record> -DFUNCTION=<name> [-DNAMESPACE=<name>]
#          -DOUTPUT=<file.cpp> -P embed_files.cmake
string(REPLACE "," ";" ids "${IDS}")
set(arrays "")
set(entries "")
foreach(id IN LISTS ids)
  file(READ ${DIR}/${PREFIX}${id}${SUFFIX} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line.
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const uint8_t kBytes${id}[] = {\n    ${bytes}};\n")
  string(APPEND entries "    {${id}, kBytes${id}, sizeof kBytes${id}},\n")
endforeach()
set(open "")
set(close "")
if(NAMESPACE)
  set(open "namespace ${NAMESPACE} {\n")
  set(close "}  // namespace ${NAMESPACE}\n")
endif()
file(WRITE ${OUTPUT}.new "// Written by the build (cmake/embed_files.cmake) from the files of ${DIR}.
#include \"${HEADER}\"

${open}namespace {

${arrays}
const ${TYPE} kEntries[] = {
${entries}};

}  // namespace

std::span<const ${TYPE}> ${FUNCTION}() { return kEntries; }

${close}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
