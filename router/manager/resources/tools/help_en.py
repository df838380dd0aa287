# -*- coding: utf-8 -*-
"""English texts of the help book (see make_help.py). Labels of the program
are quoted as the English catalog shows them, with the German original where
the catalog has no translation."""

LANG = "en"
LANGUAGE_ID = "0x409 English (United States)"
TITLE = "Brindeval Manager Help"
HINT = "Note:"
SEE_ALSO = "See also"

TOPICS = [
    {
        "file": "menu.htm",
        "title": "Brindeval Manager: getting started and menus",
        "intro": [
            "Brindeval Manager reads the configuration of your least-cost router or ISDN telephone system, "
            "lets you edit it on the PC, sends it back to the device and keeps it as a configuration file "
            "(*.cnf). It also shows the device's statistics and its call log.",
            "After start no configuration is loaded; the tree on the left holds only the start entry. You "
            "have three ways to begin:",
        ],
        "sections": [
            ("Getting started", [
                ("Read the configuration", "Menu \"Data transfer\" > \"Read configuration\" or the toolbar "
                 "button \"Data transfer device -> Manager\" reads the data from the connected device. Choose "
                 "the right link under \"Connection type\" and set it up under \"Settings\" first."),
                ("Open a file", "\"File\" > \"Open\" (Ctrl+O) loads a configuration file (*.cnf) saved "
                 "earlier. The pages on the left follow the device type in the file. A file that cannot be "
                 "read or is damaged is reported, and the current data stay as they were."),
                ("New configuration", "\"File\" > \"New\" (Ctrl+N) creates a blank configuration. Without a "
                 "loaded configuration you choose the device type first; otherwise a blank configuration of "
                 "the same type is created. A blank configuration is meant for viewing and preparing, not "
                 "for sending to a device."),
            ]),
            ("File menu", [
                ("New, Open", "See above. When the current configuration holds unsaved changes the manager "
                 "first asks whether to discard them."),
                ("Save (Ctrl+S)", "Writes the configuration to the file it was opened from or last saved to. "
                 "The old file is replaced only once the new one is completely written; if saving fails "
                 "(for example in a read-only folder) an error message appears and the old file stays "
                 "unchanged."),
                ("Save as", "Asks for folder and file name (proposing \"Unbenannt.cnf\") and saves there. "
                 "Afterwards \"Save\" is available as well."),
                ("Show configuration", "Shows the whole configuration as text, for example to copy it into an "
                 "e-mail."),
                ("Print configuration", "Prints the same text on A4 pages, 70 lines a page, after the print "
                 "dialog."),
                ("Change password (Manager)", "Protects the manager with a password; see below."),
                ("Exit", "Closes the manager; asks first when there are unsaved changes."),
            ]),
            ("Data transfer menu", [
                ("Connection type", "\"ISDN adapter\": the PC's ISDN card dials the device (remote "
                 "maintenance). \"Direct (CAPI)\": the device itself is the CAPI adapter in the PC. "
                 "\"Direct (RS232)\": the device is attached to a serial port."),
                ("Settings", "Sets up the chosen link (port, controller, numbers, automatic read interval in "
                 "minutes)."),
                ("Read after start", "When checked, the manager reads the configuration right after it "
                 "starts."),
                ("Read / send configuration", "Transfers the data from the device to the manager, or the "
                 "current settings from the manager into the device."),
                ("Cancel and time limits", "While reading and sending, a window shows the progress. "
                 "\"Cancel\", the Esc key or the window's close box end the transfer within a second; the "
                 "commands that show only the busy cursor are cancelled with the Esc key. Call records "
                 "received until then stay in the call log; a cancelled read leaves the shown configuration "
                 "as it was, and no error message appears. "
                 "When the device does not answer at all, the manager gives up after about 4 seconds (four "
                 "attempts to connect, 1 second apart). When the device falls silent in the middle of a "
                 "transfer, the transfer ends 5 seconds after the last data received; when the line is cut "
                 "(cable or USB adapter pulled), at once. Over ISDN the same holds once the call is "
                 "connected; setting up the call may take up to 30 seconds. With \"Direct (CAPI)\" a "
                 "command ends 2 seconds after the device's last answer."),
            ]),
            ("Commands menu", [
                ("Clear statistics", "Clears the device's data of the last call, the totals, or the "
                 "statistics of one or all providers (empty entry = all)."),
                ("Manual update", "Starts a tariff update in the device."),
                ("Reset to factory settings", "Resets every setting of the device."),
                ("Automatic configuration", "Starts the device's fully automatic configuration."),
                ("TRACE on / off", "Switches the recording of the device's activity on or off; the entries "
                 "appear on the page \"Current status / Tracer\"."),
                ("Set date and time", "Sets the device's clock."),
            ]),
            ("Manager password", [
                ("Set a password", "\"File\" > \"Change password (Manager)\": enter the same password in both "
                 "fields (letters and digits only). When the entries differ a message says so and you can "
                 "try again."),
                ("Remove the password", "Leave both fields empty and confirm with OK."),
                ("At start", "With a password set, the manager asks for it at the next start and ends on a "
                 "wrong entry or Cancel. The password protects the manager only, not the device."),
            ]),
            ("Help menu", [
                ("Contents", "Opens this help with its table of contents."),
                ("Context help (F1)", "Opens the help page of the page selected in the tree."),
                ("Info", "Shows the manager's version."),
            ]),
        ],
        "hints": [
            "The pages write every change into the loaded configuration at once. The device receives the "
            "changes only with \"Send configuration\", the file only with \"Save\".",
        ],
        "see": ["lcrinfo.htm", "user.htm", "protocol.htm"],
        "index": ["New", "Open", "Save", "Save as", "Print", "Password", "Connection type",
                  "Read configuration", "Send configuration", "Commands", "Ctrl+S", "F1", "*.cnf"],
    },
    {
        "file": "user.htm",
        "title": "Extensions",
        "intro": [
            "Telephone systems only. On the left, the internal numbers (extensions) with the port they ring "
            "on; on the right, the options of the marked extensions. With several extensions marked, every "
            "change applies to all of them.",
        ],
        "sections": [
            ("Extension list", [
                ("New", "Creates an internal number: enter the number and choose its port (for example "
                 "\"Analog 1\", \"ISDN\") or the kind \"remote change\"."),
                ("Delete", "Removes the marked extensions with all their settings."),
                ("Change port", "Double-click (or Enter) on a row opens a choice of ports."),
            ]),
            ("Signalling", [
                ("Do not disturb", "The telephone does not ring."),
                ("Signal external calls", "The telephone rings for calls from outside as well."),
                ("Call waiting", "A second call is announced during a conversation."),
            ]),
            ("Number display", [
                ("Send own number (CLIP)", "Your number is transmitted on your calls."),
                ("Show caller number (analog CLIP)", "An analog telephone with a display shows the caller's "
                 "number."),
                ("Send connected number (COLP)", "The caller receives the number of the answering line."),
            ]),
            ("Outside-line authorisation", [
                ("None / Local / National / International", "Which destinations this telephone may dial."),
                ("Automatic outside line", "Lifting the receiver seizes the outside line at once, without "
                 "a line-access digit."),
            ]),
            ("Other settings", [
                ("Use fax service indicator", "For a fax machine on this port."),
                ("Use least-cost router", "Calls of this telephone go through the cheapest provider."),
                ("Generate charge pulses", "The telephone receives charge pulses (see \"Charge "
                 "settings\")."),
                ("Blocked-number list applies", "The numbers of the page \"Blocked numbers\" cannot be "
                 "dialled from this telephone."),
                ("Call pick-up allowed", "A call for another telephone may be picked up here."),
                ("Default extension of the port", "This extension is the default number of its port."),
                ("Activated emergency number", "The emergency number activated for this extension (digits "
                 "only; empty = none)."),
            ]),
            ("Diversions and outgoing MSN", [
                ("Diversions", "For \"always\", \"when busy\" and \"no answer\" double-click to enter the "
                 "target; empty (\"KEINE\") switches the diversion off."),
                ("Outgoing MSN", "The own number (MSN) this extension calls out with. A point-to-point line "
                 "offers no choice."),
            ]),
        ],
        "see": ["extport.htm", "speeddial.htm", "forbnumbers.htm"],
        "index": ["Internal number", "CLIP", "COLP", "Call waiting", "Authorisation", "Diversion",
                  "Emergency number", "MSN"],
    },
    {
        "file": "extport.htm",
        "title": "Telephone system settings",
        "intro": [
            "Telephone systems only. How the system is attached to the ISDN line, which numbers (MSNs) ring "
            "which extensions, and the basic settings of the whole system.",
        ],
        "sections": [
            ("Line", [
                ("Point-to-multipoint", "The line has several numbers (MSNs). Add them to the MSN list with "
                 "\"New\", remove them with \"Delete\", change one by double-clicking. An MSN left empty is "
                 "removed."),
                ("Assigned extensions", "Mark the extensions that ring for a call to the selected MSN."),
                ("Report busy", "When none of the assigned extensions is free, the caller hears the busy "
                 "tone."),
                ("Point-to-point", "The line has a main number with direct dial-in. Enter the main number; an "
                 "extension may then be the operator."),
            ]),
            ("Basic settings", [
                ("No distinction between internal and external ringing", "Internal and external calls ring "
                 "alike."),
                ("Hold in the exchange", "Held calls are held by the public exchange."),
                ("Music on hold", "The held party hears music."),
                ("Enter PIN", "Changes the four-digit PIN of the system."),
                ("CLIP by DTMF", "The caller's number is sent to analog telephones by tone dialling."),
                ("Unit for one charge pulse", "The price of one charge pulse, for example 0.06."),
                ("Do not take the ISDN time as current time", "The system does not set its clock from the "
                 "ISDN network."),
                ("Deactivate internal ISDN bus(es) if possible", "Switches unused internal ISDN buses off."),
                ("Language", "The language of the announcements: German, English, Dutch, French or "
                 "Italian."),
            ]),
        ],
        "hints": ["The options of each extension are set on the page \"Extensions\"."],
        "see": ["user.htm"],
        "index": ["Point-to-multipoint", "Point-to-point", "MSN", "PIN", "Music on hold"],
    },
    {
        "file": "speeddial.htm",
        "title": "Speed dials",
        "intro": [
            "Telephone systems only. The system knows 100 speed dials (00 to 99): instead of a long number "
            "you dial the speed-dial code and the two-digit entry.",
        ],
        "sections": [
            ("The table", [
                ("Rows 00 to 99", "One speed dial per row."),
                ("Number", "The number to dial, digits only. It is part of the configuration and reaches the "
                 "device with \"Send configuration\". An empty number deletes the speed dial."),
                ("Name", "A name to remember it by. Names are kept on this PC only, not in the device; they "
                 "belong to the number and reappear when the same number is entered or read again."),
            ]),
        ],
        "hints": ["To edit, double-click a cell or just start typing."],
        "see": ["forbnumbers.htm", "user.htm"],
        "index": ["Speed dial", "Names"],
    },
    {
        "file": "forbnumbers.htm",
        "title": "Blocked numbers",
        "intro": [
            "Telephone systems only. Up to 20 numbers (00 to 19) can be blocked, for example expensive "
            "premium-rate numbers. A dialled number that begins with a blocked number is not connected from "
            "telephones whose option \"Blocked-number list applies\" is on (page \"Extensions\").",
        ],
        "sections": [
            ("The table", [
                ("Rows 00 to 19", "One blocked number per row."),
                ("Number", "The blocked number or its beginning, for example 0900 for every number that "
                 "begins with 0900. An empty number lifts the block."),
                ("Name", "A remark kept on this PC only."),
            ]),
        ],
        "see": ["user.htm", "speeddial.htm"],
        "index": ["Block", "Blocked list", "0900"],
    },
    {
        "file": "lcrinfo.htm",
        "title": "Information / Least Cost Router",
        "intro": [
            "What the configuration says about the device itself; nothing here can be edited. For telephone "
            "systems the tree item is called \"Least Cost Router\" and holds the pages of the built-in "
            "router.",
        ],
        "sections": [
            ("Fields", [
                ("Device type", "The model of the device."),
                ("Features", "\"COMFORT\" or \"BASIC\", for point-to-point devices with \"+ "
                 "Anlagenanschluss\"."),
                ("Internal serial number", "The device's serial number; quote it when you contact "
                 "support."),
                ("Operating system version", "The version of the device software."),
                ("Production date (if known)", "The date of manufacture."),
                ("Last update", "The date of the last tariff update."),
            ]),
        ],
        "see": ["lcrstatus.htm", "lcrconfig.htm"],
        "index": ["Device type", "Serial number", "Version", "Update"],
    },
    {
        "file": "lcrstatus.htm",
        "title": "Current status / Tracer",
        "intro": [
            "The statistics the device sent with its configuration, and the tracer's recording. Nothing here "
            "can be edited.",
        ],
        "sections": [
            ("Statistics", [
                ("Last call", "Provider (prefix and name), duration, charges and savings of the last call."),
                ("All calls", "Duration, charges and savings of all calls since the totals were last "
                 "cleared."),
                ("Last call attempt", "The provider last tried for a call."),
                ("Duration", "In days, hours, minutes and seconds."),
            ]),
            ("Tracer", "With \"Commands\" > \"TRACE on\" the device records its activity (for example dialled "
             "numbers and the chosen providers); the records appear here after the next read."),
        ],
        "hints": ["Clear the statistics with \"Commands\" > \"Clear statistics\"."],
        "see": ["lcrinfo.htm", "protocol.htm"],
        "index": ["Statistics", "Savings", "Charges", "Trace", "Tracer"],
    },
    {
        "file": "lcrconfig.htm",
        "title": "Least cost router configuration",
        "intro": [
            "How the router sends your calls through the cheapest providers. Every change applies to the "
            "loaded configuration at once.",
        ],
        "sections": [
            ("Routing settings", [
                ("Least cost router active", "Switches the provider choice on or off."),
                ("Profile", "\"Geizig\" (stingy) always takes the cheapest provider, \"Normal\" balances price "
                 "and availability, \"Hektisch\" (hasty) prefers providers that answer quickly."),
                ("Retries per provider", "How often a busy provider is tried again before the next one."),
            ]),
            ("Additional information", [
                ("Display", "Whether and when the telephone display shows the chosen provider."),
                ("Announce provider", "The chosen provider is announced while the call is set up."),
            ]),
            ("Time", [
                ("Date/time at transfer", "The device's clock at the read (display only)."),
                ("Do not take the ISDN time as current time", "The device does not set its clock from the "
                 "ISDN network."),
            ]),
            ("Other settings", [
                ("Command prefix (999)", "The digits that begin commands to the device from a telephone."),
                ("Outside-line prefix", "Needed only when the device sits behind a telephone system with a "
                 "line-access digit. Empty by default; see the manual."),
                ("Line type", "Automatic detection, point-to-point (PTP) or point-to-multipoint (PTMP)."),
                ("Do not dial the default provider's prefix", "Calls through your own network operator "
                 "without its prefix (default: off)."),
                ("Deactivate the ISDN bus if possible", "Switches the S0 bus off when it is not needed "
                 "(default: off)."),
            ]),
        ],
        "see": ["lcrprovider.htm", "lcraoc.htm", "lcrnumber.htm"],
        "index": ["Routing", "Profile", "Display", "Announcement", "Prefix", "Command", "Line type",
                  "S0 bus"],
    },
    {
        "file": "lcraoc.htm",
        "title": "Charge settings",
        "intro": ["Whether and how the device passes charge information on to the attached telephones."],
        "sections": [
            ("Charge transfer", [
                ("Send no charge information", "The telephones receive no charges."),
                ("Send charges as amounts", "The telephones receive the cost as an amount."),
                ("Send charge pulses", "The telephones receive pulses; enter the price of one pulse (for "
                 "example 0.06). An empty price or 0 means \"as amounts\"."),
            ]),
        ],
        "see": ["lcrconfig.htm", "lcrprovider.htm"],
        "index": ["Charge pulse", "AOC", "Amounts"],
    },
    {
        "file": "lcrnumber.htm",
        "title": "Numbers",
        "intro": ["For choosing providers the device must know where it is connected and the number of your "
                  "line."],
        "sections": [
            ("Fields", [
                ("Area code", "Your area code with the leading 0, for example 0421. It tells the device "
                 "which calls are local."),
                ("Contract number", "The number under which your line is registered with the network "
                 "operator."),
                ("Programming MSN", "The number through which the device is programmed (display only)."),
            ]),
        ],
        "hints": ["Digits only, at most 16."],
        "see": ["lcrconfig.htm"],
        "index": ["Area code", "Contract number", "Programming MSN"],
    },
    {
        "file": "lcrprovider.htm",
        "title": "Provider settings",
        "intro": ["The table lists every provider the configuration knows. The column \"Tarif\" decides "
                  "whether and under which tariff the router may use it."],
        "sections": [
            ("Columns", [
                ("Provider", "Prefix and name of the provider."),
                ("Tariff", "\"00 - Nicht verwenden\": never used. \"01 - Ohne Anmeldung\": call-by-call "
                 "without a contract. Further entries are tariffs that need a registration with the "
                 "provider."),
            ]),
            ("Use", "Click a row and press Enter to open the choice; a second Enter takes the tariff. The "
             "link below the table opens the maker's current provider list in the web browser."),
        ],
        "hints": ["Choose tariffs with registration only when you are registered with the provider; "
                  "otherwise calls fail or cost more."],
        "see": ["lcrconfig.htm", "lcrstatus.htm"],
        "index": ["Provider", "Tariff", "Call-by-call", "Registration"],
    },
    {
        "file": "protocol.htm",
        "title": "Call log",
        "intro": ["With every connection the device sends the records of the calls made since. The manager "
                  "collects them in the database \"protocol.db\" in the program folder or, for an installed "
                  "program (whose folder is not writable), in the user's folder "
                  "\"~/.local/share/brindeval-manager\"; this page lists them all."],
        "sections": [
            ("Columns", [
                ("Type", "Kind of call, for example outgoing or incoming, voice or data."),
                ("Start, Duration", "Beginning and length of the call."),
                ("Local no., Remote no.", "Your number and the other party's."),
                ("Charges, Savings", "Cost of the call and what the provider choice saved."),
                ("Provider, BV no.", "The provider used and the device's serial number."),
            ]),
            ("Use", [
                ("Sort", "Click a column heading to sort by it, again to reverse. Earlier sort choices stay "
                 "as tie-breakers."),
                ("Column width", "Each column is as wide as its heading and the entries of the first "
                 "screenful. Drag the divider in the heading; the width you drag is remembered."),
                ("Delete", "With rows marked the manager asks whether to delete only those (Yes) or all "
                 "(No); without a mark it asks whether to delete all entries."),
                ("Print", "Prints the log in the order shown."),
                ("Export", "Saves the log as a semicolon-separated text file (export.csv), for example for "
                 "a spreadsheet."),
                ("Large logs", "When deleting marked entries, printing or exporting concerns more than 20,000 entries, or "
                 "sorting takes longer than half a second, a window shows the progress. \"Cancel\" stops "
                 "the work without leaving anything behind: nothing is deleted, no export file is created "
                 "and no entry is marked as exported; an existing file stays as it was."),
            ]),
        ],
        "see": ["lcrstatus.htm"],
        "index": ["Log", "Export", "CSV", "protocol.db"],
    },
]

