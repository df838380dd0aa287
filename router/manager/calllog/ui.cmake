# GUI part of the call log: metafile playback on a device context, the
# call-log page with its virtual list, its printout, the statistics page
# with its chart, and the questions,
# file selector and print dialog they use.
bv_library(bv_calllog_ui GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/wmfdc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogui.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogprintout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callstatschart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callstatspage.cpp
  DEPS
    bv_calllog
    bv_controls
    bv_pages
    bv_appcore
    bv_resources
)
