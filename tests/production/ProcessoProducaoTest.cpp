#include "production/AjusteEncomenda.h"
#include "documents/OrigensDocumento.h"
#include "base/ExecutaEEspera.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "documents/DocumentosDb.h"
#include "exchange/ServidorSMTP.h"
#include "production/ClsProdProcesso.h"
#include "production/OrigensProducao.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace {

struct ProcessoRepoe {
    DV2004RotinasBase::ValoresPrograma valores = DV2004RotinasBase::Valores();
    config::ConfigBase& c = config::configBase();
    QString smtp = c.EmailSMTP, nome = c.EmailNome, login = c.EmailLogin, senha = c.EmailSenha, bcc = c.EmailBCC;
    bool ssl = c.EmailSSL, semTLS = c.EmailSemTLS;
    qint16 tipo = c.EmailTipo;
    QString email = users::userFact().email, codigo = users::userFact().CODIGO;
    ~ProcessoRepoe()
    {
        DV2004RotinasBase::Valores() = valores;
        c.EmailSMTP = smtp, c.EmailNome = nome, c.EmailLogin = login, c.EmailSenha = senha, c.EmailSSL = ssl, c.EmailSemTLS = semTLS, c.EmailTipo = tipo, c.EmailBCC = bcc;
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
        c.EmailSemTLS = true; // the loopback test server is a local relay without TLS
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
        const auto novo = p.InserirProcesso(tipo, 7, 1, 2, QDate(2024, 5, 20), QDate(2024, 5, 15), "Tampo em carvalho", "TESTE", 1, 2, 0);
        ASSERT_TRUE(novo) << diz(novo.resultado());
        id = *novo;
        ASSERT_GT(id, 0);
        ASSERT_TRUE(p.LoadProcessoID(id, "TESTE").ok());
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
    void guardaTrabalhos()
    {
        for (const char* t : {"1, 'Corte'", "2, 'Montagem'", "3, 'Acabamento'"}) exec(QString("INSERT INTO ProdTipoTrab (IdTipoTrab, DescTipoTrab) VALUES (%1)").arg(t));
        p.ClearTrabalhos();
        p.AddTrabalho(1, 2, QDate(2024, 5, 6), QDate(2024, 5, 7), 0, Currency(2));
        p.AddTrabalho(2, 3, QDate(2024, 5, 8), QDate(2024, 5, 9), 0, Currency(1));
        p.AddTrabalho(3, 3, QDate(2024, 5, 10), QDate(2024, 5, 10), 0, Currency(1));
        ASSERT_EQ(diz(p.GuardarTrabEncomenda()), "");
    }
    // Three jobs on each line (cutting by CHEFEC, assembly and finishing by CHEFEO), the
    // process assigned (state 3) with the first job of each line available.
    void atribui()
    {
        guardaTrabalhos();
        if (HasFatalFailure()) return;
        exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 3 WHERE IdProcesso = %1").arg(id));
        exec("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE OrdemTrab = 1");
    }
    // The job at a place of the chain of the line of a document line text.
    qint32 trab(const QString& posicao, int ordem)
    {
        return um(QString("SELECT T.IdLinhaTrab FROM ProdLinhaTrab AS T INNER JOIN ProdProcessoLinha AS L ON T.IdProcLinha = L.IdProcLinha "
                          "WHERE L.ObsLinhaDoc = '%1' AND T.OrdemTrab = %2")
                      .arg(posicao)
                      .arg(ordem))
            .toInt();
    }
    QString estadoTrab(const QString& posicao, int ordem) { return um(QString("SELECT EstadoTrab FROM ProdLinhaTrab WHERE IdLinhaTrab = %1").arg(trab(posicao, ordem))); }
    QString estado() { return um(QString("SELECT EstadoProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)); }
    platform::Resultado faz(const QString& posicao, int ordem)
    {
        const qint32 t = trab(posicao, ordem);
        const platform::Resultado r = p.IniciarTrabalho(t);
        return r ? p.ConcluirTrabalho(id, t, Currency(1), QDate(2024, 5, 9), 3) : r;
    }

    // "" when done, else what the log keeps; falha: "<kind>: <the operator's text>".
    static std::string diz(const platform::Resultado& r) { return r.ok() ? std::string() : r.paraRegisto().toStdString(); }
    template <class T>
    static std::string diz(const platform::ResultadoDe<T>& r) { return diz(r.resultado()); }
    static std::string falha(const platform::Resultado& r)
    {
        static const char* nomes[] = {"Nenhuma", "Recusada", "Motor", "Incerta", "Conflito", "Cancelada"};
        return std::string(nomes[int(r.tipo())]) + ": " + r.texto().toStdString();
    }
    template <class T>
    static std::string falha(const platform::ResultadoDe<T>& r) { return falha(r.resultado()); }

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
    EXPECT_EQ(p.MarcaCarregada(), *p.UltimoLOG(id));
    EXPECT_EQ(falha(p.InserirProcesso(tipo, 7, 1, 2, QDate(), QDate(), "", "TESTE", 1, 2, 0)), "Recusada: Documento já existe na lista de processos");
    EXPECT_EQ(p.ProcessoID, id);
    EXPECT_EQ(diz(p.PertenceDEPT("CHEFEO", 2)), "");
    EXPECT_EQ(falha(p.PertenceDEPT("CHEFEO", 1)), "Recusada: Utilizador não pertence ao departamento ");
    ClsProdProcesso outro;
    outro.AdoCn = &cn();
    EXPECT_EQ(falha(outro.LoadProcesso(tipo, 8, "TESTE")), "Recusada: Processo/Encomenda não existe");
}

// Sent to the workshop and seen there, each pass from the state it expects, with its history
// row, its notice received by the SMTP server and its movement row.
TEST_P(ProcessoProducaoTest, EstadosPassadosComAvisosPeloServidor)
{
    ASSERT_EQ(diz(p.PassarEstadoEnviada()), "");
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
    EXPECT_EQ(falha(p.PassarEstadoEnviada()), "Conflito: Encomenda/Processo com estado inválido para esta operação");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), "2");

    ASSERT_EQ(diz(p.PassarEstadoVista()), "");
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
    ASSERT_EQ(diz(p.PassarEstadoEnviada()), "");
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_TRUE(m["auth"].toBool());
    EXPECT_EQ(m["subject"].toString(), "NE 2024/7 - Aguarda Análise");
    EXPECT_TRUE(m["rcpt"].toVariant().toStringList().contains("arquivo@kravelo.test"));
    EXPECT_TRUE(m["body"].toString().contains("ENCOMENDA DISPONÍVEL PARA ANÁLISE"));

    // A tool that fails (the server refuses the login) fails the send and says why, for the
    // screen to tell (nothing shown from here).
    config::configBase().EmailSenha = "errada";
    const QString corpo = QDir(pasta.path()).filePath("aviso.txt");
    QFile f(corpo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Aviso\r\n");
    f.close();
    kvtest::dialogs().clear();
    const platform::Resultado falhou = p.EnviarMensagemSMTP("a@kravelo.test", "", "Aviso", corpo, false);
    EXPECT_EQ(falhou.tipo(), platform::Falha::Motor) << diz(falhou);
    EXPECT_TRUE(falhou.texto().startsWith("EXECUÇÃO DE PROGRAMA EXTERNO: TolvCorreio falhou com o código 1")) << diz(falhou);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join('\n').toStdString();
    EXPECT_EQ(servidor.recebidas(), 1);

    // A notice that cannot be sent is the pass's answer: the pass stays stored, the notice is
    // not recorded as sent.
    kvtest::dialogs().clear();
    const platform::Resultado r = p.PassarEstadoVista();
    EXPECT_TRUE(diz(r).starts_with("CF:")) << diz(r);
    EXPECT_EQ(estado(), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoMov WHERE TipoMov = 2"), "0");
    EXPECT_EQ(servidor.recebidas(), 1);
}

// The state, its history row and the board's route go together; the notice's record follows
// once it is sent.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDaPassagemFalhadaAVez)
{
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ProdProcesso", "ProdProcessoLOG", "ProdProcessoMov", "BoardEnc"};
    f.so = &cn();
    f.cadaTabela = true;
    f.ignoradas = {"IdProcLog", "IdProcMov", "IdprocLog", "ControloHora", "ObsMov", "IdBOE", "DtPercurso"};
    f.escrita = [&] { return p.PassarEstadoEnviada().ok(); };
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
    ASSERT_EQ(diz(p.RegistarLinhas(false)), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha"), "2");
    p.ClearTrabalhos();
    p.AddTrabalho(1, 2, QDate(2024, 5, 6), QDate(2024, 5, 7), 0, Currency(2));
    p.AddTrabalho(2, 3, QDate(2024, 5, 8), QDate(2024, 5, 9), 0, Currency::fromDouble(1.5));
    p.AddTrabalho(3, 3, QDate(2024, 5, 10), QDate(2024, 5, 10), 0, Currency(1));
    ASSERT_EQ(diz(p.GuardarTrabEncomenda()), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "6");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE OrdemTrab = 3 AND EstadoTrab = -1"), "2");
    EXPECT_EQ(um("SELECT MIN(IncluirLinha) FROM ProdProcessoLinha"), "1");
    // A changed line text: the old process line goes with its jobs, the new text comes in.
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 2B' WHERE ObsLinhaDoc = 'Mesa 2'");
    ASSERT_EQ(diz(p.RegistarNovasLinhas(true)), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "3");
    EXPECT_EQ(um("SELECT IncluirLinha FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2B'"), "0");
    ASSERT_EQ(diz(p.GuardarTrabEncomenda()), "");
    // Given out only from state 3 or 4; back to seen puts every job back to not available.
    const QString linha = um("SELECT MIN(IdProcLinha) FROM ProdProcessoLinha");
    EXPECT_EQ(falha(p.PassarPosicaoAtribuida(linha.toInt())), "Conflito: Encomenda/Processo com estado inválido para esta operação");
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 3 WHERE IdProcesso = %1").arg(id));
    ASSERT_EQ(diz(p.PassarPosicaoAtribuida(linha.toInt())), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab = 0"), "1");
    EXPECT_EQ(falha(p.PassarPosicaoAtribuida(linha.toInt())), "Recusada: Encomenda/Processo sem trabalhos definidos");
    exec("UPDATE ProdLinhaTrab SET EstadoTrab = 2 WHERE OrdemTrab = 2");
    ASSERT_EQ(diz(p.VoltarEstadoVista()), "");
    EXPECT_EQ(um(QString("SELECT EstadoProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab <> -1"), "0");
    EXPECT_EQ(falha(p.VoltarEstadoVista()), "Conflito: Encomenda/Processo com estado inválido para esta operação");
    // The caller's selection table names a table only.
    EXPECT_EQ(falha(p.GuardarTrabLinhaSelect("Sel; DROP TABLE ProdProcesso", 0)), "Recusada: TRAB.LIN.SELECT:Nome de tabela inválido: Sel; DROP TABLE ProdProcesso");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcesso"), "1");
}

// A new process, its history row and its lines go together, and the object names no process
// that was not stored.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDoRegistoFalhadaAVez)
{
    exec(QString("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, IdEntidade, DataEmiDocumento, DataCarga) "
                 "VALUES (%1, 8, 'NE 2024/8', 5, '2024-05-03', '2024-05-21')")
             .arg(tipo));
    exec("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, ObsLinhaDoc) SELECT IdDocumento, 1, 'Armário' FROM Documento WHERE NumDocumento = 8");
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ProdProcesso", "ProdProcessoLOG", "ProdProcessoLinha"};
    f.so = &cn();
    f.ignoradas = {"IdProcesso", "IdProcLog", "IdProcLinha", "ControloHora"};
    f.escrita = [&] {
        ClsProdProcesso q;
        q.AdoCn = &cn();
        const auto r = q.InserirProcesso(tipo, 8, 1, 2, QDate(2024, 5, 21), QDate(2024, 5, 16), "Armário", "TESTE", 1, 2, 0);
        if (!r) { EXPECT_EQ(q.ProcessoID, 0) << diz(r); }
        return r.ok();
    };
    EXPECT_GE(f.corre(), 5);
}

// Jobs saved for the order or for the chosen lines, the way back to seen with its jobs, and
// lines registered with the old ones cleared: each a unit, the old jobs kept when it fails
// (each write starts from where the one before it ended).
TEST_P(ProcessoProducaoTest, CadaInstrucaoDasLinhasETrabalhosFalhadaAVez)
{
    // Back to seen without jobs is refused whole: the state and its history stay.
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 3 WHERE IdProcesso = %1").arg(id));
    const QString logs = um("SELECT COUNT(*) FROM ProdProcessoLOG");
    EXPECT_EQ(falha(p.VoltarEstadoVista()), "Recusada: Encomenda/Processo sem trabalhos definidos");
    EXPECT_EQ(estado(), "3");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), logs);

    guardaTrabalhos();
    if (HasFatalFailure()) return;
    exec(QString("INSERT INTO ProdTrabUsr (IdLinhaTrab, IdUsr) VALUES (%1, 3)").arg(trab("Mesa 2", 1)));
    exec("CREATE TABLE SelLinhas (Registada INTEGER, Seleccionada INTEGER)");
    exec("INSERT INTO SelLinhas (Registada, Seleccionada) SELECT IdProcLinha, 1 FROM ProdProcessoLinha");
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 2B' WHERE ObsLinhaDoc = 'Mesa 2'");
    p.ClearTrabalhos();
    p.AddTrabalho(2, 3, QDate(2024, 5, 8), QDate(2024, 5, 9), 1, Currency(1));
    p.AddTrabalho(3, 3, QDate(2024, 5, 10), QDate(2024, 5, 10), 0, Currency(1));
    const std::vector<std::function<platform::Resultado()>> escritas{
        [&] { return p.GuardarTrabEncomenda(); },
        [&] { return p.GuardarTrabLinhaSelect("SelLinhas", 0); },
        [&] { return p.VoltarEstadoVista(); },
        [&] { return p.RegistarNovasLinhas(true); },
        [&] { return p.RegistarLinhas(true); },
    };
    for (const auto& escrita : escritas) {
        kvtest::CadaFalha f(cn());
        f.tabelas = {"ProdProcesso", "ProdProcessoLOG", "ProdProcessoLinha", "ProdLinhaTrab", "ProdTrabUsr"};
        f.so = &cn();
        f.ignoradas = {"IdProcLog", "IdProcLinha", "IdLinhaTrab", "ControloHora"};
        f.escrita = [&] {
            const platform::Resultado r = escrita();
            EXPECT_NE(r.tipo(), platform::Falha::Recusada) << diz(r); // only the injected faults fail it
            return r.ok();
        };
        EXPECT_GE(f.corre(), 2);
    }
}

// Jobs started and finished in their chains: each finished job makes the next available and
// tells its holder; the last one concludes the process and marks the board; reopened once.
TEST_P(ProcessoProducaoTest, TrabalhosExecutadosAteAConclusao)
{
    atribui();
    if (HasFatalFailure()) return;
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 2 WHERE IdProcesso = %1").arg(id));
    EXPECT_EQ(falha(p.IniciarTrabalho(trab("Mesa 1", 1))), "Conflito: Processo/encomenda num estado que invalida esta operação");
    EXPECT_EQ(estadoTrab("Mesa 1", 1), "0");
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 3 WHERE IdProcesso = %1").arg(id));

    ASSERT_EQ(diz(p.IniciarTrabalho(trab("Mesa 1", 1))), "");
    EXPECT_EQ(estado(), "4");
    EXPECT_EQ(estadoTrab("Mesa 1", 1), "1");
    EXPECT_EQ(um(QString("SELECT LENGTH(DtHrIniTrab) FROM ProdLinhaTrab WHERE IdLinhaTrab = %1").arg(trab("Mesa 1", 1))), "16");
    EXPECT_EQ(falha(p.IniciarTrabalho(trab("Mesa 1", 1))), "Conflito: EStado no trabalho não permite esta operação");
    EXPECT_EQ(falha(p.DisponibilizarTrabalho(trab("Mesa 1", 1))), "Conflito: Estado no trabalho não permite esta operação");
    EXPECT_EQ(falha(p.ConcluirTrabalho(id, trab("Mesa 1", 2), Currency(1), QDate(2024, 5, 9), 3)), "Conflito: Estado no trabalho não permite esta operação");

    // Finished by CHEFEO: assembly (his) becomes available and he is told.
    ASSERT_EQ(diz(p.ConcluirTrabalho(id, trab("Mesa 1", 1), Currency::fromDouble(1.5), QDate(2024, 5, 7), 3)), "");
    EXPECT_EQ(um(QString("SELECT IdUser FROM ProdLinhaTrab WHERE IdLinhaTrab = %1").arg(trab("Mesa 1", 1))), "3");
    EXPECT_DOUBLE_EQ(um(QString("SELECT DuracaoTrab FROM ProdLinhaTrab WHERE IdLinhaTrab = %1").arg(trab("Mesa 1", 1))).toDouble(), 1.5);
    EXPECT_EQ(estadoTrab("Mesa 1", 2), "0");
    EXPECT_EQ(estadoTrab("Mesa 1", 3), "-1");
    EXPECT_EQ(estado(), "4");
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_EQ(m["subject"].toString(), "NE 2024/7 - Montagem / Pos: Mesa 1");
    EXPECT_EQ(m["rcpt"].toVariant().toStringList(), QStringList({"chefe.oficina@kravelo.test"}));
    EXPECT_TRUE(m["body"].toString().contains("TAREFA DISPONÍVEL")) << m["body"].toString().toStdString();
    EXPECT_TRUE(m["body"].toString().contains("Mesa 1   - Montagem")) << m["body"].toString().toStdString();
    EXPECT_EQ(p.DocumentoTxt(), "NE 2024/7");

    // A job made available by hand only from -1.
    EXPECT_EQ(falha(p.DisponibilizarTrabalho(trab("Mesa 2", 1))), "Conflito: Estado no trabalho não permite esta operação");
    ASSERT_EQ(diz(p.DisponibilizarTrabalho(trab("Mesa 2", 3))), "");
    exec(QString("UPDATE ProdLinhaTrab SET EstadoTrab = -1 WHERE IdLinhaTrab = %1").arg(trab("Mesa 2", 3)));

    for (const auto& [posicao, ordem] : std::vector<std::pair<QString, int>>{{"Mesa 1", 2}, {"Mesa 1", 3}, {"Mesa 2", 1}, {"Mesa 2", 2}})
        ASSERT_EQ(diz(faz(posicao, ordem)), "") << posicao.toStdString() << ordem;
    EXPECT_EQ(estado(), "4");
    EXPECT_EQ(um("SELECT COUNT(*) FROM BoardEnc"), "0");
    const QString logs = um("SELECT COUNT(*) FROM ProdProcessoLOG");
    ASSERT_EQ(diz(faz("Mesa 2", 3)), "");
    EXPECT_EQ(estado(), "5");
    EXPECT_EQ(um("SELECT GtFim FROM BoardEnc"), "1");
    EXPECT_EQ(um("SELECT LENGTH(DtGTFim) FROM BoardEnc"), "19");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), QString::number(logs.toInt() + 1));
    EXPECT_EQ(um("SELECT EstadoProcesso FROM ProdProcessoLOG WHERE IdProcLog = (SELECT MAX(IdProcLog) FROM ProdProcessoLOG)"), "5");
    // Each released job was announced to its holder (never the operator himself).
    EXPECT_EQ(servidor.recebidas(), 4);

    // Checked again: the board is marked again and another history row of state 5 written.
    ASSERT_EQ(diz(p.AutoConclusao()), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG WHERE EstadoProcesso = 5"), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM BoardEnc"), "1");

    ASSERT_EQ(diz(p.AutoPassaExecucao()), "");
    EXPECT_EQ(estado(), "4");
    EXPECT_EQ(um("SELECT GtFim FROM BoardEnc"), "0");
    EXPECT_EQ(falha(p.AutoPassaExecucao()), "Conflito: Encomenda/Processo não está como concluída...");
    // The object's mark is behind now: its next update is refused until it loads again.
    EXPECT_EQ(falha(p.ActualizaProcesso(1, 4, 2, "Outra nota", QDate(2024, 5, 15), "TESTE", 2, 0)), "Conflito: Registo alterado por outro utilizar tem de cancelar as alterações");

    // A position's jobs go, started or not, with a movement row.
    const qint32 linha = um("SELECT IdProcLinha FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 1'").toInt();
    ASSERT_EQ(diz(p.LimparPosicao(linha, "Mesa 1")), "");
    EXPECT_EQ(um(QString("SELECT COUNT(*) FROM ProdLinhaTrab WHERE IdProcLinha = %1").arg(linha)), "0");
    EXPECT_EQ(um(QString("SELECT IncluirLinha FROM ProdProcessoLinha WHERE IdProcLinha = %1").arg(linha)), "0");
    EXPECT_EQ(um("SELECT NotasMov FROM ProdProcessoMov WHERE TipoMov = -2"), "ELIMINAR TRABALHOS");
    EXPECT_EQ(um("SELECT ObsMov FROM ProdProcessoMov WHERE TipoMov = -2"), "Posição: Mesa 1");

    EXPECT_EQ(falha(p.EliminarProcesso(id + 100)), "Conflito: Processo a eliminar não encontrado");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), QString::number(logs.toInt() + 3));
    ASSERT_EQ(diz(p.EliminarProcesso(id)), "");
    for (const char* t : {"ProdProcesso", "ProdProcessoLOG", "ProdProcessoMov", "ProdProcessoLinha", "ProdLinhaTrab"})
        EXPECT_EQ(um(QString("SELECT COUNT(*) FROM %1").arg(t)), "0") << t;
}