CONTENTS = [
    ("Getting started and menus", "menu.htm"),
    ("Telephone system", ["user.htm", "extport.htm", "speeddial.htm", "forbnumbers.htm"]),
    ("Least Cost Router", ["lcrinfo.htm", "lcrstatus.htm", "lcrconfig.htm", "lcraoc.htm", "lcrnumber.htm",
                           "lcrprovider.htm"]),
    ("Call log", "protocol.htm"),
]

# Call-log statistics
TOPICS.append({
    "file": "statistics.htm",
    "title": "Statistics",
    "intro": [
        "This page sums up the call log: how many calls you made, how long they took, what they cost and "
        "how much the provider choice saved, as a table and as a chart.",
    ],
    "sections": [
        ("Choice", [
            ("Period", "“All time”, a “Year”, a “Month” or “From - to” between two days; the first and the "
             "last day are included. What counts is the device's clock at the time of the call. After "
             "changing the days, click “Show”."),
            ("Grouping", "“by month”, “by provider”, “by local number” or “by call type”."),
        ]),
        ("Table", [
            ("Columns", "For each group the number of calls, their duration, the charges, the savings and "
             "the savings as a percentage of charges plus savings. The last row “Total” adds everything up."),
            ("Months", "Grouped by month, months without calls appear too, with zeros."),
        ]),
        ("Chart", [
            ("By month", "Charges (red) and savings (green) of every month as columns side by side."),
            ("Otherwise", "The groups as horizontal bars, the most expensive at the top; very many small "
             "groups are combined into “Others”."),
        ]),
        ("Buttons", [
            ("Print", "Prints table and chart on one A4 page."),
            ("Export", "Opens a menu with two entries. “Table (text file, CSV)...” saves the table as a "
             "text file with semicolons as separators (statistik.csv), like the call log export. “Chart (PNG "
             "or SVG picture)...” saves the chart as a PNG picture or an SVG graphic; without an extension "
             "it becomes a PNG picture."),
        ]),
    ],
    "hints": ["The database computes the sums; even with very large call logs the window stays usable, and "
              "when it takes longer the computation can be cancelled."],
    "see": ["protocol.htm", "lcrstatus.htm"],
    "index": ["Statistics", "Chart", "Evaluation", "Costs", "Savings", "Month"],
})
CONTENTS.append(("Statistics", "statistics.htm"))

