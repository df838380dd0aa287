# The serial connection end to end over a pseudo-terminal (tools/devsim).
bv_test(test_serial_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_serial_e2e.cpp LIBS bv_com bv_devsim_host SQLite::SQLite3)
