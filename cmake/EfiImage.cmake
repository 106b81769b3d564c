# SPDX-FileCopyrightText: 2026-2027 BoardServicesDxe developers
# SPDX-License-Identifier: BSD-2-Clause-Patent
# Builds freestanding PE32+ images for x86-64 UEFI with clang and lld-link,
# beside the host build, which uses the ordinary CMake toolchain.
find_program(EFI_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(EFI_LINK NAMES lld-link-14 lld-link REQUIRED)

set(EFI_CXX_FLAGS
    --target=x86_64-unknown-windows -std=c++20 -ffreestanding -fno-builtin
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-unwind-tables -mno-red-zone
    -mno-stack-arg-probe -Oz -flto -Wall -Wextra -Werror
    # DWARF for the symbol files. It changes no byte of the code; source paths are written
    # relative to the source tree and the build folder is left out, so the symbols are the same
    # from any build folder.
    -gdwarf -fdebug-compilation-dir=. -ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# CMake's compilation database leaves custom commands out, so each firmware compile is also
# written, as the same command, to efi_compile_commands.json in the build folder: clang-tidy
# reads it beside compile_commands.json. Written once all images are known, and only when it
# changes.
function(efi_json_string OUT TEXT)
  string(REPLACE "\\" "\\\\" TEXT "${TEXT}")
  string(REPLACE "\"" "\\\"" TEXT "${TEXT}")
  set(${OUT} "\"${TEXT}\"" PARENT_SCOPE)
endfunction()
function(efi_compile_entry SOURCE OBJECT)
  set(words)
  foreach(word IN LISTS ARGN)
    efi_json_string(word "${word}")
    list(APPEND words "${word}")
  endforeach()
  list(JOIN words ", " words)
  efi_json_string(dir "${CMAKE_CURRENT_BINARY_DIR}")
  efi_json_string(file "${SOURCE}")
  efi_json_string(out "${OBJECT}")
  set_property(GLOBAL APPEND PROPERTY EFI_COMPILE_ENTRIES
               "{\"directory\": ${dir}, \"file\": ${file}, \"output\": ${out}, \"arguments\": [${words}]}")
endfunction()
function(efi_write_compile_commands)
  get_property(entries GLOBAL PROPERTY EFI_COMPILE_ENTRIES)
  list(JOIN entries ",\n" entries)
  set(path ${CMAKE_BINARY_DIR}/efi_compile_commands.json)
  set(text "[\n${entries}\n]\n")
  set(old)
  if(EXISTS ${path})
    file(READ ${path} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${path} "${text}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL efi_write_compile_commands)

# add_efi_image(<target> SUBSYSTEM efi_boot_service_driver|efi_application
#               ENTRY <symbol> OUTPUT <file name> SOURCES ... [INCLUDES ...]
#               [LINK_OPTIONS ...])
# Every undefined symbol fails the link: the image links no library. One link
# at base 0, as the firmware's own images carry, with DWARF and a map; the
# explicit /opt:ref /opt:icf keep the code what it is without /debug, which
# otherwise turns them off. The post-link step (pe-fold, from Tools/) then
# writes, beside the image, its symbol file <name>.debug, which the image's
# CodeView entry names (growing the code section by a file unit when the
# record needs it), and folds the relocations into the code section's spare
# file bytes when they fit. <name>.map sits beside them.
function(add_efi_image TARGET)
  cmake_parse_arguments(EFI "" "SUBSYSTEM;ENTRY;OUTPUT" "SOURCES;INCLUDES;DEPENDS;LINK_OPTIONS"
                        ${ARGN})
  set(includes)
  foreach(dir IN LISTS UEFI_INCLUDE EFI_INCLUDES)
    list(APPEND includes -I${dir})
  endforeach()
  set(objdir ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.efi-obj)
  set(objects)
  foreach(src IN LISTS EFI_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    string(MAKE_C_IDENTIFIER ${rel} id)
    set(obj ${objdir}/${id}.obj)
    set(compile ${EFI_CXX} ${EFI_CXX_FLAGS} ${includes} -MD -MF ${obj}.d -c ${abs} -o ${obj})
    efi_compile_entry(${abs} ${obj} ${compile})
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${objdir}
      COMMAND ${compile}
      DEPENDS ${abs} ${EFI_DEPENDS}
      DEPFILE ${obj}.d
      COMMENT "EFI compile ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${EFI_OUTPUT})
  get_filename_component(stem ${EFI_OUTPUT} NAME_WLE)
  set(symbols ${CMAKE_CURRENT_BINARY_DIR}/${stem}.debug)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${stem}.map)
  set(linked ${objdir}/${EFI_OUTPUT})
  add_custom_command(
    OUTPUT ${out} ${symbols} ${map}
    COMMAND ${EFI_LINK} /nologo /subsystem:${EFI_SUBSYSTEM} /entry:${EFI_ENTRY} /nodefaultlib
            /timestamp:0 /merge:.rdata=.text /base:0 /debug:dwarf /opt:ref /opt:icf /map:${map}
            ${EFI_LINK_OPTIONS} /out:${linked} ${objects}
    COMMAND pe-fold ${linked} ${out} ${symbols}
    DEPENDS ${objects} pe-fold
    COMMENT "EFI link ${EFI_OUTPUT}"
    VERBATIM)
  add_custom_target(${TARGET} ALL DEPENDS ${out})
  set_target_properties(${TARGET} PROPERTIES EFI_IMAGE ${out} EFI_LINKED_IMAGE ${linked}
                        EFI_SYMBOLS ${symbols} EFI_MAP ${map} EFI_OBJECTS "${objects}")
  set_property(GLOBAL APPEND PROPERTY EFI_IMAGE_TARGETS ${TARGET})
endfunction()
