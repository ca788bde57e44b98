// Starts a download on a worker thread, and returns from main once told to, with the download
// still in flight: the process must end at once, not when the download would.
#include "remote/download.h"

#include <cstdio>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc != 2)
        return 2;
    const QString address = QString::fromLocal8Bit(argv[1]);
    std::thread([address] {
        DownloadLimits patient;
        patient.connectTimeoutMs = 60000;
        patient.totalTimeoutMs = 600000;
        Download(address, patient);
    }).detach();
    std::fgetc(stdin);
    return 0;
}
