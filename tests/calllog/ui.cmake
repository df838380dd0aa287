# Call-log tests that need a display: metafile playback on device contexts,
# the call-log page against a real store, and its printout rendered into
# bitmaps.
bv_test(test_calllog_ui GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_wmf_dc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_printout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_stats_page.cpp
  LIBS
    bv_calllog_ui
)
