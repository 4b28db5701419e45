#include "support/EmpresaFicheiro.h"

#include "base/BaseDadosEmpresa.h"
#include "base/CopiaSeguranca.h"
#include "db/Connection.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace kvtest {

void criaEmpresaSQLite(const QString& ficheiro)
{
    if (QFileInfo::exists(ficheiro)) {
        // Something is there already: made over it, as the program would.
        db::Connection cn;
        cn.CriaFicheiro = true;
        ASSERT_TRUE(cn.Open(QStringLiteral("Provider=SQLite;Data Source=") + ficheiro)) << cn.lastError().toStdString();
        const platform::Resultado feita = base::CriarBaseDadosEmpresa(cn, false);
        ASSERT_TRUE(feita.ok()) << feita.paraRegisto().toStdString();
        return;
    }
    // Otherwise the structure made once a process, with marks of its own.
    db::Connection cn;
    const platform::Resultado feita = CopiaSeguranca::EmpresaNovaSQLite(cn, ficheiro);
    ASSERT_TRUE(feita.ok()) << feita.paraRegisto().toStdString();
}

} // namespace kvtest