// A pending process is not concluded by its last job; a line whose order line is gone no
// longer holds the conclusion back.
TEST_P(ProcessoProducaoTest, ConclusaoPendenteELinhasSoltas)
{
    atribui();
    if (HasFatalFailure()) return;
    exec("UPDATE ProdLinhaTrab SET EstadoTrab = 2");
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 4, SituacaoProcesso = 1 WHERE IdProcesso = %1").arg(id));
    exec(QString("UPDATE ProdLinhaTrab SET EstadoTrab = 1 WHERE IdLinhaTrab = %1").arg(trab("Mesa 2", 3)));
    const QString logs = um("SELECT COUNT(*) FROM ProdProcessoLOG");
    ASSERT_EQ(diz(p.ConcluirTrabalho(id, trab("Mesa 2", 3), Currency(1), QDate(2024, 5, 9), 3)), "");
    EXPECT_EQ(estado(), "4");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), logs);

    exec(QString("UPDATE ProdProcesso SET SituacaoProcesso = 0 WHERE IdProcesso = %1").arg(id));
    exec(QString("UPDATE ProdLinhaTrab SET EstadoTrab = 0 WHERE IdLinhaTrab = %1").arg(trab("Mesa 2", 3)));
    ASSERT_EQ(diz(p.VerificarConclusao(id)), "");
    EXPECT_EQ(estado(), "4");
    exec("DELETE FROM LinhaDocumento WHERE ObsLinhaDoc = 'Mesa 2'");
    ASSERT_EQ(diz(p.VerificarConclusao(id)), "");
    EXPECT_EQ(estado(), "5");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha"), "1");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "3");
}

