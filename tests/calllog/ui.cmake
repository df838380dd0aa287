# Call-log tests that need a display: metafile playback on device contexts.
bv_test(test_calllog_ui GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_wmf_dc.cpp
  LIBS
    bv_calllog_ui
)
