#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/DocumentosDb.h"
#include "exchange/ServidorSMTP.h"
#include "production/ClsProdProcesso.h"
#include "support/Falhas.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

struct ProcessoRepoe {
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    config::ConfigBase& c = config::configBase();
    QString smtp = c.EmailSMTP, nome = c.EmailNome, login = c.EmailLogin, senha = c.EmailSenha, bcc = c.EmailBCC;
    bool ssl = c.EmailSSL;
    qint16 tipo = c.EmailTipo;
    QString email = users::userFact().email, codigo = users::userFact().CODIGO;
    ~ProcessoRepoe()
    {
        DV2004RotinasBase::Valores() = valores;
        c.EmailSMTP = smtp, c.EmailNome = nome, c.EmailLogin = login, c.EmailSenha = senha, c.EmailSSL = ssl, c.EmailTipo = tipo, c.EmailBCC = bcc;
        users::userFact().email = email;
        users::userFact().CODIGO = codigo;
    }
};

// An order NE 2024/7 of customer C1 (final customer "Casa Nova"), the sales office (1) and the
// workshop (2), each with a supervisor; the operator TESTE works at the sales office.
class ProcessoProducaoTest : public kvtest::DocumentosDb {
protected:
    void SetUp() override
    {
        kvtest::DocumentosDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        DV2004RotinasBase::Valores().PastaPrograma = pasta.path();
        ASSERT_TRUE(servidor.inicia("loja@kravelo.test", "s3gr3do!"));
        auto& c = config::configBase();
        c.EmailSMTP = servidor.endereco();
        c.EmailNome = "Loja Teste";
        c.EmailLogin = "loja@kravelo.test";
        c.EmailSenha = "s3gr3do!";
        c.EmailSSL = false;
        c.EmailTipo = 0;
        c.EmailBCC.clear();
        users::userFact().CODIGO = "TESTE";
        users::userFact().email = "teste@kravelo.test";
        tipo = novoTipo({{"CodTipoDoc", "NE"}, {"DesTipoDoc", "Nota de encomenda"}});
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade, EmailEntidade) VALUES (5, 'C1', 'Móveis Lda', 'moveis@exemplo.pt')");
        exec(QString("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, IdEntidade, DataEmiDocumento, DataCarga) "
                     "VALUES (%1, 7, 'NE 2024/7', 5, '2024-05-02', '2024-05-20')")
                 .arg(tipo));
        exec("INSERT INTO U_Documento (IdDocumento, NOMESUBCLI) SELECT IdDocumento, 'Casa Nova' FROM Documento");
        // Its lines: two tables and a text line without a product (never a process line).
        for (const char* l : {"1, 'Mesa 1'", "1, 'Mesa 2'", "0, 'Nota'"})
            exec(QString("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, ObsLinhaDoc) SELECT IdDocumento, %1 FROM Documento").arg(l));
        exec("INSERT INTO ProdDept (IdDept, DescDept, TipoDept) VALUES (1, 'Comercial', 1)");
        exec("INSERT INTO ProdDept (IdDept, DescDept, TipoDept) VALUES (2, 'Oficina', 9)");
        const char* u[][3] = {{"TESTE", "teste@kravelo.test", "1"}, {"CHEFEC", "chefe.comercial@kravelo.test", "1"}, {"CHEFEO", "chefe.oficina@kravelo.test", "2"}};
        for (int i = 0; i < 3; ++i) {
            exec(QString("INSERT INTO Users (IdUsr, CodUsr, NomeUsr, EmailUsr) VALUES (%1, '%2', '%2', '%3')").arg(i + 1).arg(u[i][0], u[i][1]));
            exec(QString("INSERT INTO ProdDeptUsr (IdDept, IdUsr, SuUsr) VALUES (%1, %2, %3)").arg(u[i][2]).arg(i + 1).arg(i == 0 ? 0 : 1));
        }
        p.AdoCn = &cn();
        p.ObjTrf = &texto;
        id = p.InserirProcesso(tipo, 7, 1, 2, QDate(2024, 5, 20), QDate(2024, 5, 15), "Tampo em carvalho", "TESTE", 1, 2, 0);
        ASSERT_GT(id, 0) << p.Mensagem.toStdString();
        ASSERT_TRUE(p.LoadProcessoID(id, "TESTE")) << p.Mensagem.toStdString();
    }
    void instalaFerramenta()
    {
        const QString origem = QCoreApplication::applicationDirPath() + "/../src/TolvCorreio";
        ASSERT_TRUE(QFile::copy(origem, QDir(pasta.path()).filePath("TolvCorreio"))) << origem.toStdString();
    }
    QString um(const QString& sql)
    {
        const db::Recordset rs = cn().OpenRecordset(sql);
        return rs.Eof() ? QString() : rs.Text(0);
    }

    ProcessoRepoe repoe;
    QTemporaryDir pasta;
    kvtest::ServidorSMTP servidor;
    ClsTextoTrf texto;
    ClsProdProcesso p;
    qint32 tipo = 0, id = 0;
};

