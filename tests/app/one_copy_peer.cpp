// A process that is not the program but stands where only a running copy should: it may hold the
// data folder's lock file and listen on a local socket, answering every request with a line of
// its choice, and may do so as another account.
//   one_copy_peer [--lock FILE] [--listen PATH] [--answer TEXT] [--uid N]
// It takes the lock and binds the socket as the account it was started as, then becomes account N
// (when given) before it listens, so that a local socket's peer credentials name that account.
// It says "ready" on standard output once it listens, and runs until it is killed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "one_copy_peer: %s: %s\n", what, std::strerror(errno));
    std::exit(2);
}

// Holds `path` the way a QLockFile does: the file's lock, and the owner's id, program and
// machine in it.
void holdLock(const char *path)
{
    const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("open the lock");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        fail("lock");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string text = std::to_string(::getpid()) + "\none_copy_peer\n" + host + "\n";
    if (::write(fd, text.data(), text.size()) != ssize_t(text.size()))
        fail("write the lock");
    // The descriptor stays open, and the lock with it, for the life of the process.
}

} // namespace

int main(int argc, char **argv)
{
    const char *lock = nullptr;
    const char *path = nullptr;
    std::string answer = "shown";
    long uid = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--lock")
            lock = argv[i + 1];
        else if (option == "--listen")
            path = argv[i + 1];
        else if (option == "--answer")
            answer = argv[i + 1];
        else if (option == "--uid")
            uid = std::strtol(argv[i + 1], nullptr, 10);
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (lock)
        holdLock(lock);

    int server = -1;
    if (path) {
        server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0)
            fail("socket");
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
        ::unlink(path);
        if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            fail("bind");
        ::chmod(path, 0777);
    }
    if (uid >= 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0)
            fail("become the other account");
    }
    if (server >= 0 && ::listen(server, 16) != 0)
        fail("listen");
    std::printf("ready\n");
    std::fflush(stdout);

    if (server < 0) {
        for (;;)
            ::pause();
    }
    answer += '\n';
    for (;;) {
        const int peer = ::accept(server, nullptr, nullptr);
        if (peer < 0)
            continue;
        // Hears one line, or gives up after a moment, and answers either way.
        timeval wait = {2, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        while (::read(peer, &byte, 1) == 1 && byte != '\n') {}
        [[maybe_unused]] const ssize_t written = ::write(peer, answer.data(), answer.size());
        ::close(peer);
    }
}
