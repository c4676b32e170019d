// The libpq functions the bulk copy of rows calls, opening libpq at the first copy (OnDemandLibrary.h):
// a station on the embedded database never loads it, and one on PostgreSQL shares the copy Qt's driver
// loaded. Without the library each answers as libpq does for a connection that is gone.
#include "OnDemandLibrary.h"

#include <libpq-fe.h>

namespace {
constexpr char Library[] = "libpq.so.5";
} // namespace

void openLibpq()
{
    onDemand<Library>().function("PQlibVersion");
}

ConnStatusType PQstatus(const PGconn *connection)
{
    static auto *f = onDemandFunction<Library, decltype(PQstatus)>("PQstatus");
    return f ? f(connection) : CONNECTION_BAD;
}

PGTransactionStatusType PQtransactionStatus(const PGconn *connection)
{
    static auto *f = onDemandFunction<Library, decltype(PQtransactionStatus)>("PQtransactionStatus");
    return f ? f(connection) : PQTRANS_UNKNOWN;
}

PGresult *PQexec(PGconn *connection, const char *query)
{
    static auto *f = onDemandFunction<Library, decltype(PQexec)>("PQexec");
    return f ? f(connection, query) : nullptr;
}

ExecStatusType PQresultStatus(const PGresult *result)
{
    static auto *f = onDemandFunction<Library, decltype(PQresultStatus)>("PQresultStatus");
    return f ? f(result) : PGRES_FATAL_ERROR;
}

char *PQresultErrorMessage(const PGresult *result)
{
    static auto *f = onDemandFunction<Library, decltype(PQresultErrorMessage)>("PQresultErrorMessage");
    static char missing[] = "libpq.so.5 could not be loaded";
    return f ? f(result) : missing;
}

char *PQerrorMessage(const PGconn *connection)
{
    static auto *f = onDemandFunction<Library, decltype(PQerrorMessage)>("PQerrorMessage");
    static char missing[] = "libpq.so.5 could not be loaded";
    return f ? f(connection) : missing;
}

PGresult *PQgetResult(PGconn *connection)
{
    static auto *f = onDemandFunction<Library, decltype(PQgetResult)>("PQgetResult");
    return f ? f(connection) : nullptr;
}

int PQputCopyData(PGconn *connection, const char *buffer, int bytes)
{
    static auto *f = onDemandFunction<Library, decltype(PQputCopyData)>("PQputCopyData");
    return f ? f(connection, buffer, bytes) : -1;
}

int PQputCopyEnd(PGconn *connection, const char *errorMessage)
{
    static auto *f = onDemandFunction<Library, decltype(PQputCopyEnd)>("PQputCopyEnd");
    return f ? f(connection, errorMessage) : -1;
}

void PQclear(PGresult *result)
{
    static auto *f = onDemandFunction<Library, decltype(PQclear)>("PQclear");
    if (f)
        f(result);
}