TEST_P(ProcessoProducaoTest, RegistoECarregamento)
{
    EXPECT_EQ(p.DocumentoTxt(), "NE 2024/7");
    EXPECT_EQ(p.Cliente(), "C1 - Móveis Lda");
    EXPECT_EQ(p.ClienteFinal(), "Casa Nova");
    EXPECT_EQ(p.DataEntrega, QDate(2024, 5, 20));
    EXPECT_EQ(p.DataConcluir, QDate(2024, 5, 15));
    EXPECT_EQ(p.MsgEstado(), "Registada");
    EXPECT_TRUE(p.UserDeptOrigem());
    EXPECT_FALSE(p.SuDeptOrigem());
    EXPECT_FALSE(p.UserDeptDestino());
    EXPECT_EQ(p.MarcaCarregada(), p.UltimoLOG(id));
    EXPECT_EQ(p.InserirProcesso(tipo, 7, 1, 2, QDate(), QDate(), "", "TESTE", 1, 2, 0), 0);
    EXPECT_EQ(p.Mensagem, "Documento já existe na lista de processos");
    EXPECT_TRUE(p.PertenceDEPT("CHEFEO", 2));
    EXPECT_FALSE(p.PertenceDEPT("CHEFEO", 1));
    EXPECT_EQ(p.Mensagem, "Utilizador não pertence ao departamento ");
    ClsProdProcesso outro;
    outro.AdoCn = &cn();
    EXPECT_FALSE(outro.LoadProcesso(tipo, 8, "TESTE"));
    EXPECT_EQ(outro.Mensagem, "Processo/Encomenda não existe");
}

// Sent to the workshop and seen there, each pass from the state it expects, with its history
// row, its notice received by the SMTP server and its movement row.
TEST_P(ProcessoProducaoTest, EstadosPassadosComAvisosPeloServidor)
{
    ASSERT_TRUE(p.PassarEstadoEnviada()) << p.Mensagem.toStdString();
    EXPECT_EQ(um(QString("SELECT EstadoProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "1");
    const QJsonObject m1 = servidor.mensagem(1);
    EXPECT_EQ(m1["subject"].toString(), "NE 2024/7 - Aguarda Análise");
    EXPECT_EQ(m1["rcpt"].toVariant().toStringList(), QStringList({"chefe.oficina@kravelo.test", "teste@kravelo.test", "chefe.comercial@kravelo.test"}));
    EXPECT_TRUE(m1["body"].toString().contains("ENCOMENDA DISPONÍVEL PARA ANÁLISE")) << m1["body"].toString().toStdString();
    EXPECT_TRUE(m1["body"].toString().contains("Data P/ G.Técnico :15-05-2024"));
    const QString log1 = um(QString("SELECT MAX(IdProcLog) FROM ProdProcessoLOG WHERE IdProcesso = %1").arg(id));
    EXPECT_EQ(um("SELECT IdprocLog FROM ProdProcessoMov WHERE TipoMov = 1"), log1);
    EXPECT_EQ(um("SELECT DestMov FROM ProdProcessoMov WHERE TipoMov = 1"), "chefe.oficina@kravelo.test");
    EXPECT_EQ(um("SELECT NotasMov FROM ProdProcessoMov WHERE TipoMov = 1"), "NE 2024/7 - Aguarda Análise");
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath("TmpMail.txt")));

    // From a state it no longer holds, a pass changes nothing and sends nothing.
    EXPECT_FALSE(p.PassarEstadoEnviada());
    EXPECT_EQ(p.Mensagem, "Encomenda/Processo com estado inválido para esta operação");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), "2");

    ASSERT_TRUE(p.PassarEstadoVista()) << p.Mensagem.toStdString();
    const QJsonObject m2 = servidor.mensagem(2);
    EXPECT_EQ(m2["subject"].toString(), "NE 2024/7 - vista ");
    EXPECT_EQ(m2["rcpt"].toVariant().toStringList().value(0), "chefe.comercial@kravelo.test");
    EXPECT_EQ(um("SELECT IdDeptDestino FROM ProdProcessoMov WHERE TipoMov = 2"), "1");
    EXPECT_EQ(servidor.recebidas(), 2);
}

