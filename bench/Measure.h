#pragma once
// What the benchmarks measure with: medians of wall-clock seconds, and the peak memory.
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// What the process holds now (its resident set), from /proc.
inline double currentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Waits for a program the bench runs; one that fails (exits above the highest answer it may give)
// stops the bench with its message, so that a figure is never the time of a failure and the
// bench's smoke test fails.
inline void finished(QProcess &process, int highestAnswer = 0)
{
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() <= highestAnswer)
        return;
    std::fprintf(stderr, "%s failed (exit %d): %s\n", qPrintable(process.program()), process.exitCode(),
                 process.readAllStandardError().constData());
    std::exit(1);
}
