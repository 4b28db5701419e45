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
};

} // namespace kvtest
