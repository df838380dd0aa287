/*
 * Gives every connection its behaviour where no transport overrides it. Link callbacks do nothing,
 * each device command logs "Unhandled ... command" and fails, Finish only shows its status text,
 * and commands count as enabled. The ISDN connection alone narrows that to the remote-change
 * setting being off.
 */
#include "com/connection/bvcom.h"

#include "core/settings.h"
#include "config/bvtext.h"

#include <wx/log.h>

namespace {
// Shared by every command without a transport, so each one logs its name and returns
// kCommandFailure.
int Unhandled(const wxChar* what)
{
    wxLogMessage(wxT("Unhandled %s command"), what);
    return bv::kCommandFailure;
}
} // namespace

// The auto-read interval is taken from the settings once, when the object is made.
CBVCom::CBVCom()
    : m_autoRead(bv::settings::Read(bv::settings::AutoRead))
{
}

CBVCom::~CBVCom() = default;

void CBVCom::OnLinkUp() {}
void CBVCom::StoreCallRecords() {}
void CBVCom::Finish() { SetTransferStatus(BV_TR("Verbindung wird abgebaut..."), false); }
void CBVCom::OnPayload(const std::uint8_t*, std::size_t) {}
void CBVCom::SendBlock(const std::uint8_t*, std::size_t) {}
int CBVCom::GetConfig(bv::DeviceConfig*) { return Unhandled(wxT("GetConfig")); }
int CBVCom::PutConfig(bv::DeviceConfig*) { return Unhandled(wxT("PutConfig")); }
int CBVCom::ClearLast() { return Unhandled(wxT("ClearLast")); }
int CBVCom::ClearAll() { return Unhandled(wxT("ClearAll")); }
int CBVCom::ClearProvider(const wxString&) { return Unhandled(wxT("ClearProvider")); }
int CBVCom::Update() { return Unhandled(wxT("Update")); }
int CBVCom::Defaults() { return Unhandled(wxT("Defaults")); }
int CBVCom::AutoConf() { return Unhandled(wxT("AutoConf")); }
int CBVCom::TraceOn() { return Unhandled(wxT("TraceOn")); }
int CBVCom::TraceOff() { return Unhandled(wxT("TraceOff")); }
int CBVCom::DateTime(const bv::CivilTime&) { return Unhandled(wxT("DateTime")); }
void CBVCom::Configure() { Unhandled(wxT("Configure")); }
void CBVCom::Write(const std::uint8_t*, std::size_t) {}
void CBVCom::OnAck(int) {}
void CBVCom::OnLinkDown() {}
bool CBVCom::CommandsEnabled() { return true; }

// Read on each call, so a changed setting applies at once.
bool CBVComIsdn::CommandsEnabled()
{
    return !bv::settings::Read(bv::settings::Fernaendern);
}
