# The Windows build (cross-built with cmake/mingw-w64.cmake; scripts/windows
# drives it): the parts that need no toolkit, and their tests as Windows
# executables that ctest runs under Wine. The Qt backend is not built here;
# the Win32 backend and the program itself are still to come.
#
# The source lists are explicit: only files that compile and link for Windows
# today. Not yet here, and why:
#   platform/file.cpp         POSIX open() with O_CLOEXEC; Windows' C runtime
#                             would also open in text mode, where byte 0x1A ends
#                             the file (a core-header BMP has it at offset 10)
#   platform/environment.cpp  readlink of /proc/self/exe, O_NONBLOCK, O_NOCTTY
#   platform/profile.cpp      pwd.h, process checks for stale temporary files
#   calc/number_text.cpp      GetProfileStringA("intl") has only the Qt
#                             implementation (and with it everything in calc/
#                             but discount.cpp)
#   image/, banner/banner_file.cpp, banner_scheduler.cpp   need CFile, FileExists
# The tests of those wait for them; tests/support/german_locale.h also needs
# setenv and a locale name the Windows C runtime knows ("German_Germany.1252";
# it refuses "de_DE.UTF-8").
include(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake)

add_library(zalvimo_platform STATIC
  platform/cstring.cpp
  platform/dib_render.cpp
  platform/memory.cpp
  platform/resources.cpp
  platform/textcodec.cpp)
target_include_directories(zalvimo_platform PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/generated)

add_library(zalvimo_calc STATIC calc/discount.cpp)
target_link_libraries(zalvimo_calc PUBLIC zalvimo_platform)

add_library(zalvimo_banner STATIC banner/tokenizer.cpp)
target_link_libraries(zalvimo_banner PUBLIC zalvimo_platform)

if(ZALVIMO_TESTS)
  enable_testing()
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)

  # Host paths as the Windows programs see them under Wine (drive Z: is /).
  set(ZALVIMO_WINE_ROOT "Z:" CACHE STRING "Windows name of the host's / for test programs")

  set(_zalvimo_windows_tests
    test_dib_render
    test_memory
    test_textcodec
    test_tokenizer)
  foreach(_n ${_zalvimo_windows_tests})
    add_executable(${_n} tests/${_n}.cpp)
    target_link_libraries(${_n} PRIVATE zalvimo_calc zalvimo_banner zalvimo_platform GTest::gmock GTest::gtest_main)
    target_include_directories(${_n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${_n} PRIVATE
      ZALVIMO_FIXTURES="${ZALVIMO_WINE_ROOT}${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
      ZALVIMO_DATA_DIR="${ZALVIMO_WINE_ROOT}${CMAKE_SOURCE_DIR}/data")
    # Listing the tests runs the program, so it happens in ctest's Wine session.
    gtest_discover_tests(${_n} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT})
  endforeach()
endif()

# The floor of the start-up benchmark: a minimal Win32 dialog built the same way.
if(ZALVIMO_BENCH)
  add_subdirectory(bench/win32)
endif()
