# Headless part of the call log: store, queries, sort order, export writer,
# metafile parser and player (drawing through an abstract canvas).
bv_library(bv_calllog HEADLESS
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/calltypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sorthistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dbhandle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogdb.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callspool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/legacyimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calllogquery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callsort.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callexport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/callstats.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wmfplayer.cpp
  DEPS
    bv_config bv_appcore SQLite::SQLite3
)
