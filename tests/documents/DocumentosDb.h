#pragma once
#include "support/DbTest.h"

#include <QVariant>
#include <utility>
#include <vector>

namespace kvtest {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A company database for the document tests, as the program creates it: every declaration
// and upgrade step.
class DocumentosDb : public DbTest {
protected:
    void SetUp() override;
    // A document type row with sensible defaults (an unsigned FT of customers, all users,
    // empty flag strings) overridden by the given columns; returns its id.
    qint32 novoTipo(const Colunas& valores);
    qint64 numUltDoc(qint32 id);
    // A series as every sale point finds it: "aberta no n.º 3", "retida no n.º 3" (held on a
    // sale point's word, at the number its finding named) or "fechada no n.º 3".
    QString estadoSerie(qint32 id);
    // An operator of the company (level as the program keeps it: 111 a supervisor, 11 not),
    // logged in on cn() as the login screen logs him in: on PostgreSQL the server told his level
    // by the owner's start and this process holding his key; on SQLite the operator in session.
    // His code, empty when he could not be made (the test has failed).
    QString operadorEmSessao(const QString& codigo, const QString& senha, int nivel);
};

} // namespace kvtest
