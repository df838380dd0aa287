# The connection classes and the command entry points, without a display:
# they report to a CommandUi (the manager's windows or bvtool's text line).
target_sources(bv_com PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/command_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bvcom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/serial_connection.cpp
)
target_link_libraries(bv_com PUBLIC bv_transport bv_appcore)
# The CAPI connections (direct controller and ISDN remote call).
target_sources(bv_com PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/capi_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/direct_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/isdn_connection.cpp
)
