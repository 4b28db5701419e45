#include "support/EmpresaFicheiro.h"

#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"

#include <gtest/gtest.h>

namespace kvtest {

void criaEmpresaSQLite(const QString& ficheiro)
{
    db::Connection cn;
    cn.CriaFicheiro = true;
    ASSERT_TRUE(cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << cn.lastError().toStdString();
    QString erro;
    ASSERT_TRUE(base::CriarBaseDadosEmpresa(cn, false, &erro)) << erro.toStdString();
}

} // namespace kvtest
