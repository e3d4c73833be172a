// Starts the Windows program named by the first argument, a Windows path,
// with standard input from NUL, standard error this program's own, and
// standard output a Windows pipe whose reader has been closed before it
// starts, as when a reader of the report has gone; writes to such a pipe fail
// with ERROR_NO_DATA. Ends with the program's exit status, 124 when it has not
// ended within a minute, or 125 when it cannot be started.

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: start_without_reader PROGRAM\n");
        return 125;
    }
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    if (!CreatePipe(&reader, &writer, &inherited, 0)) {
        std::fprintf(stderr, "start_without_reader: no pipe: %lu\n", GetLastError());
        return 125;
    }
    CloseHandle(reader);
    const HANDLE null_input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(errors, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input;
    startup.hStdOutput = writer;
    startup.hStdError = errors;
    std::string command_line = std::string("\"") + argv[1] + "\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::fprintf(stderr, "start_without_reader: cannot start %s: %lu\n", argv[1],
                     GetLastError());
        return 125;
    }
    CloseHandle(writer);
    CloseHandle(started.hThread);
    if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(started.hProcess, 124);
        std::fprintf(stderr, "start_without_reader: %s did not end within a minute\n", argv[1]);
        return 124;
    }
    DWORD status = 125;
    GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}
