# Helpers shared by every area.
include(GoogleTest)

# kalmora_add_test(<name> SOURCES ... [LIBS ...] [GUI] [XVFB] [APP kind] [START step...]
#                  [TIMEOUT s] [LABELS ...])
#   Builds one GoogleTest program and registers its cases with CTest.
#   GUI   : Qt widget test, run with QT_QPA_PLATFORM=offscreen; skipped when KALMORA_GUI=OFF.
#   APP kind : the application object the one test main (tools/testenv/test_main.cpp)
#           makes before the cases: none, core (QCoreApplication) or widgets
#           (QApplication, offscreen unless a platform is set). Widgets for GUI
#           and XVFB programs, none for the others, unless given.
#   START step... : start steps of client/testing the program runs before its
#           cases (kalmora_test_start_<step>): client_config (the client's
#           configuration in the program's data root), main_window (resources,
#           no pinging, no quit request left from one case to the next).
#   XVFB  : needs a real X server (OpenGL, screen grabs, the real mouse): each program
#           (each case, without KALMORA_TEST_WHOLE_PROGRAMS) runs on an X server of
#           its own (cmake/test_launcher.sh --own-xserver), so no other test's
#           window covers its windows and no other test moves its pointer.
#   WRAPPER cmd... : each run of the program (the listing of its cases too) goes
#           through cmd, which gets the launcher and the program as its arguments.
# With KALMORA_TEST_WHOLE_PROGRAMS the program is one test (every case in one
# process, shuffled, label "whole"), started through cmake/test_launcher.sh,
# which ends what an aborted program left running; otherwise one test per case.
# The whole programs that take longest under the sanitizers, with about how
# many seconds each takes there on eight cores. A parallel ctest starts tests
# in descending order of their COST: these start first, so that none of them
# starts late and holds up the end of the run (without a figure ctest starts
# them in the order they were defined).
# The launcher of the programs that need one: cmake/test_launcher.sh with the
# reaper it runs them under (tools/testenv/test_reaper.cpp), which ends what a
# program left running, and only that.
set(KALMORA_TEST_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/test_launcher.sh ${CMAKE_BINARY_DIR}/bin/kalmora_test_reaper)
set(KALMORA_WHOLE_PROGRAM_COSTS
    client_playback_recordwnd_download_tests=360 kalmora_journey_tests=340 platform_orvalink_devsim=340
    client_app_tests=270 client_playback_recordwnd_cloud_tests=270 client_remotecfg_fault_tests=260
    client_nvrconfig_faults_tests=225 client_mainwindow_tests=200 liveview_pane_tests=190
    liveview_grid_devsim_tests=150 client_playback_recordwnd_tests=220 client_remotecfg_save_change_tests=145)

function(kalmora_add_test name)
  cmake_parse_arguments(T "GUI;XVFB" "TIMEOUT;APP" "SOURCES;LIBS;LABELS;WRAPPER;START" ${ARGN})
  if((T_GUI OR T_XVFB) AND NOT KALMORA_GUI)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  if((T_GUI OR T_XVFB) AND KALMORA_SANITIZE)
    # Keeps Mesa's driver loaded until the leak check (see the file).
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/sanitizer_gl_pin.cpp)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest Threads::Threads)
  # Every test program runs on its own (tools/testenv): its own data root and
  # lock folder, no LAN search target and no cloud but what it starts; widget
  # programs fail a test on a modal window that waits for a person.
  target_link_libraries(${name} PRIVATE kalmora_test_env)
  file(RELATIVE_PATH _where ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(KALMORA_GUI AND (T_GUI OR T_XVFB OR _where MATCHES "^(client|clipvane)/"))
    target_link_libraries(${name} PRIVATE kalmora_test_modal_guard)
  endif()
  if(NOT T_APP)
    if(T_GUI OR T_XVFB)
      set(T_APP widgets)
    else()
      set(T_APP none)
    endif()
  endif()
  target_link_libraries(${name} PRIVATE kalmora_test_main kalmora_test_app_${T_APP})
  foreach(_step ${T_START})
    target_link_libraries(${name} PRIVATE kalmora_test_start_${_step})
  endforeach()
  # Client programs put back the globals their cases change (client/testing).
  if(_where MATCHES "^client/")
    target_link_libraries(${name} PRIVATE client_testing_globals)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KALMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                             KALMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(_labels ${T_LABELS})
  set(_env "")
  if(T_GUI)
    list(APPEND _labels gui)
    list(APPEND _env QT_QPA_PLATFORM=offscreen)
  endif()
  set(_launcher "")
  if(T_XVFB)
    # They use the xcb platform for OpenGL, on their own X server.
    set(_launcher ${KALMORA_TEST_LAUNCHER} --own-xserver)
    list(APPEND _labels gui xvfb)
    list(APPEND _env QT_QPA_PLATFORM=xcb)
  endif()
  set(_props TIMEOUT ${T_TIMEOUT})
  if(_labels)
    # One value among the discovered tests' properties, whose list is passed
    # on flattened: "gui;xvfb" would be read as a label and a property named
    # xvfb, and the ENVIRONMENT after it lost (the programs under Xvfb ran
    # without QT_QPA_PLATFORM=xcb). One label "gui,xvfb" (ctest -L takes a
    # regular expression).
    string(REPLACE ";" "," _label_value "${_labels}")
    list(APPEND _props LABELS "${_label_value}")
  endif()
  if(_env)
    list(APPEND _props ENVIRONMENT "${_env}")
  endif()
  if(KALMORA_TEST_WHOLE_PROGRAMS AND NOT _launcher)
    set(_launcher ${KALMORA_TEST_LAUNCHER})
  endif()
  if(_launcher)
    add_dependencies(${name} kalmora_test_reaper)
  endif()
  if(T_WRAPPER)
    set(_launcher ${T_WRAPPER} ${_launcher})
  endif()
  if(KALMORA_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${name} COMMAND ${_launcher} $<TARGET_FILE:${name}> --gtest_shuffle)
    # The cases run one after another, slowed by the sanitizers.
    math(EXPR _whole_timeout "${T_TIMEOUT} * 10")
    if(_whole_timeout LESS 1200)
      set(_whole_timeout 1200)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${_whole_timeout} LABELS "${_labels};whole")
    foreach(_cost ${KALMORA_WHOLE_PROGRAM_COSTS})
      if(_cost MATCHES "^${name}=([0-9]+)$")
        set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
      endif()
    endforeach()
    if(_env)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
    endif()
  else()
    if(_launcher)
      # gtest_discover_tests starts the listing and every case through it
      # (CMake 3.29 and later name it TEST_LAUNCHER when not cross-compiling).
      set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_launcher}" TEST_LAUNCHER "${_launcher}")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${_props}
      TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
