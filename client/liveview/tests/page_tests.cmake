# The live view page: its form and wiring, drops from the device tree, the
# floating window and full screen, pane drags, the console bar and the
# page-number list (offscreen, test panes).
if(NOT TARGET client_liveview)
  return()
endif()
find_package(Qt5 REQUIRED COMPONENTS Test)
kalmora_add_test(liveview_page_tests GUI
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_test.cpp ${CMAKE_CURRENT_LIST_DIR}/grid_test_support.h
                 LIBS client_liveview Qt5::Test)
if(TARGET liveview_page_tests)
  set_target_properties(liveview_page_tests PROPERTIES AUTOMOC ON)
endif()
# End to end under X: a real mouse drag (xdotool) from the tree onto a pane
# against devsim, with a window manager (openbox) when one is installed.
kalmora_add_test(liveview_page_e2e_tests XVFB
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_e2e_test.cpp ${CMAKE_CURRENT_LIST_DIR}/grid_test_support.h
                 LIBS client_liveview Qt5::Test TIMEOUT 180)
if(TARGET liveview_page_e2e_tests)
  set_target_properties(liveview_page_e2e_tests PROPERTIES AUTOMOC ON)
  target_include_directories(liveview_page_e2e_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests)
  if(TARGET devsim)
    add_dependencies(liveview_page_e2e_tests devsim)
  endif()
endif()
# Stores local devices in a data root's database for demo and screenshot runs.
add_executable(liveview_demo_seed ${CMAKE_CURRENT_LIST_DIR}/demo_seed.cpp)
target_link_libraries(liveview_demo_seed PRIVATE client_core platform_ostradb)
set_target_properties(liveview_demo_seed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
