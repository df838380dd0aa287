// The page descriptors: each fixes its page's help topic and creates its page.
// A descriptor whose page does not exist yet returns null (empty page area).
#include "app/page_descriptor.h"
#include "app/start_page.h"
#include "calllog/ui/calllogpage.h"
#include "calllog/ui/callstatspage.h"
#include "pages/charge_settings_page.h"
#include "pages/device_info_page.h"
#include "pages/extensions_page.h"
#include "pages/number_list_page.h"
#include "pages/numbers_page.h"
#include "pages/pbx_settings_page.h"
#include "pages/provider_page.h"
#include "pages/router_settings_page.h"
#include "pages/status_page.h"

// Each constructor passes only its fixed help topic and the record pointer to the base. The record
// is not owned, and every page of the tree gets the same one.
StartPageDescriptor::StartPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("menu.htm"), config) {}
// The start page is the only one built without the record. It shows no configuration data.
wxWindow* StartPageDescriptor::CreatePage(wxWindow* parent) { return new StartPage(parent); }

ExtensionsPageDescriptor::ExtensionsPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("user.htm"), config) {}
// The base class calls CreatePage only while it holds no page, so for a given descriptor this runs
// once. It runs again only after the page window has been destroyed and the weak reference has
// gone null.
wxWindow* ExtensionsPageDescriptor::CreatePage(wxWindow* parent) { return new bv::ExtensionsPage(parent, config); }

PbxSettingsPageDescriptor::PbxSettingsPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("extport.htm"), config) {}
wxWindow* PbxSettingsPageDescriptor::CreatePage(wxWindow* parent) { return new bv::PbxSettingsPage(parent, config); }

SpeedDialPageDescriptor::SpeedDialPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("speeddial.htm"), config) {}
// The speed dial and blocked number descriptors live in this file, but their page classes come
// from number_list_page.h, not from pages of their own.
wxWindow* SpeedDialPageDescriptor::CreatePage(wxWindow* parent) { return new bv::SpeedDialPage(parent, config); }

BlockedNumbersPageDescriptor::BlockedNumbersPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("forbnumbers.htm"), config) {}
wxWindow* BlockedNumbersPageDescriptor::CreatePage(wxWindow* parent) { return new bv::BlockedNumbersPage(parent, config); }

DeviceInfoPageDescriptor::DeviceInfoPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcrinfo.htm"), config) {}
wxWindow* DeviceInfoPageDescriptor::CreatePage(wxWindow* parent) { return new bv::DeviceInfoPage(parent, config); }

StatusPageDescriptor::StatusPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcrstatus.htm"), config) {}
// Each new window is a child of parent. The descriptor still destroys it in its own destructor, so
// a page goes away with its tree item.
wxWindow* StatusPageDescriptor::CreatePage(wxWindow* parent) { return new bv::StatusPage(parent, config); }

RouterSettingsPageDescriptor::RouterSettingsPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcrconfig.htm"), config) {}
wxWindow* RouterSettingsPageDescriptor::CreatePage(wxWindow* parent) { return new bv::RouterSettingsPage(parent, config); }

ChargeSettingsPageDescriptor::ChargeSettingsPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcraoc.htm"), config) {}
wxWindow* ChargeSettingsPageDescriptor::CreatePage(wxWindow* parent) { return new bv::ChargeSettingsPage(parent, config); }

NumbersPageDescriptor::NumbersPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcrnumber.htm"), config) {}
wxWindow* NumbersPageDescriptor::CreatePage(wxWindow* parent) { return new bv::NumbersPage(parent, config); }

ProviderPageDescriptor::ProviderPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("lcrprovider.htm"), config) {}
wxWindow* ProviderPageDescriptor::CreatePage(wxWindow* parent) { return new bv::ProviderPage(parent, config); }

CallLogPageDescriptor::CallLogPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("protocol.htm"), config) {}
// The call log and statistics pages are created from the calllog UI classes but are handed the
// same record pointer as the configuration pages.
wxWindow* CallLogPageDescriptor::CreatePage(wxWindow* parent) { return new bv::CallLogPage(parent, config); }

CallStatsPageDescriptor::CallStatsPageDescriptor(bv::DeviceConfig* config) : PageDescriptor(wxT("statistics.htm"), config) {}
// The help topic is fixed here, and GetHelpTopic returns it for context help whether or not the
// page exists yet.
wxWindow* CallStatsPageDescriptor::CreatePage(wxWindow* parent) { return new bv::CallStatsPage(parent, config); }
