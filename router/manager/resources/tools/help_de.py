# -*- coding: utf-8 -*-
"""German texts of the help book (see make_help.py)."""

LANG = "de"
LANGUAGE_ID = "0x407 Deutsch (Deutschland)"
TITLE = "Brindeval Manager Hilfe"
HINT = "Hinweis:"
SEE_ALSO = "Siehe auch"

TOPICS = [
    {
        "file": "menu.htm",
        "title": "Brindeval Manager: Erste Schritte und Menüs",
        "intro": [
            "Mit dem Brindeval Manager lesen Sie die Konfiguration Ihres Least-Cost-Routers oder Ihrer "
            "ISDN-Telefonanlage aus, bearbeiten sie am PC, senden sie zurück an das Gerät und bewahren sie "
            "als Konfigurationsdatei (*.cnf) auf. Außerdem zeigt der Manager die Statistik und das "
            "Gesprächsprotokoll des Geräts.",
            "Nach dem Programmstart ist noch keine Konfiguration geladen; links steht nur der Eintrag "
            "„Daten abrufen oder laden“. Sie haben drei Möglichkeiten:",
        ],
        "sections": [
            ("So beginnen Sie", [
                ("Konfiguration auslesen",
                 "Menü „Datenübertragung“ › „Konfiguration auslesen“ oder die Schaltfläche "
                 "„Datenübertragung Endgerät -> Manager“ liest die Daten aus dem angeschlossenen Gerät. "
                 "Vorher muss unter „Datenübertragung“ › „Anschlussart“ die richtige Verbindung gewählt "
                 "und unter „Einstellungen“ eingerichtet sein."),
                ("Datei öffnen",
                 "„Datei“ › „Öffnen“ (Strg+O) lädt eine früher gespeicherte Konfigurationsdatei (*.cnf). "
                 "Die Seiten links passen sich dem Gerätetyp in der Datei an. Kann die Datei nicht gelesen "
                 "werden oder ist sie beschädigt, meldet der Manager das und behält die bisherigen Daten."),
                ("Neue Konfiguration",
                 "„Datei“ › „Neu“ (Strg+N) legt eine leere Konfiguration an. Ist noch keine geladen, wählen "
                 "Sie im Fenster „Neue Konfiguration“ den Gerätetyp; sonst wird eine leere Konfiguration "
                 "desselben Typs angelegt. Eine leere Konfiguration dient zum Ansehen und Vorbereiten; sie "
                 "ist nicht zum Senden an ein Gerät gedacht."),
            ]),
            ("Menü „Datei“", [
                ("Neu, Öffnen", "Siehe oben. Enthält die aktuelle Konfiguration ungespeicherte Änderungen, "
                 "fragt der Manager zuerst „Wirklich die aktuellen Daten verwerfen?“."),
                ("Speichern (Strg+S)",
                 "Schreibt die Konfiguration in die Datei, aus der sie geöffnet oder unter der sie zuletzt "
                 "gespeichert wurde. Die alte Datei wird erst ersetzt, wenn die neue vollständig geschrieben "
                 "ist; schlägt das Speichern fehl (z. B. weil der Ordner schreibgeschützt ist), erscheint "
                 "eine Fehlermeldung und die bisherige Datei bleibt unverändert."),
                ("Speichern unter", "Fragt nach Ordner und Dateiname (Vorschlag „Unbenannt.cnf“) und "
                 "speichert dort. Danach ist auch „Speichern“ möglich."),
                ("Konfiguration anzeigen", "Zeigt die gesamte Konfiguration als Text, z. B. zum Kopieren "
                 "in eine E-Mail."),
                ("Konfiguration drucken", "Druckt denselben Text auf DIN-A4-Seiten mit 70 Zeilen je Seite. "
                 "Zuerst erscheint der Druckdialog, in dem Sie Drucker und Seiten wählen."),
                ("Kennwort ändern (Manager)", "Schützt den Manager mit einem Kennwort. Siehe unten."),
                ("Beenden", "Schließt den Manager; bei ungespeicherten Änderungen fragt er vorher nach."),
            ]),
            ("Menü „Datenübertragung“", [
                ("Anschlussart", "„ISDN-Adapter“: Das Gerät wird über die ISDN-Karte des PCs angewählt "
                 "(Fernwartung). „Direkt (CAPI)“: Das Gerät ist selbst der CAPI-Adapter im PC. "
                 "„Direkt (RS232)“: Das Gerät hängt an einer seriellen Schnittstelle."),
                ("Einstellungen", "Richtet die gewählte Verbindung ein (Schnittstelle, Controller, "
                 "Rufnummern, automatisches Auslesen in Minuten)."),
                ("Nach Start auslesen", "Ist der Haken gesetzt, liest der Manager die Konfiguration gleich "
                 "nach dem Programmstart aus."),
                ("Konfiguration auslesen / senden", "Überträgt die Daten vom Gerät zum Manager bzw. die "
                 "aktuellen Einstellungen vom Manager in das Gerät."),
                ("Abbrechen und Zeitgrenzen",
                 "Während des Auslesens und Sendens zeigt ein Fenster den Fortschritt. „Abbrechen“, die "
                 "Esc-Taste oder das Schließfeld des Fensters beenden die Übertragung innerhalb einer Sekunde; "
                 "bei den Befehlen, die nur die Sanduhr zeigen, bricht die Esc-Taste ab. Gesprächsdaten, die "
                 "bis dahin angekommen sind, bleiben im Gesprächsprotokoll; eine abgebrochene Auslesung ändert "
                 "die angezeigte Konfiguration nicht, und es erscheint keine Fehlermeldung. "
                 "Antwortet das Gerät gar nicht, gibt der Manager nach etwa 4 Sekunden auf (vier "
                 "Verbindungsversuche im Abstand von 1 Sekunde). Verstummt das Gerät mitten in einer "
                 "Übertragung, endet sie 5 Sekunden nach den letzten empfangenen Daten; wird die Leitung "
                 "getrennt (Kabel oder USB-Adapter abgezogen), sofort. Über ISDN gilt dasselbe, sobald die "
                 "Verbindung steht; der Verbindungsaufbau darf bis zu 30 Sekunden dauern. Bei „Direkt (CAPI)“ "
                 "endet ein Befehl 2 Sekunden nach der letzten Antwort des Geräts."),
            ]),
            ("Menü „Befehle“", [
                ("Statistiken löschen", "Löscht im Gerät die Daten des letzten Gesprächs, die Gesamtstatistik "
                 "oder die Statistik eines bzw. aller Anbieter (leere Eingabe = alle)."),
                ("Manuelles Update", "Startet im Gerät ein Tarif-Update."),
                ("Auf Werkswerte zurücksetzen", "Setzt alle Einstellungen des Geräts zurück."),
                ("Automatische Konfiguration", "Startet die vollautomatische Konfiguration des Geräts."),
                ("TRACE einschalten / ausschalten", "Schaltet die Aufzeichnung der Gerätevorgänge ein oder "
                 "aus; die Einträge erscheinen auf der Seite „Aktueller Status / Tracer“."),
                ("Datum und Uhrzeit setzen", "Stellt die Uhr des Geräts."),
            ]),
            ("Manager-Kennwort", [
                ("Kennwort setzen", "„Datei“ › „Kennwort ändern (Manager)“: Geben Sie das gewünschte Kennwort "
                 "in „Neues Kennwort“ und „Wiederholung“ gleich ein (nur Buchstaben und Ziffern). Stimmen die "
                 "Eingaben nicht überein, erscheint „Kennwort und Wiederholung stimmen nicht überein.“ und Sie "
                 "können es erneut versuchen."),
                ("Kennwort entfernen", "Lassen Sie beide Felder leer und bestätigen Sie mit OK."),
                ("Beim Start", "Ist ein Kennwort gesetzt, fragt der Manager beim nächsten Start danach. Bei "
                 "falscher Eingabe oder „Abbrechen“ beendet er sich. Das Kennwort schützt nur den Manager, "
                 "nicht das Gerät."),
            ]),
            ("Menü „?“", [
                ("Inhalt", "Öffnet diese Hilfe mit dem Inhaltsverzeichnis."),
                ("Direkthilfe (F1)", "Öffnet die Hilfeseite zu der Seite, die links im Baum gewählt ist."),
                ("Info", "Zeigt die Versionsnummer des Managers."),
            ]),
        ],
        "hints": [
            "Die Seiten schreiben jede Änderung sofort in die geladene Konfiguration. Ins Gerät gelangen die "
            "Änderungen erst mit „Konfiguration senden“, in die Datei erst mit „Speichern“.",
        ],
        "see": ["lcrinfo.htm", "user.htm", "protocol.htm"],
        "index": ["Neu", "Öffnen", "Speichern", "Speichern unter", "Drucken", "Kennwort", "Anschlussart",
                  "Konfiguration auslesen", "Konfiguration senden", "Befehle", "Strg+S", "F1", "*.cnf"],
    },
    {
        "file": "user.htm",
        "title": "Durchwahlen",
        "intro": [
            "Diese Seite gibt es bei den Telefonanlagen. Links stehen die internen Rufnummern "
            "(Durchwahlen) mit dem Anschluss, an dem sie klingeln; rechts stellen Sie die Eigenschaften der "
            "markierten Durchwahlen ein. Sind mehrere Durchwahlen markiert, gilt jede Änderung für alle.",
        ],
        "sections": [
            ("Liste „Durchwahlen“", [
                ("Neu", "Legt eine neue interne Rufnummer an: Sie geben die Nummer ein und wählen den "
                 "Anschluss (z. B. „Analog 1“, „ISDN“) bzw. die Art „Fernändern“."),
                ("Löschen", "Entfernt die markierten Durchwahlen mit allen Einstellungen."),
                ("Anschluss ändern", "Doppelklick (oder Eingabetaste) auf eine Zeile öffnet eine Auswahl, in "
                 "der Sie einen anderen Anschluss wählen."),
            ]),
            ("Signalisierung", [
                ("Ruhe vor dem Telefon", "Das Telefon klingelt nicht."),
                ("Externe Rufe signalisieren", "Das Telefon klingelt auch bei Anrufen von außen."),
                ("Anklopfen", "Ein zweiter Anruf wird während eines Gesprächs angekündigt."),
            ]),
            ("Rufnummernanzeige", [
                ("Rufnr gehend übertragen (CLIP)", "Bei Ihren Anrufen wird Ihre Rufnummer übermittelt."),
                ("Rufnr. anzeigen (Analog-CLIP)", "Ein analoges Telefon mit Display zeigt die Nummer des "
                 "Anrufers."),
                ("Rufnr. kommend übertragen (COLP)", "Dem Anrufer wird die Nummer des angenommenen "
                 "Anschlusses übermittelt."),
            ]),
            ("Amtsberechtigung", [
                ("Keine / Nur Ort / National / International", "Welche Ziele von diesem Telefon aus nach "
                 "außen gewählt werden dürfen."),
                ("Automatische Amtsholung", "Nach dem Abheben ist sofort die Amtsleitung belegt, ohne "
                 "Amtskennziffer."),
            ]),
            ("Diverse Einstellungen", [
                ("Dienstekennung FAX verw.", "Für ein Faxgerät an diesem Anschluss."),
                ("Least-Cost-Router verwenden", "Gespräche dieses Telefons laufen über den günstigsten "
                 "Anbieter."),
                ("Gebührenpuls erzeugen", "Das Telefon erhält Gebührenimpulse (siehe "
                 "„Gebühreneinstellungen“)."),
                ("Sperrnummernliste gilt", "Die Nummern der Seite „Sperrnummern“ können von diesem "
                 "Telefon nicht gewählt werden."),
                ("Übernahme des Gesprächs erl.", "Ein Anruf für ein anderes Telefon darf hier übernommen "
                 "werden."),
                ("Standard-Teiln. für Anschluss", "Diese Durchwahl ist die Standard-Nummer ihres "
                 "Anschlusses."),
                ("Aktivierte Notrufnummer", "Die für diese Durchwahl aktivierte Notrufnummer (nur Ziffern; "
                 "leer = keine)."),
            ]),
            ("Umleitungen und gehende MSN", [
                ("Umleitungen", "Für „Immer“, „Bei Besetzt“ und „Keine Antwort“ tragen Sie per Doppelklick "
                 "das Ziel ein; leer bzw. „KEINE“ schaltet die Umleitung aus."),
                ("Gehende MSN", "Die eigene Rufnummer (MSN), unter der die Durchwahl nach außen telefoniert. "
                 "Bei einem Anlagenanschluss gibt es keine Auswahl."),
            ]),
        ],
        "see": ["extport.htm", "speeddial.htm", "forbnumbers.htm"],
        "index": ["Interne Rufnummer", "Nebenstelle", "CLIP", "COLP", "Anklopfen", "Amtsberechtigung",
                  "Umleitung", "Rufumleitung", "Notrufnummer", "MSN"],
    },
    {
        "file": "extport.htm",
        "title": "Anlagenkonfiguration",
        "intro": [
            "Diese Seite gibt es bei den Telefonanlagen. Hier legen Sie fest, wie die Anlage am ISDN-Anschluss "
            "hängt, welche Rufnummern (MSN) zu welchen Durchwahlen gehören, und die Grundeinstellungen der "
            "ganzen Anlage.",
        ],
        "sections": [
            ("Anschluss", [
                ("Mehrgeräte-Anschluss", "Der ISDN-Anschluss hat mehrere Rufnummern (MSN). In der Liste "
                 "„MSN (ext. Rufnummern)“ tragen Sie sie mit „Neu“ ein und löschen sie mit „Löschen“; ein "
                 "Doppelklick ändert eine MSN. Wird eine MSN leer gelassen, entfällt sie."),
                ("Zugeordnete Teiln.", "Markieren Sie die Durchwahlen, die bei einem Anruf auf die gewählte "
                 "MSN klingeln sollen."),
                ("Besetzt melden", "Ist keine der zugeordneten Durchwahlen frei, hört der Anrufer das "
                 "Besetztzeichen."),
                ("Anlagenanschluss", "Der Anschluss hat eine Stammnummer mit Durchwahlen. Dann tragen Sie "
                 "die Stammnummer ein; eine Durchwahl darf dann auch die Zentrale sein."),
            ]),
            ("Grundeinstellungen", [
                ("Keine Unterscheidung zwischen int. und ext. Klingeln", "Interne und externe Anrufe klingeln "
                 "gleich."),
                ("Halten im Amt", "Gehaltene Gespräche werden in der Vermittlungsstelle gehalten."),
                ("Wartemusik", "Der gehaltene Gesprächspartner hört Musik."),
                ("PIN eingeben", "Ändert die vierstellige PIN der Anlage."),
                ("CLIP per MFV", "Die Nummer des Anrufers wird an analoge Telefone per Tonwahl gesendet."),
                ("Einheit für einen Gebührenpuls", "Der Preis eines Gebührenimpulses, z. B. 0,06."),
                ("ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen", "Die Anlage stellt ihre Uhr nicht nach "
                 "der Zeit aus dem ISDN-Netz."),
                ("Interne(n) ISDN-Bus(se) wenn möglich deaktivieren", "Schaltet ungenutzte interne "
                 "ISDN-Busse ab."),
                ("Sprache", "Die Sprache der Ansagen: Deutsch, Englisch, Holländisch, Französisch oder "
                 "Italienisch."),
            ]),
        ],
        "hints": ["Die Eigenschaften der einzelnen Durchwahlen ändern Sie auf der Seite „Durchwahlen“."],
        "see": ["user.htm"],
        "index": ["Mehrgeräte-Anschluss", "Anlagenanschluss", "MSN", "PIN", "Wartemusik", "Ansage"],
    },
    {
        "file": "speeddial.htm",
        "title": "Kurzwahlen",
        "intro": [
            "Diese Seite gibt es bei den Telefonanlagen. Die Anlage kennt 100 Kurzwahlen (00 bis 99): Statt "
            "einer langen Nummer wählen Sie am Telefon das Kurzwahl-Kennzeichen und die zweistellige "
            "Kurzwahl.",
        ],
        "sections": [
            ("Die Tabelle", [
                ("Zeile 00 bis 99", "Jede Zeile ist eine Kurzwahl."),
                ("Rufnummer", "Die zu wählende Nummer, nur Ziffern. Sie wird in der Konfiguration gespeichert "
                 "und mit „Konfiguration senden“ ins Gerät übertragen. Eine leere Nummer löscht die "
                 "Kurzwahl."),
                ("Name", "Ein Name zur Erinnerung, z. B. „Praxis Dr. Berg“. Namen werden nur auf diesem PC "
                 "gespeichert, nicht im Gerät; sie gehören zur Rufnummer und erscheinen wieder, wenn dieselbe "
                 "Nummer später erneut eingetragen oder ausgelesen wird."),
            ]),
        ],
        "hints": ["Zum Bearbeiten klicken Sie doppelt in eine Zelle oder beginnen einfach zu tippen."],
        "see": ["forbnumbers.htm", "user.htm"],
        "index": ["Kurzwahl", "Zielwahl", "Namen"],
    },
    {
        "file": "forbnumbers.htm",
        "title": "Sperrnummern",
        "intro": [
            "Diese Seite gibt es bei den Telefonanlagen. Bis zu 20 Nummern (00 bis 19) können gesperrt "
            "werden, z. B. teure Sonderrufnummern. Eine gewählte Nummer, die mit einer Sperrnummer beginnt, "
            "wird von den Telefonen nicht verbunden, für die auf der Seite „Durchwahlen“ "
            "„Sperrnummernliste gilt“ eingeschaltet ist.",
        ],
        "sections": [
            ("Die Tabelle", [
                ("Zeile 00 bis 19", "Jede Zeile ist eine Sperrnummer."),
                ("Rufnummer", "Die gesperrte Nummer oder ihr Anfang, z. B. 0900 für alle Nummern, die mit "
                 "0900 beginnen. Eine leere Nummer hebt die Sperre auf."),
                ("Name", "Eine Bemerkung, die nur auf diesem PC gespeichert wird."),
            ]),
        ],
        "see": ["user.htm", "speeddial.htm"],
        "index": ["Sperre", "Sperrliste", "0900"],
    },
    {
        "file": "lcrinfo.htm",
        "title": "Information / Least Cost Router",
        "intro": [
            "Diese Seite zeigt, was die Konfiguration über das Gerät selbst aussagt. Sie kann nicht "
            "bearbeitet werden. Bei den Telefonanlagen heißt der Eintrag im Baum „Least Cost Router“ und "
            "enthält die Seiten des eingebauten Routers.",
        ],
        "sections": [
            ("Felder", [
                ("Gerätetyp", "Das Modell des Geräts."),
                ("Leistungsmerkmale", "„COMFORT“ oder „BASIC“, bei Geräten für den Anlagenanschluss mit dem "
                 "Zusatz „+ Anlagenanschluss“."),
                ("Interne Seriennummer", "Die Seriennummer des Geräts; geben Sie sie bei Fragen an den "
                 "Kundendienst an."),
                ("Betriebssystem-Versionsnummer", "Die Version der Gerätesoftware."),
                ("Produktionsdatum (wenn bekannt)", "Das Herstellungsdatum."),
                ("Letztes Update", "Das Datum des letzten Tarif-Updates."),
            ]),
        ],
        "see": ["lcrstatus.htm", "lcrconfig.htm"],
        "index": ["Gerätetyp", "Seriennummer", "Version", "Update"],
    },
    {
        "file": "lcrstatus.htm",
        "title": "Aktueller Status / Tracer",
        "intro": [
            "Diese Seite zeigt die Statistik, die das Gerät beim Auslesen mitgeschickt hat, und die "
            "Aufzeichnung des Tracers. Sie kann nicht bearbeitet werden.",
        ],
        "sections": [
            ("Statistik", [
                ("Letzter Anruf", "Anbieter (Vorwahl und Name), Dauer, Gebühren und Ersparnis des letzten "
                 "Gesprächs."),
                ("Alle Anrufe", "Dauer, Gebühren und Ersparnis aller Gespräche seit dem letzten Löschen der "
                 "Gesamtstatistik."),
                ("Letzter Anrufversuch", "Der Anbieter, über den zuletzt ein Gespräch versucht wurde."),
                ("Dauer", "In Tagen, Stunden, Minuten und Sekunden."),
            ]),
            ("Tracer", "Sind über „Befehle“ › „TRACE einschalten“ Aufzeichnungen eingeschaltet, schreibt das "
             "Gerät seine Vorgänge mit (z. B. gewählte Nummern und Anbieterwahl). Beim nächsten Auslesen "
             "erscheinen sie hier."),
        ],
        "hints": ["Die Statistik löschen Sie im Menü „Befehle“ › „Statistiken löschen“."],
        "see": ["lcrinfo.htm", "protocol.htm"],
        "index": ["Statistik", "Ersparnis", "Gebühren", "Trace", "Tracer"],
    },
    {
        "file": "lcrconfig.htm",
        "title": "Konfiguration des Least Cost Routers",
        "intro": [
            "Auf dieser Seite stellen Sie ein, wie der Router Ihre Gespräche über die günstigsten Anbieter "
            "leitet. Jede Änderung gilt sofort für die geladene Konfiguration.",
        ],
        "sections": [
            ("Routing-Einstellungen", [
                ("Least-Cost-Router aktiv", "Schaltet die Anbieterwahl ein oder aus."),
                ("Profil", "„Geizig“ nimmt immer den billigsten Anbieter, „Normal“ wägt Preis und "
                 "Erreichbarkeit ab, „Hektisch“ bevorzugt schnell erreichbare Anbieter."),
                ("Wiederholungen pro Anbieter", "Wie oft ein besetzter Anbieter erneut versucht wird, bevor "
                 "der nächste an die Reihe kommt."),
            ]),
            ("Zusätzliche Informationsfunktionen", [
                ("Anzeigefunktion", "Ob und wann das Telefondisplay den gewählten Anbieter zeigt."),
                ("Anbieter bei Anwahl ansagen", "Der gewählte Anbieter wird beim Verbindungsaufbau "
                 "angesagt."),
            ]),
            ("Uhrzeit", [
                ("Datum/Uhrzeit bei Übertr.", "Die Uhrzeit des Geräts beim Auslesen (nur Anzeige)."),
                ("ISDN-Zeit nicht als aktuelle Uhrzeit übernehmen", "Das Gerät stellt seine Uhr nicht nach "
                 "der Zeit aus dem ISDN-Netz."),
            ]),
            ("Diverse Einstellungen", [
                ("Kommando-Einleitung (999)", "Die Ziffernfolge, mit der am Telefon Befehle an das Gerät "
                 "beginnen."),
                ("Amt-Präfix", "Nur nötig, wenn das Gerät hinter einer Telefonanlage mit Amtsholung hängt. "
                 "Standard ist leer; beachten Sie die Anleitung."),
                ("Anschlusstyp", "Automatische Erkennung, Anlagenanschluss (PTP) oder Mehrgeräteanschluss "
                 "(PTMP)."),
                ("Präfix des Standardanbieters nicht vorwählen", "Gespräche über den eigenen Netzbetreiber "
                 "ohne dessen Vorwahl (Standard: aus)."),
                ("ISDN-Bus wenn möglich deaktivieren", "Schaltet den S0-Bus ab, wenn er nicht gebraucht wird "
                 "(Standard: aus)."),
            ]),
        ],
        "see": ["lcrprovider.htm", "lcraoc.htm", "lcrnumber.htm"],
        "index": ["Routing", "Profil", "Geizig", "Anzeige", "Ansage", "Amt-Präfix", "Kommando",
                  "Anschlusstyp", "S0-Bus"],
    },
    {
        "file": "lcraoc.htm",
        "title": "Gebühreneinstellungen",
        "intro": [
            "Hier legen Sie fest, ob und wie das Gerät Gebühreninformationen an die angeschlossenen Telefone "
            "weitergibt.",
        ],
        "sections": [
            ("Gebührenübertragung", [
                ("Keine Gebühreninformation senden", "Die Telefone erhalten keine Gebühren."),
                ("Gebühren als Beträge senden", "Die Telefone erhalten die Kosten als Betrag."),
                ("Gebührenpulse senden", "Die Telefone erhalten Impulse; geben Sie dazu den Preis eines "
                 "Impulses ein (z. B. 0,06). Ein leerer Preis oder 0 bedeutet „als Beträge senden“."),
            ]),
        ],
        "see": ["lcrconfig.htm", "lcrprovider.htm"],
        "index": ["Gebührenimpuls", "Gebührenpuls", "AOC", "Beträge"],
    },
    {
        "file": "lcrnumber.htm",
        "title": "Rufnummern",
        "intro": [
            "Für die Anbieterwahl muss das Gerät wissen, wo es angeschlossen ist und unter welcher Nummer Ihr "
            "Anschluss geführt wird.",
        ],
        "sections": [
            ("Felder", [
                ("Eingestellte Vorwahl", "Ihre Ortsvorwahl mit führender 0, z. B. 0421. Daran erkennt das "
                 "Gerät Ortsgespräche."),
                ("Vertrags-Rufnummer", "Die Rufnummer, unter der Ihr Anschluss beim Netzbetreiber geführt "
                 "wird."),
                ("Programmier-MSN", "Die Nummer, über die das Gerät programmiert wird (nur Anzeige)."),
            ]),
        ],
        "hints": ["Es sind nur Ziffern erlaubt, höchstens 16."],
        "see": ["lcrconfig.htm"],
        "index": ["Vorwahl", "Ortsvorwahl", "Vertragsnummer", "Programmier-MSN"],
    },
    {
        "file": "lcrprovider.htm",
        "title": "Anbieter-Einstellungen",
        "intro": [
            "Die Tabelle zeigt jeden Anbieter, den die Konfiguration kennt. In der Spalte „Tarif“ "
            "bestimmen Sie, ob und zu welchem Tarif der Router ihn verwenden darf.",
        ],
        "sections": [
            ("Spalten", [
                ("Anbieter", "Vorwahl und Name des Anbieters."),
                ("Tarif", "„00 - Nicht verwenden“: der Anbieter wird nie gewählt. „01 - Ohne Anmeldung“: "
                 "Call-by-Call ohne Vertrag. Weitere Einträge sind Tarife, für die Sie beim Anbieter "
                 "angemeldet sein müssen."),
            ]),
            ("Bedienung", "Klicken Sie in eine Zeile und drücken Sie die Eingabetaste, um die Auswahl zu "
             "öffnen; mit einer zweiten Eingabe übernehmen Sie den Tarif. Der Verweis unter der Tabelle "
             "öffnet die aktuelle Anbieterliste des Herstellers im Webbrowser."),
        ],
        "hints": ["Wählen Sie Tarife mit Anmeldung nur, wenn Sie wirklich beim Anbieter angemeldet sind; "
                  "sonst werden die Gespräche nicht verbunden oder teurer abgerechnet."],
        "see": ["lcrconfig.htm", "lcrstatus.htm"],
        "index": ["Anbieter", "Tarif", "Call-by-Call", "Anmeldung"],
    },
    {
        "file": "protocol.htm",
        "title": "Gesprächsprotokoll",
        "intro": [
            "Das Gerät schickt bei jeder Verbindung die Daten der seither geführten Gespräche mit. Der Manager "
            "sammelt sie in der Datenbank „protocol.db“ im Programmordner, bei einem installierten "
            "Programm (dessen Ordner nicht beschreibbar ist) im Benutzerordner "
            "„~/.local/share/brindeval-manager“; diese Seite zeigt alle gespeicherten Gespräche.",
        ],
        "sections": [
            ("Spalten", [
                ("Typ", "Art des Gesprächs, z. B. ausgehend oder ankommend, Sprache oder Daten."),
                ("Start, Dauer", "Beginn und Länge des Gesprächs."),
                ("Lokale Nr., Entfernte Nr.", "Ihre Nummer und die des Gesprächspartners."),
                ("Gebühren, Ersparnis", "Kosten des Gesprächs und die Ersparnis durch die Anbieterwahl."),
                ("Anbieter, BV-Nr.", "Der verwendete Anbieter und die Seriennummer des Geräts."),
            ]),
            ("Bedienung", [
                ("Sortieren", "Ein Klick auf eine Spaltenüberschrift sortiert danach, ein zweiter kehrt die "
                 "Reihenfolge um. Frühere Sortierungen bleiben als zweites Kriterium erhalten."),
                ("Spaltenbreite", "Jede Spalte ist so breit wie ihre Überschrift und die Einträge der "
                 "ersten Bildschirmseite. Ziehen Sie die Trennlinie in der Überschrift; die gezogene Breite "
                 "bleibt gespeichert."),
                ("Löschen", "Mit markierten Zeilen fragt der Manager „Nur die markierten Einträge "
                 "löschen?“ (Ja: nur diese, Nein: alle). Ohne Markierung fragt er „Wirklich alle Einträge "
                 "löschen?“."),
                ("Drucken", "Druckt das Protokoll in der angezeigten Sortierung."),
                ("Exportieren", "Speichert das Protokoll als Textdatei mit Semikolon als Trenner "
                 "(export.csv), z. B. für eine Tabellenkalkulation."),
                ("Große Protokolle", "Betrifft das Löschen markierter Einträge, das Drucken oder Exportieren mehr als 20 000 "
                 "Einträge oder dauert ein Sortieren länger als eine halbe Sekunde, zeigt ein Fenster den "
                 "Fortschritt. „Abbrechen“ beendet die Arbeit ohne Folgen: Es wird nichts gelöscht, keine "
                 "Exportdatei angelegt und kein Eintrag als exportiert vermerkt; eine vorhandene Datei "
                 "bleibt unverändert."),
            ]),
        ],
        "see": ["lcrstatus.htm"],
        "index": ["Protokoll", "Gesprächsliste", "Export", "CSV", "protocol.db"],
    },
]

