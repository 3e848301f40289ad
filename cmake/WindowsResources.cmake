# Windows resources of Zalvimo.exe (res/windows/): ICON 128, the version
# information from the project's version, and the application manifest
# (common controls 6, per-monitor DPI awareness, no elevation, Windows 7-11).
#
#   zalvimo_add_windows_resources(<target>)
#
# compiles them with the toolchain's windres into <target>. The icon is drawn
# by tools/make_icon.py (--ico res/windows/zalvimo.ico).
enable_language(RC)

set(_zalvimo_res_dir ${CMAKE_CURRENT_LIST_DIR}/../res/windows)
cmake_path(NORMAL_PATH _zalvimo_res_dir)

function(zalvimo_add_windows_resources target)
  # FILEVERSION takes four numbers; missing parts of the version are 0.
  set(_v ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  set(_parts)
  foreach(_p IN LISTS _v)
    if(_p STREQUAL "")
      set(_p 0)
    endif()
    list(APPEND _parts ${_p})
  endforeach()
  list(LENGTH _parts _n)
  while(_n LESS 4)
    list(APPEND _parts 0)
    math(EXPR _n "${_n} + 1")
  endwhile()
  list(JOIN _parts "," ZALVIMO_RC_VERSION_COMMAS)
  list(JOIN _parts "." ZALVIMO_RC_VERSION_DOTS)

  set(_out ${CMAKE_BINARY_DIR}/generated/windows)
  set(ZALVIMO_RC_ICON ${_zalvimo_res_dir}/zalvimo.ico)
  set(ZALVIMO_RC_MANIFEST ${_out}/zalvimo.manifest)
  configure_file(${_zalvimo_res_dir}/zalvimo.manifest.in ${ZALVIMO_RC_MANIFEST} @ONLY)
  configure_file(${_zalvimo_res_dir}/zalvimo.rc.in ${_out}/zalvimo.rc @ONLY)
  # windres reads the icon and the manifest itself: rebuild when they change.
  set_source_files_properties(${_out}/zalvimo.rc PROPERTIES
    OBJECT_DEPENDS "${ZALVIMO_RC_ICON};${ZALVIMO_RC_MANIFEST}")
  target_sources(${target} PRIVATE ${_out}/zalvimo.rc)
endfunction()
