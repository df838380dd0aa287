// The command entry points: one command at a time, the user's busy display
// (busy cursor and, for reads and writes, the transfer dialog), the command,
// and the user's error message on failure. What the user sees goes through
// the connection's CommandUi, so the same lines run in the manager and in
// the command-line tool.
#include "com/connection/commands.h"

#include "config/bvtext.h"

#include <wx/log.h>
#include <wx/thread.h>

using bv::CommandUi;

void CBVCom::SetTransferStatus(const wxString& text, bool final)
{
    // The display belongs to the command's thread; a status raised on the
    // retransmission timer thread is not shown (the next one on the
    // command's thread replaces it anyway).
    if (wxThread::IsMain())
        Ui().SetStatus(text, final);
}

void CBVCom::OnProgress(unsigned position, unsigned range)
{
    if (wxThread::IsMain())
        Ui().ShowProgress(position, range);
    else
        m_pending.Set(position, range); // never touch the display from the timer thread
}

bool CBVCom::CancelRequested()
{
    if (!m_cancel && m_running && wxThread::IsMain() && Ui().CancelRequested())
        m_cancel = true;
    return m_cancel;
}

void CBVCom::DeliverProgress()
{
    unsigned position = 0, range = 0;
    if (m_pending.Take(&position, &range))
        Ui().ShowProgress(position, range);
    Ui().Pump();
}

void CBVCom::ShowDeviceWorking(bool working)
{
    if (working == m_shownWorking || !wxThread::IsMain())
        return;
    m_shownWorking = working;
    // When the device's answer comes, its progress replaces the text.
    if (working)
        SetTransferStatus(BV_TR("Gerät arbeitet ..."), false);
}

int CBVCom::Execute(CommandUi::Kind kind, bv::DeviceConfig* config, const std::function<int()>& command,
                    const wxString& errorText)
{
    // One command at a time: a command started while another one runs (from
    // a timer or an event handled while the first one waits) is refused.
    if (m_running) {
        wxLogMessage(wxT("Command refused: another command is running"));
        return bv::kCommandFailure;
    }
    m_running = true;
    m_cancel = false;
    m_partialCancelled = false;
    m_shownWorking = false;
    {
        std::lock_guard<std::mutex> lock(m_writtenMutex);
        m_written = bv::WrittenBlocks();
        m_failure = bv::CommandFailure();
    }
    m_config = config;
    CommandUi& ui = Ui();
    wxString title;
    if (kind == CommandUi::Kind::Read)
        title = BV_TR("Daten auslesen...");
    else if (kind == CommandUi::Kind::Write)
        title = BV_TR("Daten schreiben...");
    ui.BeginCommand(kind, title);
    m_result = command();
    // A write that ends early once a block has gone is no plain cancel or
    // failure: the device may have taken part of it (the header block, say,
    // but not the dial plan that belongs to it).
    const bv::WrittenBlocks written = GetWrittenBlocks();
    if (kind == CommandUi::Kind::Write && m_result != bv::kCommandSuccess && written.Any()) {
        m_partialCancelled = m_cancel;
        wxLogMessage(wxT("PutConfig %s after part of the configuration went to the device (%s)"),
                     m_cancel ? wxT("cancelled") : wxT("failed"), wxString::FromUTF8(bv::DescribeWrittenBlocks(written)));
        m_result = bv::kCommandPartialWrite;
        ui.EndCommand(m_result, PartialWriteText(m_partialCancelled));
        m_running = false;
        return m_result;
    }
    if (m_result != bv::kCommandSuccess && m_cancel) {
        wxLogMessage(wxT("Command cancelled"));
        m_result = bv::kCommandCancelled;
    }
    if (m_result == bv::kCommandSuccess) {
        // A cause noted on the way (a first call that was busy, say) did not
        // end the command.
        std::lock_guard<std::mutex> lock(m_writtenMutex);
        m_failure = bv::CommandFailure();
    }
    const bv::CommandFailure failure = GetFailure();
    if (m_result == bv::kCommandFailure)
        wxLogMessage(wxT("Command failed: %s"), wxString::FromUTF8(bv::FailureCauseName(failure.cause)));
    ui.EndCommand(m_result, bv::FailureText(errorText, failure));
    m_running = false;
    return m_result;
}

void CBVCom::OnBlockWritten(const bv::WrittenBlocks& written)
{
    std::lock_guard<std::mutex> lock(m_writtenMutex);
    m_written = written;
}

