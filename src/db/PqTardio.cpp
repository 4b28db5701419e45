// libpq opened at the first PostgreSQL connection, not at the program's start: with what it
// brings (Kerberos, LDAP, SASL, GnuTLS and theirs) it is the heaviest library a SQLite sale
// point would otherwise map and relocate before its login screen. The driver calls the
// library's functions by their own names, defined here over the library opened on the first
// call; where it cannot be opened no connection starts (PQconnectStartParams answers no
// connection) and every other function answers as libpq does for a missing connection or result.
#include <libpq-fe.h>

#include "db/PqTardio.h"
#include "platform/BibliotecaTardia.h"

namespace {

platform::BibliotecaTardia& libpq()
{
    static platform::BibliotecaTardia b(KRAVELO_SONAME_PQ);
    return b;
}

char vazio[] = "";

} // namespace

const std::string& db::falhaLibpq() { return libpq().falha(); }

#define KV_PQ(Tipo, nome, falha, Parametros, argumentos) KV_TARDIA(libpq(), Tipo, nome, falha, Parametros, argumentos)

KV_PQ(PGconn*, PQconnectStartParams, nullptr, (const char* const* chaves, const char* const* valores, int expande), (chaves, valores, expande))
KV_PQ(PostgresPollingStatusType, PQconnectPoll, PGRES_POLLING_FAILED, (PGconn * c), (c))
KV_PQ(void, PQfinish, void(), (PGconn * c), (c))
KV_PQ(ConnStatusType, PQstatus, CONNECTION_BAD, (const PGconn* c), (c))
KV_PQ(PGTransactionStatusType, PQtransactionStatus, PQTRANS_UNKNOWN, (const PGconn* c), (c))
KV_PQ(char*, PQerrorMessage, const_cast<char*>(libpq().falha().c_str()), (const PGconn* c), (c))
KV_PQ(int, PQsocket, -1, (const PGconn* c), (c))
KV_PQ(int, PQbackendPID, 0, (const PGconn* c), (c))
KV_PQ(const char*, PQparameterStatus, nullptr, (const PGconn* c, const char* nome), (c, nome))
KV_PQ(PQnoticeProcessor, PQsetNoticeProcessor, nullptr, (PGconn * c, PQnoticeProcessor p, void* arg), (c, p, arg))
KV_PQ(int, PQconsumeInput, 0, (PGconn * c), (c))
KV_PQ(int, PQisBusy, 0, (PGconn * c), (c))
KV_PQ(int, PQenterPipelineMode, 0, (PGconn * c), (c))
KV_PQ(int, PQexitPipelineMode, 0, (PGconn * c), (c))
KV_PQ(int, PQpipelineSync, 0, (PGconn * c), (c))
KV_PQ(int, PQsendQuery, 0, (PGconn * c, const char* q), (c, q))
KV_PQ(int, PQsendPrepare, 0, (PGconn * c, const char* nome, const char* q, int n, const Oid* tipos), (c, nome, q, n, tipos))
KV_PQ(int, PQsendQueryParams, 0,
      (PGconn * c, const char* q, int n, const Oid* tipos, const char* const* valores, const int* tamanhos, const int* formatos, int formato),
      (c, q, n, tipos, valores, tamanhos, formatos, formato))
KV_PQ(int, PQsendQueryPrepared, 0,
      (PGconn * c, const char* nome, int n, const char* const* valores, const int* tamanhos, const int* formatos, int formato),
      (c, nome, n, valores, tamanhos, formatos, formato))
KV_PQ(int, PQsendDescribePrepared, 0, (PGconn * c, const char* nome), (c, nome))
KV_PQ(int, PQputCopyData, -1, (PGconn * c, const char* dados, int n), (c, dados, n))
KV_PQ(int, PQputCopyEnd, -1, (PGconn * c, const char* erro), (c, erro))
KV_PQ(PGresult*, PQgetResult, nullptr, (PGconn * c), (c))
KV_PQ(void, PQclear, void(), (PGresult * r), (r))
KV_PQ(ExecStatusType, PQresultStatus, PGRES_FATAL_ERROR, (const PGresult* r), (r))
KV_PQ(char*, PQresultErrorMessage, vazio, (const PGresult* r), (r))
KV_PQ(char*, PQresultErrorField, nullptr, (const PGresult* r, int campo), (r, campo))
KV_PQ(char*, PQcmdTuples, vazio, (PGresult * r), (r))
KV_PQ(char*, PQcmdStatus, vazio, (PGresult * r), (r))
KV_PQ(int, PQntuples, 0, (const PGresult* r), (r))
KV_PQ(int, PQnfields, 0, (const PGresult* r), (r))
KV_PQ(int, PQnparams, 0, (const PGresult* r), (r))
KV_PQ(char*, PQfname, nullptr, (const PGresult* r, int campo), (r, campo))
KV_PQ(Oid, PQftype, InvalidOid, (const PGresult* r, int campo), (r, campo))
KV_PQ(Oid, PQparamtype, InvalidOid, (const PGresult* r, int n), (r, n))
KV_PQ(char*, PQgetvalue, vazio, (const PGresult* r, int linha, int campo), (r, linha, campo))
KV_PQ(int, PQgetlength, 0, (const PGresult* r, int linha, int campo), (r, linha, campo))
KV_PQ(int, PQgetisnull, 1, (const PGresult* r, int linha, int campo), (r, linha, campo))
KV_PQ(void, PQfreemem, void(), (void* p), (p))
KV_PQ(unsigned char*, PQunescapeBytea, nullptr, (const unsigned char* texto, size_t* n), (texto, n))
