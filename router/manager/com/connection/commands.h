#pragma once
// Command entry points of the device connections (CBVCom::ReadConfig,
// WriteConfig, Run...): declared with CBVCom in com/bvcom.h, defined in
// commands.cpp together with the transfer dialog handling.
#include "com/connection/bvcom.h"
