# The serial connection end to end over a pseudo-terminal (tools/devsim).
bv_test(test_serial_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_serial_e2e.cpp LIBS bv_com bv_devsim_host SQLite::SQLite3)
# Supervision and cancel: a device that stops, a bad line, the user cancelling.
bv_test(test_supervision SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_supervision.cpp LIBS bv_com bv_devsim_host)
# The manager's windows over the serial connection (needs a display).
bv_test(test_serial_gui GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_serial_gui.cpp LIBS bv_app bv_devsim_host)
add_dependencies(test_serial_gui bv_program_files)
bv_test(test_transfer_dialog GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_transfer_dialog.cpp LIBS bv_com_ui)
# bvtool's device subcommands run as a program against the simulator.
bv_test(test_bvtool_device SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_bvtool_device.cpp LIBS bv_devsim_host)
add_dependencies(test_bvtool_device bvtool)
