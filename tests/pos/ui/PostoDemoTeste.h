#pragma once
#include "base/ValoresPrograma.h"
#include "config/PostoDemo.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "pos/clsSessao.h"
#include "pos/ui/ImagensRecolha.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"
#include "users/cls2004UserFact.h"
#include "widgets/TouchPlatform.h"

#include <QDir>

namespace kvtest {

// The demo sale point's settings written to the folder and made the station's own; with a
// connection, also read from the file and completed from the company database.
inline void carregaPostoDemo(const QString& pasta, db::Connection* cn = nullptr)
{
    ASSERT_TRUE(QDir().mkpath(pasta));
    ASSERT_TRUE(PostoDemo::EscreverConfiguracaoDemo(pasta));
    DV2004RotinasBase::Valores().PastaPrograma = pasta;
    clsPostoVenda& p = postoActual();
    p.setPasta(pasta);
    p.setIndiceConfig(0);
    if (!cn) return;
    const auto lido = p.ReadFileCFG();
    ASSERT_TRUE(lido) << lido.resultado().paraRegisto().toStdString();
    p.setAdoCn(cn);
    ASSERT_TRUE(p.LerDadosCFG());
}

// A demo company with the demo sale point's settings in a folder of the test's own, and the
// operator DEMO logged on with the rights of a till operator (315, 317-320, 323). The sale
// screen's pictures come as the program gives them. TearDown undoes the program-wide state.
class PostoDemoTeste : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase(true);
        DV2004RotinasBase::Valores().Reset();
        dialogs().clear();
        pasta = QDir(folder()).filePath("posto");
        ASSERT_NO_FATAL_FAILURE(carregaPostoDemo(pasta));
        DV2004RotinasBase::DefineLigacaoPrincipal(connectionString());
        widgets::setPastaPrograma(pasta);
        sessao().Limpar();
        sessao().SessaoPrincipalID = 0;
        users::cls2004UserFact& u = users::userFact();
        u.CODIGO = "DEMO";
        u.Supervisor = false;
        u.Propriedades = QString(1000, u'0');
        for (int d : {315, 317, 318, 319, 320, 323}) u.Propriedades[d - 1] = u'1';
        sessao().AddUser("DEMO", "1234", "000", u.Propriedades, false);
        sessao().SelectUser("DEMO");
        servicos().imagens = ImagensRecolha::Imagem;
    }
    void TearDown() override
    {
        widgets::setPastaPrograma(QString());
        clsVunkeCfg::instancia().AdoPosto().Close();
        DV2004RotinasBase::Valores().Reset();
        DbTest::TearDown();
    }
    // An open session of the station's till, today.
    void abreSessao()
    {
        const int caixa = clsVunkeCfg::instancia().CfgPosto().CaixaID();
        ASSERT_GT(caixa, 0);
        exec(QStringLiteral("INSERT INTO Sessao (IdCaixaSessao, StatusSessao, DtIniSessao, NSeqSessao, HrIniSessao, "
                            "AberturaSessao, UserAbtSessao) VALUES (%1, 0, '%2', 1, '08:00', 50, 'DEMO')")
                 .arg(caixa)
                 .arg(QDate::currentDate().toString("yyyy-MM-dd")));
    }

    QString pasta;
};

} // namespace kvtest