bv::WrittenBlocks CBVCom::GetWrittenBlocks() const
{
    std::lock_guard<std::mutex> lock(m_writtenMutex);
    return m_written;
}

bv::CommandFailure CBVCom::GetFailure() const
{
    std::lock_guard<std::mutex> lock(m_writtenMutex);
    return m_failure;
}

void CBVCom::NoteFailure(bv::FailureCause cause, const wxString& detail, const wxString& extra)
{
    std::lock_guard<std::mutex> lock(m_writtenMutex);
    if (m_failure.Known() || cause == bv::FailureCause::None)
        return;
    m_failure.cause = cause;
    m_failure.detail = detail;
    m_failure.extra = extra;
}

wxString CBVCom::PartialWriteText(bool cancelled) const
{
    const wxString what = cancelled ? BV_TR("Das Senden wurde abgebrochen, nachdem schon ein Teil der "
                                            "Konfiguration an das Gerät gegangen war.")
                                    : BV_TR("Beim Schreiben der Daten ist ein Fehler aufgetreten, nachdem schon "
                                            "ein Teil der Konfiguration an das Gerät gegangen war.");
    const wxString text =
        what + wxT("\n") +
        BV_TR("Das Gerät kann jetzt einen Teil der neuen und einen Teil der bisherigen Konfiguration enthalten.");
    // Why the write broke off helps to decide whether sending again can work.
    return cancelled ? text : bv::FailureText(text, GetFailure());
}

int CBVCom::ReadConfig(bv::DeviceConfig* config)
{
    return Execute(CommandUi::Kind::Read, config, [this, config] { return GetConfig(config); },
                   BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
}

int CBVCom::WriteConfig(bv::DeviceConfig* config)
{
    bool partial = false;
    for (;;) {
        int result = Execute(CommandUi::Kind::Write, config, [this, config] { return PutConfig(config); },
                             BV_TR("Beim Schreiben der Daten ist ein Fehler aufgetreten!"));
        if (result == bv::kCommandPartialWrite) {
            partial = true;
        } else if (partial && result != bv::kCommandSuccess) {
            // Sending again ended before its first block: the device still
            // holds what the earlier attempt left there.
            wxLogMessage(wxT("PutConfig: sending again ended early as well; the device still holds part of the "
                             "configuration"));
            m_partialCancelled = result == bv::kCommandCancelled;
            m_result = result = bv::kCommandPartialWrite;
        }
        // After a partial write the user is told so and may send the whole
        // configuration again at once.
        if (result != bv::kCommandPartialWrite || !Ui().OfferResend(PartialWriteText(m_partialCancelled)))
            return result;
        wxLogMessage(wxT("PutConfig: sending the configuration again after a partial write"));
    }
}

int CBVCom::RunCommand(bv::DeviceConfig* config, const std::function<int()>& command)
{
    return Execute(CommandUi::Kind::Command, config, command,
                   BV_TR("Beim Senden des Befehls ist ein Fehler aufgetreten!"));
}

int CBVCom::RunClearLast(bv::DeviceConfig* config) { return RunCommand(config, [this] { return ClearLast(); }); }
int CBVCom::RunClearAll(bv::DeviceConfig* config) { return RunCommand(config, [this] { return ClearAll(); }); }
int CBVCom::RunUpdate(bv::DeviceConfig* config) { return RunCommand(config, [this] { return Update(); }); }
int CBVCom::RunDefaults(bv::DeviceConfig* config) { return RunCommand(config, [this] { return Defaults(); }); }
int CBVCom::RunAutoConf(bv::DeviceConfig* config) { return RunCommand(config, [this] { return AutoConf(); }); }
int CBVCom::RunTraceOn(bv::DeviceConfig* config) { return RunCommand(config, [this] { return TraceOn(); }); }
int CBVCom::RunTraceOff(bv::DeviceConfig* config) { return RunCommand(config, [this] { return TraceOff(); }); }

int CBVCom::RunClearProvider(bv::DeviceConfig* config, const wxString& provider)
{
    const wxString text = provider.empty() ? wxString(wxT("*")) : provider;
    return RunCommand(config, [this, &text] { return ClearProvider(text); });
}

int CBVCom::RunDateTime(bv::DeviceConfig* config, const bv::CivilTime& moment)
{
    return RunCommand(config, [this, &moment] { return DateTime(moment); });
}