// The outside mail tool of this build, started from the program folder without a shell.
TEST_P(ProcessoProducaoTest, AvisoPelaFerramentaExterna)
{
    instalaFerramenta();
    config::configBase().EmailTipo = 1;
    config::configBase().EmailBCC = "arquivo@kravelo.test";
    ASSERT_TRUE(p.PassarEstadoEnviada()) << p.Mensagem.toStdString();
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_TRUE(m["auth"].toBool());
    EXPECT_EQ(m["subject"].toString(), "NE 2024/7 - Aguarda Análise");
    EXPECT_TRUE(m["rcpt"].toVariant().toStringList().contains("arquivo@kravelo.test"));
    EXPECT_TRUE(m["body"].toString().contains("ENCOMENDA DISPONÍVEL PARA ANÁLISE"));
}

// The state and its history row go together; the notice's record follows once it is sent.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDaPassagemFalhadaAVez)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ProdProcesso", "ProdProcessoLOG", "ProdProcessoMov"};
    f.so = &cn();
    f.cadaTabela = true;
    f.ignoradas = {"IdProcLog", "IdProcMov", "IdprocLog", "ControloHora", "ObsMov"};
    f.escrita = [&] { return p.PassarEstadoEnviada(); };
    EXPECT_GE(f.corre(), 4);
    // Never a state without its history row.
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcesso AS P WHERE P.EstadoProcesso = 1 AND NOT EXISTS (SELECT 1 FROM ProdProcessoLOG AS L "
                 "WHERE L.IdProcesso = P.IdProcesso AND L.EstadoProcesso = 1)"),
              "0");
}

// The order's lines become process lines once; jobs saved as chains, given out and taken back.
TEST_P(ProcessoProducaoTest, LinhasETrabalhos)
{
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha"), "2");
    ASSERT_TRUE(p.RegistarLinhas(false));
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha"), "2");
    p.ClearTrabalhos();
    p.AddTrabalho(1, 2, QDate(2024, 5, 6), QDate(2024, 5, 7), 0, Currency(2));
    p.AddTrabalho(2, 3, QDate(2024, 5, 8), QDate(2024, 5, 9), 0, Currency::fromDouble(1.5));
    p.AddTrabalho(3, 3, QDate(2024, 5, 10), QDate(2024, 5, 10), 0, Currency(1));
    ASSERT_TRUE(p.GuardarTrabEncomenda()) << p.Mensagem.toStdString();
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "6");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE OrdemTrab = 3 AND EstadoTrab = -1"), "2");
    EXPECT_EQ(um("SELECT MIN(IncluirLinha) FROM ProdProcessoLinha"), "1");
    // A changed line text: the old process line goes with its jobs, the new text comes in.
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 2B' WHERE ObsLinhaDoc = 'Mesa 2'");
    ASSERT_TRUE(p.RegistarNovasLinhas(true)) << p.Mensagem.toStdString();
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "3");
    EXPECT_EQ(um("SELECT IncluirLinha FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2B'"), "0");
    ASSERT_TRUE(p.GuardarTrabEncomenda());
    // Given out only from state 3 or 4; back to seen puts every job back to not available.
    const QString linha = um("SELECT MIN(IdProcLinha) FROM ProdProcessoLinha");
    EXPECT_FALSE(p.PassarPosicaoAtribuida(linha.toInt()));
    EXPECT_EQ(p.Mensagem, "Encomenda/Processo com estado inválido para esta operação");
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 3 WHERE IdProcesso = %1").arg(id));
    ASSERT_TRUE(p.PassarPosicaoAtribuida(linha.toInt())) << p.Mensagem.toStdString();
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab = 0"), "1");
    EXPECT_FALSE(p.PassarPosicaoAtribuida(linha.toInt()));
    EXPECT_EQ(p.Mensagem, "Encomenda/Processo sem trabalhos definidos");
    exec("UPDATE ProdLinhaTrab SET EstadoTrab = 2 WHERE OrdemTrab = 2");
    ASSERT_TRUE(p.VoltarEstadoVista()) << p.Mensagem.toStdString();
    EXPECT_EQ(um(QString("SELECT EstadoProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab <> -1"), "0");
    EXPECT_FALSE(p.VoltarEstadoVista());
    // The caller's selection table names a table only.
    EXPECT_FALSE(p.GuardarTrabLinhaSelect("Sel; DROP TABLE ProdProcesso", 0));
    EXPECT_EQ(p.Erro, -1);
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcesso"), "1");
}

KV_ON_BOTH_ENGINES(ProcessoProducaoTest);

} // namespace
