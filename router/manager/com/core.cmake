# Headless device communication: frame codec, link control, retransmission
# timer, device protocol, trace decoding.
bv_library(bv_com HEADLESS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frame_codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_control.cpp
    ${CMAKE_CURRENT_LIST_DIR}/link_tables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/retransmit_timer.cpp
  DEPS
    bv_config
)
