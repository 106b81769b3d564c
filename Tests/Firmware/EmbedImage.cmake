# Writes the bytes of INPUT into OUTPUT as the C++ array BoardDriverImage.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -P EmbedImage.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"DriverImage.h\"\n\n"
  "const UINT8 BoardDriverImage[] = {\n    ${bytes}\n};\n"
  "const UINTN BoardDriverImageSize = ${size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
