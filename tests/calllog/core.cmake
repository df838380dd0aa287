# Headless call-log tests: store and its spool, queries, export, metafile player.
bv_test(test_calllog_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_spool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_query.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_export.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_calllog_stats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/test_wmf_player.cpp
  LIBS
    bv_calllog SQLite::SQLite3
)
# bvtool stats runs as a program
add_dependencies(test_calllog_core bvtool)
