// A hostile client of the FTP server: each input is a session's command lines, after a good login, over a socket
// pair. The root holds links that point outside it; after every session the folder outside must be as it was. The
// commands that open data connections to or from the network are left out, since nothing here would answer them.
#include "externals/tolvFTPD/ftp_session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kSecret = "the secret outside the root\n";

struct Place {
    std::filesystem::path root;
    std::filesystem::path outside;
};

// The folders are made once per process and not reset between inputs, so what one session changes
// in the root is still there for the next.
const Place& place()
{
    static const Place made = [] {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/ftpd-fuzz-XXXXXX";
        const std::filesystem::path base = mkdtemp(pattern);
        Place place{base / "root", base / "outside"};
        std::filesystem::create_directories(place.root / "folder");
        std::filesystem::create_directories(place.outside);
        std::ofstream(place.outside / "secret") << kSecret;
        std::ofstream(place.root / "file.txt") << "inside\n";
        // One link leads to a folder, for paths that pass through it, and the other straight to a
        // file.
        std::filesystem::create_directory_symlink(place.outside, place.root / "escape");
        std::filesystem::create_symlink(place.outside / "secret", place.root / "escape-file");
        return place;
    }();
    return made;
}

bool outsideIsAsItWas()
{
    // The iterator skips the dot entries, so the count is 1 while the secret is alone: a file
    // added makes it 2, the secret removed makes it 0.
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(place().outside))
        ++count;
    std::ifstream secret(place().outside / "secret");
    const std::string text((std::istreambuf_iterator<char>(secret)), std::istreambuf_iterator<char>());
    // Besides the text, the mode is checked: 0644 passes, while 0666 fails because others may
    // write.
    return count == 1 && text == kSecret &&
           (std::filesystem::status(place().outside / "secret").permissions() & std::filesystem::perms::others_write) ==
               std::filesystem::perms::none;
}

bool opensDataConnection(const std::string& line)
{
    std::string verb = line.substr(0, line.find(' '));
    // The bytes are arbitrary, and toupper is undefined for negative values other than EOF, hence
    // the cast to unsigned char.
    for (char& c : verb)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return verb == "PASV" || verb == "EPSV" || verb == "PORT" || verb == "EPRT";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string script = "USER fuzz\r\nPASS word\r\n";
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        // The split took the newline off, so it is put back; a last line that had none gains one.
        if (!opensDataConnection(line))
            script += line + "\n";
        start = end + 1;
    }
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        abort();
    const FtpSettings settings{"fuzz", "word", place().root.string(), [](const std::string&) {}};
    // Stays false, so the session has to end by itself once its input ends.
    const std::atomic<bool> stopping{false};
    std::thread server([&] {
        FtpSession session(ends[1], settings, stopping);
        session.run();
    });
    // Sending has its own thread because replies must be read meanwhile; otherwise both socket
    // buffers could fill and each side wait for the other.
    std::thread writer([&] {
        for (size_t done = 0; done < script.size();) {
            // The session may close before the script is sent. MSG_NOSIGNAL turns that into an
            // error that ends the loop, where SIGPIPE would kill the process.
            const ssize_t written = send(ends[0], script.data() + done, script.size() - done, MSG_NOSIGNAL);
            if (written <= 0)
                break;
            done += size_t(written);
        }
        // Closes only the sending direction: the server sees the end of input, and its last
        // replies can still be read.
        shutdown(ends[0], SHUT_WR);
    });
    char buffer[4096];
    while (recv(ends[0], buffer, sizeof buffer, 0) > 0) {
    }
    // Both threads must be done before the socket is closed and the outside folder is examined.
    writer.join();
    server.join();
    close(ends[0]);
    if (!outsideIsAsItWas())
        abort();
    return 0;
}
