// The main frame's menu bar, accelerator, toolbar and status bar.
#include "app/main_frame.h"

#include "app/ids.h"
#include "resources/pictures.h"
#include "core/settings.h"
#include "config/bvtext.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

using namespace bv;

// Builds the five menus, attaches them to a new menu bar and gives the frame its F1 key. The two
// view check items mirror showToolbar and showStatusbar, so those flags must be set before this
// runs. The menus and the bar pass to the bar and the frame, which delete them.
void MainFrame::CreateMenus()
{
    auto* file = new wxMenu;
    // The text after the tab is the shortcut the menu itself handles, so Ctrl+N needs no
    // accelerator entry; the third argument is the help text the frame shows in the status bar
    // while the item is highlighted.
    file->Append(kIdNew, BV_TR("&Neu\tCtrl+N"), BV_TR("Erstellt ein neues Dokument."));
    file->Append(kIdOpen, BV_TR("Ö&ffnen\tCtrl+O"), BV_TR("Öffnet ein bestehendes Dokument"));
    file->Append(kIdSave, BV_TR("&Speichern\tCtrl+S"), BV_TR("Speichert das aktive Dokument"));
    file->Append(kIdSaveAs, BV_TR("Speichern &unter..."), BV_TR("Speichert das aktive Dokument unter neuem Namen"));
    file->Append(kIdCompareFile, BV_TR("&Vergleichen..."),
                 BV_TR("Zeigt die Unterschiede zwischen der aktuellen Konfiguration und einer Datei"));
    file->AppendSeparator();
    file->Append(kIdShowText, BV_TR("Konfiguration &anzeigen"),
                 BV_TR("Stellt die gesamte Konfiguration in einem Textfenster dar (z.B. zum Versenden per Email)"));
    file->Append(kIdPrint, BV_TR("Konfiguration &drucken"), BV_TR("Druckt die aktuelle Konfiguration aus"));
    file->AppendSeparator();
    file->Append(kIdPassword, BV_TR("&Kennwort ändern (Manager)"), BV_TR("Div. Einstellungen des Managers (Kennwort usw.)"));
    file->AppendSeparator();
    file->Append(kIdExit, BV_TR("B&eenden"), BV_TR("Verlässt die Anwendung; fragt, ob Dokumente gespeichert werden sollen."));

    auto* linkTypes = new wxMenu;
    // These are plain check items, not radio items, and nothing here sets their check state.
    linkTypes->AppendCheckItem(kIdLinkIsdn, BV_TR("&ISDN-Adapter"), BV_TR("Das Endgerät ist über einen CAPI Adapter erreichbar"));
    linkTypes->AppendCheckItem(kIdLinkDirect, BV_TR("&Direkt (CAPI)"), BV_TR("Das Endgerät ist ein CAPI Adapter"));
    linkTypes->AppendCheckItem(kIdLinkSerial, BV_TR("Direkt (&RS232)"), BV_TR("Das Endgerät ist über eine serielle Schnittstelle erreichbar"));

    auto* transfer = new wxMenu;
    // The submenu goes in under the id kIdLinkTypeMenu, as the statistics submenu does under
    // kIdClearStatisticsMenu.
    transfer->Append(kIdLinkTypeMenu, BV_TR("&Anschlussart"), linkTypes);
    transfer->Append(kIdLinkSettings, BV_TR("&Einstellungen"), BV_TR("Ermöglicht die Konfiguration der Datenübertragung"));
    transfer->AppendCheckItem(kIdReadAfterStart, BV_TR("&Nach Start auslesen"),
                              BV_TR("Schaltet die Option, nach dem Programmstart automatisch die Konfiguration auszulesen, an oder aus"));
    transfer->AppendSeparator();
    transfer->Append(kIdRead, BV_TR("Konfiguration &auslesen"), BV_TR("Liest die aktuellen Daten aus dem Endgerät aus"));
    transfer->Append(kIdSend, BV_TR("Konfiguration &senden"), BV_TR("Überträgt die aktuellen Einstellungen in das Endgerät"));
    transfer->Append(kIdCompareDevice, BV_TR("Mit Gerät &vergleichen"),
                     BV_TR("Liest das Endgerät aus und zeigt die Unterschiede zur aktuellen Konfiguration"));

    auto* statistics = new wxMenu;
    statistics->Append(kIdClearLast, BV_TR("&Letztes Gespräch"), BV_TR("Löscht die Informationen über das letzte Gespräch"));
    statistics->Append(kIdClearAll, BV_TR("&Gesamtstatistik"), BV_TR("Löscht die Gesamtsummen-Informationen"));
    statistics->Append(kIdClearProvider, BV_TR("&Anbieter-Statistik"), BV_TR("Löscht die Statistik für einen oder alle Anbieter"));

    auto* commands = new wxMenu;
    commands->Append(kIdClearStatisticsMenu, BV_TR("&Statistiken löschen"), statistics);
    commands->Append(kIdUpdate, BV_TR("&Manuelles Update"), BV_TR("Startet ein manuelles Tarif-Update"));
    commands->Append(kIdDefaults, BV_TR("Auf &Werkswerte zurücksetzen"), BV_TR("Setzt alle Einstellungen auf die Werkswerte zurück"));
    commands->Append(kIdAutoConf, BV_TR("&Automatische Konfiguration"), BV_TR("Startet die vollautomatische Konfiguration"));
    commands->Append(kIdTraceOn, BV_TR("&TRACE einschalten"), BV_TR("Schaltet die TRACE-Funktion ein"));
    commands->Append(kIdTraceOff, BV_TR("T&RACE ausschalten"), BV_TR("Schaltet die TRACE-Funktion aus"));
    commands->Append(kIdDateTime, BV_TR("&Datum und Uhrzeit setzen"), BV_TR("Setzt Datum und Uhrzeit des Least-Cost-Routers"));

    auto* view = new wxMenu;
    view->AppendCheckItem(kIdViewToolbar, BV_TR("&Symbolleiste"), BV_TR("Blendet die Symbolleiste ein oder aus"));
    view->AppendCheckItem(kIdViewStatusbar, BV_TR("S&tatusleiste"), BV_TR("Blendet die Statusleiste ein oder aus"));

    auto* help = new wxMenu;
    help->Append(kIdHelpContents, BV_TR("&Inhalt"), BV_TR("Zeigt die Hilfethemen der Onlinehilfe an"));
    help->Append(kIdContextHelp, BV_TR("&Direkthilfe?"), BV_TR("Zeigt Hilfe zu aktivierten Schaltflächen, Menüs und Fenstern an"));
    help->AppendSeparator();
    help->Append(kIdAbout, BV_TR("In&fo"), BV_TR("Zeigt Programminformationen, Versionsnummer und Copyright-Hinweise an"));

    auto* bar = new wxMenuBar;
    bar->Append(file, BV_TR("&Datei"));
    bar->Append(transfer, BV_TR("Da&tenübertragung"));
    bar->Append(commands, BV_TR("&Befehle"));
    bar->Append(view, BV_TR("&Ansicht"));
    bar->Append(help, BV_TR("&?"));
    // The check state can only be set once the items belong to the bar, so both calls follow the
    // five Append calls.
    bar->Check(kIdViewToolbar, showToolbar);
    bar->Check(kIdViewStatusbar, showStatusbar);
    SetMenuBar(bar);

    // The table holds exactly one entry, F1 for context help, and setting it replaces any table
    // the frame had before. Every other shortcut comes from the menu labels.
    wxAcceleratorEntry f1(wxACCEL_NORMAL, WXK_F1, kIdContextHelp);
    SetAcceleratorTable(wxAcceleratorTable(1, &f1));
}