// Two operators start the same job at once, each on his own connection: exactly one does.
TEST_P(ProcessoProducaoTest, MesmoTrabalhoIniciadoEmDoisPostos)
{
    atribui();
    if (HasFatalFailure()) return;
    const qint32 t = trab("Mesa 1", 1);
    std::atomic<int> feitos{0};
    std::vector<std::thread> postos;
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&] {
            db::Connection c;
            if (!c.Open(connectionString())) return;
            ClsProdProcesso q;
            q.AdoCn = &c;
            if (q.IniciarTrabalho(t)) ++feitos;
        });
    for (auto& x : postos) x.join();
    EXPECT_EQ(feitos.load(), 1);
    EXPECT_EQ(estadoTrab("Mesa 1", 1), "1");
    EXPECT_EQ(estado(), "4");
}

// Finishing the last job: the job, the conclusion, the board and the history row stand or
// fall together.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDaConclusaoFalhadaAVez)
{
    atribui();
    if (HasFatalFailure()) return;
    exec("UPDATE ProdLinhaTrab SET EstadoTrab = 2");
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 4 WHERE IdProcesso = %1").arg(id));
    const qint32 t = trab("Mesa 2", 3);
    exec(QString("UPDATE ProdLinhaTrab SET EstadoTrab = 1 WHERE IdLinhaTrab = %1").arg(t));
    exec(QString("INSERT INTO BoardEnc (IdDocumento) SELECT IdDocumento FROM Documento"));
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ProdProcesso", "ProdLinhaTrab", "ProdProcessoLOG", "BoardEnc"};
    f.so = &cn();
    f.ignoradas = {"IdProcLog", "ControloHora", "DtHrFimTrab", "DtGTFim"};
    f.escrita = [&] { return p.ConcluirTrabalho(id, t, Currency(1), QDate(2024, 5, 9), 3).ok(); };
    EXPECT_GE(f.corre(), 8);
}

