/*
 * Turns a CAPI clearing reason into a failure cause with a detail text, and turns any failure into
 * the user's two-part text: what happened, then what to do. IsdnClearingFailure sorts the reason
 * by its high byte and looks ISDN causes up in a fixed table. DescribeFailure picks a translated
 * text for each cause and fills the detail and extra into it with Fill. FailureText puts that text
 * below a command's own first line, and FailureCauseName gives short untranslated names for the
 * log.
 */
#include "com/connection/command_failure.h"

#include "config/bvtext.h"

#include <wx/utils.h>

namespace bv {

namespace {

// Replaces the "%s" of a translated text one after the other (the texts hold
// umlauts: no printf-style formatting on them).
wxString Fill(const wxString& text, std::initializer_list<wxString> arguments)
{
    // Copies the text up to each "%s", then the next argument. Once the arguments run out, the
    // rest of the text is copied as it stands, along with any further "%s", and any surplus
    // arguments are dropped. For example, "a %s b %s" with {"x"} gives "a x b %s".
    wxString out;
    std::size_t from = 0;
    auto next = arguments.begin();
    for (;;) {
        const std::size_t at = text.find(wxT("%s"), from);
        if (at == wxString::npos || next == arguments.end()) {
            out += text.substr(from);
            return out;
        }
        out += text.substr(from, at - from) + *next++;
        // The search goes on in the template after the "%s" just used. Arguments go only into out,
        // so a "%s" inside an argument is never replaced.
        from = at + 2;
    }
}

// Always at least four hex digits, zero-padded: 0x3491 prints as "0x3491" and 13 as "0x000D".
wxString Hex(unsigned value)
{
    return wxString::Format(wxT("0x%04X"), value);
}

// ISDN causes of the network (the low 7 bits of a CAPI 0x34xx reason).
struct IsdnCause
{
    unsigned number;
    FailureCause kind;
    const char* text;
};

// Searched in order with the first match winning. Each number appears once, so the order does not
// change the result. Causes 16 and 31 share one text. A number missing from the table falls
// through to the generic ISDN cause text.
const IsdnCause kIsdnCauses[] = {
    {1, FailureCause::IsdnRejected, BV_TRN("Rufnummer nicht vergeben")},
    {3, FailureCause::IsdnRejected, BV_TRN("kein Weg zum Ziel")},
    {16, FailureCause::IsdnNotAnswered, BV_TRN("normale Auslösung")},
    {17, FailureCause::IsdnBusy, BV_TRN("Teilnehmer besetzt")},
    {18, FailureCause::IsdnNotAnswered, BV_TRN("keine Antwort vom Endgerät")},
    {19, FailureCause::IsdnNotAnswered, BV_TRN("Teilnehmer nimmt nicht ab")},
    {21, FailureCause::IsdnRejected, BV_TRN("Anruf abgewiesen")},
    {22, FailureCause::IsdnRejected, BV_TRN("Rufnummer geändert")},
    {27, FailureCause::IsdnNotAnswered, BV_TRN("Ziel außer Betrieb")},
    {28, FailureCause::IsdnRejected, BV_TRN("ungültige Rufnummer")},
    {31, FailureCause::IsdnNotAnswered, BV_TRN("normale Auslösung")},
    {34, FailureCause::IsdnBusy, BV_TRN("keine Leitung frei")},
    {41, FailureCause::IsdnNotAnswered, BV_TRN("vorübergehende Störung im Netz")},
    {42, FailureCause::IsdnBusy, BV_TRN("Vermittlungsstelle überlastet")},
    {44, FailureCause::IsdnBusy, BV_TRN("angeforderter Kanal nicht frei")},
    {57, FailureCause::IsdnRejected, BV_TRN("Dienst nicht freigeschaltet")},
    {58, FailureCause::IsdnRejected, BV_TRN("Dienst zurzeit nicht verfügbar")},
    {65, FailureCause::IsdnRejected, BV_TRN("Dienst nicht unterstützt")},
    {88, FailureCause::IsdnRejected, BV_TRN("Gegenstelle nicht kompatibel")},
};

} // namespace

// Chooses by the high byte. For 0x34xx the mask keeps 7 bits, so 0x3491 and 0x3411 both give cause
// 17: IsdnBusy, with the detail "<busy text>, 0x3491". For 0x33xx the result is a line fault. A
// reason of 0 counts as not answered. Any other value, such as an adapter info, counts as rejected
// by the adapter.
CommandFailure IsdnClearingFailure(std::uint16_t reason)
{
    CommandFailure failure;
    if ((reason & 0xFF00) == 0x3400) {
        const unsigned number = reason & 0x7F;
        for (const IsdnCause& c : kIsdnCauses) {
            if (c.number == number) {
                failure.cause = c.kind;
                failure.detail = BV_TR(c.text) + wxT(", ") + Hex(reason);
                return failure;
            }
        }
        // A cause not in the table still counts as a rejection, and the number is shown in
        // decimal. For example, 0x3466 gives 102, so the detail reads "ISDN-Ursache 102, 0x3466"
        // before translation.
        failure.cause = FailureCause::IsdnRejected;
        failure.detail = Fill(BV_TR("ISDN-Ursache %s"), {wxString::Format(wxT("%u"), number)}) + wxT(", ") + Hex(reason);
    } else if ((reason & 0xFF00) == 0x3300) {
        failure.cause = FailureCause::IsdnRejected;
        failure.detail = BV_TR("Störung der ISDN-Leitung") + wxT(", ") + Hex(reason);
    } else if (reason == 0) {
        failure.cause = FailureCause::IsdnNotAnswered;
        // This is the only branch without the hex value, because there is no reason worth showing.
        failure.detail = BV_TR("ohne Angabe eines Grundes");
    } else {
        failure.cause = FailureCause::IsdnRejected;
        failure.detail = BV_TR("vom ISDN-Adapter abgelehnt") + wxT(", ") + Hex(reason);
    }
    return failure;
}

// Each listed cause returns the sentence naming what happened, with the detail filled in, then a
// newline and the advice. None returns an empty string, which FailureText uses to add nothing.
wxString DescribeFailure(const CommandFailure& f)
{
    const wxString& d = f.detail;
    switch (f.cause) {
    case FailureCause::None:
        return wxString();
    case FailureCause::PortMissing:
        return Fill(BV_TR("Die Schnittstelle %s gibt es nicht."), {d}) + wxT("\n") +
               BV_TR("Bitte wählen Sie die Schnittstelle, an der das Gerät angeschlossen ist (im Manager unter "
                     "„Datenübertragung“ > „Einstellungen“; ein USB-Adapter ist meist /dev/ttyUSB0).");
    case FailureCause::PortPermission: {
        // Without an extra text the group is taken to be dialout.
        const wxString group = f.extra.empty() ? wxString(wxT("dialout")) : f.extra;
        wxString user = wxGetUserId();
        // If the system gives no user id, a translated placeholder stands in the command line
        // instead.
        if (user.empty())
            user = BV_TR("BENUTZER");
        // The second text has three "%s": the group in quotes, then the group and user of the
        // usermod command. For an extra of "uucp", the command reads "sudo usermod -aG uucp"
        // followed by the user id.
        return Fill(BV_TR("Keine Berechtigung für die Schnittstelle %s."), {d}) + wxT("\n") +
               Fill(BV_TR("Die Schnittstelle gehört der Gruppe „%s“: nehmen Sie Ihr Benutzerkonto in diese Gruppe "
                          "auf (sudo usermod -aG %s %s) und melden Sie sich danach neu an."),
                    {group, group, user});
    }
    case FailureCause::PortBusy:
        return Fill(BV_TR("Die Schnittstelle %s wird gerade von einem anderen Programm benutzt."), {d}) + wxT("\n") +
               BV_TR("Beenden Sie das andere Programm (etwa ein Terminalprogramm, einen Modem-Dienst oder einen "
                     "zweiten Brindeval Manager) und versuchen Sie es erneut.");
    case FailureCause::PortUnusable:
        // Two placeholders: the port's path, then the system's reason. An empty extra leaves the
        // parentheses empty.
        return Fill(BV_TR("Die Schnittstelle %s lässt sich nicht benutzen (%s)."), {d, f.extra}) + wxT("\n") +
               BV_TR("Bitte prüfen Sie, ob das die serielle Schnittstelle ist, an der das Gerät angeschlossen ist.");
    case FailureCause::NoAnswer:
        return BV_TR("Das Gerät antwortet nicht.") + wxT("\n") +
               BV_TR("Bitte prüfen Sie das Kabel, die gewählte Schnittstelle und ob das Gerät eingeschaltet ist.");
    case FailureCause::HungUp:
        return BV_TR("Die Verbindung wurde unterbrochen: die Leitung hat aufgelegt oder der Adapter wurde "
                     "abgezogen.") +
               wxT("\n") + BV_TR("Bitte prüfen Sie Kabel und Adapter und versuchen Sie es erneut.");
    case FailureCause::Stalled:
        return BV_TR("Das Gerät hat während der Übertragung aufgehört zu antworten.") + wxT("\n") +
               BV_TR("Bitte prüfen Sie, ob das Gerät noch eingeschaltet und das Kabel fest eingesteckt ist, und "
                     "versuchen Sie es erneut.");
    case FailureCause::DeviceRefused:
        return BV_TR("Das Gerät hat die Anfrage abgelehnt.") + wxT("\n") +
               BV_TR("Das Gerät ist vielleicht gerade mit etwas anderem beschäftigt (etwa einem Tarif-Update). "
                     "Bitte versuchen Sie es in einigen Minuten erneut.");
    case FailureCause::Incomplete:
        return BV_TR("Das Gerät hat die Daten nicht vollständig gesendet.") + wxT("\n") +
               BV_TR("Bitte lesen Sie die Konfiguration erneut aus.");
    case FailureCause::CapiLibrary:
        return Fill(BV_TR("Die CAPI-Bibliothek ist nicht installiert (%s)."), {d}) + wxT("\n") +
               BV_TR("Installieren Sie das Paket libcapi20-3, oder wählen Sie unter „Datenübertragung“ > "
                     "„Anschlussart“ die Anschlussart Ihres Geräts (etwa „Direkt (RS232)“).");
    case FailureCause::CapiController:
        return Fill(BV_TR("Es ist kein CAPI-Controller (ISDN-Adapter) bereit (%s)."), {d}) + wxT("\n") +
               BV_TR("Prüfen Sie, ob der ISDN-Adapter eingesteckt und sein CAPI-Treiber geladen ist (dazu gehört "
                     "das Paket libcapi20-3) und ob die Controller-Nummer unter „Datenübertragung“ > "
                     "„Einstellungen“ stimmt, oder wählen Sie unter „Datenübertragung“ > „Anschlussart“ eine "
                     "andere Anschlussart.");
    case FailureCause::IsdnNotAnswered:
        return Fill(BV_TR("Der ISDN-Anruf wurde nicht angenommen (%s)."), {d}) + wxT("\n") +
               BV_TR("Bitte prüfen Sie die Rufnummer und ob das Gerät eingeschaltet und am ISDN-Anschluss "
                     "angeschlossen ist.");
    case FailureCause::IsdnBusy:
        return Fill(BV_TR("Der angerufene Anschluss ist besetzt (%s)."), {d}) + wxT("\n") +
               BV_TR("Bitte versuchen Sie es in einigen Minuten erneut.");
    case FailureCause::IsdnRejected:
        return Fill(BV_TR("Der ISDN-Anruf wurde abgewiesen (%s)."), {d}) + wxT("\n") +
               BV_TR("Bitte prüfen Sie die Rufnummer sowie Amtsholung und eigene Rufnummer unter "
                     "„Datenübertragung“ > „Einstellungen“.");
    }
    // Reached only for a value outside the enumerators, because every listed cause returns inside
    // the switch.
    return wxString();
}

// A cause with no text (None) leaves the first line alone, with no trailing newline.
wxString FailureText(const wxString& firstLine, const CommandFailure& failure)
{
    const wxString cause = DescribeFailure(failure);
    return cause.empty() ? firstLine : firstLine + wxT("\n") + cause;
}

// The names are untranslated string literals for the log, so the caller keeps the pointer and
// frees nothing. None and any unlisted value both give "unknown".
const char* FailureCauseName(FailureCause cause)
{
    switch (cause) {
    case FailureCause::None: return "unknown";
    case FailureCause::PortMissing: return "port missing";
    case FailureCause::PortPermission: return "no permission for the port";
    case FailureCause::PortBusy: return "port in use";
    case FailureCause::PortUnusable: return "port unusable";
    case FailureCause::NoAnswer: return "no answer from the device";
    case FailureCause::HungUp: return "line hung up";
    case FailureCause::Stalled: return "device stopped answering";
    case FailureCause::DeviceRefused: return "device refused";
    case FailureCause::Incomplete: return "data incomplete";
    case FailureCause::CapiLibrary: return "no CAPI library";
    case FailureCause::CapiController: return "no CAPI controller";
    case FailureCause::IsdnNotAnswered: return "ISDN call not answered";
    case FailureCause::IsdnBusy: return "ISDN line busy";
    case FailureCause::IsdnRejected: return "ISDN call rejected";
    }
    return "unknown";
}

} // namespace bv
