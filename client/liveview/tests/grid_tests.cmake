# The video grid and patrol: layouts, paging, play-state codecs, the idle
# monitor, the patrol scheme store and dialog, and the grid with test panes.
if(NOT TARGET client_liveview)
  return()
endif()
find_package(Qt5 REQUIRED COMPONENTS Test)
set(_grid_dir ${CMAKE_CURRENT_LIST_DIR})

kalmora_add_test(liveview_grid_units_tests SOURCES ${_grid_dir}/grid_units_test.cpp
                 LIBS client_liveview Qt5::Test)
kalmora_add_test(liveview_mouse_monitor_tests GUI SOURCES ${_grid_dir}/mouse_monitor_test.cpp
                 LIBS client_liveview client_testing_monitor_clock Qt5::Test)
kalmora_add_test(liveview_patrol_scheme_tests SOURCES ${_grid_dir}/patrol_scheme_manager_test.cpp
                 LIBS client_liveview platform_ostradb Qt5::Test)
kalmora_add_test(liveview_grid_tests GUI SOURCES ${_grid_dir}/grid_test.cpp ${_grid_dir}/grid_test_support.h
                 LIBS client_liveview Qt5::Test)
set_target_properties(liveview_grid_tests PROPERTIES AUTOMOC ON)
kalmora_add_test(liveview_patrol_dialog_tests GUI SOURCES ${_grid_dir}/patrol_config_dlg_test.cpp
                 LIBS client_liveview platform_ostradb Qt5::Test)
kalmora_add_test(liveview_play_status_tests GUI SOURCES ${_grid_dir}/play_status_db_test.cpp ${_grid_dir}/grid_test_support.h
                 LIBS client_liveview platform_ostradb Qt5::Test)
set_target_properties(liveview_play_status_tests PROPERTIES AUTOMOC ON)
kalmora_add_test(liveview_grid_devsim_tests GUI SOURCES ${_grid_dir}/grid_devsim_test.cpp ${_grid_dir}/grid_test_support.h
                 LIBS client_liveview Qt5::Test TIMEOUT 180)
if(TARGET liveview_grid_devsim_tests)
  set_target_properties(liveview_grid_devsim_tests PROPERTIES AUTOMOC ON)
  target_include_directories(liveview_grid_devsim_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/orvalink/tests
                                                                 ${CMAKE_SOURCE_DIR}/client/render/tests)
  if(TARGET devsim)
    add_dependencies(liveview_grid_devsim_tests devsim)
  endif()
endif()
kalmora_add_test(liveview_grid_channel_manager_tests GUI
                 SOURCES ${_grid_dir}/grid_channel_manager_test.cpp ${_grid_dir}/grid_test_support.h
                 LIBS client_liveview Qt5::Test)
set_target_properties(liveview_grid_channel_manager_tests PROPERTIES AUTOMOC ON)
