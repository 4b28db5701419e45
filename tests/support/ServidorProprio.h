#pragma once
#include <QString>
#include <QStringList>

namespace kvtest {

// A PostgreSQL 15 server of one test's own, in a folder of its own, on a free port: what the
// test may stop, copy and start again (a data folder put back). Made with nothing waited for on
// the disk; stopped and its folder removed with the object. Without the server's programs,
// disponivel() is false and the test is skipped.
class ServidorProprio {
public:
    ServidorProprio();
    ~ServidorProprio();
    ServidorProprio(const ServidorProprio&) = delete;
    ServidorProprio& operator=(const ServidorProprio&) = delete;

    static bool disponivel();
    // initdb and the first start: empty when it went well, else why.
    QString cria();
    QString para();
    QString arranca();
    // The data folder copied aside, and put back in place of the one there (the server stopped).
    QString copiaDados();
    QString repoeDados();
    // As the superuser "postgres" (the folder's owner; trusted from this machine).
    QString ligacao(const QString& base) const;
    // A database made from the dump `ficheiro` (pg_dump -Fc), its objects the superuser's.
    QString restaura(const QString& base, const QString& ficheiro);

private:
    QString corre(const QString& programa, const QStringList& argumentos);
    QString pasta_;
    int porta_ = 0;
    bool aCorrer_ = false;
};

} // namespace kvtest
