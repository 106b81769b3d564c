# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Module descriptions (a small JSON file per module: name, type, file GUID,
# version, the protocols it needs). The packer reads the whole file; the build
# reads what it names outputs with, and what C++ code needs of another module.

# read_module_description(<file> <prefix>)
# Sets <prefix>_MODULE (the file), <prefix>_NAME, <prefix>_FILE_GUID and
# <prefix>_VERSION, and configures again whenever the file changes.
function(read_module_description FILE PREFIX)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FILE})
  file(READ ${FILE} json)
  foreach(key IN ITEMS name file_guid version)
    string(JSON value ERROR_VARIABLE error GET "${json}" ${key})
    if(error)
      message(FATAL_ERROR "${FILE}: ${error}")
    endif()
    string(TOUPPER ${key} suffix)
    set(${PREFIX}_${suffix} ${value} PARENT_SCOPE)
  endforeach()
  set(${PREFIX}_MODULE ${FILE} PARENT_SCOPE)
endfunction()

# write_guid_header(<output> <constant name> <GUID text> <what>)
# A header holding the GUID as an EFI_GUID constant, rewritten only when it changes.
function(write_guid_header OUTPUT NAME GUID WHAT)
  string(REPLACE "-" ";" parts "${GUID}")
  set(lengths)
  foreach(part IN LISTS parts)
    string(LENGTH "${part}" length)
    list(APPEND lengths ${length})
  endforeach()
  if(NOT lengths STREQUAL "8;4;4;4;12" OR NOT GUID MATCHES "^[0-9A-Fa-f-]+$")
    message(FATAL_ERROR "${WHAT}: not a GUID: ${GUID}")
  endif()
  list(GET parts 0 data1)
  list(GET parts 1 data2)
  list(GET parts 2 data3)
  list(GET parts 3 tail)
  list(GET parts 4 node)
  string(APPEND tail ${node})
  set(bytes)
  foreach(at RANGE 0 14 2)
    string(SUBSTRING ${tail} ${at} 2 byte)
    list(APPEND bytes 0x${byte})
  endforeach()
  list(JOIN bytes ", " bytes)
  file(CONFIGURE OUTPUT ${OUTPUT} CONTENT
"// Made by the build from ${WHAT}.
#pragma once
#include <Uefi/UefiBaseType.h>

inline constexpr EFI_GUID ${NAME} = {
    0x${data1}, 0x${data2}, 0x${data3}, {${bytes}}};
")
endfunction()
