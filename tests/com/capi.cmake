# The CAPI connections (direct controller, ISDN remote call) against the fake
# CAPI library (transport.cmake) playing the device.
bv_test(test_capi_direct SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_capi_direct.cpp
  LIBS bv_com bv_devsim_host SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_compile_definitions(test_capi_direct PRIVATE BV_FAKE_CAPI_PATH="$<TARGET_FILE:bv_fake_capi>")
add_dependencies(test_capi_direct bv_fake_capi)
# The settings dialogs of the CAPI connections (needs a display).
bv_test(test_capi_dialogs GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_capi_dialogs.cpp LIBS bv_com_ui)
bv_test(test_isdn_connection SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_isdn_connection.cpp
  LIBS bv_com bv_devsim_host SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_compile_definitions(test_isdn_connection PRIVATE BV_FAKE_CAPI_PATH="$<TARGET_FILE:bv_fake_capi>")
add_dependencies(test_isdn_connection bv_fake_capi)
# Both CAPI connections and bvtool through the system's libcapi20 and its
# remote module, against the remote-CAPI controller on loopback.
bv_test(test_capi_remote SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_capi_remote.cpp
  LIBS bv_com bv_devsim_host SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_compile_definitions(test_capi_remote PRIVATE BV_FAKE_CAPI_PATH="$<TARGET_FILE:bv_fake_capi>")
add_dependencies(test_capi_remote bvtool)
