# Transports under the device links: the RS232 port (termios) and the CAPI 2.0
# binding (the system's libcapi20, loaded at run time). Headless.
bv_library(bv_transport HEADLESS
  SOURCES
    serial_port.cpp
    serial_port_list.cpp
    capi_library.cpp
    capi_message.cpp
    capi_application.cpp
  DEPS
    ${CMAKE_DL_LIBS}
)
