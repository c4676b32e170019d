// The libpq functions the bulk copy of rows calls, opening libpq at the first copy (OnDemandLibrary.h):
// a station on the embedded database never loads it, and one on PostgreSQL shares the copy Qt's driver
// loaded. Without the library each answers as libpq does for a connection that is gone.
#include "OnDemandLibrary.h"

#include <libpq-fe.h>

namespace {

OnDemandLibrary &pqLibrary()
{
    static OnDemandLibrary library("libpq.so.5");
    return library;
}

template <typename F>
F *real(const char *name)
{
    return pqLibrary().function<F>(name);
}

} // namespace

ConnStatusType PQstatus(const PGconn *connection)
{
    static auto *f = real<decltype(PQstatus)>("PQstatus");
    return f ? f(connection) : CONNECTION_BAD;
}

PGTransactionStatusType PQtransactionStatus(const PGconn *connection)
{
    static auto *f = real<decltype(PQtransactionStatus)>("PQtransactionStatus");
    return f ? f(connection) : PQTRANS_UNKNOWN;
}

PGresult *PQexec(PGconn *connection, const char *query)
{
    static auto *f = real<decltype(PQexec)>("PQexec");
    return f ? f(connection, query) : nullptr;
}

ExecStatusType PQresultStatus(const PGresult *result)
{
    static auto *f = real<decltype(PQresultStatus)>("PQresultStatus");
    return f ? f(result) : PGRES_FATAL_ERROR;
}

char *PQresultErrorMessage(const PGresult *result)
{
    static auto *f = real<decltype(PQresultErrorMessage)>("PQresultErrorMessage");
    static char missing[] = "libpq.so.5 could not be loaded";
    return f ? f(result) : missing;
}

char *PQerrorMessage(const PGconn *connection)
{
    static auto *f = real<decltype(PQerrorMessage)>("PQerrorMessage");
    static char missing[] = "libpq.so.5 could not be loaded";
    return f ? f(connection) : missing;
}

PGresult *PQgetResult(PGconn *connection)
{
    static auto *f = real<decltype(PQgetResult)>("PQgetResult");
    return f ? f(connection) : nullptr;
}

int PQputCopyData(PGconn *connection, const char *buffer, int bytes)
{
    static auto *f = real<decltype(PQputCopyData)>("PQputCopyData");
    return f ? f(connection, buffer, bytes) : -1;
}

int PQputCopyEnd(PGconn *connection, const char *errorMessage)
{
    static auto *f = real<decltype(PQputCopyEnd)>("PQputCopyEnd");
    return f ? f(connection, errorMessage) : -1;
}

void PQclear(PGresult *result)
{
    static auto *f = real<decltype(PQclear)>("PQclear");
    if (f)
        f(result);
}