// Creates the toolbar and attaches it to the frame. Start-up calls this, and so does
// OnViewToolbar, but only while the frame has no toolbar, so there is never a second one.
void MainFrame::CreateToolbar()
{
    wxToolBar* bar = wxFrame::CreateToolBar(wxNO_BORDER | wxTB_FLAT | wxTB_HORIZONTAL, wxID_ANY, wxT("toolbar"));
    // The tooltips reuse menu labels: their mnemonic ampersands must not show.
    auto add = [bar](int id, ToolbarImage image, const wxString& shortHelp, const wxString& longHelp) {
        // The tools have no label and show only the bitmap. For example, the menu text "In&fo"
        // becomes the tooltip "Info". The long help goes to the status bar like a menu item's
        // help.
        bar->AddTool(id, wxEmptyString, GetToolbarImage(image), wxNullBitmap, wxITEM_NORMAL,
                     wxStripMenuCodes(shortHelp, wxStrip_Mnemonics), longHelp);
    };
    add(kIdNew, kToolNew, BV_TR("Neu"), BV_TR("Erstellt ein neues Dokument."));
    add(kIdOpen, kToolOpen, BV_TR("Öffnen"), BV_TR("Öffnet ein bestehendes Dokument"));
    add(kIdSave, kToolSave, BV_TR("Speichern"), BV_TR("Speichert das aktive Dokument"));
    bar->AddSeparator();
    add(kIdRead, kToolRead, BV_TR("Datenübertragung Endgerät -> Manager"), BV_TR("Liest die aktuellen Daten aus dem Endgerät aus"));
    add(kIdSend, kToolSend, BV_TR("Datenübertragung Manager -> Endgerät"), BV_TR("Überträgt die aktuellen Einstellungen in das Endgerät"));
    bar->AddSeparator();
    add(kIdAbout, kToolInfo, BV_TR("In&fo"), BV_TR("Zeigt Programminformationen, Versionsnummer und Copyright-Hinweise an"));
    // The added tools only appear on the bar after Realize.
    bar->Realize();
}

