# Headless device communication: frame codec, link control, retransmission
# timer, device protocol, call records, trace decoding, framed-link session.
bv_library(bv_com HEADLESS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_control.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/retransmit_timer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trace_format.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol_messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/call_record.cpp
    ${CMAKE_CURRENT_LIST_DIR}/protocol.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_session.cpp
  DEPS
    bv_config
    bv_calllog
)
