# The Windows build (cross-built with cmake/mingw-w64.cmake; scripts/windows
# drives it): Zalvimo.exe on the Win32 backend (platform/win32/), and the
# tests as Windows executables that ctest runs under Wine.
#
# The layer's toolkit-free files are shared with Linux; where a file is the
# system's (file access, the program's own path, where the settings live and
# how they are replaced, the regional settings) platform/win32/ has the
# Windows part. Global memory blocks are the system's own here
# (platform/linux/memory.cpp is Linux's table), so test_memory, which tests that
# table, is Linux's only; the other tests' memory seams count the system's
# blocks (tests/support/global_memory.cpp). test_environment is
# Windows' own (tests/win32/): the Linux one tests /proc and symlinks.
# test_profile_reference checks the layer's INI code against the system's
# own profile functions.
#
# The window system of platform/linux/ is Linux's: here CWnd, CDialog and the
# controls sit directly on the system's windows and dialog manager
# (platform/win32/), which also provides what the shared code asks of each
# system (platform/system.h).
include(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsResources.cmake)

add_library(zalvimo_layer STATIC
  platform/cstring.cpp
  platform/dib_render.cpp
  platform/environment.cpp
  platform/executable_path.cpp
  platform/file.cpp
  platform/file_lock.cpp
  platform/profile.cpp
  platform/resources.cpp
  platform/safe_file.cpp
  platform/textcodec.cpp
  platform/win32/clock.cpp
  platform/win32/environment.cpp
  platform/win32/file.cpp
  platform/win32/file_lock.cpp
  platform/win32/numeric_locale.cpp
  platform/win32/open_folder.cpp
  platform/win32/profile.cpp
  platform/win32/regional.cpp
  platform/win32/safe_file.cpp
  platform/win32/settings_folder.cpp
  platform/win32/write_file.cpp)
