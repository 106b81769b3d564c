# add_ffs_file(<target> GUID <guid> NAME <ui name> IMAGE <.efi> IMAGE_TARGET <target>
#              OUTPUT <.ffs> (DEPEX <protocol guid>... | DEPEX_TRUE))
# Packs a driver image into a firmware file whenever the image or the packer changes; the
# target's FFS_FILE property names the file. Any directory may include this file and call it.
set(FFS_PYTHON /usr/bin/python3 CACHE FILEPATH "Python that runs the firmware packer (stdlib only)")
set(FFSPACK ${CMAKE_CURRENT_LIST_DIR}/ffspack.py)
file(GLOB FFSPACK_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/ffspack.py ${CMAKE_CURRENT_LIST_DIR}/fwlib/*.py)

function(add_ffs_file TARGET)
  cmake_parse_arguments(FFS "DEPEX_TRUE" "GUID;NAME;IMAGE;IMAGE_TARGET;OUTPUT" "DEPEX" ${ARGN})
  if(FFS_DEPEX_TRUE)
    set(depex --depex-true)
  else()
    set(depex)
    foreach(g IN LISTS FFS_DEPEX)
      list(APPEND depex --depex ${g})
    endforeach()
  endif()
  add_custom_command(
    OUTPUT ${FFS_OUTPUT}
    COMMAND ${FFS_PYTHON} -B ${FFSPACK} file --guid ${FFS_GUID} --name ${FFS_NAME} ${depex}
            --image ${FFS_IMAGE} -o ${FFS_OUTPUT}
    DEPENDS ${FFS_IMAGE_TARGET} ${FFS_IMAGE} ${FFSPACK_SOURCES}
    COMMENT "FFS pack ${FFS_NAME}"
    VERBATIM)
  add_custom_target(${TARGET} ALL DEPENDS ${FFS_OUTPUT})
  set_target_properties(${TARGET} PROPERTIES FFS_FILE ${FFS_OUTPUT})
endfunction()
