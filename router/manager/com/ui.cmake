# GUI part of the device connections: the connection classes and the command
# entry points (busy cursor, transfer dialog, error messages).
bv_library(bv_com_ui GUI
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/bvcom.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/commands.cpp
  DEPS
    bv_config
    bv_appcore
)