// Removal of a position and of a process, and the reopening, each a unit.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDasRemocoesFalhadaAVez)
{
    atribui();
    if (HasFatalFailure()) return;
    exec(QString("INSERT INTO ProdTrabUsr (IdLinhaTrab, IdUsr) VALUES (%1, 3)").arg(trab("Mesa 1", 1)));
    const QStringList tabelas{"ProdProcesso", "ProdProcessoLOG", "ProdProcessoMov", "ProdProcessoLinha", "ProdLinhaTrab", "ProdTrabUsr", "BoardEnc"};
    const qint32 linha = um("SELECT IdProcLinha FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 1'").toInt();
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 5 WHERE IdProcesso = %1").arg(id));
    exec("INSERT INTO BoardEnc (IdDocumento, GtFim) SELECT IdDocumento, 1 FROM Documento");
    {
        kvtest::CadaFalha f(cn());
        f.tabelas = tabelas;
        f.so = &cn();
        f.ignoradas = {"IdProcLog", "ControloHora"};
        f.escrita = [&] { return p.AutoPassaExecucao().ok(); };
        EXPECT_GE(f.corre(), 4);
    }
    for (const auto& escrita : std::vector<std::function<bool()>>{[&] { return p.LimparPosicao(linha, "Mesa 1").ok(); }, [&] { return p.EliminarProcesso(id).ok(); }}) {
        kvtest::CadaFalha f(cn());
        f.tabelas = tabelas;
        f.so = &cn();
        f.ignoradas = {"IdProcMov", "ControloHora"};
        f.escrita = escrita;
        EXPECT_GE(f.corre(), 4);
    }
}

