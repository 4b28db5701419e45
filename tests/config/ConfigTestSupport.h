#pragma once
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ClsVarqTabelas.h"
#include "config/UtilizadorConfig.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <array>

namespace cfgtest {

// The logged-in user as the configuration sees it in these tests.
class UtilizadorTeste : public config::UtilizadorConfig {
public:
    QString codigo = QStringLiteral("ADM");
    std::array<float, 4> margens{560, 560, 560, 560};
    QString CODIGO() const override { return codigo; }
    float margem(Margem m) const override { return margens[m]; }
    void setMargem(Margem m, float v) override { margens[m] = v; }
};

// A company database with the configuration's tables, a euro company with a tax number,
// the test user installed and the dialogs recorder cleared.
class ConfigDbTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // tables would be created with no database to hold them.
        if (IsSkipped()) return;
        createTables({QStringLiteral("ConfigBase"), QStringLiteral("ConfigParam"), QStringLiteral("ConfigBIG"),
                      QStringLiteral("Config"), QStringLiteral("RegistoBackup")});
        config::empresa() = config::Cls2004Empresa();
        config::empresa().MoedaBase = 2;
        config::empresa().setEmpresaNCtr(QStringLiteral("508 123 453"));
        config::varqTabelas().setBD(QString());
        DV2004RotinasBase::Valores().Reset();
        // Set after Reset, so that the reset cannot clear it.
        DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
        config::instalarUtilizador(&user);
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        // TearDown runs before the member user is destroyed, so no pointer to a dead user is left
        // behind for the next test.
        config::instalarUtilizador(nullptr);
        config::empresa() = config::Cls2004Empresa();
        config::varqTabelas().setBD(QString());
        DV2004RotinasBase::Valores().Reset();
        kvtest::DbTest::TearDown();
    }
    QString valor(const QString& tabela, const QString& chave)
    {
        // A placeholder cannot stand for a table name, so that goes into the SQL text while the
        // key is bound.
        return cn().Scalar(QStringLiteral("SELECT ValueCFG FROM %1 WHERE FieldCFG = ?").arg(tabela), {chave}).toString();
    }
    int linhas(const QString& tabela) { return cn().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }

    UtilizadorTeste user;
};

} // namespace cfgtest
