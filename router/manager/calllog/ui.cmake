# GUI part of the call log: metafile playback on a device context (and later
# the call-log page and its printout).
bv_library(bv_calllog_ui GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/wmfdc.cpp
  DEPS
    bv_calllog
)
