# GUI part of the device connections: the manager's command UI (busy cursor,
# transfer dialog with its animation, error messages), the connection factory
# of the main frame and the connections' settings dialogs. The connection
# classes themselves are headless (bv_com, connection.cmake).
bv_library(bv_com_ui GUI
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/transfer_animation.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/transfer_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gui_command_ui.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/serial_settings_dialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/capi_settings_dialogs.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/send_check_group.cpp
  DEPS
    bv_com
    bv_config
    bv_appcore
    bv_pages
)