void MainFrame::CreateStatusLine()
{
    // One field only: ShowReady and OnIdle write to field 0.
    wxFrame::CreateStatusBar(1, wxSTB_DEFAULT_STYLE, 0, wxT("status_line"));
}

// The choice is stored first, so it counts on the next start even if nothing changes on screen.
// Asking twice for the same state is harmless, because the GetToolBar checks skip creating a
// second bar or deleting a missing one.
void MainFrame::OnViewToolbar(wxCommandEvent& event)
{
    showToolbar = event.IsChecked();
    settings::Write(settings::ViewToolbar, showToolbar);
    if (showToolbar) {
        if (!GetToolBar())
            CreateToolbar();
    } else if (wxToolBar* bar = GetToolBar()) {
        // The frame is detached from the bar before it is deleted, so the frame keeps no pointer
        // to a destroyed window.
        SetToolBar(nullptr);
        delete bar;
    }
    // The client area changes size when a bar comes or goes, so the frame lays out its children
    // again.
    SendSizeEvent();
}

// Works the same way as OnViewToolbar, but for the status bar.
void MainFrame::OnViewStatusbar(wxCommandEvent& event)
{
    showStatusbar = event.IsChecked();
    settings::Write(settings::ViewStatusbar, showStatusbar);
    if (showStatusbar) {
        if (!GetStatusBar())
            CreateStatusLine();
    } else if (wxStatusBar* bar = GetStatusBar()) {
        SetStatusBar(nullptr);
        delete bar;
    }
    SendSizeEvent();
}

void MainFrame::ShowReady()
{
    // With the status bar hidden there is no field to write to, so nothing happens.
    if (GetStatusBar())
        SetStatusText(BV_TR("Bereit"), 0);
}

// An empty field 0 gets "Bereit" back, so the status line is never left blank. The idle event also
// checks pending work.
void MainFrame::OnIdle(wxIdleEvent& event)
{
    if (wxStatusBar* bar = GetStatusBar())
        if (bar->GetStatusText(0).empty())
            bar->SetStatusText(BV_TR("Bereit"), 0);
    // A read or close that waited for a dialog or command runs as soon as
    // the pages may be replaced, from an event of its own (not inside the
    // idle processing).
    if ((readPending || closePending) && MayReplacePages())
        CallAfter(&MainFrame::RunPendingWork);
    // Skip lets the idle event carry on to any other handlers.
    event.Skip();
}
