bv_test(test_frame_codec SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frame_codec.cpp LIBS bv_com)
bv_test(test_link_control
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_link_control.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_link_pair.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_retransmit_timer.cpp
  LIBS bv_devsim)
bv_test(test_protocol
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_protocol_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_trace_format.cpp
  LIBS bv_devsim)
bv_test(test_pty_session SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pty_session.cpp LIBS bv_devsim)