# Comparing and backing up.
TOPICS.append({
    "file": "compare.htm",
    "title": "Comparing and backing up configurations",
    "intro": [
        "The manager shows what differs between two configurations: between the current configuration and "
        "a file, between the current configuration and the device and, if you wish, before every send. The "
        "comparison goes by meaning, not byte by byte: each line names the page that shows the value, the "
        "item and both values as the page shows them (amounts, dates, choice texts).",
    ],
    "sections": [
        ("Comparing", [
            ("\"File\" > \"Compare...\"",
             "Choose a configuration file (*.cnf). The window \"Differences\" lists every difference in one "
             "line, grouped by page; the column \"Current configuration\" shows your value, the last column "
             "the file's. The current configuration stays unchanged."),
            ("\"Data transfer\" > \"Compare with device\"",
             "Reads the device's configuration into a store of its own and compares it with the current one. "
             "The data read are not taken over; the call records the device sends meanwhile go into the call "
             "log as with any command."),
            ("Going to the page",
             "Double-click a line to select the page that shows its value."),
            ("What does not count",
             "The device's clock, its call statistics and the trace change with every read and are no "
             "difference. The PIN is only reported as \"changed\", never with its digits. Data no page shows "
             "appear as \"Other device data\"."),
            ("Two device types",
             "When the configurations belong to different device types, the first line says so; what both "
             "types share is compared."),
        ]),
        ("Checking before sending", [
            ("Show differences before sending",
             "This box is in the settings of every link type (menu \"Data transfer\" > \"Settings\") and is "
             "off at first. When it is set, \"Send configuration\" first reads the device, shows the "
             "differences and sends only after \"Send\". Without any difference the manager says that there "
             "is nothing to send and sends nothing."),
        ]),
        ("Automatic backups", [
            ("bvtool backup",
             "The companion program bvtool reads the device and saves a backup "
             "\"<serial number>-<YYYYMMDD-HHMMSS>.cnf\", but only when the configuration has changed since "
             "that device's last backup. Older backups of the same device are deleted once there are more "
             "than 30 (--keep N). Started regularly (the system's scheduler) this gives a complete history."),
            ("bvtool diff",
             "\"bvtool diff OLD.cnf NEW.cnf\" prints the same differences as this window as text (with "
             "--json for programs)."),
        ]),
    ],
    "see": ["menu.htm"],
    "index": ["Compare", "Differences", "Backup", "bvtool"],
})
CONTENTS.append(("Comparing and backing up", "compare.htm"))
