#pragma once
#include "support/DbTest.h"

#include <QVariant>
#include <utility>
#include <vector>

namespace kvtest {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A company database for the document tests: every declaration and upgrade step, then
// whatever the document code reads that another area has not declared yet (made here only
// when missing, with the columns the tests need).
class DocumentosDb : public DbTest {
protected:
    void SetUp() override;
    // Table with these columns (type codes of db::ColType): created, or completed when it exists.
    void garantirColunas(const QString& tabela, const std::vector<std::pair<QString, int>>& colunas);
    // A document type row with sensible defaults (an unsigned FT of customers, all users,
    // empty flag strings) overridden by the given columns; returns its id.
    qint32 novoTipo(const Colunas& valores);
    qint64 numUltDoc(qint32 id);
};

} // namespace kvtest
