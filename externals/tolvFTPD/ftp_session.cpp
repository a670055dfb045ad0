// The commands of an FTP session.
#include "externals/tolvFTPD/ftp_session.h"

#include "externals/support/vx_owned.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Serves one FTP client: run reads lines from the control connection, looks the verb up in a table
// and calls its method, which answers through reply or replyLines. Some commands only leave state
// for a later one: PASV and EPSV a listener, PORT and EPRT a target, REST an offset, RNFR a name.
// A transfer sends its opening reply, gets its connection from openData and ends with a second
// reply. File access goes through m_files, whose root is opened at login. Long waits go through
// waitFor in short ticks, so that a stop of the server is noticed.
constexpr size_t kLineLimit = 4096;
constexpr int kTick = 250;                     // milliseconds between looks at the stop flag
// 300 seconds make 1200 ticks of 250 ms; the 30 seconds below make 120.
constexpr int kIdleLimit = 300 * 1000 / kTick; // ticks of silence before a session ends
constexpr int kDataLimit = 30 * 1000 / kTick;  // ticks to wait for a data connection
constexpr size_t kChunk = 64 * 1024;
constexpr uint16_t kLowestActivePort = 1024;
constexpr int kMaxFailedLogins = 3;
// A stored file is made readable by all and writable by its owner, as far as the umask lets it be.
constexpr mode_t kNewFileMode = 0644;
// SITE CHMOD reads its mode in octal, and sets only the permission bits of what it is given.
constexpr int kOctal = 8;
constexpr mode_t kModeBits = 07777;
constexpr mode_t kPermissionBits = 0777;

// FEAT sends these lines as they stand. The MLST entry must name the same facts that factsOf
// writes; a "*" marks a fact that is sent by default.
constexpr const char* kFeatures[] = {"EPRT", "EPSV", "MDTM", "MLST type*;size*;modify*;", "PASV", "REST STREAM",
                                     "SIZE", "TVFS", "UTF8"};

std::string upper(std::string text)
{
    // toupper is undefined for negative values, and a byte above 0x7F can be negative as a plain
    // char, so each one goes through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares in a time that does not depend on where the texts differ.
bool sameSecret(const std::string& given, const std::string& expected)
{
    const size_t length = std::max(given.size(), expected.size());
    // The lengths count as a difference of their own. Without that, a text and the same text with
    // a NUL after it would match, because the shorter one is padded with zeros below.
    unsigned difference = given.size() ^ expected.size();
    for (size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(i < given.size() ? given[i] : 0);
        const auto b = static_cast<unsigned char>(i < expected.size() ? expected[i] : 0);
        difference |= a ^ b;
    }
    return difference == 0;
}

// A client's bytes read as Mac OS Roman, as the credentials were compared from the first; every byte is a character
// there. None only when the system cannot convert at all.
std::optional<std::string> fromMacRoman(const std::string& bytes)
{
    const iconv_t opened = iconv_open("UTF-8", "MACINTOSH");
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // From here on the converter is closed on each way out, the failed conversion included.
    const VXOwned<void, iconv_close> converter(opened);
    // A character of Mac OS Roman takes at most three bytes of UTF-8.
    std::string converted(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    // outLeft is the part of the buffer that stayed unused: "abc" gets 9 bytes, 6 are left over,
    // and the text is cut to 3.
    converted.resize(converted.size() - outLeft);
    return converted;
}

bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b)
{
    // A socket that takes IPv6 and IPv4 alike shows an IPv4 client as a mapped IPv6 address, with
    // the IPv4 address in its last four bytes. Both forms are brought to in_addr, so that a PORT
    // command's plain IPv4 address matches such a client.
    auto v4 = [](const sockaddr_storage& address, in_addr& out) {
        if (address.ss_family == AF_INET) {
            out = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
            return true;
        }
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (address.ss_family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
            memcpy(&out, &v6.sin6_addr.s6_addr[12], sizeof out);
            return true;
        }
        return false;
    };
    in_addr first{};
    in_addr second{};
    if (v4(a, first) && v4(b, second))
        return first.s_addr == second.s_addr;
    // Reached unless both sides are IPv4 in one of the two forms. Only the address bytes are
    // compared, not the port, and a pair of unlike families is no match.
    if (a.ss_family == AF_INET6 && b.ss_family == AF_INET6)
        return memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                      &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr)) == 0;
    return false;
}

uint16_t portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
}