CONTENTS = [
    ("Erste Schritte und Menüs", "menu.htm"),
    ("Telefonanlage", ["user.htm", "extport.htm", "speeddial.htm", "forbnumbers.htm"]),
    ("Least Cost Router", ["lcrinfo.htm", "lcrstatus.htm", "lcrconfig.htm", "lcraoc.htm", "lcrnumber.htm",
                           "lcrprovider.htm"]),
    ("Gesprächsprotokoll", "protocol.htm"),
]

# Call-log statistics
TOPICS.append({
    "file": "statistics.htm",
    "title": "Statistik",
    "intro": [
        "Diese Seite fasst das Gesprächsprotokoll zusammen: wie viele Gespräche Sie geführt haben, wie lange, "
        "was sie gekostet haben und wie viel die Anbieterwahl gespart hat, als Tabelle und als Diagramm.",
    ],
    "sections": [
        ("Auswahl", [
            ("Zeitraum", "„Gesamter Zeitraum“, ein „Jahr“, ein „Monat“ oder „Von - bis“ zwischen zwei Tagen; "
             "der erste und der letzte Tag zählen mit. Maßgeblich ist die Uhrzeit des Geräts beim Gespräch. "
             "Nach einer Änderung der Tage klicken Sie auf „Anzeigen“."),
            ("Gruppierung", "„nach Monat“, „nach Anbieter“, „nach lokaler Nummer“ oder „nach Art“ des "
             "Gesprächs."),
        ]),
        ("Tabelle", [
            ("Spalten", "Je Gruppe die Zahl der Gespräche, ihre Dauer, die Gebühren, die Ersparnis und die "
             "Ersparnis in Prozent von Gebühren plus Ersparnis. Die letzte Zeile „Summe“ zählt alles "
             "zusammen."),
            ("Monate", "Nach Monat gruppiert erscheinen auch Monate ohne Gespräche, mit null."),
        ]),
        ("Diagramm", [
            ("Nach Monat", "Gebühren (rot) und Ersparnis (grün) jedes Monats als Säulen nebeneinander."),
            ("Sonst", "Die Gruppen als waagrechte Balken, die teuerste oben; sehr viele kleine Gruppen sind "
             "zu „Übrige“ zusammengefasst."),
        ]),
        ("Schaltflächen", [
            ("Drucken", "Druckt Tabelle und Diagramm auf eine A4-Seite."),
            ("Exportieren", "Öffnet ein Menü mit zwei Einträgen. „Tabelle (Textdatei, CSV)...“ speichert die "
             "Tabelle als Textdatei mit Semikolon als Trenner (statistik.csv), wie den Export des "
             "Gesprächsprotokolls. „Diagramm (PNG- oder SVG-Bild)...“ speichert das Diagramm als PNG-Bild "
             "oder als SVG-Grafik; ohne Endung wird es ein PNG-Bild."),
        ]),
    ],
    "hints": ["Die Summen rechnet die Datenbank aus; auch bei sehr großen Protokollen bleibt das Fenster "
              "bedienbar, und dauert es länger, lässt sich die Berechnung abbrechen."],
    "see": ["protocol.htm", "lcrstatus.htm"],
    "index": ["Statistik", "Diagramm", "Auswertung", "Kosten", "Ersparnis", "Monat"],
})
CONTENTS.append(("Statistik", "statistics.htm"))

