/*
 * Fixes the main frame's command and window identifiers: the stock ones at their toolkit values,
 * and the frame's own ones from 1001 upward.
 */
#pragma once
// Window and command identifiers of the main frame.
#include <wx/defs.h>

namespace bv {

enum FrameId
{
    // Stock identifiers the frame's commands share with the toolkit.
    kIdOpen = wxID_OPEN,                  // 5000
    kIdNew = wxID_NEW,                    // 5002
    kIdSave = wxID_SAVE,                  // 5003
    kIdSaveAs = wxID_SAVEAS,              // 5004
    kIdExit = wxID_EXIT,                  // 5006
    kIdAbout = wxID_ABOUT,                // 5014
    kIdHelpContents = wxID_HELP_CONTENTS, // 5015
    kIdContextHelp = wxID_HELP_CONTEXT,   // 5020

    kIdTree = 1001,
    kIdShowText = 1003,
    kIdPrint = 1004,
    kIdPassword = 1005,
    kIdLinkTypeMenu = 1006,
    // The main frame binds kIdLinkIsdn..kIdLinkSerial as one range, and indexes them in this order
    // by the stored link type 0..2, so these three must stay consecutive.
    kIdLinkIsdn = 1007,
    kIdLinkDirect = 1008,
    kIdLinkSerial = 1009,
    kIdLinkSettings = 1010,
    kIdReadAfterStart = 1011,
    kIdRead = 1012,
    kIdSend = 1013,
    kIdClearStatisticsMenu = 1014,
    // kIdClearLast..kIdDateTime form one bound range for the device commands; inserting an
    // unrelated id between them would route it to OnDeviceCommand.
    kIdClearLast = 1015,
    kIdClearAll = 1016,
    kIdClearProvider = 1017,
    kIdUpdate = 1018,
    kIdDefaults = 1019,
    kIdAutoConf = 1020,
    kIdTraceOn = 1021,
    kIdTraceOff = 1022,
    kIdDateTime = 1023,
    kIdViewToolbar = 1024,
    kIdViewStatusbar = 1025,
    kIdReadTimer = 1027,
    kIdCompareFile = 1040,
    kIdCompareDevice = 1041,
};

// The build fails if any stock identifier differs from the number noted beside it.
static_assert(kIdOpen == 5000 && kIdNew == 5002 && kIdSave == 5003 && kIdSaveAs == 5004 &&
                  kIdExit == 5006 && kIdAbout == 5014 && kIdHelpContents == 5015 && kIdContextHelp == 5020,
              "the frame's command ids are fixed");

} // namespace bv
