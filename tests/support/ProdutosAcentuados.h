#pragma once
// Products whose descriptions start with an accented capital, and plain ones, for the tests of
// the text indexes' order: looked up in lower case, the accented ones are found only through
// an index built by the program's comparison.
#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace kvtest {

extern const QStringList kProdutosAcentuados;
extern const QStringList kProdutosSimples;

// A company database in a SQLite file of the test's own (kvtest::criaEmpresaSQLite) with
// both lists in Produto; a failure fails the test.
void criaEmpresaComAcentuados(const QString& ficheiro);
// How many of the accented ones the description index finds by the program's comparison.
int acentuadosPeloIndice(db::Connection& cn);
// The engine's integrity check: "ok", else its first finding or the error.
QString integridadeSQLite(db::Connection& cn);

} // namespace kvtest
