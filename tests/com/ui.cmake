# GUI tests of the connection classes and command entry points.
bv_test(test_bvcom GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bvcom.cpp LIBS bv_com_ui)
