/*
 * Fills a SQLite company database with accented and plain products and gives two probes of it: a
 * count through the description index and the engine's integrity check.
 */
#include "support/ProdutosAcentuados.h"

#include "db/Connection.h"
#include "support/EmpresaFicheiro.h"
#include "db/Recordset.h"
#include "support/EmpresaFicheiro.h"

#include <gtest/gtest.h>

namespace kvtest {

const QStringList kProdutosAcentuados{"Água das Pedras", "Éclair de café", "Óleo de girassol", "Ácido cítrico",
                                      "Íman de frigorífico", "Último pão", "Âncora decorativa", "Ênfase"};
const QStringList kProdutosSimples{"Arroz", "Batata", "Cerveja", "Detergente", "Massa", "Queijo", "Sal", "Vinho"};

void criaEmpresaComAcentuados(const QString& ficheiro)
{
    criaEmpresaSQLite(ficheiro);
    // A fatal assertion leaves only the function it stands in, so the failure has to be asked for
    // here before going on.
    if (testing::Test::HasFatalFailure()) return;
    db::Connection cn;
    ASSERT_TRUE(cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << cn.lastError().toStdString();
    for (const QString& d : kProdutosAcentuados + kProdutosSimples)
        ASSERT_GE(cn.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES (?, ?)", {d.left(3), d}), 0) << cn.lastError().toStdString();
}

int acentuadosPeloIndice(db::Connection& cn)
{
    int n = 0;
    // INDEXED BY makes SQLite use this index or refuse the query, so a full scan cannot hide a
    // wrong order.
    for (const QString& d : kProdutosAcentuados)
        n += cn.Scalar("SELECT COUNT(*) FROM Produto INDEXED BY IX_Produto_Desc WHERE DescProduto = ?", {d.toLower()}).toInt();
    return n;
}

QString integridadeSQLite(db::Connection& cn)
{
    db::Recordset rs = cn.OpenRecordset("PRAGMA integrity_check");
    return rs.ok() && !rs.Eof() ? rs.Text(0) : cn.lastError();
}

} // namespace kvtest