// The family must be set before the call, because it picks the field that is written; anything but
// AF_INET is treated as IPv6.
void setPort(sockaddr_storage& address, uint16_t port)
{
    if (address.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(address).sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6&>(address).sin6_port = htons(port);
}

socklen_t lengthOf(const sockaddr_storage& address)
{
    return address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

std::string timeText(time_t when, const char* format)
{
    // The time is given in UTC, as MDTM and the modify fact require. gmtime_r fills a local tm, so
    // sessions on other threads do not write over each other's result.
    tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    strftime(text, sizeof text, format, &parts);
    return text;
}

std::string permissionsOf(const struct stat& info)
{
    std::string text = S_ISDIR(info.st_mode) ? "d" : S_ISLNK(info.st_mode) ? "l" : "-";
    const char* letters = "rwxrwxrwx";
    // The mask moves from the owner's read bit down to the others' execute bit, in step with the
    // letters: 0644 gives "rw-r--r--".
    for (int bit = 0; bit < 9; ++bit)
        text += (info.st_mode & (0400 >> bit)) ? letters[bit] : '-';
    return text;
}

std::string listLine(const std::string& name, const struct stat& info)
{
    // The link count and both owner names are fixed texts that keep the columns of a long listing
    // in place for clients that read it by position.
    return permissionsOf(info) + " 1 ftp ftp " + std::to_string(info.st_size) + " " +
           timeText(info.st_mtime, "%b %d %H:%M") + " " + name + "\r\n";
}

std::string factsOf(const std::string& name, const struct stat& info)
{
    // Whatever is no folder is called a file, a symbolic link included, since sendListing looks at
    // the entries without following them.
    std::string type = S_ISDIR(info.st_mode) ? "dir" : "file";
    // MLSD is the one listing that keeps the "." entry, and the folder being listed has a type of
    // its own there. MLST passes a whole path, so it does not come here.
    if (name == ".")
        type = "cdir";
    // The space after the last ";" ends the facts. All that follows is the name, which may
    // therefore hold ";" or "=" itself.
    return "type=" + type + ";size=" + std::to_string(info.st_size) +
           ";modify=" + timeText(info.st_mtime, "%Y%m%d%H%M%S") + "; " + name;
}

} // namespace

FtpSession::FtpSession(int control, const FtpSettings& settings, const std::atomic<bool>& stopping)
    : m_control(control), m_settings(settings), m_stopping(stopping)
{
    // The peer's address is what data connections are checked against later; the local one is
    // where passive listeners are bound and what PASV announces.
    socklen_t length = sizeof m_peer;
    getpeername(control, reinterpret_cast<sockaddr*>(&m_peer), &length);
    // getpeername has set length to the size of the address it wrote, so it is put back to the
    // full size before its next use.
    length = sizeof m_local;
    getsockname(control, reinterpret_cast<sockaddr*>(&m_local), &length);
}

const std::map<std::string, FtpSession::CommandEntry>& FtpSession::commands()
{
    // Built once, on first use, and only read afterwards, so all sessions share it without a lock.
    // Keys must be in upper case, because run looks up the upper-case verb; the flag tells whether
    // the command needs a login.
    static const std::map<std::string, CommandEntry> table = {
        {"USER", {&FtpSession::user, false}}, {"PASS", {&FtpSession::pass, false}},
        {"QUIT", {&FtpSession::quit, false}}, {"SYST", {&FtpSession::syst, false}},
        {"FEAT", {&FtpSession::feat, false}}, {"OPTS", {&FtpSession::opts, false}},
        {"NOOP", {&FtpSession::noop, false}}, {"HELP", {&FtpSession::help, false}},
        {"PWD", {&FtpSession::pwd, true}},    {"XPWD", {&FtpSession::pwd, true}},
        {"CWD", {&FtpSession::cwd, true}},    {"XCWD", {&FtpSession::cwd, true}},
        {"CDUP", {&FtpSession::cdup, true}},  {"XCUP", {&FtpSession::cdup, true}},
        {"TYPE", {&FtpSession::type, true}},  {"MODE", {&FtpSession::mode, true}},
        {"STRU", {&FtpSession::stru, true}},  {"PASV", {&FtpSession::pasv, true}},
        {"EPSV", {&FtpSession::epsv, true}},  {"PORT", {&FtpSession::port, true}},
        {"EPRT", {&FtpSession::eprt, true}},  {"LIST", {&FtpSession::list, true}},
        {"NLST", {&FtpSession::nlst, true}},  {"MLSD", {&FtpSession::mlsd, true}},
        {"MLST", {&FtpSession::mlst, true}},  {"RETR", {&FtpSession::retr, true}},
        {"STOR", {&FtpSession::stor, true}},  {"APPE", {&FtpSession::appe, true}},
        {"DELE", {&FtpSession::dele, true}},  {"MKD", {&FtpSession::mkd, true}},
        {"XMKD", {&FtpSession::mkd, true}},   {"RMD", {&FtpSession::rmd, true}},
        {"XRMD", {&FtpSession::rmd, true}},   {"RNFR", {&FtpSession::rnfr, true}},
        {"RNTO", {&FtpSession::rnto, true}},  {"SIZE", {&FtpSession::size, true}},
        {"MDTM", {&FtpSession::mdtm, true}},  {"REST", {&FtpSession::rest, true}},
        {"SITE", {&FtpSession::site, true}},  {"ALLO", {&FtpSession::allo, true}},
    };
    return table;
}

void FtpSession::run()
{
    reply(FtpReply::Ready, "tolvFTPD ready");
    std::string line;
    while (!m_quit && readLine(line)) {
        const size_t space = line.find(' ');
        // Only the first space divides the line: "retr my file.txt" gives RETR and "my file.txt".
        // Without a space the whole line is the verb and the argument is empty.
        const std::string verb = upper(line.substr(0, space));
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        const auto found = commands().find(verb);
        if (found == commands().end()) {
            reply(FtpReply::SyntaxError, "Unknown command");
            continue;
        }
        if (found->second.needsLogin && !m_loggedIn) {
            reply(FtpReply::NotLoggedIn, "Please log in with USER and PASS");
            continue;
        }
        // A rename is only ever the command right after its RNFR, and a restart only the next transfer's.
        const bool renaming = verb == "RNTO";
        (this->*found->second.command)(argument);
        // RNFR has to keep the name it just stored, and RNTO has taken it out by itself. After
        // another command that ran the name is dropped, so RNFR, NOOP, RNTO ends in a bad
        // sequence.
        if (!renaming && verb != "RNFR")
            m_renameFrom.reset();
    }
    if (m_loggedIn)
        m_settings.log("A client just logged out");
}

bool FtpSession::waitFor(int descriptor, short events, int ticks) const
{
    // False stands for a stop, a timeout and a failed poll alike, and callers treat the three the
    // same. An interrupted poll uses up one tick. True can also mean an error or a hang-up on the
    // descriptor, which the caller's next call on it then reports.
    for (int tick = 0; tick < ticks && !m_stopping; ++tick) {
        pollfd watched{descriptor, events, 0};
        const int ready = poll(&watched, 1, kTick);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
    return false;
}

// A client that stops reading holds the session no longer than one that stops writing, and never past a stop.
bool FtpSession::sendAll(int descriptor, const char* data, size_t size) const
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a connection closed by the client into an error instead of a SIGPIPE,
        // which would end the whole process by default. MSG_DONTWAIT makes a full send buffer come
        // back as EAGAIN, so that the waiting is done in waitFor, where the stop flag is seen.
        const ssize_t written = send(descriptor, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(descriptor, POLLOUT, kIdleLimit))
                return false;
            continue;
        }
        if (written <= 0)
            return false;
        // send may take just a part: of 64 KiB it might accept 16, and the next round goes on with
        // the remaining 48. The idle limit starts anew with each wait.
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool FtpSession::readLine(std::string& line)
{
    for (;;) {
        // Bytes after the first line end stay in m_input for the next call. When USER and PASS
        // arrive together, the second line is answered from the buffer without another recv.
        const size_t end = m_input.find('\n');
        if (end != std::string::npos) {
            line = m_input.substr(0, end);
            m_input.erase(0, end + 1);
            // A line may end in CR LF or in LF alone; the CR is no part of the command.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        // Looked at only when the buffer holds no line end. As recv adds at most 1024 bytes after
        // this check, m_input does not grow past 4096 + 1024 bytes.
        if (m_input.size() > kLineLimit) {
            reply(FtpReply::SyntaxError, "Line too long");
            return false;
        }
        if (!waitFor(m_control.get(), POLLIN, kIdleLimit))
            return false;
        char buffer[1024];
        const ssize_t count = recv(m_control.get(), buffer, sizeof buffer, 0);
        // Zero means that the client closed the connection, which ends the session just as an
        // error does.
        if (count <= 0)
            return false;
        m_input.append(buffer, size_t(count));
    }
}

void FtpSession::reply(FtpReply code, const std::string& text)
{
    const std::string line = std::to_string(uint16_t(code)) + " " + text + "\r\n";
    // The result is not looked at: a connection that is gone ends the session when readLine next
    // fails.
    sendAll(m_control.get(), line.data(), line.size());
}

void FtpSession::replyLines(FtpReply code, const std::string& first, const std::vector<std::string>& lines,
                            const std::string& last)
{
    const std::string digits = std::to_string(uint16_t(code));
    // The code with "-" opens a reply of several lines and the code with a space closes it. The
    // lines between are indented by one space, so that none of them can be taken for the closing
    // line.
    std::string text = digits + "-" + first + "\r\n";
    for (const std::string& line : lines)
        text += " " + line + "\r\n";
    text += digits + " " + last + "\r\n";
    sendAll(m_control.get(), text.data(), text.size());
}

std::string FtpSession::pathOf(const std::string& argument) const
{
    // An empty argument gives the working folder itself, which is how LIST without a path lists
    // where the client is.
    return FtpVirtualPath(m_workingFolder, argument);
}

void FtpSession::user(const std::string& argument)
{
    // A new USER ends the login at once, so commands that need one are refused until PASS succeeds
    // again. The answer is the same for any name; the name is judged together with the password.
    m_loggedIn = false;
    m_givenUser = argument;
    reply(FtpReply::NeedPassword, "User " + argument + " OK. Password required");
}

void FtpSession::pass(const std::string& argument)
{
    if (m_loggedIn)
        return reply(FtpReply::LoggedIn, "Already logged in");
    // The user name is compared as it stands, letter case and all; the password in constant time. Neither the
    // password given nor the one expected is ever logged. A client's bytes are taken in Mac OS Roman, and, as
    // clients now mostly send them, in UTF-8.
    const std::optional<std::string> givenUser = fromMacRoman(m_givenUser);
    // In Mac OS Roman "ä" is the single byte 0x8A, which becomes the two bytes C3 A4 here and can
    // then equal a UTF-8 setting.
    const std::optional<std::string> givenPassword = fromMacRoman(argument);
    // An empty name matches nothing, so PASS without a USER before it fails whatever the password
    // is.
    const bool userMatches =
        !m_givenUser.empty() && (m_givenUser == m_settings.user || (givenUser && *givenUser == m_settings.user));
    // Both readings are compared, so that the time taken does not tell which one matched.
    const bool asSent = sameSecret(argument, m_settings.password);
    const bool asMacRoman = givenPassword && sameSecret(*givenPassword, m_settings.password);
    const bool passwordMatches = asSent || asMacRoman;
    if (!userMatches || !passwordMatches) {
        // Neither the log nor the reply tells whether the name or the password was wrong.
        m_settings.log("authentication failed");
        reply(FtpReply::NotLoggedIn, "Login authentication failed");
        // The count runs for the whole session; neither a new USER nor a successful login sets it
        // back. With the third failure m_quit ends the loop in run, after the reply has gone out.
        if (++m_failedLogins >= kMaxFailedLogins)
            m_quit = true;
        return;
    }
    // The root is opened before m_loggedIn is set, because the commands that need a login resolve
    // their paths from it. A failure here leaves the client logged out but is not counted as a
    // failed login, so PASS can be sent again.
    if (!m_files.open(m_settings.root))
        return reply(FtpReply::NotLoggedIn, "Can't change to the root folder");
    m_loggedIn = true;
    m_workingFolder = "/";
    m_settings.log("A client just logged in");
    reply(FtpReply::LoggedIn, "OK. Current directory is /");
}

void FtpSession::quit(const std::string&)
{
    reply(FtpReply::Closing, "Goodbye");
    m_quit = true;
}

void FtpSession::syst(const std::string&)
{
    reply(FtpReply::SystemType, "UNIX Type: L8");
}

void FtpSession::feat(const std::string&)
{
    replyLines(FtpReply::SystemStatus, "Extensions supported:", {std::begin(kFeatures), std::end(kFeatures)}, "End.");
}

void FtpSession::opts(const std::string& argument)
{
    const std::string option = upper(argument);
    // The option is only acknowledged: names pass through as the bytes the client sent, whether it
    // was asked for or not.
    if (option == "UTF8 ON" || option == "UTF8")
        return reply(FtpReply::Okay, "OK, UTF-8 enabled");
    // Whatever selection the client asks for, the reply names the full set, since factsOf writes
    // the same three facts each time.
    if (option.starts_with("MLST"))
        return reply(FtpReply::Okay, "MLST OPTS type;size;modify;");
    reply(FtpReply::ArgumentSyntaxError, "Unknown option");
}

void FtpSession::noop(const std::string&)
{
    reply(FtpReply::Okay, "Zzz...");
}

void FtpSession::help(const std::string&)
{
    reply(FtpReply::Help, "See RFC 959");
}

void FtpSession::allo(const std::string&)
{
    reply(FtpReply::Superfluous, "No storage allocation necessary");
}

void FtpSession::pwd(const std::string&)
{
    std::string quoted;
    // A quote inside the path is doubled, so that the client can find the closing one: the folder
    // /a"b is sent as "/a""b".
    for (const char c : m_workingFolder)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    reply(FtpReply::PathCreated, "\"" + quoted + "\" is your current location");
}

void FtpSession::cwd(const std::string& argument)
{
    // CWD without an argument goes to the root. Passed on as it is, the empty text would mean the
    // working folder.
    const std::string path = pathOf(argument.empty() ? "/" : argument);
    // The folder is opened just to learn whether it can be. What is kept is its virtual path,
    // which later commands resolve afresh from the root.
    if (!m_files.openFolder(path))
        return reply(FtpReply::FileUnavailable, "Can't change directory to " + argument + ": " + strerror(errno));
    m_workingFolder = path;
    reply(FtpReply::FileActionDone, "OK. Current directory is " + path);
}

void FtpSession::cdup(const std::string&)
{
    // At the root this stays at "/", since FtpVirtualPath drops a ".." that has nothing left to
    // remove.
    cwd("..");
}

void FtpSession::type(const std::string& argument)
{
    const std::string kind = upper(argument);
    // Only the first letter decides, so forms with a second parameter such as "L 8" or "A N" are
    // taken too.
    if (kind.starts_with("I") || kind.starts_with("L")) {
        m_binary = true;
        return reply(FtpReply::Okay, "TYPE is now 8-bit binary");
    }
    if (kind.starts_with("A")) {
        m_binary = false;
        return reply(FtpReply::Okay, "TYPE is now ASCII");
    }
    reply(FtpReply::ParameterNotImplemented, "Unknown TYPE");
}

void FtpSession::mode(const std::string& argument)
{
    if (upper(argument) == "S")
        return reply(FtpReply::Okay, "S OK");
    reply(FtpReply::ParameterNotImplemented, "Only stream mode");
}

void FtpSession::stru(const std::string& argument)
{
    if (upper(argument) == "F")
        return reply(FtpReply::Okay, "F OK");
    reply(FtpReply::ParameterNotImplemented, "Only file structure");
}

bool FtpSession::listenPassive()
{
    // The latest choice of data connection wins. openData looks at the active target first, so one
    // left from an earlier PORT would hide the new listener.
    m_activeTarget.reset();
    sockaddr_storage address = m_local;
    // Port 0 lets the system pick a free port. The address stays the one by which the client
    // reached the control connection.
    setPort(address, 0);
    m_passive = VXDescriptor(socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!m_passive || bind(m_passive.get(), reinterpret_cast<sockaddr*>(&address), lengthOf(address)) != 0 ||
        listen(m_passive.get(), 1) != 0) {
        // With no listener left behind, a transfer after this failure finds no data connection.
        // The reply is sent here, so PASV and EPSV just return.
        m_passive = VXDescriptor();
        reply(FtpReply::CannotOpenData, "Can't open a passive connection");
        return false;
    }
    return true;
}

void FtpSession::pasv(const std::string&)
{
    // The PASV reply has room for the four bytes of an IPv4 address and no more. A mapped address
    // still passes, since its last four bytes are such an address.
    if (m_local.ss_family != AF_INET &&
        !(m_local.ss_family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<sockaddr_in6&>(m_local).sin6_addr)))
        return reply(FtpReply::CannotOpenData, "PASV works only over IPv4: use EPSV");
    if (!listenPassive())
        return;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    // The port was left to the system in listenPassive, so it has to be asked for here.
    getsockname(m_passive.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    uint8_t host[4];
    if (m_local.ss_family == AF_INET)
        memcpy(host, &reinterpret_cast<sockaddr_in&>(m_local).sin_addr, 4);
    else
        memcpy(host, &reinterpret_cast<sockaddr_in6&>(m_local).sin6_addr.s6_addr[12], 4);
    const uint16_t port = portOf(bound);
    // The port goes out as two bytes, the high one first: 50000 is sent as 195,80, since 195 * 256
    // + 80 = 50000.
    reply(FtpReply::EnteringPassive, "Entering Passive Mode (" + std::to_string(host[0]) + "," +
                                         std::to_string(host[1]) + "," + std::to_string(host[2]) + "," +
                                         std::to_string(host[3]) + "," + std::to_string(port >> 8) + "," +
                                         std::to_string(port & 0xFF) + ")");
}

void FtpSession::epsv(const std::string& argument)
{
    if (upper(argument) == "ALL")
        return reply(FtpReply::Okay, "EPSV ALL OK");
    if (!listenPassive())
        return;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(m_passive.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    // Only the port is sent. The client connects to the host it already talks to, so the reply is
    // the same for IPv4 and IPv6.
    reply(FtpReply::EnteringExtendedPassive, "Extended Passive mode OK (|||" + std::to_string(portOf(bound)) + "|)");
}

// An active data connection goes only to the control connection's peer, and to no port of the system's range, so
// that the server carries no data to a third party.
void FtpSession::port(const std::string& argument)
{
    unsigned parts[6];
    // All six numbers must be there and fit a byte; a larger one would spill into its neighbour
    // when they are shifted together below.
    if (sscanf(argument.c_str(), "%u,%u,%u,%u,%u,%u", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
               &parts[5]) != 6 ||
        std::any_of(std::begin(parts), std::end(parts), [](unsigned part) { return part > 255; }))
        return reply(FtpReply::ArgumentSyntaxError, "Syntax error in IP address");
    sockaddr_storage target{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(target);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
    // "4,1" as the last two numbers is port 4 * 256 + 1 = 1025, which is taken, while "3,255" is
    // 1023 and falls below the lowest port allowed.
    v4.sin_port = htons(static_cast<uint16_t>(parts[4] << 8 | parts[5]));
    if (!samePeer(target) || portOf(target) < kLowestActivePort)
        return reply(FtpReply::SyntaxError, "I won't open a connection to that address (only to you)");
    // Drops a listener left by an earlier PASV or EPSV, which would otherwise stay open although
    // transfers now go to the target.
    m_passive = VXDescriptor();
    m_activeTarget = target;
    reply(FtpReply::Okay, "PORT command successful");
}

void FtpSession::eprt(const std::string& argument)
{
    if (argument.size() < 4)
        return reply(FtpReply::ArgumentSyntaxError, "Syntax error");
    const char delimiter = argument[0];
    const size_t second = argument.find(delimiter, 1);
    // A delimiter that is not found is carried on as npos, so the single check of the fourth
    // covers the second and third as well.
    const size_t third = second == std::string::npos ? second : argument.find(delimiter, second + 1);
    const size_t fourth = third == std::string::npos ? third : argument.find(delimiter, third + 1);
    if (fourth == std::string::npos)
        return reply(FtpReply::ArgumentSyntaxError, "Syntax error");
    const std::string family = argument.substr(1, second - 1);
    // In "|1|host|5282|" the delimiters stand at 0, 2, 7 and 12, which gives the family "1", the
    // host "host" from 3 and the port "5282" from 8. The first character sets the delimiter, so it
    // need not be "|".
    const std::string host = argument.substr(second + 1, third - second - 1);
    const long port = strtol(argument.substr(third + 1, fourth - third - 1).c_str(), nullptr, 10);
    sockaddr_storage target{};
    bool parsed = false;
    if (family == "1") {
        auto& v4 = reinterpret_cast<sockaddr_in&>(target);
        v4.sin_family = AF_INET;
        parsed = inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1;
    } else if (family == "2") {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(target);
        v6.sin6_family = AF_INET6;
        parsed = inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1;
    }
    // Text without digits comes out of strtol as 0 and is refused here. The range is checked while
    // the port is still a long; cut to 16 bits first, 65537 would pass as 1.
    if (!parsed || port <= 0 || port > 65535)
        return reply(FtpReply::ProtocolNotSupported, "Network protocol not supported, use (1,2)");
    setPort(target, static_cast<uint16_t>(port));
    if (!samePeer(target) || port < kLowestActivePort)
        return reply(FtpReply::SyntaxError, "I won't open a connection to that address (only to you)");
    m_passive = VXDescriptor();
    m_activeTarget = target;
    reply(FtpReply::Okay, "EPRT command successful");
}

bool FtpSession::samePeer(const sockaddr_storage& address) const
{
    // The port plays no part, since a data connection uses another one than the control connection
    // does.
    return sameAddress(address, m_peer);
}

// The connection is made without blocking, so that a peer that never answers holds the session no longer than one
// that never connects to a passive port.
VXDescriptor FtpSession::connectActive()
{
    VXDescriptor data(socket(m_activeTarget->ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!data)
        return {};
    const auto* target = reinterpret_cast<const sockaddr*>(&*m_activeTarget);
    if (connect(data.get(), target, lengthOf(*m_activeTarget)) != 0) {
        // A non-blocking connect normally reports EINPROGRESS and goes on in the background; any
        // other error is final.
        if (errno != EINPROGRESS || !waitFor(data.get(), POLLOUT, kDataLimit))
            return {};
        // The socket becomes writable when the attempt ends, whether it succeeded or not, so the
        // outcome has to be read from SO_ERROR.
        int failure = 0;
        socklen_t length = sizeof failure;
        if (getsockopt(data.get(), SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0)
            return {};
    }
    // The socket is still non-blocking. sendAll asks for that on each send anyway, and receive
    // goes back to waiting on EAGAIN.
    return data;
}

VXDescriptor FtpSession::openData()
{
    // The target is kept after use, so later transfers connect to it again without a new PORT,
    // until PASV or EPSV clears it.
    if (m_activeTarget)
        return connectActive();
    if (!m_passive)
        return {};
    // The listener is taken out of the session and serves one transfer; the next passive one needs
    // a new PASV or EPSV.
    VXDescriptor listener = std::move(m_passive);
    while (waitFor(listener.get(), POLLIN, kDataLimit)) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        VXDescriptor data(accept4(listener.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
        if (data && samePeer(peer))
            return data;
        // Another host that raced the client to the port is turned away, and the wait goes on.
    }
    return {};
}

void FtpSession::sendData(const std::string& data)
{
    // The opening reply goes out before there is a connection, so each failure after it needs a
    // final reply of its own.
    reply(FtpReply::OpeningData, "Accepted data connection");
    VXDescriptor connection = openData();
    if (!connection)
        return reply(FtpReply::CannotOpenData, "No data connection");
    if (!sendAll(connection.get(), data.data(), data.size()))
        return reply(FtpReply::TransferAborted, "Connection closed; transfer aborted");
    // In stream mode the close of the connection marks the end of the data, and that comes when
    // this method returns. An empty listing therefore still opens a connection and closes it.
    reply(FtpReply::TransferComplete, "Transfer complete");
}

void FtpSession::sendListing(const std::string& argument, ListingForm form)
{
    const bool names = form == ListingForm::Names;
    const bool machine = form == ListingForm::Facts;
    // Options such as "-la" come before the path; "a" shows the names that begin with a dot.
    std::string target = argument;
    bool all = machine;
    // "-la docs" sets all and leaves "docs"; "-l -a" takes two rounds and leaves an empty target,
    // the working folder. Letters other than "a" change nothing.
    while (target.starts_with("-")) {
        const size_t end = target.find(' ');
        all = all || target.substr(0, end).find('a') != std::string::npos;
        target = end == std::string::npos ? std::string() : target.substr(end + 1);
    }
    const std::string path = pathOf(target);
    struct stat info {};
    if (!m_files.status(path, info))
        return reply(FtpReply::FileUnavailable, "Can't list " + target + ": " + strerror(errno));
    std::string listing;
    // A path that names no folder is listed as a single entry under its last name.
    if (!S_ISDIR(info.st_mode)) {
        const std::string name = path.substr(path.rfind('/') + 1);
        listing = names ? name + "\r\n" : machine ? factsOf(name, info) + "\r\n" : listLine(name, info);
        return sendData(listing);
    }
    VXDescriptor folder = m_files.openFolder(path);
    // fdopendir takes over the descriptor it is given, so it gets a copy, and folder stays usable
    // for looking at the entries.
    VXDescriptor copy(folder ? dup(folder.get()) : -1);
    const VXOwned<DIR, closedir> entries(copy ? fdopendir(copy.get()) : nullptr);
    // If fdopendir failed, the copy still belongs to this method. It may be released only after
    // this check, and must be then, or it would be closed twice.
    if (!entries)
        return reply(FtpReply::FileUnavailable, "Can't list " + target);
    // The folder's stream closes the copy now.
    copy.release();
    while (const dirent* entry = readdir(entries.get())) {
        const std::string name = entry->d_name;
        if (name == ".." || (name == "." && !machine) || (!all && name.starts_with(".")))
            continue;
        struct stat entryInfo {};
        // An entry that vanished since readdir is left out. Links are not followed, so a listing
        // describes the link itself and not a target that may lie outside the root.
        if (fstatat(folder.get(), entry->d_name, &entryInfo, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        listing += names ? name + "\r\n" : machine ? factsOf(name, entryInfo) + "\r\n" : listLine(name, entryInfo);
    }
    // The listing is complete before the data connection is opened, so an error up to here is
    // answered without any opening reply.
    sendData(listing);
}

void FtpSession::list(const std::string& argument)
{
    sendListing(argument, ListingForm::Long);
}

void FtpSession::nlst(const std::string& argument)
{
    sendListing(argument, ListingForm::Names);
}

void FtpSession::mlsd(const std::string& argument)
{
    sendListing(argument, ListingForm::Facts);
}

void FtpSession::mlst(const std::string& argument)
{
    const std::string path = pathOf(argument);
    struct stat info {};
    if (!m_files.status(path, info))
        return reply(FtpReply::FileUnavailable, "Can't find " + argument);
    // The facts go over the control connection, with the whole virtual path as the name, so no
    // data connection is used up.
    replyLines(FtpReply::FileActionDone, "Begin", {factsOf(path, info)}, "End.");
}

void FtpSession::retr(const std::string& argument)
{
    // Taken out before anything can fail, so that a refused RETR does not leave its offset to the
    // next transfer.
    const uint64_t offset = std::exchange(m_restart, 0);
    VXDescriptor file = m_files.openFile(pathOf(argument), O_RDONLY);
    struct stat info {};
    // A folder can be opened for reading, so its type has to be checked as well. No call has
    // failed in that case, and EISDIR stands in when errno is 0.
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return reply(FtpReply::FileUnavailable, "Can't open " + argument + ": " + strerror(errno ? errno : EISDIR));
    reply(FtpReply::OpeningData, "Accepted data connection");
    VXDescriptor connection = openData();
    if (!connection)
        return reply(FtpReply::CannotOpenData, "No data connection");
    off_t position = static_cast<off_t>(offset);
    char buffer[kChunk];
    for (;;) {
        // After REST 100 a file of 150 bytes sends its last 50. An offset at or past the end reads
        // nothing, and the transfer completes empty.
        const ssize_t count = pread(file.get(), buffer, sizeof buffer, position);
        if (count < 0)
            return reply(FtpReply::LocalError, "Read error");
        if (count == 0)
            break;
        // sendAll sees the stop flag only when it has to wait, so a client that reads quickly
        // would hold off a stop without this look at each chunk.
        if (m_stopping || !sendAll(connection.get(), buffer, size_t(count)))
            return reply(FtpReply::TransferAborted, "Connection closed; transfer aborted");
        position += count;
    }
    reply(FtpReply::TransferComplete, "Transfer complete");
}

void FtpSession::receive(const std::string& argument, Storing storing)
{
    const bool append = storing == Storing::Append;
    const uint64_t offset = std::exchange(m_restart, 0);
    // Plain STOR empties the file, while STOR after REST keeps it and writes over it from the
    // offset: 50 bytes at 100 in a file of 200 change bytes 100 to 149 and leave the size at 200.
    // APPE takes the offset out but does not use it, since O_APPEND puts each write at the end.
    int flags = O_WRONLY | O_CREAT;
    if (append)
        flags |= O_APPEND;
    else if (offset == 0)
        flags |= O_TRUNC;
    // Opened before the data connection, so a name that cannot be written is refused before the
    // client sends anything.
    VXDescriptor file = m_files.openFile(pathOf(argument), flags, kNewFileMode);
    if (!file)
        return reply(FtpReply::FileNameNotAllowed, "Can't open that file: " + std::string(strerror(errno)));
    reply(FtpReply::OpeningData, "Accepted data connection");
    VXDescriptor connection = openData();
    if (!connection)
        return reply(FtpReply::CannotOpenData, "No data connection");
    off_t position = static_cast<off_t>(offset);
    char buffer[kChunk];
    for (;;) {
        // The limit applies to each pause between chunks, not to the whole transfer, so a long
        // upload goes on as long as data keeps coming.
        if (!waitFor(connection.get(), POLLIN, kIdleLimit))
            return reply(FtpReply::TransferAborted, "Transfer aborted");
        const ssize_t count = recv(connection.get(), buffer, sizeof buffer, 0);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (count < 0)
            return reply(FtpReply::TransferAborted, "Transfer aborted");
        // The client marks the end of the file by closing the connection.
        if (count == 0)
            break;
        const ssize_t written =
            append ? write(file.get(), buffer, size_t(count)) : pwrite(file.get(), buffer, size_t(count), position);
        // A write that takes only a part, as on a disk that fills up, counts as a failure and is
        // not continued.
        if (written != count)
            return reply(FtpReply::InsufficientStorage, "Error writing file");
        position += count;
    }
    reply(FtpReply::TransferComplete, "Transfer complete");
}

void FtpSession::stor(const std::string& argument)
{
    receive(argument, Storing::AtOffset);
}

void FtpSession::appe(const std::string& argument)
{
    receive(argument, Storing::Append);
}

void FtpSession::dele(const std::string& argument)
{
    if (!m_files.removeFile(pathOf(argument)))
        return reply(FtpReply::FileUnavailable, "Could not delete " + argument + ": " + strerror(errno));
    reply(FtpReply::FileActionDone, "Deleted " + argument);
}

void FtpSession::mkd(const std::string& argument)
{
    const std::string path = pathOf(argument);
    if (!m_files.makeFolder(path))
        return reply(FtpReply::FileUnavailable, "Can't create directory: " + std::string(strerror(errno)));
    reply(FtpReply::PathCreated, "\"" + path + "\" : The directory was successfully created");
}

void FtpSession::rmd(const std::string& argument)
{
    if (!m_files.removeFolder(pathOf(argument)))
        return reply(FtpReply::FileUnavailable, "Can't remove directory: " + std::string(strerror(errno)));
    reply(FtpReply::FileActionDone, "The directory was successfully removed");
}

void FtpSession::rnfr(const std::string& argument)
{
    struct stat info {};
    const std::string path = pathOf(argument);
    // A link that leads in a circle gives ELOOP, yet its name exists. The rename works on the name
    // and does not follow it, so such a link can still be renamed.
    if (!m_files.status(path, info) && errno != ELOOP) {
        // run leaves the name alone after an RNFR, so a failed one must drop the name of an
        // earlier one itself.
        m_renameFrom.reset();
        return reply(FtpReply::FileUnavailable, "Sorry, but that file doesn't exist");
    }
    m_renameFrom = path;
    reply(FtpReply::NeedMore, "RNFR accepted - file exists, ready for destination");
}

void FtpSession::rnto(const std::string& argument)
{
    if (!m_renameFrom)
        return reply(FtpReply::BadSequence, "Need RNFR before RNTO");
    // The name is used up even if the rename fails; another try needs a new RNFR.
    const std::string from = *std::exchange(m_renameFrom, std::nullopt);
    if (!m_files.rename(from, pathOf(argument)))
        return reply(FtpReply::LocalError, "Rename/move failure: " + std::string(strerror(errno)));
    reply(FtpReply::FileActionDone, "File successfully renamed or moved");
}

void FtpSession::size(const std::string& argument)
{
    struct stat info {};
    if (!m_files.status(pathOf(argument), info) || !S_ISREG(info.st_mode))
        return reply(FtpReply::FileUnavailable, "Can't check for file existence");
    reply(FtpReply::FileStatus, std::to_string(info.st_size));
}

void FtpSession::mdtm(const std::string& argument)
{
    struct stat info {};
    if (!m_files.status(pathOf(argument), info) || !S_ISREG(info.st_mode))
        return reply(FtpReply::FileUnavailable, "Can't check for file existence");
    reply(FtpReply::FileStatus, timeText(info.st_mtime, "%Y%m%d%H%M%S"));
}

void FtpSession::rest(const std::string& argument)
{
    char* end = nullptr;
    const unsigned long long offset = strtoull(argument.c_str(), &end, 10);
    // The number must fill the whole argument, so "12x" is refused. The sign is checked by hand
    // because strtoull accepts "-5" and wraps it to a huge value.
    if (argument.empty() || *end != '\0' || argument[0] == '-')
        return reply(FtpReply::ArgumentSyntaxError, "Invalid restart offset");
    // Kept until the next RETR, STOR or APPE takes it, so a PASV or PORT may come between. It is
    // not held against a size, as the file is not known yet.
    m_restart = offset;
    reply(FtpReply::NeedMore, "Restarting at " + std::to_string(offset));
}

// SITE CALL runs a named extension, of which there is one, PING; SITE CHMOD changes a mode but always keeps reading
// and writing for the owner (and searching, for a folder).
void FtpSession::site(const std::string& argument)
{
    const size_t space = argument.find(' ');
    const std::string word = upper(argument.substr(0, space));
    const std::string rest = space == std::string::npos ? std::string() : argument.substr(space + 1);
    if (word == "CALL") {
        const size_t gap = rest.find(' ');
        const std::string name = upper(rest.substr(0, gap));
        if (name != "PING")
            return reply(FtpReply::SyntaxError, "Unknown SITE CALL extension");
        // Without an argument the text "(null)" stands in its place: SITE CALL PING answers "PONG!
        // [(null)]", and with "hi" after it "PONG! [hi]".
        const std::string given = gap == std::string::npos ? std::string("(null)") : rest.substr(gap + 1);
        m_settings.log("SITE PING command called with argument [" + given + "]");
        reply(FtpReply::Okay, "PONG! [" + given + "]");
        m_settings.log("SITE PING command done - releasing allocated data");
        return;
    }
    if (word == "CHMOD") {
        const size_t gap = rest.find(' ');
        if (gap == std::string::npos)
            return reply(FtpReply::ArgumentSyntaxError, "Missing argument");
        // "644" is read as 0644. Text that is no octal number gives 0, which the owner's bits
        // added below turn into 0600 for a file or 0700 for a folder.
        const mode_t mode = static_cast<mode_t>(strtoul(rest.substr(0, gap).c_str(), nullptr, kOctal)) & kModeBits;
        const std::string path = pathOf(rest.substr(gap + 1));
        struct stat info {};
        if (!m_files.status(path, info))
            return reply(FtpReply::FileUnavailable, "Can't find that file");
        // Asking for 0444 on a file gives 0444 | 0600 = 0644. A folder also keeps the owner's
        // search bit, without which the owner could not enter it.
        const mode_t kept = mode | (S_ISDIR(info.st_mode) ? S_IRWXU : S_IRUSR | S_IWUSR);
        // The mask drops the set-user, set-group and sticky bits: 4755 is applied as 0755.
        if (!m_files.changeMode(path, kept & kPermissionBits))
            return reply(FtpReply::FileUnavailable, "Couldn't change permissions");
        return reply(FtpReply::Okay, "Permissions changed");
    }
    reply(FtpReply::SyntaxError, "Unknown SITE command");
}