// Updates under the change mark; the conclusion date carried to the board with its notice to
// the technical office's supervisors.
TEST_P(ProcessoProducaoTest, ActualizacoesDoRegisto)
{
    ASSERT_EQ(diz(p.ActualizaProcesso(2, 0, 3, "Tampo em 'nogueira'", QDate(2024, 5, 16), "TESTE", 2, 1)), "");
    EXPECT_EQ(um(QString("SELECT ObsProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "Tampo em ´nogueira´");
    EXPECT_EQ(um(QString("SELECT IdWPrio FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "3");
    EXPECT_EQ(um(QString("SELECT DtFimProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "2024-05-16");
    EXPECT_EQ(falha(p.ActualizaProcesso(2, 0, 4, "x", QDate(2024, 5, 16), "TESTE", 2, 1)), "Conflito: Registo alterado por outro utilizar tem de cancelar as alterações");
    ASSERT_EQ(diz(p.LoadProcessoID(id, "TESTE")), "");

    // No board row: refused whole, nothing of the change stays.
    const QString logs = um("SELECT COUNT(*) FROM ProdProcessoLOG");
    EXPECT_EQ(falha(p.ActualizaNotasData("Nova nota", QDate(2024, 5, 18), "2024-05-16", "TESTE")), "Recusada: Não existe o registo para o documento indicado.");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG"), logs);
    EXPECT_EQ(um(QString("SELECT DtFimProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "2024-05-16");

    exec("INSERT INTO BoardEnc (IdDocumento, DtEndGT) SELECT IdDocumento, '2024-05-16' FROM Documento");
    exec("UPDATE Documento SET NomeCliente = 'Móveis Lda', RefExtDocumento = 'OBRA-9'");
    ASSERT_EQ(diz(p.ActualizaNotasData("Nova nota", QDate(2024, 5, 18), "2024-05-16", "TESTE")), "");
    EXPECT_EQ(um("SELECT DtEndGT FROM BoardEnc"), "2024-05-18");
    EXPECT_EQ(um(QString("SELECT DtFimProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "2024-05-18");
    const QJsonObject m = servidor.mensagem(1);
    EXPECT_EQ(m["subject"].toString(), "Encomenda nº 7 - Alteração de Datas");
    EXPECT_EQ(m["rcpt"].toVariant().toStringList(), QStringList({"chefe.oficina@kravelo.test", "teste@kravelo.test"}));
    const QString corpo = m["body"].toString();
    EXPECT_TRUE(corpo.contains("Data de conclusão no Gab. Técnico")) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains("passou do dia 16-05-2024 para 18-05-2024"));
    EXPECT_TRUE(corpo.contains("RefExterna : OBRA-9"));

    // The board already holds the date: stored, and no notice.
    ASSERT_EQ(diz(p.LoadProcessoID(id, "TESTE")), "");
    ASSERT_EQ(diz(p.ActualizaNotasData("Outra", QDate(2024, 5, 18), "2024-05-18", "TESTE")), "");
    EXPECT_EQ(servidor.recebidas(), 1);
    EXPECT_EQ(um(QString("SELECT ObsProcesso FROM ProdProcesso WHERE IdProcesso = %1").arg(id)), "Outra");
}

// Seen to assigned: the first job of each line available in the same unit, each holder told
// his jobs (the last with the copy), the destination told the delivery.
TEST_P(ProcessoProducaoTest, AtribuicaoComAvisos)
{
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 2 WHERE IdProcesso = %1").arg(id));
    // Without jobs the pass is refused whole.
    EXPECT_EQ(falha(p.PassarEstadoAtribuida()), "Recusada: Encomenda/Processo sem trabalhos definidos");
    EXPECT_EQ(estado(), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG WHERE EstadoProcesso = 3"), "0");
    guardaTrabalhos();
    if (HasFatalFailure()) return;
    ASSERT_EQ(diz(p.PassarEstadoAtribuida()), "");
    EXPECT_EQ(estado(), "3");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab = 0 AND OrdemTrab = 1"), "2");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab WHERE EstadoTrab = -1"), "4");
    ASSERT_EQ(servidor.recebidas(), 3);
    const QJsonObject a = servidor.mensagem(1), b = servidor.mensagem(2), c = servidor.mensagem(3);
    EXPECT_EQ(a["subject"].toString(), "NE 2024/7 - Tarefas ");
    EXPECT_EQ(a["rcpt"].toVariant().toStringList(), QStringList({"chefe.comercial@kravelo.test"}));
    EXPECT_TRUE(a["body"].toString().contains("ATRIBUIÇÃO DE TAREFAS")) << a["body"].toString().toStdString();
    EXPECT_TRUE(a["body"].toString().contains("Mesa 1   - Corte")) << a["body"].toString().toStdString();
    EXPECT_TRUE(a["body"].toString().contains("> 2024-05-07 (*)"));
    EXPECT_EQ(b["rcpt"].toVariant().toStringList().value(0), "chefe.oficina@kravelo.test");
    EXPECT_TRUE(b["rcpt"].toVariant().toStringList().contains("teste@kravelo.test"));
    EXPECT_TRUE(b["body"].toString().contains("CHEFEO - CHEFEO"));
    EXPECT_EQ(c["subject"].toString(), "NE 2024/7 - Tarefas entregues");
    EXPECT_TRUE(c["body"].toString().contains("ENTREGA DE TAREFAS"));
    EXPECT_EQ(um("SELECT DestMov FROM ProdProcessoMov WHERE TipoMov = 2"), "chefe.oficina@kravelo.test");
    EXPECT_EQ(um("SELECT NotasMov FROM ProdProcessoMov WHERE TipoMov = 2"), "NE 2024/7 - Tarefas entregues");
    EXPECT_EQ(falha(p.PassarEstadoAtribuida()), "Conflito: Encomenda/Processo com estado inválido para esta operação");
}

// Two supervisors assign the same process at once: one pass, one history row, one round of
// notices.
TEST_P(ProcessoProducaoTest, MesmaAtribuicaoEmDoisPostos)
{
    guardaTrabalhos();
    if (HasFatalFailure()) return;
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 2 WHERE IdProcesso = %1").arg(id));
    std::atomic<int> feitos{0};
    std::vector<std::thread> postos;
    for (int k = 0; k < 2; ++k)
        postos.emplace_back([&] {
            db::Connection c;
            if (!c.Open(connectionString())) return;
            ClsTextoTrf t;
            ClsProdProcesso q;
            q.AdoCn = &c;
            q.ObjTrf = &t;
            if (q.LoadProcessoID(id, "TESTE") && q.PassarEstadoAtribuida()) ++feitos;
        });
    for (auto& x : postos) x.join();
    EXPECT_EQ(feitos.load(), 1);
    EXPECT_EQ(estado(), "3");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLOG WHERE EstadoProcesso = 3"), "1");
    EXPECT_EQ(servidor.recebidas(), 3);
}

TEST_P(ProcessoProducaoTest, CadaInstrucaoDaAtribuicaoFalhadaAVez)
{
    guardaTrabalhos();
    if (HasFatalFailure()) return;
    exec(QString("UPDATE ProdProcesso SET EstadoProcesso = 2 WHERE IdProcesso = %1").arg(id));
    kvtest::CadaFalha f(cn());
    f.tabelas = {"ProdProcesso", "ProdProcessoLOG", "ProdLinhaTrab", "ProdProcessoMov"};
    f.so = &cn();
    f.cadaTabela = true;
    f.ignoradas = {"IdProcLog", "IdProcMov", "IdprocLog", "ControloHora", "ObsMov"};
    f.escrita = [&] { return p.PassarEstadoAtribuida().ok(); };
    EXPECT_GE(f.corre(), 5);
    // Never assigned without its first jobs available.
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcesso WHERE EstadoProcesso = 3 AND NOT EXISTS (SELECT 1 FROM ProdLinhaTrab WHERE EstadoTrab = 0)"), "0");
}

// A job started or made available, and the record's updates: each a unit.
TEST_P(ProcessoProducaoTest, CadaInstrucaoDosTrabalhosEActualizacoesFalhadaAVez)
{
    atribui();
    if (HasFatalFailure()) return;
    exec("INSERT INTO BoardEnc (IdDocumento, DtEndGT) SELECT IdDocumento, '2024-05-15' FROM Documento");
    const QStringList tabelas{"ProdProcesso", "ProdProcessoLOG", "ProdProcessoLinha", "ProdLinhaTrab", "BoardEnc"};
    const std::vector<std::function<bool()>> escritas{
        [&] { return p.IniciarTrabalho(trab("Mesa 1", 1)).ok(); },
        [&] { return p.DisponibilizarTrabalho(trab("Mesa 1", 2)).ok(); },
        [&] { return p.ActualizaProcesso(1, 3, 2, "Outra", QDate(2024, 5, 17), "TESTE", 2, 0).ok(); },
        [&] { return p.ActualizaNotasData("Outra", QDate(2024, 5, 17), "2024-05-15", "TESTE").ok(); },
    };
    for (const auto& escrita : escritas) {
        ASSERT_EQ(diz(p.LoadProcessoID(id, "TESTE")), "");
        kvtest::CadaFalha f(cn());
        f.tabelas = tabelas;
        f.so = &cn();
        f.ignoradas = {"IdProcLog", "ControloHora", "DtHrIniTrab"};
        f.cadaTabela = true; // a notice that fails after the unit is stored leaves the unit
        f.escrita = escrita;
        EXPECT_GE(f.corre(), 2);
    }
}

// An edited order brings its changed lines into its process; an order without one is left.
TEST_P(ProcessoProducaoTest, EncomendaEditadaAjustaOProcesso)
{
    guardaTrabalhos();
    if (HasFatalFailure()) return;
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 2B' WHERE ObsLinhaDoc = 'Mesa 2'");
    OrigensProducao o;
    ASSERT_EQ(diz(o.RegistarLinhasProcesso(cn(), tipo, 7, "TESTE")), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2'"), "0");
    EXPECT_EQ(um("SELECT IncluirLinha FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2B'"), "0");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdLinhaTrab"), "3");
    EXPECT_EQ(diz(o.RegistarLinhasProcesso(cn(), tipo, 8, "TESTE")), "");
    // An older process without its history rows takes them too.
    exec("DELETE FROM ProdProcessoLOG");
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 1B' WHERE ObsLinhaDoc = 'Mesa 1'");
    ASSERT_EQ(diz(o.RegistarLinhasProcesso(cn(), tipo, 7, "TESTE")), "");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 1B'"), "1");
}

// The supervisor's adjustment of an edited order lists it (it has a process) and brings its
// new line into the process in one unit; a document that does not exist is refused.
TEST_P(ProcessoProducaoTest, AjusteDaEncomendaEditada)
{
    guardaTrabalhos();
    if (HasFatalFailure()) return;
    OrigensProducao o;
    documents::instalaOrigens(&o);
    const qint32 doc = um("SELECT IdDocumento FROM Documento").toInt();
    EXPECT_EQ(um(ListaEncomendasAjustaveis()), QString::number(doc));
    exec("UPDATE LinhaDocumento SET ObsLinhaDoc = 'Mesa 2B' WHERE ObsLinhaDoc = 'Mesa 2'");
    QString msg;
    EXPECT_TRUE(AjustaEncomendaEditada(cn(), doc, msg)) << msg.toStdString();
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2'"), "0");
    EXPECT_EQ(um("SELECT COUNT(*) FROM ProdProcessoLinha WHERE ObsLinhaDoc = 'Mesa 2B'"), "1");
    EXPECT_FALSE(AjustaEncomendaEditada(cn(), doc + 100, msg));
    EXPECT_EQ(msg, "A encomenda não foi encontrada.");
    documents::instalaOrigens(nullptr);
    EXPECT_EQ(cn().TransactionLevel(), 0);
}

// Sending records the order's route on the board in the same unit.
TEST_P(ProcessoProducaoTest, EnvioMarcaOBoard)
{
    ASSERT_EQ(diz(p.PassarEstadoEnviada()), "");
    EXPECT_EQ(um("SELECT Percurso FROM BoardEnc"), "2");
    EXPECT_EQ(um("SELECT GtFim FROM BoardEnc"), "-1");
    EXPECT_EQ(um("SELECT DtEndGT FROM BoardEnc"), "2024-05-15");
}

KV_ON_BOTH_ENGINES(ProcessoProducaoTest);

} // namespace
