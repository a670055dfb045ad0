// One client of the FTP server, on a thread of its own: it reads commands from the control connection and answers
// them over the confined files of the root. Every wait polls the server's stop flag, so that a stop ends each session
// within a moment.
#pragma once

#include "externals/tolvFTPD/ftp_files.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// The replies that the server gives, by what RFC 959 and its extensions (RFC 2428 for the extended passive mode and
// its protocols) say they mean; each is sent as its three digits.
enum class FtpReply : uint16_t {
    OpeningData = 150,
    Okay = 200,
    Superfluous = 202,
    SystemStatus = 211,
    FileStatus = 213,
    Help = 214,
    SystemType = 215,
    Ready = 220,
    Closing = 221,
    TransferComplete = 226,
    EnteringPassive = 227,
    EnteringExtendedPassive = 229,
    LoggedIn = 230,
    FileActionDone = 250,
    PathCreated = 257,
    NeedPassword = 331,
    NeedMore = 350,
    CannotOpenData = 425,
    TransferAborted = 426,
    LocalError = 451,
    InsufficientStorage = 452,
    SyntaxError = 500,
    ArgumentSyntaxError = 501,
    BadSequence = 503,
    ParameterNotImplemented = 504,
    ProtocolNotSupported = 522,
    NotLoggedIn = 530,
    FileUnavailable = 550,
    FileNameNotAllowed = 553,
};

struct FtpSettings {
    std::string user;
    std::string password;
    std::string root;
    // Lines for the system's log; never a password.
    std::function<void(const std::string&)> log;
};

class FtpSession {
public:
    FtpSession(int control, const FtpSettings& settings, const std::atomic<bool>& stopping);
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Serves the client until it quits, goes quiet for too long or the server stops.
    void run();

private:
    using Command = void (FtpSession::*)(const std::string& argument);
    struct CommandEntry {
        Command command;
        bool needsLogin;
    };
    static const std::map<std::string, CommandEntry>& commands();

    bool readLine(std::string& line);
    bool waitFor(int descriptor, short events, int ticks) const;
    bool sendAll(int descriptor, const char* data, size_t size) const;
    void reply(FtpReply code, const std::string& text);
    void replyLines(FtpReply code, const std::string& first, const std::vector<std::string>& lines,
                    const std::string& last);
    std::string pathOf(const std::string& argument) const;

    // Data connections: passive ones are accepted only from the control connection's peer, active ones made only to it.
    VXDescriptor openData();
    VXDescriptor connectActive();
    bool samePeer(const sockaddr_storage& address) const;
    void sendData(const std::string& data);
    // The long lines of LIST, the bare names of NLST, or the machine-readable facts of MLSD.
    enum class ListingForm { Long, Names, Facts };
    void sendListing(const std::string& argument, ListingForm form);

    void user(const std::string& argument);
    void pass(const std::string& argument);
    void quit(const std::string& argument);
    void syst(const std::string& argument);
    void feat(const std::string& argument);
    void opts(const std::string& argument);
    void noop(const std::string& argument);
    void pwd(const std::string& argument);
    void cwd(const std::string& argument);
    void cdup(const std::string& argument);
    void type(const std::string& argument);
    void mode(const std::string& argument);
    void stru(const std::string& argument);
    void pasv(const std::string& argument);
    void epsv(const std::string& argument);
    void port(const std::string& argument);
    void eprt(const std::string& argument);
    void list(const std::string& argument);
    void nlst(const std::string& argument);
    void mlsd(const std::string& argument);
    void mlst(const std::string& argument);
    void retr(const std::string& argument);
    void stor(const std::string& argument);
    void appe(const std::string& argument);
    void dele(const std::string& argument);
    void mkd(const std::string& argument);
    void rmd(const std::string& argument);
    void rnfr(const std::string& argument);
    void rnto(const std::string& argument);
    void size(const std::string& argument);
    void mdtm(const std::string& argument);
    void rest(const std::string& argument);
    void site(const std::string& argument);
    void help(const std::string& argument);
    void allo(const std::string& argument);
    // STOR writes from the restart offset, APPE after the end of the file.
    enum class Storing : bool { AtOffset, Append };
    void receive(const std::string& argument, Storing storing);
    bool listenPassive();

    VXDescriptor m_control;
    const FtpSettings& m_settings;
    const std::atomic<bool>& m_stopping;
    sockaddr_storage m_peer{};
    sockaddr_storage m_local{};
    std::string m_input;
    FtpFiles m_files;
    std::string m_workingFolder = "/";
    std::string m_givenUser;
    bool m_loggedIn = false;
    int m_failedLogins = 0;
    bool m_quit = false;
    bool m_binary = true;
    VXDescriptor m_passive;
    std::optional<sockaddr_storage> m_activeTarget;
    std::optional<std::string> m_renameFrom;
    uint64_t m_restart = 0;
};
