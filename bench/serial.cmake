# Device read over a pty through the serial connection against the raw
# transfer of the same bytes.
add_executable(bench_serial_read ${CMAKE_CURRENT_LIST_DIR}/bench_serial_read.cpp)
target_link_libraries(bench_serial_read PRIVATE bv_com bv_devsim_host)