# Vergleichen und Sichern.
TOPICS.append({
    "file": "compare.htm",
    "title": "Konfigurationen vergleichen und sichern",
    "intro": [
        "Der Manager zeigt, was sich zwischen zwei Konfigurationen unterscheidet: zwischen der aktuellen "
        "Konfiguration und einer Datei, zwischen der aktuellen Konfiguration und dem Gerät und – auf Wunsch – "
        "vor jedem Senden. Verglichen wird nach Bedeutung, nicht Byte für Byte: Jede Zeile nennt die Seite, "
        "auf der der Wert steht, den Eintrag und beide Werte so, wie die Seite sie zeigt (Beträge, Daten, "
        "Auswahltexte).",
    ],
    "sections": [
        ("Vergleichen", [
            ("„Datei“ › „Vergleichen...“",
             "Wählen Sie eine Konfigurationsdatei (*.cnf). Das Fenster „Unterschiede“ listet jede Abweichung "
             "in einer Zeile, nach Seiten geordnet; die Spalte „Aktuelle Konfiguration“ zeigt Ihren Wert, die "
             "letzte Spalte den der Datei. Die aktuelle Konfiguration bleibt unverändert."),
            ("„Datenübertragung“ › „Mit Gerät vergleichen“",
             "Liest die Konfiguration des Geräts in einen eigenen Speicher und vergleicht sie mit der "
             "aktuellen. Die gelesenen Daten werden nicht übernommen; die Gesprächsdaten, die das Gerät "
             "dabei sendet, kommen wie bei jedem Befehl ins Gesprächsprotokoll."),
            ("Zur Seite springen",
             "Ein Doppelklick auf eine Zeile wählt links die Seite, auf der der Wert steht."),
            ("Was nicht zählt",
             "Die Uhrzeit des Geräts, seine Gesprächsstatistik und der Trace ändern sich bei jedem Auslesen "
             "und gelten nicht als Unterschied. Die PIN wird nur als „geändert“ gemeldet, nie mit ihren "
             "Ziffern. Daten, die keine Seite zeigt, erscheinen als „Weitere Gerätedaten“."),
            ("Zwei Gerätetypen",
             "Gehören die Konfigurationen zu verschiedenen Gerätetypen, sagt das die erste Zeile; verglichen "
             "wird, was beide Typen gemeinsam haben."),
        ]),
        ("Vor dem Senden prüfen", [
            ("Vor dem Übertragen Unterschiede anzeigen",
             "Dieses Kästchen steht in den Einstellungen jeder Anschlussart (Menü „Datenübertragung“ › "
             "„Einstellungen“) und ist anfangs aus. Ist es gesetzt, liest „Konfiguration senden“ zuerst das "
             "Gerät aus, zeigt die Unterschiede und sendet erst nach „Übertragen“. Gibt es keinen "
             "Unterschied, meldet der Manager, dass es nichts zu übertragen gibt, und sendet nichts."),
        ]),
        ("Automatische Sicherungen", [
            ("bvtool backup",
             "Das Begleitprogramm bvtool liest das Gerät aus und legt eine Sicherung "
             "„<Seriennummer>-<JJJJMMTT-HHMMSS>.cnf“ an – aber nur, wenn sich die Konfiguration seit der "
             "letzten Sicherung dieses Geräts geändert hat. Ältere Sicherungen desselben Geräts werden "
             "gelöscht, sobald mehr als 30 (--keep N) vorhanden sind. Regelmäßig gestartet (Zeitplan des "
             "Systems) ergibt das eine lückenlose Geschichte."),
            ("bvtool diff",
             "„bvtool diff ALT.cnf NEU.cnf“ zeigt dieselben Unterschiede wie dieses Fenster als Text "
             "(mit --json maschinenlesbar)."),
        ]),
    ],
    "see": ["menu.htm"],
    "index": ["Vergleichen", "Unterschiede", "Sicherung", "Backup", "bvtool"],
})
CONTENTS.append(("Vergleichen und sichern", "compare.htm"))
