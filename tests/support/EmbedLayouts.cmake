# Writes OUTPUT, a header that holds the layout files LAYOUTS (names without ".xml") of SKIN_DIR
# byte for byte, as shipped::k<Name>Xml strings: cmake -DSKIN_DIR=... -DLAYOUTS=a;b -DOUTPUT=... -P
set(text "// Generated from the skin folder at build time by tools/skin-kit/EmbedLayouts.cmake: the layout\n")
string(APPEND text "// files the product ships, byte for byte, for tests and benchmarks that build them in memory.\n")
string(APPEND text "#pragma once\n\n#include <string>\n\nnamespace shipped {\n")
foreach(name IN LISTS LAYOUTS)
  file(READ ${SKIN_DIR}/${name}.xml hex HEX)
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND text "\n// ${name}.xml\ninline constexpr unsigned char k${name}XmlBytes[] = {\n    ${bytes}};\n")
  string(APPEND text "inline const std::string k${name}Xml(reinterpret_cast<const char*>(k${name}XmlBytes), sizeof k${name}XmlBytes);\n")
endforeach()
string(APPEND text "\n}  // namespace shipped\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
