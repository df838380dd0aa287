# Transport tests: the serial port over pty pairs, the port list and settings,
# CAPI message building, and the CAPI binding against a fake CAPI library.

# The fake CAPI 2.0 library (selected through BV_CAPI_LIBRARY), and a copy that
# lacks capi20_waitformessage.
add_library(bv_fake_capi SHARED fake_capi/fake_capi.cpp)
add_library(bv_fake_capi_partial SHARED fake_capi/fake_capi.cpp)
target_compile_definitions(bv_fake_capi_partial PRIVATE FAKE_CAPI_NO_WAIT)
target_link_libraries(bv_fake_capi PRIVATE Threads::Threads)
target_link_libraries(bv_fake_capi_partial PRIVATE Threads::Threads)
set_target_properties(bv_fake_capi bv_fake_capi_partial PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/testlib)

bv_test(test_transport_serial SOURCES test_transport_serial.cpp LIBS bv_transport util)
bv_test(test_transport_serial_ports SOURCES test_transport_serial_ports.cpp LIBS bv_transport)
bv_test(test_transport_capi_message SOURCES test_transport_capi_message.cpp LIBS bv_transport)
bv_test(test_transport_capi SOURCES test_transport_capi.cpp LIBS bv_transport ${CMAKE_DL_LIBS})
target_compile_definitions(test_transport_capi PRIVATE
  BV_FAKE_CAPI_PATH="$<TARGET_FILE:bv_fake_capi>"
  BV_FAKE_CAPI_PARTIAL_PATH="$<TARGET_FILE:bv_fake_capi_partial>")
add_dependencies(test_transport_capi bv_fake_capi bv_fake_capi_partial)
