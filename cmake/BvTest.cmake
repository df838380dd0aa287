# bv_test(name [GUI] SOURCES ... LIBS ...)
# A GoogleTest program run by CTest. GUI tests get a toolkit application object
# and need a display (the test script runs CTest under Xvfb). Every test has
# its own HOME, so settings files and instance locks never meet.
function(bv_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} bv_gui_test_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} bv_test_main GTest::gmock)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  file(MAKE_DIRECTORY ${home})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/.config;BV_SOURCE_DIR=${PROJECT_SOURCE_DIR};BV_BIN_DIR=${BV_BIN_DIR}"
    TIMEOUT 300)
  if(T_GUI)
    # GUI tests share one X display and some drive it with real input events
    # (focus, keyboard): they run one at a time.
    set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK x_display)
  endif()
endfunction()
