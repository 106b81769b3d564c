# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# add_shipped_module(<prefix> DESCRIPTION <module description> ENTRY <symbol> SOURCES <file>...
#                    [INCLUDES <folder>...] [BUDGET <bytes>])
# A platform-side module shipped in the release beside the driver: its image (with its size
# report at every build; over BUDGET, when given, the build fails), its firmware file, its .depex and INF in the build folder's
# Modules/<name>/, and a place in the release and the symbols archive. Sets <prefix>_NAME,
# <prefix>_FFS and <prefix>_MODULE, and the target <name>-ffs carries FFS_FILE like the driver's.
include(${PROJECT_SOURCE_DIR}/Tools/FfsPack/FfsPack.cmake)

function(add_shipped_module PREFIX)
  cmake_parse_arguments(MOD "" "DESCRIPTION;ENTRY;BUDGET" "SOURCES;INCLUDES" ${ARGN})
  read_module_description(${MOD_DESCRIPTION} ${PREFIX})
  set(name ${${PREFIX}_NAME})
  set(dir ${CMAKE_BINARY_DIR}/Modules/${name})
  add_efi_image(${name}
    SUBSYSTEM efi_boot_service_driver
    ENTRY ${MOD_ENTRY}
    OUTPUT ${name}.efi
    SOURCES ${MOD_SOURCES}
    INCLUDES ${MOD_INCLUDES})
  get_target_property(efi ${name} EFI_IMAGE)
  get_target_property(debug ${name} EFI_SYMBOLS)
  get_target_property(map ${name} EFI_MAP)
  set(budget)
  if(MOD_BUDGET)
    set(budget --budget ${MOD_BUDGET})
  endif()
  add_custom_target(${name}-report ALL COMMAND pe-report ${efi} ${budget} DEPENDS ${name} pe-report
                    VERBATIM)
  add_ffs_file(${name}-ffs MODULE ${MOD_DESCRIPTION} IMAGE ${efi} IMAGE_TARGET ${name}
               OUTPUT ${dir}/${name}.ffs)
  add_module_files(${name}-module MODULE ${MOD_DESCRIPTION} DIRECTORY ${dir})
  set_property(GLOBAL APPEND PROPERTY BOARD_SERVICES_RELEASE_MODULES
               "--module;${MOD_DESCRIPTION};${efi};${dir}/${name}.ffs;${dir}/${name}.depex;${dir}/${name}.inf")
  set_property(GLOBAL APPEND PROPERTY BOARD_SERVICES_RELEASE_TARGETS
               ${name} ${name}-ffs ${name}-module)
  set_property(GLOBAL APPEND PROPERTY BOARD_SERVICES_SYMBOL_MODULES
               "--module;${MOD_DESCRIPTION};${debug};${map}")
  set(${PREFIX}_NAME ${name} PARENT_SCOPE)
  set(${PREFIX}_MODULE ${MOD_DESCRIPTION} PARENT_SCOPE)
  set(${PREFIX}_FILE_GUID ${${PREFIX}_FILE_GUID} PARENT_SCOPE)
  set(${PREFIX}_EFI ${efi} PARENT_SCOPE)
  set(${PREFIX}_FFS ${dir}/${name}.ffs PARENT_SCOPE)
endfunction()