target_include_directories(zalvimo_layer PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_definitions(zalvimo_layer PUBLIC UNICODE _UNICODE)
target_link_libraries(zalvimo_layer PUBLIC shell32 ole32 uuid)

# The Win32 backend: CWnd over the system's windows, dialogs from the
# program's templates, the system's controls, GDI, menus and message boxes.
add_library(zalvimo_win32 STATIC
  platform/app.cpp
  platform/dialog.cpp
  platform/wnd.cpp
  platform/win32/app.cpp
  platform/win32/controls.cpp
  platform/win32/dialog.cpp
  platform/win32/gdi.cpp
  platform/win32/text_fit.cpp
  platform/win32/wnd.cpp)
target_link_libraries(zalvimo_win32 PUBLIC zalvimo_layer zalvimo_win32_shell comctl32 comdlg32 gdi32 user32 ole32)

# The calculations need neither the layer nor a toolkit.
file(GLOB _calc_src CONFIGURE_DEPENDS calc/*.cpp)
add_library(zalvimo_calc STATIC ${_calc_src})
target_include_directories(zalvimo_calc PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

find_package(libjpeg-turbo CONFIG REQUIRED)
add_library(zalvimo_image STATIC image/dib.cpp image/jpeg_loader.cpp)
target_link_libraries(zalvimo_image PUBLIC zalvimo_layer libjpeg-turbo::jpeg-static)

add_library(zalvimo_banner STATIC banner/tokenizer.cpp banner/banner_file.cpp)
target_link_libraries(zalvimo_banner PUBLIC zalvimo_layer zalvimo_image)

# E-invoices: the cross-built expat and qpdf.
find_package(expat CONFIG REQUIRED)
find_package(qpdf CONFIG REQUIRED)
# On Linux the qpdf side is a module loaded on the first PDF
# (einvoice/pdf_module.cpp); a static Windows program links it directly.
file(GLOB _einvoice_src CONFIGURE_DEPENDS einvoice/*.cpp)
list(FILTER _einvoice_src EXCLUDE REGEX ".*/pdf_module\\.cpp$")
list(APPEND _einvoice_src ${CMAKE_CURRENT_SOURCE_DIR}/einvoice/qpdf/pdf_attachment.cpp)
add_library(zalvimo_einvoice STATIC ${_einvoice_src})
target_include_directories(zalvimo_einvoice PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(zalvimo_einvoice PUBLIC POINTERHOLDER_TRANSITION=4)
target_link_libraries(zalvimo_einvoice PUBLIC expat::expat qpdf::libqpdf)

# Bank statements: the cross-built libzip (its zlib from libz-mingw-w64-dev).
find_package(ZLIB REQUIRED)
find_package(libzip CONFIG REQUIRED)
file(GLOB _statement_src CONFIGURE_DEPENDS statement/*.cpp)
add_library(zalvimo_statement STATIC ${_statement_src})
target_include_directories(zalvimo_statement PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zalvimo_statement PUBLIC zalvimo_einvoice expat::expat libzip::zip)

# The payment run: of the layer only its files and lock, as on Linux.
file(GLOB _pay_src CONFIGURE_DEPENDS pay/*.cpp)
add_library(zalvimo_pay STATIC ${_pay_src})
# libxlsxwriter installs no CMake package, only its static library and headers.
find_package(ZLIB REQUIRED)
find_library(ZALVIMO_XLSXWRITER_LIB NAMES xlsxwriter REQUIRED)
find_path(ZALVIMO_XLSXWRITER_INCLUDE xlsxwriter.h REQUIRED)
add_library(zalvimo_xlsxwriter STATIC IMPORTED)
set_target_properties(zalvimo_xlsxwriter PROPERTIES IMPORTED_LOCATION ${ZALVIMO_XLSXWRITER_LIB}
                      INTERFACE_INCLUDE_DIRECTORIES ${ZALVIMO_XLSXWRITER_INCLUDE} INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
target_link_libraries(zalvimo_pay PUBLIC zalvimo_einvoice zalvimo_statement zalvimo_layer zalvimo_xlsxwriter)

# Bookings for the tax adviser: the payment run and the layer's text codec.
file(GLOB _books_src CONFIGURE_DEPENDS books/*.cpp)
add_library(zalvimo_books STATIC ${_books_src})
target_link_libraries(zalvimo_books PUBLIC zalvimo_pay zalvimo_layer)

# Reading folders and the user's data folder, for the command and the window,
# as on Linux; the console and the data folder are the shell side's.
file(GLOB _inbox_src CONFIGURE_DEPENDS inbox/*.cpp)
add_library(zalvimo_inbox STATIC ${_inbox_src})
target_include_directories(zalvimo_inbox PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zalvimo_inbox PUBLIC zalvimo_einvoice zalvimo_layer zalvimo_win32_shell)

# The program: the same sources as on Linux, on the Win32 backend.
add_library(zalvimo_linkctrl STATIC linkctrl/prax_link_ctrl.cpp)
target_link_libraries(zalvimo_linkctrl PUBLIC zalvimo_win32)
add_library(zalvimo_res STATIC res/dialogs.cpp res/icon128.cpp)
target_link_libraries(zalvimo_res PUBLIC zalvimo_layer)
add_library(zalvimo_pic STATIC image/pic_static.cpp banner/banner_scheduler.cpp)
target_link_libraries(zalvimo_pic PUBLIC zalvimo_banner zalvimo_win32)
file(GLOB _app_src CONFIGURE_DEPENDS app/*.cpp)
list(FILTER _app_src EXCLUDE REGEX ".*/main\\.cpp$")
add_library(zalvimo_app STATIC ${_app_src})
# The payment window reads folders as the command does (inbox/), plans, and exports for DATEV (books/).
target_link_libraries(zalvimo_app PUBLIC zalvimo_calc zalvimo_einvoice zalvimo_inbox zalvimo_pay zalvimo_books zalvimo_pic
                      zalvimo_linkctrl zalvimo_res zalvimo_win32 zalvimo_win32_shell)

add_executable(Zalvimo WIN32 app/main.cpp)
zalvimo_add_windows_resources(Zalvimo)
target_link_libraries(Zalvimo PRIVATE zalvimo_app)

# The data files sit next to the executable, as on Linux.
file(GLOB _data CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*)
foreach(f ${_data})
  get_filename_component(_n ${f} NAME)
  add_custom_command(TARGET Zalvimo POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} $<TARGET_FILE_DIR:Zalvimo>/${_n})
endforeach()

# What a Windows user gets (scripts/windows package: the portable zip and the
# installer) is what installs here: the program and its data files side by
# side in one folder.
install(TARGETS Zalvimo RUNTIME DESTINATION .)
install(FILES ${_data} DESTINATION .)

if(ZALVIMO_TESTS)
  enable_testing()
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)

  # Host paths as the Windows programs see them under Wine (drive Z: is /).
  set(ZALVIMO_WINE_ROOT "Z:" CACHE STRING "Windows name of the host's / for test programs")

  # The test seams (tests/support/layer_test.h): link-time substitutes for
  # layer functions kept in files of their own, so they go in whole and
  # before the layer; the memory seams count the system's own blocks.
  add_library(zalvimo_test_seams STATIC tests/support/layer_seams.cpp tests/support/global_memory.cpp)
  target_include_directories(zalvimo_test_seams PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zalvimo_test_seams PUBLIC zalvimo_layer zalvimo_win32_shell)
  set(_seams "$<LINK_LIBRARY:WHOLE_ARCHIVE,zalvimo_test_seams>")

  set(_zalvimo_windows_tests
    test_banner_file
    test_bmp_file
    test_credit_line
    test_dib
    test_dib_render
    test_discount
    test_einvoice_forms
    test_einvoice_payment
    test_einvoice_pdf
    test_einvoice_values
    test_einvoice_xml
    test_jpeg_loader
    test_number_text
    test_profile
    test_textcodec
    test_tokenizer
    test_web_address
    test_shell
    test_command_line
    test_file_dialog
    test_inbox_csv
    test_inbox_walk
    test_skonto_outlook
    test_pay_calendar
    test_pay_journal
    test_pay_plan
    test_pay_proposal
    test_pay_statement_match
    test_safe_file
    test_pay_workbook
    test_books_datev
    test_statement)
  # The dialog tests written once for both backends, on the Win32 driver:
  # real windows, so they take the display one at a time.
  foreach(_n test_dialog_behaviour test_list_control)
    add_executable(${_n} tests/${_n}.cpp tests/support/driver_win32.cpp)
    target_link_libraries(${_n} PRIVATE ${_seams} zalvimo_app GTest::gtest_main)
    target_include_directories(${_n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    gtest_discover_tests(${_n} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK wine_display)
  endforeach()
  # The payment window, the same way. The transfer file it saves is kept in
  # dialog-sepa/ for scripts/windows, which checks it against the schema with
  # the Linux side's xmllint after the run.
  add_executable(test_zahlungsvorschlag tests/test_zahlungsvorschlag.cpp tests/support/driver_win32.cpp)
  target_link_libraries(test_zahlungsvorschlag PRIVATE ${_seams} zalvimo_app GTest::gtest_main)
  target_include_directories(test_zahlungsvorschlag PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(test_zahlungsvorschlag PRIVATE
    ZALVIMO_FIXTURES="${ZALVIMO_WINE_ROOT}${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
    ZALVIMO_SEPA_KEEP_DIR="${ZALVIMO_WINE_ROOT}${CMAKE_BINARY_DIR}/dialog-sepa")
  gtest_discover_tests(test_zahlungsvorschlag DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK wine_display)

  # Whole labels in the system's fonts: the three windows made in the test's
  # own process and every static text and list heading measured in its font.
  # scripts/windows runs it once more under each font set and DPI.
  add_executable(test_label_widths tests/win32/test_label_widths.cpp tests/support/driver_win32.cpp)
  target_link_libraries(test_label_widths PRIVATE ${_seams} zalvimo_app GTest::gtest_main)
  target_include_directories(test_label_widths PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(test_label_widths PRIVATE
    ZALVIMO_FIXTURES="${ZALVIMO_WINE_ROOT}${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(test_label_widths DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK wine_display)

  # The layer's binding to the system's windows, controls and GDI, and its
  # message boxes (tests/win32/): real windows, one test at a time on the display.
  add_executable(test_win32_layer tests/win32/test_win32_layer.cpp)
  target_link_libraries(test_win32_layer PRIVATE zalvimo_win32 GTest::gtest_main)
  target_include_directories(test_win32_layer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  gtest_discover_tests(test_win32_layer DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK wine_display)

  # Tests that put windows on the session's display as well, and so take it
  # one at a time with the dialog tests: a console of their own (Wine shows
  # it as a window, which takes the activation from a dialog under test), a
  # drag loop holding the pointer, a second process, the system's file
  # dialogs.
  set(_zalvimo_display_tests test_skonto_windows test_drag_data test_shell_system test_file_dialog)
  # Tests of the Windows parts only (tests/win32/).
  set(_zalvimo_win32_only_tests test_environment test_drag_data test_shell_system test_profile_reference
                                test_skonto_windows)
  foreach(_n ${_zalvimo_windows_tests} ${_zalvimo_win32_only_tests})
    if(_n IN_LIST _zalvimo_win32_only_tests)
      add_executable(${_n} tests/win32/${_n}.cpp)
    else()
      add_executable(${_n} tests/${_n}.cpp)
    endif()
    if(_n MATCHES "^test_einvoice")
      target_link_libraries(${_n} PRIVATE zalvimo_einvoice)
    elseif(_n MATCHES "^test_pay")
      target_link_libraries(${_n} PRIVATE zalvimo_pay)
    elseif(_n MATCHES "^test_books")
      target_link_libraries(${_n} PRIVATE zalvimo_books)
    elseif(_n MATCHES "^test_statement")
      target_link_libraries(${_n} PRIVATE zalvimo_statement)
    elseif(_n MATCHES "^test_inbox")
      target_link_libraries(${_n} PRIVATE zalvimo_inbox)
    elseif(_n MATCHES "^test_skonto")
      # The command's library (cli/); test_skonto_windows runs the built
      # command itself.
      target_link_libraries(${_n} PRIVATE zalvimo_cli)
      target_compile_definitions(${_n} PRIVATE SKONTO_EXE="${ZALVIMO_WINE_ROOT}$<TARGET_FILE:skonto>")
      add_dependencies(${_n} skonto)
    else()
      target_link_libraries(${_n} PRIVATE ${_seams} zalvimo_win32_shell zalvimo_calc zalvimo_banner zalvimo_image
                            zalvimo_layer)
    endif()
    target_link_libraries(${_n} PRIVATE GTest::gmock GTest::gtest_main)
    target_include_directories(${_n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${_n} PRIVATE
      ZALVIMO_FIXTURES="${ZALVIMO_WINE_ROOT}${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
      ZALVIMO_DATA_DIR="${ZALVIMO_WINE_ROOT}${CMAKE_SOURCE_DIR}/data")
    # Listing the tests runs the program, so it happens in ctest's Wine session.
    if(_n IN_LIST _zalvimo_display_tests)
      gtest_discover_tests(${_n} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                           PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK wine_display)
    else()
      gtest_discover_tests(${_n} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT})
    endif()
  endforeach()

  # The installer check (scripts/windows test) starts the installed program
  # and closes its dialog with this.
  add_executable(close_window tests/win32/close_window.cpp)
  target_link_options(close_window PRIVATE -municode)
endif()

# The shell side of the Windows backend: opening web addresses, dragging data
# out (OLE), dropped files, the open dialog, the command line, the beep and
# accessible names. The rules shared with Linux (the web-address rule, the
# data source and drag request, the filter text, the command-line rules) are
# the platform/*.cpp files; platform/win32/ has the system calls.
add_library(zalvimo_win32_shell STATIC
  platform/cmdline.cpp
  platform/cmdline_process.cpp
  platform/filedialog.cpp
  platform/ole.cpp
  platform/open_file_dialog.cpp
  platform/save_file_dialog.cpp
  platform/folder_dialog.cpp
  platform/web_address.cpp
  platform/win32/cmdline.cpp
  platform/win32/console.cpp
  platform/win32/data_folder.cpp
  platform/win32/filedialog.cpp
  platform/win32/filedrop.cpp
  platform/win32/beep.cpp
  platform/win32/drag.cpp
  platform/win32/message_box.cpp
  platform/win32/misc.cpp
  platform/win32/ole.cpp
  platform/win32/shell.cpp
  platform/win32/shell_open.cpp)
target_link_libraries(zalvimo_win32_shell PUBLIC zalvimo_layer shell32 ole32 oleacc oleaut32 uuid comdlg32)

# The command `skonto` (cli/): the number core and the e-invoice reader, as on
# Linux, on the console (platform/win32/console.cpp).
add_subdirectory(cli)

# The floor of the start-up benchmark: a minimal Win32 dialog built the same way.
if(ZALVIMO_BENCH)
  add_subdirectory(bench/win32)
endif()
# The payment window over generated e-invoices against skonto.exe, on the
# system's windows (scripts/windows bench runs it under Wine).
if(ZALVIMO_BENCH AND ZALVIMO_TESTS)
  add_executable(run_payment_bench bench/payment/run_payment_bench.cpp tests/support/driver_win32.cpp)
  target_include_directories(run_payment_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(run_payment_bench PRIVATE ${_seams} zalvimo_app)
endif()

# Zalvimo.exe as a user starts it (tests/win32/test_program_start.cpp): a GUI
# test on the session's display that moves the user's settings file aside.
if(ZALVIMO_TESTS AND TARGET Zalvimo)
  # The window's icon maps (res/icon128.cpp) to compare the file's icon with.
  add_executable(test_program_start tests/win32/test_program_start.cpp res/icon128.cpp)
  target_link_libraries(test_program_start PRIVATE zalvimo_layer GTest::gtest_main shell32 ole32 uuid version)
  target_compile_definitions(test_program_start PRIVATE UNICODE _UNICODE ZALVIMO_EXE="${ZALVIMO_WINE_ROOT}$<TARGET_FILE:Zalvimo>")
  add_dependencies(test_program_start Zalvimo)
  gtest_discover_tests(test_program_start DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT} RESOURCE_LOCK "wine_display;zalvimo_settings")
endif()

# The command-line program goes into the package beside Zalvimo.exe once the
# build has one (this stays last, after every target is defined).
if(TARGET skonto)
  install(TARGETS skonto RUNTIME DESTINATION .)
endif()
