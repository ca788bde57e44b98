// A stand-in for another local user's program that squats on a socket name: it listens on the
// path it is given and answers "ok" to whatever comes, until it is killed. Prints "listening"
// once the socket accepts connections, and "asked" for every request that it answers.
#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(sockaddr_un::sun_path)) {
        std::fprintf(stderr, "usage: instance_squatter SOCKET-PATH\n");
        return 2;
    }
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || chmod(argv[1], 0777) != 0 || listen(server, 16) != 0) {
        std::perror("instance_squatter");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;) {
        const int client = accept(server, nullptr, nullptr);
        if (client < 0)
            continue;
        char request[64];
        if (read(client, request, sizeof request) > 0) {
            std::printf("asked\n");
            std::fflush(stdout);
            if (write(client, "ok\n", 3) != 3)
                std::perror("instance_squatter");
        }
        close(client);
    }
}
