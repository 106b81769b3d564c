# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# add_ffs_file(<target> MODULE <module description> IMAGE <.efi> IMAGE_TARGET <target>
#              OUTPUT <.ffs> [AFTER <file GUID>])
# Packs a driver image into a firmware file, with the file GUID, name and dependencies of its
# module description, whenever the image, the description or the packer changes; the target's
# FFS_FILE property names the file. AFTER packs it to be dispatched right after that file
# instead (a flash's own choice of order). Any directory may include this file and call it.
set(FFS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python that runs the firmware packer (stdlib only)")
set(FFSPACK ${CMAKE_CURRENT_LIST_DIR}/ffspack.py)
# What the packer's outputs depend on: its sources, and the licence every archive carries.
file(GLOB FFSPACK_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/ffspack.py ${CMAKE_CURRENT_LIST_DIR}/fwlib/*.py)
list(APPEND FFSPACK_SOURCES ${PROJECT_SOURCE_DIR}/LICENSE)

function(add_ffs_file TARGET)
  cmake_parse_arguments(FFS "" "MODULE;IMAGE;IMAGE_TARGET;OUTPUT;AFTER" "" ${ARGN})
  get_filename_component(name ${FFS_OUTPUT} NAME)
  set(after)
  if(FFS_AFTER)
    set(after --after ${FFS_AFTER})
  endif()
  add_custom_command(
    OUTPUT ${FFS_OUTPUT}
    COMMAND ${FFS_PYTHON} -B ${FFSPACK} file --module ${FFS_MODULE} ${after} --image ${FFS_IMAGE}
            -o ${FFS_OUTPUT}
    DEPENDS ${FFS_IMAGE_TARGET} ${FFS_IMAGE} ${FFS_MODULE} ${FFSPACK_SOURCES}
    COMMENT "FFS pack ${name}"
    VERBATIM)
  add_custom_target(${TARGET} ALL DEPENDS ${FFS_OUTPUT})
  set_target_properties(${TARGET} PROPERTIES FFS_FILE ${FFS_OUTPUT})
endfunction()

# add_module_files(<target> MODULE <module description> DIRECTORY <folder>)
# Writes what a platform build takes a prebuilt driver from into the folder, beside its .efi: the
# raw dependency expression (<name>.depex), the binary-module INF that names both (<name>.inf),
# and the UNI files the INF names (<name>.uni, <name>Extra.uni). The target's MODULE_FILES
# property lists them.
function(add_module_files TARGET)
  cmake_parse_arguments(MOD "" "MODULE;DIRECTORY" "" ${ARGN})
  file(READ ${MOD_MODULE} json)
  string(JSON name GET "${json}" name)
  set(outputs)
  foreach(kind IN ITEMS depex inf)
    set(output ${MOD_DIRECTORY}/${name}.${kind})
    set(byproducts)
    set(extra)
    if(kind STREQUAL "inf")
      set(byproducts ${MOD_DIRECTORY}/${name}.uni ${MOD_DIRECTORY}/${name}Extra.uni)
      # The named PCDs a module reads are the DEC's, whose setup rows come from the driver's table.
      set(extra --setup-table ${BOARD_SERVICES_SETUP_TABLE})
    endif()
    add_custom_command(
      OUTPUT ${output} ${byproducts}
      COMMAND ${FFS_PYTHON} -B ${FFSPACK} ${kind} --module ${MOD_MODULE} ${extra} -o ${output}
      DEPENDS ${MOD_MODULE} ${FFSPACK_SOURCES} ${BOARD_SERVICES_SETUP_TABLE}
      COMMENT "Module ${name}.${kind}"
      VERBATIM)
    list(APPEND outputs ${output} ${byproducts})
  endforeach()
  add_custom_target(${TARGET} ALL DEPENDS ${outputs})
  set_target_properties(${TARGET} PROPERTIES MODULE_FILES "${outputs}")
endfunction()
