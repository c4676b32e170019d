#pragma once
// A shared library opened when the program first calls one of its functions instead of at its start.
// Each library the programs link is mapped and bound before main() runs, with every library it brings in:
// libcurl alone brings nineteen (TLS, LDAP, SSH, HTTP/2), CUPS five more, and the back office uses
// them only to send mail or an SMS and to print a slip. Their functions are stood in for by forwarders
// of the same names (CurlOnDemand.cpp, CupsOnDemand.cpp, PqOnDemand.cpp), so the code that calls them is as before.

#include <QString>
#include <mutex>

class OnDemandLibrary
{
public:
    explicit OnDemandLibrary(const char *fileName) : m_fileName(fileName) {}
    OnDemandLibrary(const OnDemandLibrary &) = delete;
    OnDemandLibrary &operator=(const OnDemandLibrary &) = delete;

    // The function's address, the library opened at the first call; nullptr when the library or the
    // function cannot be had (error() then says which, and the first failure is logged).
    void *function(const char *name);
    template <typename F>
    F *function(const char *name)
    {
        return reinterpret_cast<F *>(function(name));
    }
    // Why the last function could not be had; empty when it could.
    QString error() const;

private:
    const char *m_fileName;
    std::once_flag m_opened;
    void *m_handle = nullptr;
    mutable std::mutex m_lock;
    QString m_error;
};

// The library of that file, one for the whole program, and one of its functions found once:
//     constexpr char Library[] = "libzint.so.2.11";
//     static auto *create = onDemandFunction<Library, decltype(ZBarcode_Create)>("ZBarcode_Create");
template <const char *FileName>
OnDemandLibrary &onDemand()
{
    static OnDemandLibrary library(FileName);
    return library;
}

template <const char *FileName, typename F>
F *onDemandFunction(const char *name)
{
    return onDemand<FileName>().template function<F>(name);
}
