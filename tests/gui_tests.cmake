# GoogleTest suites on the Qt windows: one QApplication per process (created in
# qt_test_main.cpp), offscreen platform, dialogs answered by a responder.

function(mavrel_qtest name)
  add_executable(${name} ${ARGN}
    ${CMAKE_CURRENT_SOURCE_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/scripted_responder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/scripted_responder.h)
  target_link_libraries(${name} PRIVATE mavrel_ui GTest::gtest Qt6::Test)
  target_compile_definitions(${name} PRIVATE MAVREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Window suites (one line each).
mavrel_qtest(test_mainparts test_cowstrip.cpp test_resultgrids.cpp test_rationgrids.cpp)
mavrel_qtest(test_clipwindows test_clipwindows.cpp)
mavrel_qtest(test_toolwindows test_toolwindows.cpp)
mavrel_qtest(test_platform test_platform.cpp)
mavrel_qtest(test_print test_print.cpp)
mavrel_qtest(test_printmenu test_printmenu.cpp)
mavrel_qtest(test_mainwindow test_mainwindow.cpp)
mavrel_qtest(test_rationwindows test_rationwindows.cpp)

# Benchmarks on the Qt windows (Google Benchmark), one executable `bench_gui`.
if(MAVREL_BENCH)
  set(MAVREL_BENCH_GUI_SOURCES
    bench_gui_main.cpp
    bench_cowstrip.cpp
    bench_startup.cpp
  )
  add_executable(bench_gui ${MAVREL_BENCH_GUI_SOURCES})
  target_link_libraries(bench_gui PRIVATE mavrel_ui benchmark::benchmark)
endif()
mavrel_qtest(test_feeddialogs test_cowmvs.cpp test_feeddialogs.cpp test_dialogwiring.cpp dialog_testutil.h)
target_sources(test_mainwindow PRIVATE ${CMAKE_SOURCE_DIR}/resources/mavrel.qrc)
# The README's picture of the main window (run by hand under Xvfb).
add_executable(mavrel-shot EXCLUDE_FROM_ALL shot_main.cpp ${CMAKE_SOURCE_DIR}/resources/mavrel.qrc)
target_link_libraries(mavrel-shot PRIVATE mavrel_ui)
target_compile_definitions(mavrel-shot PRIVATE MAVREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
mavrel_qtest(test_shellwindows test_designbook.cpp test_frmini.cpp test_shellmenus.cpp dialog_testutil.h)
