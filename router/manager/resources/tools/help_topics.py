# -*- coding: utf-8 -*-
"""Texts of the help books, German and English side by side (see make_help.py).

Every text is either a plain string, the same in both books, or a pair
T(german, english). None on one side of a pair means the item is missing from
that book: an index word, a paragraph, a hint, a table row or a section (a row
or section is missing when its term or heading is). File names and the
"see also" lists are shared.

Each topic is a dict: "file" (page name), "title", "intro" (paragraphs),
optionally "sections" (heading with either (term, explanation) rows or one
paragraph), "hints", "see" (file names of related topics, listed in the order
of TOPICS) and "index" (index words besides the title).

English labels of the program are quoted as the English catalog shows them,
with the German original where the catalog has no translation.
"""
from collections import namedtuple

T = namedtuple("T", "de en")

LANGUAGE_ID = T("0x407 Deutsch (Deutschland)", "0x409 English (United States)")
TITLE = T("Brindeval Manager Hilfe", "Brindeval Manager Help")
HINT = T("Hinweis:", "Note:")
SEE_ALSO = T("Siehe auch", "See also")

TOPICS = [
    {
        "file": "menu.htm",
        "title": T(de="Brindeval Manager: Erste Schritte und Menüs",
                   en="Brindeval Manager: getting started and menus"),
        "intro": [
            T(de="Mit dem Brindeval Manager lesen Sie die Konfiguration Ihres Least-Cost-Routers oder "
                 "Ihrer ISDN-Telefonanlage aus, bearbeiten sie am PC, senden sie zurück an das Gerät und "
                 "bewahren sie als Konfigurationsdatei (*.cnf) auf. Außerdem zeigt der Manager die "
                 "Statistik und das Gesprächsprotokoll des Geräts.",
              en="Brindeval Manager reads the configuration of your least-cost router or ISDN "
                 "telephone system, lets you edit it on the PC, sends it back to the device and keeps "
                 "it as a configuration file (*.cnf). It also shows the device's statistics and its "
                 "call log."),
            T(de="Nach dem Programmstart ist noch keine Konfiguration geladen; links steht nur der "
                 "Eintrag „Daten abrufen oder laden“. Sie haben drei Möglichkeiten:",
              en="After start no configuration is loaded; the tree on the left holds only the start "
                 "entry. You have three ways to begin:"),
        ],
        "sections": [
            (T("So beginnen Sie", "Getting started"), [
                (T("Konfiguration auslesen", "Read the configuration"),
                 T(de="Menü „Datenübertragung“ › „Konfiguration auslesen“ oder die Schaltfläche "
                      "„Datenübertragung Endgerät -> Manager“ liest die Daten aus dem angeschlossenen "
                      "Gerät. Vorher muss unter „Datenübertragung“ › „Anschlussart“ die richtige "
                      "Verbindung gewählt und unter „Einstellungen“ eingerichtet sein.",
                   en="Menu \"Data transfer\" > \"Read configuration\" or the toolbar button \"Data "
                      "transfer device -> Manager\" reads the data from the connected device. Choose "
                      "the right link under \"Connection type\" and set it up under \"Settings\" "
                      "first.")),
                (T("Datei öffnen", "Open a file"),
                 T(de="„Datei“ › „Öffnen“ (Strg+O) lädt eine früher gespeicherte Konfigurationsdatei "
                      "(*.cnf). Die Seiten links passen sich dem Gerätetyp in der Datei an. Kann die "
                      "Datei nicht gelesen werden oder ist sie beschädigt, meldet der Manager das und "
                      "behält die bisherigen Daten.",
                   en="\"File\" > \"Open\" (Ctrl+O) loads a configuration file (*.cnf) saved earlier. "
                      "The pages on the left follow the device type in the file. A file that cannot "
                      "be read or is damaged is reported, and the current data stay as they were.")),
                (T("Neue Konfiguration", "New configuration"),
                 T(de="„Datei“ › „Neu“ (Strg+N) legt eine leere Konfiguration an. Im Fenster „Neue "
                      "Konfiguration“ wählen Sie den Gerätetyp; ist schon eine Konfiguration geladen, "
                      "ist deren Typ vorgewählt. Eine leere Konfiguration dient zum Ansehen und "
                      "Vorbereiten; sie ist nicht zum Senden an ein Gerät gedacht.",
                   en="\"File\" > \"New\" (Ctrl+N) creates a blank configuration. In the window "
                      "\"New configuration\" you choose the device type; when a configuration is "
                      "loaded, its type is preselected. A blank configuration is meant for viewing and "
                      "preparing, not for sending to a device.")),
                (T("Seiten wählen", "Choosing pages"),
                 T(de="Im Baum links wählen Sie mit der Maus oder den Pfeiltasten die Seite, die rechts "
                      "erscheint. Die Pfeiltasten bleiben dabei im Baum und ändern nichts an der "
                      "Konfiguration; die Tabulator- oder die Eingabetaste führt in die gewählte Seite.",
                   en="In the tree on the left you choose the page shown on the right, with the mouse "
                      "or the arrow keys. The arrow keys stay in the tree and change nothing in the "
                      "configuration; the Tab or Enter key takes you into the chosen page.")),
            ]),
            (T("Menü „Datei“", "File menu"), [
                (T("Neu, Öffnen", "New, Open"),
                 T(de="Siehe oben. Enthält die aktuelle Konfiguration ungespeicherte Änderungen, fragt "
                      "der Manager zuerst „Wirklich die aktuellen Daten verwerfen?“.",
                   en="See above. When the current configuration holds unsaved changes the manager "
                      "first asks whether to discard them.")),
                (T("Speichern (Strg+S)", "Save (Ctrl+S)"),
                 T(de="Schreibt die Konfiguration in die Datei, aus der sie geöffnet oder unter der sie "
                      "zuletzt gespeichert wurde. Die alte Datei wird erst ersetzt, wenn die neue "
                      "vollständig geschrieben ist; schlägt das Speichern fehl (z. B. weil der Ordner "
                      "schreibgeschützt ist), erscheint eine Fehlermeldung und die bisherige Datei "
                      "bleibt unverändert.",
                   en="Writes the configuration to the file it was opened from or last saved to. The "
                      "old file is replaced only once the new one is completely written; if saving "
                      "fails (for example in a read-only folder) an error message appears and the old "
                      "file stays unchanged.")),
                (T("Speichern unter", "Save as"),
                 T(de="Fragt nach Ordner und Dateiname (Vorschlag „Unbenannt.cnf“) und speichert dort. "
                      "Danach ist auch „Speichern“ möglich.",
                   en="Asks for folder and file name (proposing \"Unbenannt.cnf\") and saves there. "
                      "Afterwards \"Save\" is available as well.")),
                (T("Konfiguration anzeigen", "Show configuration"),
                 T(de="Zeigt die gesamte Konfiguration als Text, z. B. zum Kopieren in eine E-Mail.",
                   en="Shows the whole configuration as text, for example to copy it into an e-mail.")),
                (T("Konfiguration drucken", "Print configuration"),
                 T(de="Druckt denselben Text auf DIN-A4-Seiten mit 70 Zeilen je Seite. Zuerst erscheint "
                      "der Druckdialog, in dem Sie Drucker und Seiten wählen.",
                   en="Prints the same text on A4 pages, 70 lines a page, after the print dialog.")),
                (T("Kennwort ändern (Manager)", "Change password (Manager)"),
                 T(de="Schützt den Manager mit einem Kennwort. Siehe unten.",
                   en="Protects the manager with a password; see below.")),
                (T("Beenden", "Exit"),
                 T(de="Schließt den Manager; bei ungespeicherten Änderungen fragt er vorher nach.",
                   en="Closes the manager; asks first when there are unsaved changes.")),
            ]),
            (T("Menü „Datenübertragung“", "Data transfer menu"), [
                (T("Anschlussart", "Connection type"),
                 T(de="„ISDN-Adapter“: Das Gerät wird über die ISDN-Karte des PCs angewählt "
                      "(Fernwartung). „Direkt (CAPI)“: Das Gerät ist selbst der CAPI-Adapter im PC. "
                      "„Direkt (RS232)“: Das Gerät hängt an einer seriellen Schnittstelle.",
                   en="\"ISDN adapter\": the PC's ISDN card dials the device (remote maintenance). "
                      "\"Direct (CAPI)\": the device itself is the CAPI adapter in the PC. \"Direct "
                      "(RS232)\": the device is attached to a serial port.")),
                (T("Einstellungen", "Settings"),
                 T(de="Richtet die gewählte Verbindung ein (Schnittstelle, Controller, Rufnummern, "
                      "automatisches Auslesen in Minuten). Nach „Öffnen“ oder „Neu“ wartet das "
                      "automatische Auslesen wieder die ganze Zeit ab, bevor es die gewählten Daten "
                      "ersetzt.",
                   en="Sets up the chosen link (port, controller, numbers, automatic read interval in "
                      "minutes). After \"Open\" or \"New\" the automatic read waits its whole interval "
                      "again before it replaces the data just chosen.")),
                (T("Nach Start auslesen", "Read after start"),
                 T(de="Ist der Haken gesetzt, liest der Manager die Konfiguration gleich nach dem "
                      "Programmstart aus.",
                   en="When checked, the manager reads the configuration right after it starts.")),
                (T("Konfiguration auslesen / senden", "Read / send configuration"),
                 T(de="Überträgt die Daten vom Gerät zum Manager bzw. die aktuellen Einstellungen vom "
                      "Manager in das Gerät.",
                   en="Transfers the data from the device to the manager, or the current settings "
                      "from the manager into the device.")),
                (T("Abbrechen und Zeitgrenzen", "Cancel and time limits"),
                 T(de="Während des Auslesens und Sendens zeigt ein Fenster den Fortschritt. „Abbrechen“, "
                      "die Esc-Taste oder das Schließfeld des Fensters beenden die Übertragung innerhalb "
                      "einer Sekunde; bei den Befehlen, die nur die Sanduhr zeigen, bricht die Esc-Taste "
                      "ab. Gesprächsdaten, die bis dahin angekommen sind, bleiben im Gesprächsprotokoll; "
                      "eine abgebrochene Auslesung ändert die angezeigte Konfiguration nicht, und es "
                      "erscheint keine Fehlermeldung. Ein Senden, das abgebrochen wird, bevor der erste "
                      "Block an das Gerät gegangen ist, ändert am Gerät nichts. Endet es danach, "
                      "abgebrochen oder durch einen Fehler, kann das Gerät einen Teil der neuen und einen "
                      "Teil der bisherigen Konfiguration enthalten (etwa schon die neuen Einstellungen, "
                      "aber noch die alten Telefonanlagen-Daten). Der Manager meldet das und bietet an, "
                      "die Konfiguration erneut vollständig zu senden; tun Sie das, bevor Sie das Gerät "
                      "weiter benutzen. Antwortet das Gerät gar nicht, gibt der Manager "
                      "nach etwa 4 Sekunden auf (vier Verbindungsversuche im Abstand von 1 Sekunde). "
                      "Verstummt das Gerät mitten in einer Übertragung (es beantwortet auch die "
                      "Nachfragen des Managers nicht mehr), endet sie etwa 4 Sekunden nach seiner letzten "
                      "Antwort; wird die Leitung getrennt (Kabel oder USB-Adapter abgezogen), sofort. Über ISDN gilt dasselbe, sobald die Verbindung steht; der "
                      "Verbindungsaufbau darf bis zu 30 Sekunden dauern. Bei „Direkt (CAPI)“ endet ein "
                      "Befehl 2 Sekunden nach der letzten Antwort des Geräts.",
                   en="While reading and sending, a window shows the progress. \"Cancel\", the Esc "
                      "key or the window's close box end the transfer within a second; the commands "
                      "that show only the busy cursor are cancelled with the Esc key. Call records "
                      "received until then stay in the call log; a cancelled read leaves the shown "
                      "configuration as it was, and no error message appears. A send cancelled before "
                      "its first block went to the device changes nothing in the device. When it ends "
                      "after that, cancelled or by an error, the device may hold part of the new "
                      "configuration and part of the previous one (the new settings, say, but still the "
                      "old telephone-system data). The manager says so and offers to send the whole "
                      "configuration again; do so before you go on using the device. When the device does "
                      "not answer at all, the manager gives up after about 4 seconds (four attempts "
                      "to connect, 1 second apart). When the device falls silent in the middle of a "
                      "transfer (it no longer answers the manager's polls either), the transfer ends "
                      "about 4 seconds after its last answer; when the line is cut (cable or USB "
                      "adapter pulled), at once. Over ISDN the same holds "
                      "once the call is connected; setting up the call may take up to 30 seconds. "
                      "With \"Direct (CAPI)\" a command ends 2 seconds after the device's last answer.")),
                (T("Wenn das Gerät arbeitet", "When the device is working"),
                 T(de="Manches braucht im Gerät Zeit: ein „Manuelles Update“, die „Automatische "
                      "Konfiguration“, „Auf Werkswerte zurücksetzen“, das Speichern gesendeter Daten "
                      "oder das Zusammenstellen der Daten beim Auslesen. Solange der Manager auf das "
                      "Gerät wartet, fragt er es jede Sekunde, ob es noch da ist. Antwortet es, wartet "
                      "der Manager weiter, und das Übertragungsfenster zeigt „Gerät arbeitet ...“; "
                      "„Abbrechen“ und die Esc-Taste wirken auch dann. Der Manager wartet höchstens "
                      "10 Minuten auf ein „Manuelles Update“, eine „Automatische Konfiguration“ oder "
                      "„Auf Werkswerte zurücksetzen“, und 2 Minuten auf jede Antwort beim Auslesen und "
                      "Senden (zwischen zwei Blöcken) und bei den übrigen Befehlen. Bleiben drei "
                      "Nachfragen nacheinander unbeantwortet, ist das Gerät nicht mehr da: Der Befehl "
                      "endet etwa 4 Sekunden nach seiner letzten Antwort. So verhalten sich die serielle "
                      "Schnittstelle und Auslesen und Senden über ISDN. Über ISDN sind die Befehle "
                      "erledigt, sobald der Anruf angenommen ist; bei „Direkt (CAPI)“ endet ein Befehl "
                      "weiterhin 2 Sekunden nach der letzten Antwort des Geräts.",
                   en="Some work takes the device time: a \"Manual update\", the \"Automatic "
                      "configuration\", \"Reset to factory settings\", storing data that was sent, or "
                      "gathering the data for a read. While the manager waits for the device it asks "
                      "it every second whether it is still there. When it answers, the manager keeps "
                      "waiting and the transfer window shows \"Device is working ...\"; \"Cancel\" "
                      "and the Esc key work then as well. The manager waits at most 10 minutes for a "
                      "\"Manual update\", an \"Automatic configuration\" or a \"Reset to factory "
                      "settings\", and 2 minutes for each answer of a read or send (between two "
                      "blocks) and of the other commands. When three polls in a row go unanswered, the "
                      "device is gone: the command ends about 4 seconds after its last answer. This holds "
                      "for the serial port and for reading and sending over ISDN. Over ISDN the "
                      "commands are done as soon as the call is answered; with \"Direct (CAPI)\" a "
                      "command still ends 2 seconds after the device's last answer.")),
            ]),
            (T("Menü „Befehle“", "Commands menu"), [
                (T("Statistiken löschen", "Clear statistics"),
                 T(de="Löscht im Gerät die Daten des letzten Gesprächs, die Gesamtstatistik oder die "
                      "Statistik eines bzw. aller Anbieter (leere Eingabe = alle).",
                   en="Clears the device's data of the last call, the totals, or the statistics of "
                      "one or all providers (empty entry = all).")),
                (T("Manuelles Update", "Manual update"),
                 T("Startet im Gerät ein Tarif-Update.", "Starts a tariff update in the device.")),
                (T("Auf Werkswerte zurücksetzen", "Reset to factory settings"),
                 T("Setzt alle Einstellungen des Geräts zurück.", "Resets every setting of the device.")),
                (T("Automatische Konfiguration", "Automatic configuration"),
                 T(de="Startet die vollautomatische Konfiguration des Geräts.",
                   en="Starts the device's fully automatic configuration.")),
                (T("TRACE einschalten / ausschalten", "TRACE on / off"),
                 T(de="Schaltet die Aufzeichnung der Gerätevorgänge ein oder aus; die Einträge "
                      "erscheinen auf der Seite „Aktueller Status / Tracer“.",
                   en="Switches the recording of the device's activity on or off; the entries appear "
                      "on the page \"Current status / Tracer\".")),
                (T("Datum und Uhrzeit setzen", "Set date and time"),
                 T("Stellt die Uhr des Geräts.", "Sets the device's clock.")),
            ]),
            (T("Manager-Kennwort", "Manager password"), [
                (T("Kennwort setzen", "Set a password"),
                 T(de="„Datei“ › „Kennwort ändern (Manager)“: Geben Sie das gewünschte Kennwort in "
                      "„Neues Kennwort“ und „Wiederholung“ gleich ein (nur Buchstaben und Ziffern). "
                      "Stimmen die Eingaben nicht überein, erscheint „Kennwort und Wiederholung stimmen "
                      "nicht überein.“ und Sie können es erneut versuchen.",
                   en="\"File\" > \"Change password (Manager)\": enter the same password in both "
                      "fields (letters and digits only). When the entries differ a message says so "
                      "and you can try again.")),
                (T("Kennwort entfernen", "Remove the password"),
                 T(de="Lassen Sie beide Felder leer und bestätigen Sie mit OK.",
                   en="Leave both fields empty and confirm with OK.")),
                (T("Beim Start", "At start"),
                 T(de="Ist ein Kennwort gesetzt, fragt der Manager beim nächsten Start danach. Bei "
                      "falscher Eingabe oder „Abbrechen“ beendet er sich. Das Kennwort schützt nur den "
                      "Manager, nicht das Gerät.",
                   en="With a password set, the manager asks for it at the next start and ends on a "
                      "wrong entry or Cancel. The password protects the manager only, not the device.")),
            ]),
            (T("Fehlermeldungen und ihre Ursachen", "Error messages and their causes"), [
                (T("Aufbau der Meldung", "How a message is built"),
                 T(de="Schlägt ein Befehl fehl, nennt die erste Zeile den Befehl („Beim Lesen der Daten "
                      "ist ein Fehler aufgetreten!“, „Beim Schreiben der Daten …“, „Beim Senden des "
                      "Befehls …“), die Zeilen darunter die Ursache und was zu tun ist. Beim Auslesen "
                      "und Senden steht die Meldung im Übertragungsfenster, bei den Befehlen in einem "
                      "eigenen Fenster; bvtool schreibt dieselben Zeilen auf die Standardfehlerausgabe.",
                   en="When a command fails, the first line names the command (\"An error occurred while "
                      "reading the data!\", \"... writing the data!\", \"... sending the command!\"), the "
                      "lines below it the cause and what to do. Reading and sending show the message in "
                      "the transfer window, the commands in a window of its own; bvtool writes the same "
                      "lines to standard error.")),
                (T("„Die Schnittstelle … gibt es nicht.“", "\"The port ... does not exist.\""),
                 T(de="Die gewählte serielle Schnittstelle fehlt (falscher Name, USB-Adapter nicht "
                      "eingesteckt). Wählen Sie unter „Datenübertragung“ › „Einstellungen“ die richtige; "
                      "ein USB-Adapter ist meist /dev/ttyUSB0.",
                   en="The chosen serial port is missing (a wrong name, a USB adapter not plugged in). "
                      "Choose the right one under \"Transfer\" > \"Settings\"; a USB adapter is usually "
                      "/dev/ttyUSB0.")),
                (T("„Keine Berechtigung für die Schnittstelle …“", "\"No permission to use the port ...\""),
                 T(de="Ihr Benutzerkonto darf die Schnittstelle nicht öffnen. Die Meldung nennt die "
                      "Gruppe, der sie gehört (meist „dialout“), und den Befehl, mit dem Sie sich in die "
                      "Gruppe aufnehmen (sudo usermod -aG dialout BENUTZER); danach neu anmelden.",
                   en="Your user account may not open the port. The message names the group it "
                      "belongs to (usually \"dialout\") and the command that adds you to it (sudo "
                      "usermod -aG dialout USER); log in again afterwards.")),
                (T("„… wird gerade von einem anderen Programm benutzt.“",
                   "\"... is in use by another program.\""),
                 T(de="Ein anderes Programm hält die Schnittstelle (ein Terminalprogramm, ein Modem-Dienst, "
                      "ein zweiter Manager oder bvtool). Beenden Sie es und versuchen Sie es erneut.",
                   en="Another program holds the port (a terminal program, a modem service, a second "
                      "manager or bvtool). Close it and try again.")),
                (T("„Das Gerät antwortet nicht.“", "\"The device does not answer.\""),
                 T(de="Vom Gerät kam nichts zurück: Kabel, gewählte Schnittstelle und ob das Gerät "
                      "eingeschaltet ist prüfen.",
                   en="Nothing came back from the device: check the cable, the chosen port and that "
                      "the device is switched on.")),
                (T("„Die Verbindung wurde unterbrochen …“", "\"The connection was broken ...\""),
                 T(de="Die Leitung hat aufgelegt oder der USB-Adapter wurde abgezogen; über ISDN hat die "
                      "Gegenstelle während der Übertragung aufgelegt.",
                   en="The line hung up or the USB adapter was pulled; over ISDN the other side hung up "
                      "during the transfer.")),
                (T("„Das Gerät hat während der Übertragung aufgehört zu antworten.“",
                   "\"The device stopped answering during the transfer.\""),
                 T(de="Das Gerät hat zuerst geantwortet und ist dann verstummt. Prüfen Sie, ob es noch "
                      "eingeschaltet und das Kabel fest eingesteckt ist.",
                   en="The device answered at first and then fell silent. Check that it is still "
                      "switched on and the cable firmly plugged in.")),
                (T("„Das Gerät hat die Anfrage abgelehnt.“", "\"The device refused the request.\""),
                 T(de="Das Gerät hat die Verbindung selbst beendet oder den Datenkanal nicht angenommen, "
                      "etwa weil es mit einem Tarif-Update beschäftigt ist. Versuchen Sie es in einigen "
                      "Minuten erneut.",
                   en="The device ended the connection itself or did not accept the data channel, "
                      "busy with a tariff update, say. Try again in a few minutes.")),
                (T("„Das Gerät hat die Daten nicht vollständig gesendet.“",
                   "\"The device did not send all of the data.\""),
                 T("Lesen Sie die Konfiguration erneut aus.", "Read the configuration again.")),
                (T("„Die CAPI-Bibliothek ist nicht installiert …“", "\"The CAPI library is not installed ...\""),
                 T(de="Für „ISDN-Adapter“ und „Direkt (CAPI)“ braucht der Manager das Paket "
                      "libcapi20-3. Installieren Sie es, oder wählen Sie unter „Datenübertragung“ › "
                      "„Anschlussart“ die Anschlussart Ihres Geräts.",
                   en="\"ISDN adapter\" and \"Direct (CAPI)\" need the package libcapi20-3. Install "
                      "it, or choose your device's link type under \"Transfer\" > \"Link type\".")),
                (T("„Es ist kein CAPI-Controller (ISDN-Adapter) bereit …“",
                   "\"No CAPI controller (ISDN adapter) is ready ...\""),
                 T(de="Die Bibliothek ist da, aber kein ISDN-Adapter: Adapter einstecken, seinen "
                      "CAPI-Treiber laden, die Controller-Nummer unter „Einstellungen“ prüfen oder eine "
                      "andere Anschlussart wählen.",
                   en="The library is there, but no ISDN adapter: plug in the adapter, load its CAPI "
                      "driver, check the controller number under \"Settings\", or choose another link "
                      "type.")),
                (T("„Der ISDN-Anruf wurde nicht angenommen (…)“ / „… ist besetzt (…)“ / „… wurde "
                   "abgewiesen (…)“",
                   "\"The ISDN call was not answered (...)\" / \"... is busy (...)\" / \"... was "
                   "rejected (...)\""),
                 T(de="Der Anruf beim Gerät kam nicht zustande; in Klammern steht der Grund des Netzes "
                      "mit seinem Wert (etwa „Teilnehmer besetzt, 0x3491“). Nimmt niemand ab, endet der "
                      "Versuch nach 30 Sekunden. Prüfen Sie Rufnummer, Amtsholung und eigene Rufnummer "
                      "unter „Einstellungen“, oder versuchen Sie es später erneut.",
                   en="The call to the device did not come about; the brackets hold the network's "
                      "reason with its value (\"user busy, 0x3491\", say). When nobody answers, the "
                      "attempt ends after 30 seconds. Check the number, the outside-line prefix and the "
                      "own number under \"Settings\", or try again later.")),
                (T("Teilweise gesendet", "Partly sent"),
                 T(de="Endet ein Senden durch einen Fehler, nachdem schon ein Teil an das Gerät gegangen "
                      "ist, steht die Ursache unter der Meldung über die teilweise gesendete Konfiguration.",
                   en="When a send ends by an error after part of it went to the device, the cause "
                      "stands below the message about the partly sent configuration.")),
            ]),
            (T("Menü „?“", "Help menu"), [
                (T("Inhalt", "Contents"),
                 T(de="Öffnet diese Hilfe mit dem Inhaltsverzeichnis.",
                   en="Opens this help with its table of contents.")),
                (T("Direkthilfe (F1)", "Context help (F1)"),
                 T(de="Öffnet die Hilfeseite zu der Seite, die links im Baum gewählt ist.",
                   en="Opens the help page of the page selected in the tree.")),
                ("Info", T("Zeigt die Versionsnummer des Managers.", "Shows the manager's version.")),
            ]),
        ],
        "hints": [
            T(de="Die Seiten schreiben jede Änderung sofort in die geladene Konfiguration. Ins Gerät "
                 "gelangen die Änderungen erst mit „Konfiguration senden“, in die Datei erst mit "
                 "„Speichern“.",
              en="The pages write every change into the loaded configuration at once. The device "
                 "receives the changes only with \"Send configuration\", the file only with \"Save\"."),
        ],
        "see": ["lcrinfo.htm", "user.htm", "protocol.htm"],
        "index": [
            T("Neu", "New"), T("Öffnen", "Open"), T("Speichern", "Save"), T("Speichern unter", "Save as"),
            T("Drucken", "Print"), T("Kennwort", "Password"), T("Anschlussart", "Connection type"),
            T("Konfiguration auslesen", "Read configuration"),
            T("Konfiguration senden", "Send configuration"), T("Befehle", "Commands"),
            T("Strg+S", "Ctrl+S"), "F1", "*.cnf",
            T("Fehlermeldung", "Error message"), "dialout", "libcapi20-3",
        ],
    },
    {
        "file": "user.htm",
        "title": T("Durchwahlen", "Extensions"),
        "intro": [
            T(de="Diese Seite gibt es bei den Telefonanlagen. Links stehen die internen Rufnummern "
                 "(Durchwahlen) mit dem Anschluss, an dem sie klingeln; rechts stellen Sie die "
                 "Eigenschaften der markierten Durchwahlen ein. Sind mehrere Durchwahlen markiert, gilt "
                 "jede Änderung für alle.",
              en="Telephone systems only. On the left, the internal numbers (extensions) with the "
                 "port they ring on; on the right, the options of the marked extensions. With several "
                 "extensions marked, every change applies to all of them."),
        ],
        "sections": [
            (T("Liste „Durchwahlen“", "Extension list"), [
                (T("Neu", "New"),
                 T(de="Legt eine neue interne Rufnummer an: Sie geben die Nummer ein (nur Ziffern, "
                      "höchstens 20) und wählen den Anschluss (z. B. „Analog 1“, „ISDN“) bzw. die Art "
                      "„Fernändern“. Ist die Nummer schon belegt oder der Wählplan-Speicher voll, sagt "
                      "eine Meldung warum; das Fenster bleibt mit Ihrer Eingabe offen, sodass Sie sie "
                      "korrigieren oder abbrechen können.",
                   en="Creates an internal number: enter the number (digits only, at most 20) and "
                      "choose its port (for example \"Analog 1\", \"ISDN\") or the kind \"remote "
                      "change\". When the number is taken or the dial-plan memory is full, a message "
                      "says why; the window stays open with your input, so you can correct it or "
                      "cancel.")),
                (T("Wählplan-Speicher", "Dial-plan memory"),
                 T(de="Unter der Liste steht, wie voll der Speicher ist, den sich alle Rufnummern der "
                      "Anlage teilen (Durchwahlen, MSNs, Kurzwahlen, Sperrnummern).",
                   en="Below the list: how full the memory is that all numbers of the system share "
                      "(extensions, MSNs, speed dials, blocked numbers).")),
                (T("Löschen", "Delete"),
                 T(de="Entfernt die markierten Durchwahlen mit allen Einstellungen.",
                   en="Removes the marked extensions with all their settings.")),
                (T("Anschluss ändern", "Change port"),
                 T(de="Doppelklick (oder Eingabetaste) auf eine Zeile öffnet eine Auswahl, in der Sie "
                      "einen anderen Anschluss wählen.",
                   en="Double-click (or Enter) on a row opens a choice of ports.")),
            ]),
            (T("Signalisierung", "Signalling"), [
                (T("Ruhe vor dem Telefon", "Do not disturb"),
                 T("Das Telefon klingelt nicht.", "The telephone does not ring.")),
                (T("Externe Rufe signalisieren", "Signal external calls"),
                 T(de="Das Telefon klingelt auch bei Anrufen von außen.",
                   en="The telephone rings for calls from outside as well.")),
                (T("Anklopfen", "Call waiting"),
                 T(de="Ein zweiter Anruf wird während eines Gesprächs angekündigt.",
                   en="A second call is announced during a conversation.")),
            ]),
            (T("Rufnummernanzeige", "Number display"), [
                (T("Rufnr gehend übertragen (CLIP)", "Send own number (CLIP)"),
                 T(de="Bei Ihren Anrufen wird Ihre Rufnummer übermittelt.",
                   en="Your number is transmitted on your calls.")),
                (T("Rufnr. anzeigen (Analog-CLIP)", "Show caller number (analog CLIP)"),
                 T(de="Ein analoges Telefon mit Display zeigt die Nummer des Anrufers.",
                   en="An analog telephone with a display shows the caller's number.")),
                (T("Rufnr. kommend übertragen (COLP)", "Send connected number (COLP)"),
                 T(de="Dem Anrufer wird die Nummer des angenommenen Anschlusses übermittelt.",
                   en="The caller receives the number of the answering line.")),
            ]),
            (T("Amtsberechtigung", "Outside-line authorisation"), [
                (T(de="Keine / Nur Ort / National / International",
                   en="None / Local / National / International"),
                 T(de="Welche Ziele von diesem Telefon aus nach außen gewählt werden dürfen.",
                   en="Which destinations this telephone may dial.")),
                (T("Automatische Amtsholung", "Automatic outside line"),
                 T(de="Nach dem Abheben ist sofort die Amtsleitung belegt, ohne Amtskennziffer.",
                   en="Lifting the receiver seizes the outside line at once, without a line-access "
                      "digit.")),
            ]),
            (T("Diverse Einstellungen", "Other settings"), [
                (T("Dienstekennung FAX verw.", "Use fax service indicator"),
                 T("Für ein Faxgerät an diesem Anschluss.", "For a fax machine on this port.")),
                (T("Least-Cost-Router verwenden", "Use least-cost router"),
                 T(de="Gespräche dieses Telefons laufen über den günstigsten Anbieter.",
                   en="Calls of this telephone go through the cheapest provider.")),
                (T("Gebührenpuls erzeugen", "Generate charge pulses"),
                 T(de="Das Telefon erhält Gebührenimpulse (siehe „Gebühreneinstellungen“).",
                   en="The telephone receives charge pulses (see \"Charge settings\").")),
                (T("Sperrnummernliste gilt", "Blocked-number list applies"),
                 T(de="Die Nummern der Seite „Sperrnummern“ können von diesem Telefon nicht gewählt "
                      "werden.",
                   en="The numbers of the page \"Blocked numbers\" cannot be dialled from this "
                      "telephone.")),
                (T("Übernahme des Gesprächs erl.", "Call pick-up allowed"),
                 T(de="Ein Anruf für ein anderes Telefon darf hier übernommen werden.",
                   en="A call for another telephone may be picked up here.")),
                (T("Standard-Teiln. für Anschluss", "Default extension of the port"),
                 T(de="Diese Durchwahl ist die Standard-Nummer ihres Anschlusses.",
                   en="This extension is the default number of its port.")),
                (T("Aktivierte Notrufnummer", "Activated emergency number"),
                 T(de="Die für diese Durchwahl aktivierte Notrufnummer (nur Ziffern; leer = keine).",
                   en="The emergency number activated for this extension (digits only; empty = none).")),
            ]),
            (T("Umleitungen und gehende MSN", "Diversions and outgoing MSN"), [
                (T("Umleitungen", "Diversions"),
                 T(de="Für „Immer“, „Bei Besetzt“ und „Keine Antwort“ tragen Sie per Doppelklick das "
                      "Ziel ein; leer bzw. „KEINE“ schaltet die Umleitung aus.",
                   en="For \"always\", \"when busy\" and \"no answer\" double-click to enter the "
                      "target; empty (\"KEINE\") switches the diversion off.")),
                (T("Gehende MSN", "Outgoing MSN"),
                 T(de="Die eigene Rufnummer (MSN), unter der die Durchwahl nach außen telefoniert. Bei "
                      "einem Anlagenanschluss gibt es keine Auswahl.",
                   en="The own number (MSN) this extension calls out with. A point-to-point line "
                      "offers no choice.")),
            ]),
        ],
        "see": ["extport.htm", "speeddial.htm", "forbnumbers.htm"],
        "index": [
            T("Interne Rufnummer", "Internal number"), T("Nebenstelle", None), "CLIP", "COLP",
            T("Anklopfen", "Call waiting"), T("Amtsberechtigung", "Authorisation"),
            T("Umleitung", "Diversion"), T("Rufumleitung", None), T("Notrufnummer", "Emergency number"),
            "MSN",
        ],
    },
    {
        "file": "extport.htm",
        "title": T("Anlagenkonfiguration", "Telephone system settings"),
        "intro": [
            T(de="Diese Seite gibt es bei den Telefonanlagen. Hier legen Sie fest, wie die Anlage am "
                 "ISDN-Anschluss hängt, welche Rufnummern (MSN) zu welchen Durchwahlen gehören, und die "
                 "Grundeinstellungen der ganzen Anlage.",
              en="Telephone systems only. How the system is attached to the ISDN line, which numbers "
                 "(MSNs) ring which extensions, and the basic settings of the whole system."),
        ],
        "sections": [
            (T("Anschluss", "Line"), [
                (T("Mehrgeräte-Anschluss", "Point-to-multipoint"),
                 T(de="Der ISDN-Anschluss hat mehrere Rufnummern (MSN). In der Liste „MSN (ext. "
                      "Rufnummern)“ tragen Sie sie mit „Neu“ ein und löschen sie mit „Löschen“; ein "
                      "Doppelklick ändert eine MSN. Wird eine MSN leer gelassen, entfällt sie. Keine MSN "
                      "darf mit einer anderen beginnen (z. B. 3344 und 33445); eine solche Eingabe wird "
                      "mit einer Meldung abgelehnt.",
                   en="The line has several numbers (MSNs). Add them to the MSN list with \"New\", "
                      "remove them with \"Delete\", change one by double-clicking. An MSN left empty "
                      "is removed. No MSN may begin with another (for example 3344 and 33445); such an "
                      "input is refused with a message.")),
                (T("Zugeordnete Teiln.", "Assigned extensions"),
                 T(de="Markieren Sie die Durchwahlen, die bei einem Anruf auf die gewählte MSN klingeln "
                      "sollen.",
                   en="Mark the extensions that ring for a call to the selected MSN.")),
                (T("Besetzt melden", "Report busy"),
                 T(de="Ist keine der zugeordneten Durchwahlen frei, hört der Anrufer das Besetztzeichen.",
                   en="When none of the assigned extensions is free, the caller hears the busy tone.")),
                (T("Anlagenanschluss", "Point-to-point"),
                 T(de="Der Anschluss hat eine Stammnummer mit Durchwahlen. Dann tragen Sie die "
                      "Stammnummer ein; eine Durchwahl darf dann auch die Zentrale sein.",
                   en="The line has a main number with direct dial-in. Enter the main number; an "
                      "extension may then be the operator.")),
            ]),
            (T("Grundeinstellungen", "Basic settings"), [
                (T(de="Keine Unterscheidung zwischen int. und ext. Klingeln",
                   en="No distinction between internal and external ringing"),
                 T(de="Interne und externe Anrufe klingeln gleich.",
                   en="Internal and external calls ring alike.")),
                (T("Halten im Amt", "Hold in the exchange"),
                 T(de="Gehaltene Gespräche werden in der Vermittlungsstelle gehalten.",
                   en="Held calls are held by the public exchange.")),
                (T("Wartemusik", "Music on hold"),
                 T("Der gehaltene Gesprächspartner hört Musik.", "The held party hears music.")),
                (T("PIN eingeben", "Enter PIN"),
                 T(de="Ändert die vierstellige PIN der Anlage. Sie besteht aus Zeichen, die ein Telefon "
                      "wählen kann: Ziffern 0 bis 9, * und #.",
                   en="Changes the four-character PIN of the system. It consists of characters a "
                      "telephone can dial: digits 0 to 9, * and #.")),
                (T("CLIP per MFV", "CLIP by DTMF"),
                 T(de="Die Nummer des Anrufers wird an analoge Telefone per Tonwahl gesendet.",
                   en="The caller's number is sent to analog telephones by tone dialling.")),
                (T("Einheit für einen Gebührenpuls", "Unit for one charge pulse"),
                 T(de="Der Preis eines Gebührenimpulses, z. B. 0,06. Erlaubt sind 0,001 bis 9,999, wie "
                      "auf der Seite „Gebühreneinstellungen“; ein Betrag außerhalb wird mit einer "
                      "Meldung auf die Grenze gesetzt.",
                   en="The price of one charge pulse, for example 0.06. Allowed are 0.001 to 9.999, as "
                      "on the page \"Charge settings\"; an amount outside is set to the limit, with a "
                      "message.")),
                (T(de="ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen",
                   en="Do not take the ISDN time as current time"),
                 T(de="Die Anlage stellt ihre Uhr nicht nach der Zeit aus dem ISDN-Netz.",
                   en="The system does not set its clock from the ISDN network.")),
                (T(de="Interne(n) ISDN-Bus(se) wenn möglich deaktivieren",
                   en="Deactivate internal ISDN bus(es) if possible"),
                 T(de="Schaltet ungenutzte interne ISDN-Busse ab.",
                   en="Switches unused internal ISDN buses off.")),
                (T("Sprache", "Language"),
                 T(de="Die Sprache der Ansagen: Deutsch, Englisch, Holländisch, Französisch oder "
                      "Italienisch.",
                   en="The language of the announcements: German, English, Dutch, French or Italian.")),
            ]),
        ],
        "hints": [
            T(de="Die Eigenschaften der einzelnen Durchwahlen ändern Sie auf der Seite „Durchwahlen“.",
              en="The options of each extension are set on the page \"Extensions\"."),
        ],
        "see": ["user.htm"],
        "index": [
            T("Mehrgeräte-Anschluss", "Point-to-multipoint"), T("Anlagenanschluss", "Point-to-point"),
            "MSN", "PIN", T("Wartemusik", "Music on hold"), T("Ansage", None),
        ],
    },
    {
        "file": "speeddial.htm",
        "title": T("Kurzwahlen", "Speed dials"),
        "intro": [
            T(de="Diese Seite gibt es bei den Telefonanlagen. Die Anlage kennt 100 Kurzwahlen (00 bis "
                 "99): Statt einer langen Nummer wählen Sie am Telefon das Kurzwahl-Kennzeichen und die "
                 "zweistellige Kurzwahl.",
              en="Telephone systems only. The system knows 100 speed dials (00 to 99): instead of a "
                 "long number you dial the speed-dial code and the two-digit entry."),
        ],
        "sections": [
            (T("Die Tabelle", "The table"), [
                (T("Zeile 00 bis 99", "Rows 00 to 99"),
                 T("Jede Zeile ist eine Kurzwahl.", "One speed dial per row.")),
                (T("Rufnummer", "Number"),
                 T(de="Die zu wählende Nummer, nur Ziffern, höchstens 20. Sie wird in der Konfiguration "
                      "gespeichert und mit „Konfiguration senden“ ins Gerät übertragen. Eine leere Nummer "
                      "löscht die Kurzwahl.",
                   en="The number to dial, digits only, at most 20. It is part of the configuration "
                      "and reaches the device with \"Send configuration\". An empty number deletes the "
                      "speed dial.")),
                ("Name",
                 T(de="Ein Name zur Erinnerung, z. B. „Praxis Dr. Berg“. Namen werden nur auf diesem PC "
                      "gespeichert, nicht im Gerät; sie gehören zur Rufnummer und erscheinen wieder, "
                      "wenn dieselbe Nummer später erneut eingetragen oder ausgelesen wird.",
                   en="A name to remember it by. Names are kept on this PC only, not in the device; "
                      "they belong to the number and reappear when the same number is entered or read "
                      "again.")),
            ]),
        ],
        "hints": [
            T(de="Zum Bearbeiten klicken Sie doppelt in eine Zelle oder beginnen einfach zu tippen.",
              en="To edit, double-click a cell or just start typing."),
            T(de="Alle Rufnummern der Anlage (Kurzwahlen, Sperrnummern, MSNs, Durchwahlen) teilen sich "
                 "den Wählplan-Speicher des Geräts; wie voll er ist, steht unter der Tabelle. Ist er "
                 "voll, lehnt die Seite eine neue Nummer mit einer Meldung ab, die sagt, wie viel Platz "
                 "noch frei ist; die Zeile zeigt dann wieder die gespeicherte Nummer.",
              en="All numbers of the system (speed dials, blocked numbers, MSNs, extensions) share "
                 "the dial-plan memory of the device; below the table you see how full it is. When it "
                 "is full, the page refuses a new number with a message saying how much room is left; "
                 "the row then shows the stored number again."),
        ],
        "see": ["forbnumbers.htm", "user.htm"],
        "index": [
            T("Kurzwahl", "Speed dial"), T("Zielwahl", None), T("Namen", "Names"),
        ],
    },
    {
        "file": "forbnumbers.htm",
        "title": T("Sperrnummern", "Blocked numbers"),
        "intro": [
            T(de="Diese Seite gibt es bei den Telefonanlagen. Bis zu 20 Nummern (00 bis 19) können "
                 "gesperrt werden, z. B. teure Sonderrufnummern. Eine gewählte Nummer, die mit einer "
                 "Sperrnummer beginnt, wird von den Telefonen nicht verbunden, für die auf der Seite "
                 "„Durchwahlen“ „Sperrnummernliste gilt“ eingeschaltet ist.",
              en="Telephone systems only. Up to 20 numbers (00 to 19) can be blocked, for example "
                 "expensive premium-rate numbers. A dialled number that begins with a blocked number "
                 "is not connected from telephones whose option \"Blocked-number list applies\" is on "
                 "(page \"Extensions\")."),
        ],
        "sections": [
            (T("Die Tabelle", "The table"), [
                (T("Zeile 00 bis 19", "Rows 00 to 19"),
                 T("Jede Zeile ist eine Sperrnummer.", "One blocked number per row.")),
                (T("Rufnummer", "Number"),
                 T(de="Die gesperrte Nummer oder ihr Anfang, z. B. 0900 für alle Nummern, die mit 0900 "
                      "beginnen; nur Ziffern, höchstens 20. Eine leere Nummer hebt die Sperre auf.",
                   en="The blocked number or its beginning, for example 0900 for every number that "
                      "begins with 0900; digits only, at most 20. An empty number lifts the block.")),
                ("Name",
                 T(de="Eine Bemerkung, die nur auf diesem PC gespeichert wird.",
                   en="A remark kept on this PC only.")),
            ]),
        ],
        "hints": [
            T(de="Wie voll der Wählplan-Speicher ist, den sich alle Rufnummern der Anlage teilen, steht "
                 "unter der Tabelle (siehe „Kurzwahlen“).",
              en="Below the table: how full the dial-plan memory is that all numbers of the system "
                 "share (see \"Speed dials\")."),
        ],
        "see": ["user.htm", "speeddial.htm"],
        "index": [
            T("Sperre", "Block"), T("Sperrliste", "Blocked list"), "0900",
        ],
    },
    {
        "file": "lcrinfo.htm",
        "title": "Information / Least Cost Router",
        "intro": [
            T(de="Diese Seite zeigt, was die Konfiguration über das Gerät selbst aussagt. Sie kann nicht "
                 "bearbeitet werden. Bei den Telefonanlagen heißt der Eintrag im Baum „Least Cost "
                 "Router“ und enthält die Seiten des eingebauten Routers.",
              en="What the configuration says about the device itself; nothing here can be edited. "
                 "For telephone systems the tree item is called \"Least Cost Router\" and holds the "
                 "pages of the built-in router."),
        ],
        "sections": [
            (T("Felder", "Fields"), [
                (T("Gerätetyp", "Device type"), T("Das Modell des Geräts.", "The model of the device.")),
                (T("Leistungsmerkmale", "Features"),
                 T(de="„COMFORT“ oder „BASIC“, bei Geräten für den Anlagenanschluss mit dem Zusatz „+ "
                      "Anlagenanschluss“.",
                   en="\"COMFORT\" or \"BASIC\", for point-to-point devices with \"+ "
                      "Anlagenanschluss\".")),
                (T("Interne Seriennummer", "Internal serial number"),
                 T(de="Die Seriennummer des Geräts; geben Sie sie bei Fragen an den Kundendienst an.",
                   en="The device's serial number; quote it when you contact support.")),
                (T("Betriebssystem-Versionsnummer", "Operating system version"),
                 T("Die Version der Gerätesoftware.", "The version of the device software.")),
                (T("Produktionsdatum (wenn bekannt)", "Production date (if known)"),
                 T("Das Herstellungsdatum.", "The date of manufacture.")),
                (T("Letztes Update", "Last update"),
                 T("Das Datum des letzten Tarif-Updates.", "The date of the last tariff update.")),
            ]),
        ],
        "see": ["lcrstatus.htm", "lcrconfig.htm"],
        "index": [
            T("Gerätetyp", "Device type"), T("Seriennummer", "Serial number"), "Version", "Update",
        ],
    },
    {
        "file": "lcrstatus.htm",
        "title": T("Aktueller Status / Tracer", "Current status / Tracer"),
        "intro": [
            T(de="Diese Seite zeigt die Statistik, die das Gerät beim Auslesen mitgeschickt hat, und die "
                 "Aufzeichnung des Tracers. Sie kann nicht bearbeitet werden.",
              en="The statistics the device sent with its configuration, and the tracer's recording. "
                 "Nothing here can be edited."),
        ],
        "sections": [
            (T("Statistik", "Statistics"), [
                (T("Letzter Anruf", "Last call"),
                 T(de="Anbieter (Vorwahl und Name), Dauer, Gebühren und Ersparnis des letzten Gesprächs.",
                   en="Provider (prefix and name), duration, charges and savings of the last call.")),
                (T("Alle Anrufe", "All calls"),
                 T(de="Dauer, Gebühren und Ersparnis aller Gespräche seit dem letzten Löschen der "
                      "Gesamtstatistik.",
                   en="Duration, charges and savings of all calls since the totals were last cleared.")),
                (T("Letzter Anrufversuch", "Last call attempt"),
                 T(de="Der Anbieter, über den zuletzt ein Gespräch versucht wurde.",
                   en="The provider last tried for a call.")),
                (T("Dauer", "Duration"),
                 T("In Tagen, Stunden, Minuten und Sekunden.", "In days, hours, minutes and seconds.")),
            ]),
            ("Tracer",
             T(de="Sind über „Befehle“ › „TRACE einschalten“ Aufzeichnungen eingeschaltet, schreibt das "
                  "Gerät seine Vorgänge mit (z. B. gewählte Nummern und Anbieterwahl). Beim nächsten "
                  "Auslesen erscheinen sie hier.",
               en="With \"Commands\" > \"TRACE on\" the device records its activity (for example "
                  "dialled numbers and the chosen providers); the records appear here after the next "
                  "read.")),
        ],
        "hints": [
            T(de="Die Statistik löschen Sie im Menü „Befehle“ › „Statistiken löschen“.",
              en="Clear the statistics with \"Commands\" > \"Clear statistics\"."),
        ],
        "see": ["lcrinfo.htm", "protocol.htm"],
        "index": [
            T("Statistik", "Statistics"), T("Ersparnis", "Savings"), T("Gebühren", "Charges"), "Trace",
            "Tracer",
        ],
    },
    {
        "file": "lcrconfig.htm",
        "title": T("Konfiguration des Least Cost Routers", "Least cost router configuration"),
        "intro": [
            T(de="Auf dieser Seite stellen Sie ein, wie der Router Ihre Gespräche über die günstigsten "
                 "Anbieter leitet. Jede Änderung gilt sofort für die geladene Konfiguration.",
              en="How the router sends your calls through the cheapest providers. Every change "
                 "applies to the loaded configuration at once."),
        ],
        "sections": [
            (T("Routing-Einstellungen", "Routing settings"), [
                (T("Least-Cost-Router aktiv", "Least cost router active"),
                 T("Schaltet die Anbieterwahl ein oder aus.", "Switches the provider choice on or off.")),
                (T("Profil", "Profile"),
                 T(de="„Geizig“ nimmt immer den billigsten Anbieter, „Normal“ wägt Preis und "
                      "Erreichbarkeit ab, „Hektisch“ bevorzugt schnell erreichbare Anbieter.",
                   en="\"Geizig\" (stingy) always takes the cheapest provider, \"Normal\" balances "
                      "price and availability, \"Hektisch\" (hasty) prefers providers that answer "
                      "quickly.")),
                (T("Wiederholungen pro Anbieter", "Retries per provider"),
                 T(de="Wie oft ein besetzter Anbieter erneut versucht wird, bevor der nächste an die "
                      "Reihe kommt.",
                   en="How often a busy provider is tried again before the next one.")),
            ]),
            (T("Zusätzliche Informationsfunktionen", "Additional information"), [
                (T("Anzeigefunktion", "Display"),
                 T(de="Ob und wann das Telefondisplay den gewählten Anbieter zeigt.",
                   en="Whether and when the telephone display shows the chosen provider.")),
                (T("Anbieter bei Anwahl ansagen", "Announce provider"),
                 T(de="Der gewählte Anbieter wird beim Verbindungsaufbau angesagt.",
                   en="The chosen provider is announced while the call is set up.")),
            ]),
            (T("Uhrzeit", "Time"), [
                (T("Datum/Uhrzeit bei Übertr.", "Date/time at transfer"),
                 T(de="Die Uhrzeit des Geräts beim Auslesen (nur Anzeige).",
                   en="The device's clock at the read (display only).")),
                (T(de="ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen",
                   en="Do not take the ISDN time as current time"),
                 T(de="Das Gerät stellt seine Uhr nicht nach der Zeit aus dem ISDN-Netz.",
                   en="The device does not set its clock from the ISDN network.")),
            ]),
            (T("Diverse Einstellungen", "Other settings"), [
                (T("Kommando-Einleitung (999)", "Command prefix (999)"),
                 T(de="Die Ziffernfolge, mit der am Telefon Befehle an das Gerät beginnen.",
                   en="The digits that begin commands to the device from a telephone.")),
                (T("Amt-Präfix", "Outside-line prefix"),
                 T(de="Nur nötig, wenn das Gerät hinter einer Telefonanlage mit Amtsholung hängt. "
                      "Standard ist leer; beachten Sie die Anleitung.",
                   en="Needed only when the device sits behind a telephone system with a line-access "
                      "digit. Empty by default; see the manual.")),
                (T("Anschlusstyp", "Line type"),
                 T(de="Automatische Erkennung, Anlagenanschluss (PTP) oder Mehrgeräteanschluss (PTMP).",
                   en="Automatic detection, point-to-point (PTP) or point-to-multipoint (PTMP).")),
                (T(de="Präfix des Standardanbieters nicht vorwählen",
                   en="Do not dial the default provider's prefix"),
                 T(de="Gespräche über den eigenen Netzbetreiber ohne dessen Vorwahl (Standard: aus).",
                   en="Calls through your own network operator without its prefix (default: off).")),
                (T("ISDN-Bus wenn möglich deaktivieren", "Deactivate the ISDN bus if possible"),
                 T(de="Schaltet den S0-Bus ab, wenn er nicht gebraucht wird (Standard: aus).",
                   en="Switches the S0 bus off when it is not needed (default: off).")),
            ]),
        ],
        "see": ["lcrprovider.htm", "lcraoc.htm", "lcrnumber.htm"],
        "index": [
            "Routing", T("Profil", "Profile"), T("Geizig", None), T("Anzeige", "Display"),
            T("Ansage", "Announcement"), T("Amt-Präfix", "Prefix"), T("Kommando", "Command"),
            T("Anschlusstyp", "Line type"), T("S0-Bus", "S0 bus"),
        ],
    },
    {
        "file": "lcraoc.htm",
        "title": T("Gebühreneinstellungen", "Charge settings"),
        "intro": [
            T(de="Hier legen Sie fest, ob und wie das Gerät Gebühreninformationen an die angeschlossenen "
                 "Telefone weitergibt.",
              en="Whether and how the device passes charge information on to the attached telephones."),
        ],
        "sections": [
            (T("Gebührenübertragung", "Charge transfer"), [
                (T("Keine Gebühreninformation senden", "Send no charge information"),
                 T("Die Telefone erhalten keine Gebühren.", "The telephones receive no charges.")),
                (T("Gebühren als Beträge senden", "Send charges as amounts"),
                 T(de="Die Telefone erhalten die Kosten als Betrag.",
                   en="The telephones receive the cost as an amount.")),
                (T("Gebührenpulse senden", "Send charge pulses"),
                 T(de="Die Telefone erhalten Impulse; geben Sie dazu den Preis eines Impulses ein (z. B. "
                      "0,06). Erlaubt sind 0,001 bis 9,999 mit höchstens drei Nachkommastellen; ein "
                      "Betrag außerhalb wird mit einer Meldung auf genau die Grenze gesetzt, die die "
                      "Meldung nennt. Ein leeres Feld behält den bisherigen Preis.",
                   en="The telephones receive pulses; enter the price of one pulse (for example "
                      "0.06). Allowed are 0.001 to 9.999 with at most three decimal places; an amount "
                      "outside is set, with a message, to exactly the limit the message names. An "
                      "empty field keeps the previous price.")),
            ]),
        ],
        "see": ["lcrconfig.htm", "lcrprovider.htm"],
        "index": [
            T("Gebührenimpuls", "Charge pulse"), T("Gebührenpuls", None), "AOC", T("Beträge", "Amounts"),
        ],
    },
    {
        "file": "lcrnumber.htm",
        "title": T("Rufnummern", "Numbers"),
        "intro": [
            T(de="Für die Anbieterwahl muss das Gerät wissen, wo es angeschlossen ist und unter welcher "
                 "Nummer Ihr Anschluss geführt wird.",
              en="For choosing providers the device must know where it is connected and the number of "
                 "your line."),
        ],
        "sections": [
            (T("Felder", "Fields"), [
                (T("Eingestellte Vorwahl", "Area code"),
                 T(de="Ihre Ortsvorwahl mit führender 0, z. B. 0421. Daran erkennt das Gerät "
                      "Ortsgespräche.",
                   en="Your area code with the leading 0, for example 0421. It tells the device which "
                      "calls are local.")),
                (T("Vertrags-Rufnummer", "Contract number"),
                 T(de="Die Rufnummer, unter der Ihr Anschluss beim Netzbetreiber geführt wird.",
                   en="The number under which your line is registered with the network operator.")),
                (T("Programmier-MSN", "Programming MSN"),
                 T(de="Die Nummer, über die das Gerät programmiert wird (nur Anzeige).",
                   en="The number through which the device is programmed (display only).")),
            ]),
        ],
        "hints": [
            T(de="Es sind nur Ziffern erlaubt, höchstens 14: so viele speichert das Gerät. Eine Taste, "
                 "die das Feld nicht annimmt, zeigt einen kurzen Hinweis unter dem Feld und in der "
                 "Statuszeile.",
              en="Digits only, at most 14: as many as the device stores. A key the field does not "
                 "take shows a short hint below the field and in the status bar."),
        ],
        "see": ["lcrconfig.htm"],
        "index": [
            T("Vorwahl", None), T("Ortsvorwahl", "Area code"), T("Vertragsnummer", "Contract number"),
            T("Programmier-MSN", "Programming MSN"),
        ],
    },
    {
        "file": "lcrprovider.htm",
        "title": T("Anbieter-Einstellungen", "Provider settings"),
        "intro": [
            T(de="Die Tabelle zeigt jeden Anbieter, den die Konfiguration kennt. In der Spalte „Tarif“ "
                 "bestimmen Sie, ob und zu welchem Tarif der Router ihn verwenden darf.",
              en="The table lists every provider the configuration knows. The column \"Tarif\" "
                 "decides whether and under which tariff the router may use it."),
        ],
        "sections": [
            (T("Spalten", "Columns"), [
                (T("Anbieter", "Provider"),
                 T("Vorwahl und Name des Anbieters.", "Prefix and name of the provider.")),
                (T("Tarif", "Tariff"),
                 T(de="„00 - Nicht verwenden“: der Anbieter wird nie gewählt. „01 - Ohne Anmeldung“: "
                      "Call-by-Call ohne Vertrag. Weitere Einträge sind Tarife, für die Sie beim "
                      "Anbieter angemeldet sein müssen.",
                   en="\"00 - Nicht verwenden\": never used. \"01 - Ohne Anmeldung\": call-by-call "
                      "without a contract. Further entries are tariffs that need a registration with "
                      "the provider.")),
            ]),
            (T("Bedienung", "Use"),
             T(de="Klicken Sie in eine Zeile und drücken Sie die Eingabetaste, um die Auswahl zu öffnen; "
                  "mit einer zweiten Eingabe übernehmen Sie den Tarif. Der Verweis unter der Tabelle "
                  "öffnet die aktuelle Anbieterliste des Herstellers im Webbrowser.",
               en="Click a row and press Enter to open the choice; a second Enter takes the tariff. "
                  "The link below the table opens the maker's current provider list in the web "
                  "browser.")),
        ],
        "hints": [
            T(de="Wählen Sie Tarife mit Anmeldung nur, wenn Sie wirklich beim Anbieter angemeldet sind; "
                 "sonst werden die Gespräche nicht verbunden oder teurer abgerechnet.",
              en="Choose tariffs with registration only when you are registered with the provider; "
                 "otherwise calls fail or cost more."),
        ],
        "see": ["lcrconfig.htm", "lcrstatus.htm"],
        "index": [
            T("Anbieter", "Provider"), T("Tarif", "Tariff"), T("Call-by-Call", "Call-by-call"),
            T("Anmeldung", "Registration"),
        ],
    },
    {
        "file": "protocol.htm",
        "title": T("Gesprächsprotokoll", "Call log"),
        "intro": [
            T(de="Das Gerät schickt bei jeder Verbindung die Daten der seither geführten Gespräche mit. "
                 "Der Manager sammelt sie in der Datenbank „protocol.db“ im Programmordner, bei einem "
                 "installierten Programm (dessen Ordner nicht beschreibbar ist) im Benutzerordner "
                 "„~/.local/share/brindeval-manager“; diese Seite zeigt alle gespeicherten Gespräche.",
              en="With every connection the device sends the records of the calls made since. The "
                 "manager collects them in the database \"protocol.db\" in the program folder or, for "
                 "an installed program (whose folder is not writable), in the user's folder "
                 "\"~/.local/share/brindeval-manager\"; this page lists them all."),
        ],
        "sections": [
            (T("Spalten", "Columns"), [
                (T("Typ", "Type"),
                 T(de="Art des Gesprächs, z. B. ausgehend oder ankommend, Sprache oder Daten.",
                   en="Kind of call, for example outgoing or incoming, voice or data.")),
                (T("Start, Dauer", "Start, Duration"),
                 T("Beginn und Länge des Gesprächs.", "Beginning and length of the call.")),
                (T("Lokale Nr., Entfernte Nr.", "Local no., Remote no."),
                 T("Ihre Nummer und die des Gesprächspartners.", "Your number and the other party's.")),
                (T("Gebühren, Ersparnis", "Charges, Savings"),
                 T(de="Kosten des Gesprächs und die Ersparnis durch die Anbieterwahl.",
                   en="Cost of the call and what the provider choice saved.")),
                (T("Rundung und Summen", "Rounding and totals"),
                 T(de="Gespeichert sind die Beträge auf ein Zehntel Cent genau. Die Liste und der "
                      "Ausdruck zeigen die Gebühren jedes Gesprächs auf den Cent aufgerundet und die "
                      "Ersparnis auf den Cent abgeschnitten; die Summen des Ausdrucks („Ü B E R T R A G“, "
                      "„G E S A M T S U M M E“) und der Seite „Statistik“ (mit ihrem Ausdruck, ihrer "
                      "Tabellendatei und „bvtool stats“) zählen genau diese Cent-Beträge zusammen und "
                      "stimmen deshalb überein. Der Export rundet beide Beträge jedes Gesprächs auf den "
                      "Cent auf, wie Abrechnungsprogramme es erwarten; seine Spalte „Ersparnis“ ergibt "
                      "darum in der Summe etwas mehr als die Liste, höchstens knapp einen Cent je "
                      "Gespräch. Nur „bvtool stats --csv“ gibt die Summen ungerundet in Zehntel Cent aus.",
                   en="Amounts are stored to a tenth of a cent. The list and the printout show each "
                      "call's charges rounded up to the cent and its savings cut to the cent; the totals "
                      "of the printout (\"Ü B E R T R A G\", \"G E S A M T S U M M E\") and of the "
                      "\"Statistics\" page (with its printout, its table file and \"bvtool stats\") add "
                      "up exactly these cent amounts and therefore agree. The export rounds both amounts "
                      "of each call up to the cent, as accounting programs expect; its \"Savings\" "
                      "column therefore adds up to a little more than the list, at most almost one cent "
                      "per call. Only \"bvtool stats --csv\" gives the sums unrounded, in tenths of a "
                      "cent.")),
                (T("Anbieter, BV-Nr.", "Provider, BV no."),
                 T(de="Der verwendete Anbieter und die Seriennummer des Geräts.",
                   en="The provider used and the device's serial number.")),
            ]),
            (T("Bedienung", "Use"), [
                (T("Sortieren", "Sort"),
                 T(de="Ein Klick auf eine Spaltenüberschrift sortiert danach, ein zweiter kehrt die "
                      "Reihenfolge um. Frühere Sortierungen bleiben als zweites Kriterium erhalten.",
                   en="Click a column heading to sort by it, again to reverse. Earlier sort choices "
                      "stay as tie-breakers.")),
                (T("Spaltenbreite", "Column width"),
                 T(de="Jede Spalte ist so breit wie ihre Überschrift und die Einträge der ersten "
                      "Bildschirmseite. Ziehen Sie die Trennlinie in der Überschrift; die gezogene "
                      "Breite bleibt gespeichert.",
                   en="Each column is as wide as its heading and the entries of the first screenful. "
                      "Drag the divider in the heading; the width you drag is remembered.")),
                (T("Löschen", "Delete"),
                 T(de="Mit markierten Zeilen fragt der Manager „Nur die markierten Einträge löschen?“ "
                      "(Ja: nur diese, Nein: alle). Ohne Markierung fragt er „Wirklich alle Einträge "
                      "löschen?“.",
                   en="With rows marked the manager asks whether to delete only those (Yes) or all "
                      "(No); without a mark it asks whether to delete all entries.")),
                (T("Drucken", "Print"),
                 T(de="Druckt das Protokoll in der angezeigten Sortierung.",
                   en="Prints the log in the order shown.")),
                (T("Exportieren", "Export"),
                 T(de="Speichert das Protokoll als Textdatei mit Semikolon als Trenner (export.csv), z. "
                      "B. für eine Tabellenkalkulation, und vermerkt die geschriebenen Einträge als "
                      "exportiert. Ein Gespräch, das während des Exports gespeichert wird, ist nicht in "
                      "der Datei und bleibt für den nächsten Export. Schlägt der Export fehl (etwa weil "
                      "die Datenbank beschädigt ist oder sich die Datei nicht schreiben lässt), sagt eine "
                      "Meldung warum; dann entsteht keine Datei, und kein Eintrag gilt als exportiert. "
                      "Die Datenbank selbst („protocol.db“ und ihre Begleitdateien) kann nicht das Ziel "
                      "sein.",
                   en="Saves the log as a semicolon-separated text file (export.csv), for example for "
                      "a spreadsheet, and marks the entries written as exported. A call stored while "
                      "the export runs is not in the file and stays for the next export. When the "
                      "export fails (for example because the database is damaged or the file cannot "
                      "be written), a message says why; then no file is made and no entry counts as "
                      "exported. The database itself (\"protocol.db\" and its companion files) cannot "
                      "be the target.")),
                (T("Große Protokolle", "Large logs"),
                 T(de="Betrifft das Löschen markierter Einträge, das Drucken oder Exportieren mehr als "
                      "20 000 Einträge oder dauert ein Sortieren länger als eine halbe Sekunde, zeigt "
                      "ein Fenster den Fortschritt. „Abbrechen“ beendet die Arbeit ohne Folgen: Es wird "
                      "nichts gelöscht, keine Exportdatei angelegt und kein Eintrag als exportiert "
                      "vermerkt; eine vorhandene Datei bleibt unverändert.",
                   en="When deleting marked entries, printing or exporting concerns more than 20,000 "
                      "entries, or sorting takes longer than half a second, a window shows the "
                      "progress. \"Cancel\" stops the work without leaving anything behind: nothing "
                      "is deleted, no export file is created and no entry is marked as exported; an "
                      "existing file stays as it was.")),
            ]),
        ],
        "see": ["lcrstatus.htm"],
        "index": [
            T("Protokoll", "Log"), T("Gesprächsliste", None), "Export", "CSV", "protocol.db",
        ],
    },
    {
        "file": "statistics.htm",
        "title": T("Statistik", "Statistics"),
        "intro": [
            T(de="Diese Seite fasst das Gesprächsprotokoll zusammen: wie viele Gespräche Sie geführt "
                 "haben, wie lange, was sie gekostet haben und wie viel die Anbieterwahl gespart hat, "
                 "als Tabelle und als Diagramm.",
              en="This page sums up the call log: how many calls you made, how long they took, what "
                 "they cost and how much the provider choice saved, as a table and as a chart."),
        ],
        "sections": [
            (T("Auswahl", "Choice"), [
                (T("Zeitraum", "Period"),
                 T(de="„Gesamter Zeitraum“, ein „Jahr“, ein „Monat“ oder „Von - bis“ zwischen zwei "
                      "Tagen; der erste und der letzte Tag zählen mit. Maßgeblich ist die Uhrzeit des "
                      "Geräts beim Gespräch. Nach einer Änderung der Tage klicken Sie auf „Anzeigen“.",
                   en="“All time”, a “Year”, a “Month” or “From - to” between two days; the first and "
                      "the last day are included. What counts is the device's clock at the time of "
                      "the call. After changing the days, click “Show”.")),
                (T("Falsche Tage", "Wrong days"),
                 T(de="Ein eingetippter Tag, den es nicht gibt (etwa der 31.02.), wird abgewiesen: Die "
                      "Zeile unter der Auswahl nennt ihn und die erlaubten Tage (01.01.1970 bis "
                      "06.02.2106), und das Feld zeigt wieder den letzten gültigen Tag. Die Tabelle "
                      "bleibt leer, bis Sie erneut auf „Anzeigen“ klicken.",
                   en="A day typed that does not exist (such as 31 February) is refused: the line below "
                      "the choice names it and the days allowed (1 January 1970 to 6 February 2106), "
                      "and the field shows the last valid day again. The table stays empty until you "
                      "click “Show” again.")),
                (T("Gruppierung", "Grouping"),
                 T(de="„nach Monat“, „nach Anbieter“, „nach lokaler Nummer“ oder „nach Art“ des "
                      "Gesprächs.",
                   en="“by month”, “by provider”, “by local number” or “by call type”.")),
            ]),
            (T("Tabelle", "Table"), [
                (T("Spalten", "Columns"),
                 T(de="Je Gruppe die Zahl der Gespräche, ihre Dauer, die Gebühren, die Ersparnis und die "
                      "Ersparnis in Prozent von Gebühren plus Ersparnis. Die letzte Zeile „Summe“ zählt "
                      "alles zusammen.",
                   en="For each group the number of calls, their duration, the charges, the savings "
                      "and the savings as a percentage of charges plus savings. The last row “Total” "
                      "adds everything up.")),
                (T("Beträge", "Amounts"),
                 T(de="Gebühren und Ersparnis sind die Beträge der einzelnen Gespräche, wie das "
                      "Gesprächsprotokoll sie zeigt, zusammengezählt: Die Summe ist dieselbe wie die "
                      "„G E S A M T S U M M E“ seines Ausdrucks für dieselben Gespräche.",
                   en="Charges and savings are the amounts of the single calls as the call log shows "
                      "them, added up: the total is the same as the \"G E S A M T S U M M E\" of its "
                      "printout for the same calls.")),
                (T("Monate", "Months"),
                 T(de="Nach Monat gruppiert erscheinen auch Monate ohne Gespräche, mit null.",
                   en="Grouped by month, months without calls appear too, with zeros.")),
            ]),
            (T("Diagramm", "Chart"), [
                (T("Nach Monat", "By month"),
                 T(de="Gebühren (rot) und Ersparnis (grün) jedes Monats als Säulen nebeneinander.",
                   en="Charges (red) and savings (green) of every month as columns side by side.")),
                (T("Sonst", "Otherwise"),
                 T(de="Die Gruppen als waagrechte Balken, die teuerste oben; sehr viele kleine Gruppen "
                      "sind zu „Übrige“ zusammengefasst.",
                   en="The groups as horizontal bars, the most expensive at the top; very many small "
                      "groups are combined into “Others”.")),
            ]),
            (T("Schaltflächen", "Buttons"), [
                (T("Drucken", "Print"),
                 T(de="Druckt Tabelle und Diagramm auf eine A4-Seite.",
                   en="Prints table and chart on one A4 page.")),
                (T("Exportieren", "Export"),
                 T(de="Öffnet ein Menü mit zwei Einträgen. „Tabelle (Textdatei, CSV)...“ speichert die "
                      "Tabelle als Textdatei mit Semikolon als Trenner (statistik.csv), wie den Export "
                      "des Gesprächsprotokolls. „Diagramm (PNG- oder SVG-Bild)...“ speichert das "
                      "Diagramm als PNG-Bild oder als SVG-Grafik; ohne Endung wird es ein PNG-Bild.",
                   en="Opens a menu with two entries. “Table (text file, CSV)...” saves the table as "
                      "a text file with semicolons as separators (statistik.csv), like the call log "
                      "export. “Chart (PNG or SVG picture)...” saves the chart as a PNG picture or an "
                      "SVG graphic; without an extension it becomes a PNG picture.")),
            ]),
        ],
        "hints": [
            T(de="Die Summen rechnet die Datenbank aus; auch bei sehr großen Protokollen bleibt das "
                 "Fenster bedienbar, und dauert es länger, lässt sich die Berechnung abbrechen.",
              en="The database computes the sums; even with very large call logs the window stays "
                 "usable, and when it takes longer the computation can be cancelled."),
        ],
        "see": ["protocol.htm", "lcrstatus.htm"],
        "index": [
            T("Statistik", "Statistics"), T("Diagramm", "Chart"), T("Auswertung", "Evaluation"),
            T("Kosten", "Costs"), T("Ersparnis", "Savings"), T("Monat", "Month"),
        ],
    },
    {
        "file": "compare.htm",
        "title": T("Konfigurationen vergleichen und sichern", "Comparing and backing up configurations"),
        "intro": [
            T(de="Der Manager zeigt, was sich zwischen zwei Konfigurationen unterscheidet: zwischen der "
                 "aktuellen Konfiguration und einer Datei, zwischen der aktuellen Konfiguration und dem "
                 "Gerät und – auf Wunsch – vor jedem Senden. Verglichen wird zuerst nach Bedeutung: Jede "
                 "Zeile nennt die Seite, auf der der Wert steht, den Eintrag und beide Werte so, wie die "
                 "Seite sie zeigt (Beträge wie „0,125 EUR“, Daten, Auswahltexte). Danach Byte für Byte: "
                 "Was sich in einem Block ohne eigene Zeile unterscheidet (etwa ein anders gespeichertes "
                 "Profil, das ebenfalls „Normal“ heißt), steht als „Weitere Bytes“ mit Stelle und Wert. "
                 "Kein Unterschied heißt also: dieselben Bytes.",
              en="The manager shows what differs between two configurations: between the current "
                 "configuration and a file, between the current configuration and the device and, if "
                 "you wish, before every send. The comparison goes by meaning first: each line names "
                 "the page that shows the value, the item and both values as the page shows them "
                 "(amounts such as \"0,125 EUR\", dates, choice texts). Then byte by byte: whatever "
                 "differs in a block without a line of its own (say, a profile stored another way that "
                 "also reads \"Normal\") appears as \"Other bytes\" with its position and value. No "
                 "difference therefore means: the same bytes."),
        ],
        "sections": [
            (T("Vergleichen", "Comparing"), [
                (T("„Datei“ › „Vergleichen...“", "\"File\" > \"Compare...\""),
                 T(de="Wählen Sie eine Konfigurationsdatei (*.cnf). Das Fenster „Unterschiede“ listet "
                      "jede Abweichung in einer Zeile, nach Seiten geordnet; die Spalte „Aktuelle "
                      "Konfiguration“ zeigt Ihren Wert, die letzte Spalte den der Datei. Die aktuelle "
                      "Konfiguration bleibt unverändert.",
                   en="Choose a configuration file (*.cnf). The window \"Differences\" lists every "
                      "difference in one line, grouped by page; the column \"Current configuration\" "
                      "shows your value, the last column the file's. The current configuration stays "
                      "unchanged.")),
                (T(de="„Datenübertragung“ › „Mit Gerät vergleichen“",
                   en="\"Data transfer\" > \"Compare with device\""),
                 T(de="Liest die Konfiguration des Geräts in einen eigenen Speicher und vergleicht sie "
                      "mit der aktuellen. Die gelesenen Daten werden nicht übernommen; die "
                      "Gesprächsdaten, die das Gerät dabei sendet, kommen wie bei jedem Befehl ins "
                      "Gesprächsprotokoll.",
                   en="Reads the device's configuration into a store of its own and compares it with "
                      "the current one. The data read are not taken over; the call records the device "
                      "sends meanwhile go into the call log as with any command.")),
                (T("Zur Seite springen", "Going to the page"),
                 T(de="Ein Doppelklick auf eine Zeile wählt links die Seite, auf der der Wert steht.",
                   en="Double-click a line to select the page that shows its value.")),
                (T("Was nicht zählt", "What does not count"),
                 T(de="Die Uhrzeit des Geräts, seine Gesprächsstatistik und der Trace ändern sich bei "
                      "jedem Auslesen und gelten nicht als Unterschied. Die PIN wird nur als „geändert“ "
                      "gemeldet, nie mit ihren Ziffern.",
                   en="The device's clock, its call statistics and the trace change with every read "
                      "and are no difference. The PIN is only reported as \"changed\", never with its "
                      "digits.")),
                (T("Nur gelesene Daten", "Read-only data"),
                 T(de="Die Anbieter-Liste und die Worttabelle (mit der Betriebssystem-Version) liest der "
                      "Manager aus dem Gerät, bearbeitet sie auf keiner Seite und sendet sie nie. Sie "
                      "stehen am Ende der Liste, mit dem Zusatz „(nur gelesen)“, "
                      "je Block in einer Zeile; „Nur gelesene Daten einzeln zeigen“ listet sie Eintrag "
                      "für Eintrag.",
                   en="The manager reads the provider list and the word table (with the operating "
                      "system version) from the device, edits them on no page and never sends them. "
                      "They come at the end of the list, marked \"(read only)\", one line per "
                      "block; \"Show read-only data line by line\" lists them entry by entry.")),
                (T("Beschädigte Telefonanlagen-Daten", "Damaged telephone-system data"),
                 T(de="Eine Konfiguration, deren Telefonanlagen-Daten die Prüfung nicht bestehen, wird "
                      "nicht verglichen (sie erschiene als leerer Rufnummernplan); eine Meldung nennt den "
                      "Fehler. Sie wird auch nicht gesendet.",
                   en="A configuration whose telephone-system data fail their check is not compared (it "
                      "would show as an empty numbering plan); a message names the fault. It is not "
                      "sent either.")),
                (T("Zwei Gerätetypen", "Two device types"),
                 T(de="Gehören die Konfigurationen zu verschiedenen Gerätetypen, sagt das die erste "
                      "Zeile; verglichen wird, was beide Typen gemeinsam haben.",
                   en="When the configurations belong to different device types, the first line says "
                      "so; what both types share is compared.")),
            ]),
            (T("Vor dem Senden prüfen", "Checking before sending"), [
                (T("Vor dem Übertragen Unterschiede anzeigen", "Show differences before sending"),
                 T(de="Dieses Kästchen steht in den Einstellungen jeder Anschlussart (Menü "
                      "„Datenübertragung“ › „Einstellungen“) und ist anfangs aus. Ist es gesetzt, liest "
                      "„Konfiguration senden“ zuerst das Gerät aus, zeigt die Unterschiede und sendet "
                      "erst nach „Übertragen“. Verglichen wird genau, was ein Senden überträgt: der "
                      "Kopfblock und bei einer Telefonanlage der Hauptblock mit dem Rufnummernplan, nicht "
                      "die Anbieter-Liste und die Worttabelle. Gibt es keinen Unterschied, meldet der "
                      "Manager, dass es nichts zu übertragen gibt, und sendet nichts: Das Gerät hat dann "
                      "bereits dieselben Bytes.",
                   en="This box is in the settings of every link type (menu \"Data transfer\" > "
                      "\"Settings\") and is off at first. When it is set, \"Send configuration\" "
                      "first reads the device, shows the differences and sends only after \"Send\". "
                      "It compares exactly what a send transfers: the header block and, for a telephone "
                      "system, the main block with the numbering plan, not the provider list and the "
                      "word table. Without any difference the manager says that there is nothing to "
                      "send and sends nothing: the device already holds the same bytes.")),
            ]),
            (T("Automatische Sicherungen", "Automatic backups"), [
                ("bvtool backup",
                 T(de="Das Begleitprogramm bvtool liest das Gerät aus und legt eine Sicherung "
                      "„<Seriennummer>-<JJJJMMTT-HHMMSSZ>.cnf“ an (die Uhrzeit des PCs in UTC) – aber nur, "
                      "wenn sich die Konfiguration "
                      "seit der letzten Sicherung dieses Geräts geändert hat (alles, was ein Senden oder "
                      "ein erneutes Auslesen ändern würde, bis auf Uhrzeit, Statistik und Trace). Ältere Sicherungen "
                      "desselben Geräts werden gelöscht, sobald mehr als 30 (--keep N) vorhanden sind; die neue "
                      "Sicherung nie, auch wenn eine andere für eine spätere Zeit benannt ist (dann warnt bvtool). "
                      "Regelmäßig gestartet (Zeitplan des Systems) ergibt das eine lückenlose Geschichte.",
                   en="The companion program bvtool reads the device and saves a backup \"<serial "
                      "number>-<YYYYMMDD-HHMMSSZ>.cnf\" (the PC's clock in UTC), but only when the "
                      "configuration has changed "
                      "since that device's last backup (anything a send or another read would change, "
                      "apart from clock, statistics and trace). Older backups of the same device are deleted "
                      "once there are more than 30 (--keep N); the new backup never is, even when another is "
                      "named for a later time (bvtool then warns). Started regularly (the system's "
                      "scheduler) this gives a complete history.")),
                ("bvtool diff",
                 T(de="„bvtool diff ALT.cnf NEU.cnf“ zeigt dieselben Unterschiede wie dieses Fenster als "
                      "Text (mit --json maschinenlesbar, mit --unfold die nur gelesenen Daten einzeln). "
                      "„bvtool diff --scope send DATEI.cnf GERÄT.cnf“ vergleicht wie die Prüfung vor dem "
                      "Senden nur, was ein Senden von DATEI.cnf überträgt.",
                   en="\"bvtool diff OLD.cnf NEW.cnf\" prints the same differences as this window as "
                      "text (with --json for programs, with --unfold the read-only data line by line). "
                      "\"bvtool diff --scope send FILE.cnf DEVICE.cnf\" compares, like the check before "
                      "sending, only what sending FILE.cnf transfers.")),
                (T("bvtool in Skripten", "bvtool in scripts"),
                 T(de="„bvtool --help“ zeigt alle Befehle. Der Rückgabewert ist 0 bei Erfolg, 1 bei einem "
                      "Fehler (die Ursache steht in der Fehlerausgabe), 2 bei falschen Argumenten, 4, wenn "
                      "ein Senden abbrach, nachdem schon ein Teil der Konfiguration an das Gerät gegangen "
                      "war (die Datei noch einmal senden), 130 nach Strg+C und 143 nach SIGTERM. Ein "
                      "Signal, das erst nach getaner Arbeit kommt, bricht nichts mehr ab (Rückgabewert 0); "
                      "ein zweites beendet bvtool sofort. In eine Datei oder ein Protokoll (cron, systemd) "
                      "schreibt bvtool jeden Schritt als eigene Zeile, ohne die Fortschrittszeile, die es "
                      "auf einem Terminal laufend überschreibt.",
                   en="\"bvtool --help\" lists every command. The exit code is 0 on success, 1 on a "
                      "failure (the cause is on standard error), 2 for wrong arguments, 4 when a send "
                      "ended after part of the configuration had gone to the device (send the file "
                      "again), 130 after Ctrl+C and 143 after SIGTERM. A signal that comes only after the "
                      "work is done cancels nothing (exit code 0); a second one ends bvtool at once. Into "
                      "a file or a log (cron, systemd) bvtool writes each step as a line of its own, "
                      "without the progress line that it keeps overwriting on a terminal.")),
            ]),
        ],
        "see": ["menu.htm"],
        "index": [
            T("Vergleichen", "Compare"), T("Unterschiede", "Differences"), T("Sicherung", None), "Backup",
            "bvtool",
        ],
    },
]

# The contents tree: a chapter is one page, or a heading over a list of pages
# (the heading opens the first of them, the pages show their titles).
CONTENTS = [
    (T("Erste Schritte und Menüs", "Getting started and menus"), "menu.htm"),
    (T("Telefonanlage", "Telephone system"),
     ["user.htm", "extport.htm", "speeddial.htm", "forbnumbers.htm"]),
    ("Least Cost Router",
     ["lcrinfo.htm", "lcrstatus.htm", "lcrconfig.htm", "lcraoc.htm", "lcrnumber.htm", "lcrprovider.htm"]),
    (T("Gesprächsprotokoll", "Call log"), "protocol.htm"),
    (T("Statistik", "Statistics"), "statistics.htm"),
    (T("Vergleichen und sichern", "Comparing and backing up"), "compare.htm"),
]
