#pragma once
// The RS232 port under the serial device link: a POSIX terminal device opened
// for one command at a time.
//
// Open() applies the link's line settings:
//   115 200 bit/s, 8 data bits, no parity, 1 stop bit, raw (no line editing,
//   echo, signals, CR/LF translation, 8th-bit stripping or parity marking),
//   receiver on, modem status lines ignored (CLOCAL), no hardware or XON/XOFF
//   flow control (the XON/XOFF characters are set to 0x11/0x13 all the same),
//   DTR and RTS raised. All other flag bits stay as the port had them.
// The previous terminal settings and DTR/RTS state are saved at Open() and put
// back by Close() (and by the destructor). Queue sizes are the driver's own
// (4096 bytes each way for a standard UART); termios has no say in them.
//
// The port is held exclusively: TIOCEXCL plus an advisory flock(); a port that
// another program (or another SerialPort) holds fails at once with an error
// instead of waiting. The device is opened with O_NONBLOCK so that a port
// without carrier never blocks the open, and stays non-blocking: every wait is
// a bounded poll().
//
// A pseudo-terminal has no modem lines: setting DTR/RTS fails there with
// "Inappropriate ioctl" and is ignored.
//
// Keeping the GUI painted: every wait here is bounded (100 ms per Read, the
// write bound only when the output is stuck), and the connection's read loop
// on the GUI thread processes pending UI events between reads.
//
// Threads: Read() and Write() may run on different threads at the same time
// (the retransmission timer writes while the GUI thread reads). Open() and
// Close() must not overlap with either; the connection serialises them.
#include <cstddef>
#include <cstdint>
#include <termios.h>
#include <wx/string.h>

namespace bv {

class SerialPort
{
public:
    static constexpr int kBaudRate = 115200;
    // When nothing has arrived, Read() waits this long for the first byte.
    static constexpr int kReadFirstByteMs = 100;
    // Upper bound of one Write() in total (no per-byte part).
    static constexpr int kWriteTotalMs = 5000;

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device (e.g. "/dev/ttyS0", "/dev/ttyUSB0", a pty slave) and
    // applies the line settings above. False with LastError() set when the
    // device does not exist, is no terminal, is in use, or refuses the
    // settings; the port is then closed. Opening an open port closes it first.
    bool Open(const wxString& path);

    // Restores the saved settings and closes the device. Output still queued
    // gets up to a second to leave first. Harmless on a closed port.
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    const wxString& Path() const { return m_path; }
    int Fd() const { return m_fd; }

    // Reads up to maxBytes. Returns at once with whatever is there; when
    // nothing is there it waits at most firstByteMs for the first byte and
    // returns what has arrived by then (0 when nothing came). Returns -1 on
    // an error or hang-up (closed port, adapter unplugged, other end of a pty
    // gone); in that case it has still waited out firstByteMs, so a caller
    // that keeps reading in a loop does not spin. The bound keeps a GUI-thread
    // caller responsive: it processes pending UI events between reads.
    int Read(std::uint8_t* buffer, std::size_t maxBytes, int firstByteMs = kReadFirstByteMs);

    // Writes the whole buffer, waiting for room in the output queue for at
    // most totalMs in all. Returns the number of bytes written (less than
    // length when the bound ran out), or -1 when nothing could be written
    // because of an error.
    int Write(const std::uint8_t* data, std::size_t length, int totalMs = kWriteTotalMs);

    // The reason of the last failure, e.g. "/dev/ttyS4: Device or resource busy".
    const wxString& LastError() const { return m_error; }

    // What kind of failure the last one was, for the user's message.
    enum class Problem {
        None,
        NoSuchPort,   // the device file does not exist (or has no hardware behind it)
        NoPermission, // the user may not open it (see OwnerGroup)
        InUse,        // another program (or another SerialPort) holds it
        NotSerial,    // no terminal device, or the line settings were refused
        HungUp,       // a read or write after the line hung up or the adapter went
    };
    Problem LastProblem() const { return m_problem; }
    // The system's reason of the last failure alone ("Permission denied").
    const wxString& LastSystemError() const { return m_systemError; }

    // The group that owns the device file (from its status; empty when it
    // cannot be told): the group a user must join to use the port.
    static wxString OwnerGroup(const wxString& path);

    // Tests: replaces the open(2) call of Open() (null = the real one), to
    // fake an error the test's user cannot cause (root opens any device).
    using OpenFunction = int (*)(const char* path, int flags);
    static void SetOpenFunction(OpenFunction open);

private:
    bool Fail(const wxString& what, int err, Problem problem);
    bool ApplySettings();
    void SetModemLines();
    void RestoreModemLines();

    int m_fd = -1;
    wxString m_path;
    wxString m_error;
    wxString m_systemError;
    Problem m_problem = Problem::None;
    termios m_saved{};
    bool m_haveSaved = false;
    int m_savedModem = 0;
    bool m_haveModem = false;
};

} // namespace bv
