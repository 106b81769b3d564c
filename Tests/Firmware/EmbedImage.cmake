# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Writes the bytes of INPUT into OUTPUT as a C++ array and its size: by default
# BoardDriverImage declared in DriverImage.h; SYMBOL and HEADER name others.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> [-DSYMBOL=<name> -DHEADER=<h>] -P EmbedImage.cmake
if(NOT SYMBOL)
  set(SYMBOL BoardDriverImage)
  set(HEADER DriverImage.h)
endif()
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "const UINT8 ${SYMBOL}[] = {\n    ${bytes}\n};\n"
  "const UINTN ${SYMBOL}Size = ${size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
