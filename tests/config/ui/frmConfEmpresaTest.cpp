#include "config/ui/frmConfEmpresa.h"

#include "base/CopiaSeguranca.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "base/RegistoUtilizador.h"
#include "db/BaseApoio.h"
#include "db/Recordset.h"
#include "exchange/nif/ClsNIFpt.h"
#include "exchange/ServidorSMTP.h"
#include "support/Feito.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "support/RecordingServices.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using config::ConfigBase;

namespace {

class ConfEmpresa : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createCompanyDatabase();
        DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
        cfg.AdoConnection = connectionString();
        ASSERT_TRUE(cfg.LoadConfig().ok());
        kvtest::dialogs().clear();
    }
    void TearDown() override
    {
        EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "NIFPT", "Endereco", QString())));
        config::configBase().BDApoio.clear();
        DV2004RotinasBase::Valores().LigacaoPrincipal.clear();
        kvtest::DbTest::TearDown();
    }
    QString grande(const QString& chave)
    {
        return cn().Scalar(QStringLiteral("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = ?"), {chave}).toString();
    }
    QString produtos(db::Connection& c)
    {
        QStringList r;
        for (db::Recordset rs = c.Query("SELECT RefProduto FROM Produto WHERE RefProduto IN ('ANTES', 'VIVO') ORDER BY RefProduto");
             !rs.Eof(); rs.MoveNext())
            r << rs.Text("RefProduto");
        return r.join(' ');
    }
    void preenche(frmConfEmpresa& f)
    {
        f.EcrSMTP->setText(" smtp.empresa.pt:587 ");
        f.EcrNome->setText("Padaria Central");
        f.EcrLogin->setText("geral@empresa.pt");
        f.EcrSenha->setText("s3gredo'x");
        f.EcrBCC->setText("arquivo@empresa.pt; contas@empresa.pt");
        f.chkSSL->setChecked(true);
        f.EcrChaveNIF->setText("Ab12-Cd_9");
        f.EcrEnderecoNIF->setText(" https://nif.exemplo.pt/api/ ");
        f.EcrBDApoio->setText(" KOLT ");
        f.EcrAnexos->setText(QDir::tempPath());
    }
    ConfigBase cfg;
};

} // namespace

// What the screen saves is what the mail and lookup routes read back: the password
// enciphered as stored, never put back in a field; left empty it stays, ticked off it goes.
TEST_P(ConfEmpresa, SavesTheCompanySettingsAndKeepsThePasswordEnciphered)
{
    {
        frmConfEmpresa f(cfg);
        preenche(f);
        ASSERT_TRUE(f.Gravar()) << kvtest::dialogs().messages().join('|').toStdString();
    }
    EXPECT_EQ(grande("A001"), "smtp.empresa.pt:587");
    EXPECT_EQ(grande("A002"), "Padaria Central");
    EXPECT_EQ(grande("A003"), "geral@empresa.pt");
    EXPECT_NE(grande("A004"), "s3gredo'x");
    EXPECT_FALSE(grande("A004").contains("s3gredo"));
    EXPECT_EQ(grande("A004"), "") << "the password is the sale point's own, not the database's";
    EXPECT_EQ(grande("A005"), "arquivo@empresa.pt; contas@empresa.pt");
    EXPECT_EQ(grande("A006"), "1");
    EXPECT_NE(grande("A007"), "1") << "left as it was: not changed on the screen";
    EXPECT_EQ(grande("W001"), "Ab12-Cd_9");

    ConfigBase lida;
    lida.AdoConnection = connectionString();
    ASSERT_TRUE(lida.LoadConfig().ok());
    EXPECT_EQ(lida.EmailSenha, "s3gredo'x");
    EXPECT_EQ(lida.KeyWebNIFpt, "Ab12-Cd_9");
    EXPECT_EQ(lida.BDApoio, "KOLT");
    EXPECT_EQ(lida.PathFileAnexos, QDir::tempPath());
    EXPECT_EQ(ClsNIFpt::EnderecoServico(), "https://nif.exemplo.pt/api/");
    {
        frmConfEmpresa f(lida);
        EXPECT_TRUE(f.EcrSenha->text().isEmpty());
        EXPECT_FALSE(f.EcrSenha->placeholderText().isEmpty());
        EXPECT_EQ(f.EcrSenha->echoMode(), QLineEdit::Password);
        f.EcrNome->setText("Padaria Nova");
        ASSERT_TRUE(f.Gravar());
        ConfigBase relida;
        relida.AdoConnection = connectionString();
        ASSERT_TRUE(relida.LoadConfig().ok());
        EXPECT_EQ(relida.EmailSenha, "s3gredo'x") << "an empty field keeps the password";
        f.EcrLogin->clear();
        f.chkApagaSenha->setChecked(true);
        ASSERT_TRUE(f.Gravar());
    }
    EXPECT_EQ(grande("A002"), "Padaria Nova");
    EXPECT_EQ(grande("A004"), "");
    EXPECT_EQ(grande("A003"), "");
}

// Each value is checked before anything is written: a bad one names itself and leaves the
// tables and the settings in memory as they were.
TEST_P(ConfEmpresa, BadValuesAreRefusedBeforeSaving)
{
    struct Caso {
        const char* campo;
        const char* valor;
    };
    const Caso casos[] = {
        {"EcrSMTP", "smtp empresa.pt"}, {"EcrSMTP", "smtp.empresa.pt:99999"}, {"EcrSMTP", "http://smtp.empresa.pt"},
        {"EcrSMTP", "smtp://u:p@smtp.empresa.pt"}, {"EcrBCC", "arquivo; contas@empresa.pt"}, {"EcrNome", "Nome <x@y.pt>"},
        {"EcrChaveNIF", "chave com espaços"}, {"EcrChaveNIF", "k'; DROP TABLE ConfigBIG"},
        {"EcrEnderecoNIF", "ftp://www.nif.pt/"}, {"EcrEnderecoNIF", "https://u:p@www.nif.pt/"}, {"EcrEnderecoNIF", "www.nif.pt"},
        {"EcrBDApoio", "1KOLT"}, {"EcrBDApoio", "KOLT; DROP TABLE Produto"}, {"EcrAnexos", "pdf/relativa"},
        {"EcrAnexos", "/nao/existe/pasta"},
    };
    const QString antes = kvtest::CadaFalha::retrato(cn(), "ConfigBIG");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.valor);
        kvtest::dialogs().clear();
        frmConfEmpresa f(cfg);
        preenche(f);
        f.findChild<QLineEdit*>(c.campo)->setText(c.valor);
        EXPECT_FALSE(f.Gravar());
        EXPECT_FALSE(f.MensagemValidacao.isEmpty());
        EXPECT_TRUE(kvtest::dialogs().messages().contains(f.MensagemValidacao));
        EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), "ConfigBIG"), antes);
        EXPECT_TRUE(cfg.EmailSMTP.isEmpty());
    }
    // A login without a password (or the reverse) for a server is half a login.
    frmConfEmpresa f(cfg);
    preenche(f);
    f.EcrSenha->clear();
    EXPECT_FALSE(f.Gravar());
    EXPECT_TRUE(f.MensagemValidacao.contains("senha")) << f.MensagemValidacao.toStdString();
}

// The save is one unit: a failure at any statement leaves the company row and both parameter
// tables as they were, says so, and the settings in memory keep their former values.
TEST_P(ConfEmpresa, FailureAtAnyStatementOfTheSaveLeavesEverythingAsItWas)
{
    cfg.EmailSMTP = QStringLiteral("antigo.pt");
    ASSERT_TRUE(cfg.SaveConfig());
    const QString anexos = cfg.PathFileAnexos;
    kvtest::CadaFalha falha(cn());
    falha.tabelas = {"ConfigBase", "ConfigParam", "ConfigBIG"};
    falha.ignoradas = {"RegistoCFG"};
    // The screen reads what is stored again once the save is done: that read failing leaves the
    // save made and the screen showing what the save wrote.
    falha.toleradas = QStringLiteral("^SELECT FieldCFG, ValueCFG FROM ConfigBIG$");
    falha.escrita = [&] {
        kvtest::dialogs().clear();
        frmConfEmpresa f(cfg);
        preenche(f);
        const bool ok = f.Gravar();
        EXPECT_EQ(ok, kvtest::dialogs().calls.empty());
        if (!ok) { EXPECT_EQ(cfg.EmailSMTP, "antigo.pt"); }
        return ok;
    };
    falha.repor = [&] {
        cfg.EmailSMTP = QStringLiteral("antigo.pt");
        cfg.EmailSenha.clear();
        cfg.EmailLogin.clear();
        cfg.EmailNome.clear();
        cfg.EmailBCC.clear();
        cfg.EmailSSL = false;
        cfg.KeyWebNIFpt.clear();
        cfg.BDApoio.clear();
        cfg.PathFileAnexos = anexos;
        ASSERT_TRUE(cfg.SaveConfig());
    };
    EXPECT_GT(falha.corre(), 8);
}

// Two sale points on one company: B's screen opened before A saved shows what is stored when
// it opens, and saving it with one field typed writes that field alone; A's settings stay. A
// field both changed keeps the first save, and B is told which and what is stored now.
TEST_P(ConfEmpresa, TwoSalePointsSavingKeepEachOthersFields)
{
    ConfigBase cfgB;
    cfgB.AdoConnection = connectionString();
    ASSERT_TRUE(cfgB.LoadConfig().ok());
    frmConfEmpresa b(cfgB); // B's screen, open while A saves
    {
        frmConfEmpresa a(cfg);
        preenche(a);
        ASSERT_TRUE(a.Gravar()) << kvtest::dialogs().messages().join('|').toStdString();
    }
    EXPECT_TRUE(b.EcrSMTP->text().isEmpty()) << "what B showed when it opened";
    b.EcrBCC->setText("loja@empresa.pt");
    b.EcrChaveNIF->setText("Outra-Chave");
    kvtest::dialogs().clear();
    EXPECT_FALSE(b.Gravar()) << "a field another sale point saved meanwhile is not overwritten";
    const QStringList ditas = kvtest::dialogs().messages();
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_TRUE(ditas[0].startsWith("Outro posto gravou entretanto: Cópia oculta (BCC) (agora \"arquivo@empresa.pt; contas@empresa.pt\"); "
                                    "Chave de acesso da pesquisa de NIF (agora \"Ab12-Cd_9\")."))
        << ditas[0].toStdString();
    EXPECT_EQ(grande("A001"), "smtp.empresa.pt:587");
    EXPECT_EQ(grande("A002"), "Padaria Central");
    EXPECT_EQ(grande("A005"), "arquivo@empresa.pt; contas@empresa.pt");
    EXPECT_EQ(grande("W001"), "Ab12-Cd_9");
    EXPECT_EQ(grande("XBDEXT"), "KOLT");
    // B now shows what is stored, and its next change of an untouched field is written alone.
    EXPECT_EQ(b.EcrSMTP->text(), "smtp.empresa.pt:587");
    EXPECT_EQ(b.EcrBCC->text(), "arquivo@empresa.pt; contas@empresa.pt");
    EXPECT_EQ(cfgB.EmailSMTP, "smtp.empresa.pt:587");
    b.EcrNome->setText("Padaria do Largo");
    kvtest::dialogs().clear();
    EXPECT_TRUE(b.Gravar()) << kvtest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(grande("A002"), "Padaria do Largo");
    EXPECT_EQ(grande("A001"), "smtp.empresa.pt:587");
    EXPECT_EQ(grande("A003"), "geral@empresa.pt");
    EXPECT_EQ(grande("A006"), "1");
    EXPECT_EQ(grande("F001"), QDir::tempPath());
}

// A backup made but not recorded (the record cannot be written) is told beside the copy, which
// the start-up reminder would not know of otherwise. PostgreSQL's sale-point login copies
// nothing from this screen (above), so the record is reached only on SQLite.
TEST_P(ConfEmpresa, BackupTheRecordDoesNotTakeIsTold)
{
    if (engine() == db::Engine::PostgreSQL) GTEST_SKIP() << "the screen does not copy with the sale point's login";
    QTemporaryDir pasta;
    const QString escolhido = pasta.filePath("copia.BAK");
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro&) { return base::RespostaFicheiro{true, escolhido, 1, false}; };
    exec("CREATE TRIGGER SemRegisto BEFORE INSERT ON RegistoBackup BEGIN SELECT RAISE(ABORT, 'sem registo'); END");
    frmConfEmpresa f(cfg);
    ASSERT_TRUE(f.CopiaAgora()) << f.Resposta.toStdString();
    EXPECT_TRUE(QFile::exists(escolhido));
    EXPECT_TRUE(f.Resposta.startsWith("Cópia de segurança criada: " + escolhido)) << f.Resposta.toStdString();
    EXPECT_TRUE(f.Resposta.contains("\nA cópia não ficou no registo das cópias de segurança: ")) << f.Resposta.toStdString();
}

// Backup now and restore from the screen: the file chosen through the program's chooser, the
// backup recorded, a restore that undoes what came after it while the program's other
// connection goes on working, and a damaged file refused with the live database untouched.
TEST_P(ConfEmpresa, BackupNowAndRestoreAChosenBackup)
{
    QTemporaryDir pasta;
    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('ANTES', 'na cópia')");
    QString escolhido = pasta.filePath("copia.BAK");
    QStringList pedidos;
    kvtest::servicos().ficheiro = [&](const base::PedidoFicheiro& p) {
        pedidos << (p.gravar ? "gravar " : "abrir ") + p.ficheiro;
        return base::RespostaFicheiro{true, escolhido, 1, false};
    };
    frmConfEmpresa f(cfg);
    if (engine() == db::Engine::PostgreSQL) {
        // The sale point's login copies no operator's password: the screen says who copies
        // the company and how, and makes nothing; the owner's backup is restored below.
        EXPECT_FALSE(f.CopiaAgora());
        EXPECT_TRUE(f.Resposta.contains("faz-se com a ligação do dono") && f.Resposta.contains("kravelo --copia")) << f.Resposta.toStdString();
        EXPECT_FALSE(QFile::exists(escolhido));
        QString erro;
        ASSERT_TRUE(kvtest::feito(CopiaSeguranca::CopiaBaseDados(connectionStringDono(), escolhido)));
    } else {
        ASSERT_TRUE(f.CopiaAgora()) << f.Resposta.toStdString();
        ASSERT_TRUE(QFile::exists(escolhido));
        EXPECT_TRUE(pedidos.value(0).startsWith("gravar ")) << pedidos.join('|').toStdString();
        EXPECT_TRUE(pedidos.value(0).endsWith(".BAK"));
        EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM RegistoBackup").toInt(), 1);
    }

    exec("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'depois da cópia')");
    db::Connection outra;
    ASSERT_TRUE(outra.Open(connectionString())) << outra.lastError().toStdString();

    // Refused at the question: nothing happens.
    kvtest::dialogs().answer(7);
    EXPECT_FALSE(f.RepoeCopia());
    EXPECT_EQ(produtos(cn()), "ANTES VIVO");

    // On PostgreSQL only the owner restores: a sale point's role is told so before anything is
    // asked, with the owner's command (the owner's restore is RestauroTest's), and nothing changes.
    if (engine() == db::Engine::PostgreSQL) {
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(6);
        EXPECT_FALSE(f.RepoeCopia());
        EXPECT_TRUE(f.Resposta.contains(QStringLiteral("Só o dono da base de dados")) && f.Resposta.contains(QStringLiteral("kravelo --repor")))
            << f.Resposta.toStdString();
        EXPECT_EQ(produtos(cn()), "ANTES VIVO");
        return;
    }

    // A damaged file: refused, said so, the live database as it was.
    QFile boa(escolhido);
    ASSERT_TRUE(boa.open(QIODevice::ReadOnly));
    const QByteArray bytes = boa.readAll();
    boa.close();
    const QString estragada = pasta.filePath("estragada.BAK");
    {
        QFile e(estragada);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        e.write(bytes.left(bytes.size() / 2));
    }
    escolhido = estragada;
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    EXPECT_FALSE(f.RepoeCopia());
    EXPECT_TRUE(f.Resposta.contains("ficou como estava")) << f.Resposta.toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(f.Resposta));
    EXPECT_EQ(produtos(cn()), "ANTES VIVO");
    EXPECT_EQ(produtos(outra), "ANTES VIVO");

    // The good one: what came after it is gone, both connections see it and go on writing.
    escolhido = pasta.filePath("copia.BAK");
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    ASSERT_TRUE(f.RepoeCopia()) << f.Resposta.toStdString();
    EXPECT_EQ(produtos(cn()), "ANTES");
    EXPECT_EQ(produtos(outra), "ANTES");
    EXPECT_GE(outra.Execute("INSERT INTO Produto (RefProduto, DescProduto) VALUES ('VIVO', 'de novo')"), 0)
        << outra.lastError().toStdString();
    EXPECT_EQ(produtos(cn()), "ANTES VIVO");

    // The record of backups unreadable before the restore: the restore goes on and says that
    // the record (which the backup predates) was not put back, where it said nothing.
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    db::FaultInjection::failMatching("SELECT BaseDados, NomeBackup");
    ASSERT_TRUE(f.RepoeCopia()) << f.Resposta.toStdString();
    db::FaultInjection::clear();
    EXPECT_TRUE(f.Resposta.contains("O registo das cópias de segurança não foi reposto")) << f.Resposta.toStdString();
    EXPECT_EQ(cn().Scalar("SELECT COUNT(*) FROM RegistoBackup").toInt(), 0);
    kvtest::servicos().ficheiro = nullptr;
}

// The outside system's keys run with the period on the tab: a period that ends before it
// begins does nothing; an article of the period becomes a product; a failure of the report
// (here the outside system's order tables are missing) and an unknown document for the
// reversal are said, and nothing is written.
TEST_P(ConfEmpresa, OutsideSystemKeysRunOverThePeriodOnTheTab)
{
    if (engine() == db::Engine::PostgreSQL) exec("CREATE SCHEMA IF NOT EXISTS KOLT");
    const QString artigos = BaseApoio::Tabela(cn(), "KOLT", "IntegraArtigos"); // on SQLite, attached here
    exec(QStringLiteral("CREATE TABLE %1 (Artigo VARCHAR(40), Descricao VARCHAR(100), PrecoVenda NUMERIC(19,4), Observacao VARCHAR(300), "
                        "IdFamilia INTEGER, IdTipoProduto INTEGER, TipoInventario INTEGER, Unidade VARCHAR(10), UnidadeMedida VARCHAR(30), "
                        "Medidas INTEGER, DataHoraLancamento TIMESTAMP, Estado INTEGER, NotasImp VARCHAR(50), Operador VARCHAR(20))")
             .arg(artigos));
    const long long familia = cn().InsertIdentity("Familia", "IdFamilia", {{"CodFamilia", "BEB"}});
    const long long classe = cn().InsertIdentity("TipoProduto", "IdTipoProduto", {{"CodTipoProduto", "MER"}});
    const QString ontem = QDate::currentDate().addDays(-1).toString(Qt::ISODate) + " 10:30:00";
    ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO %1 (Artigo, Descricao, PrecoVenda, Observacao, IdFamilia, IdTipoProduto, TipoInventario, "
                                          "Unidade, Medidas, DataHoraLancamento, Estado, Operador) "
                                          "VALUES ('NOVO1', 'Água das Pedras', 1.5, '', ?, ?, 1, 'UN', 0, ?, 0, 'KOLT')").arg(artigos),
                           {familia, classe, ontem}),
              1)
        << cn().lastError().toStdString();
    cfg.BDApoio = config::configBase().BDApoio = "KOLT";
    frmConfEmpresa f(cfg);
    kvtest::dialogs().clear();
    const auto produtos = [&] { return cn().Scalar("SELECT COUNT(*) FROM Produto WHERE RefProduto = 'NOVO1'").toInt(); };

    f.DtDe->setDate(QDate::currentDate());
    f.DtAte->setDate(QDate::currentDate().addDays(-2));
    EXPECT_FALSE(f.Importa(frmConfEmpresa::Artigos));
    EXPECT_TRUE(f.Resposta.startsWith(QString::fromUtf8("A data inicial é posterior"))) << f.Resposta.toStdString();
    EXPECT_EQ(produtos(), 0);

    f.DtDe->setDate(QDate::currentDate().addDays(-7));
    f.DtAte->setDate(QDate::currentDate());
    EXPECT_TRUE(f.Importa(frmConfEmpresa::Artigos)) << f.Resposta.toStdString();
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(f.lblImp->text(), f.Resposta);
    EXPECT_EQ(cn().Scalar(QStringLiteral("SELECT Estado FROM %1 WHERE Artigo = 'NOVO1'").arg(artigos)).toInt(), 1);

    EXPECT_FALSE(f.Importa(frmConfEmpresa::Exportacao));
    EXPECT_TRUE(f.Resposta.startsWith(QString::fromUtf8("A exportação falhou: "))) << f.Resposta.toStdString();

    f.EcrDocRev->setText("FT A/99");
    EXPECT_FALSE(f.Importa(frmConfEmpresa::Reversao));
    EXPECT_EQ(f.Resposta, "Não existe o documento FT A/99.");
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << "the outcome is on the tab, not in a box";
}

KV_ON_BOTH_ENGINES(ConfEmpresa);

// The test key sends with the values on the screen (saved or not) to the address typed
// beside it and says what the server answered; a wrong password is the server's refusal.
TEST(ConfEmpresaCorreio, TestMessageArrivesAndTheAnswerIsShown)
{
    kvtest::ServidorSMTP smtp;
    ASSERT_TRUE(smtp.inicia("geral@empresa.pt", "s3gredo"));
    ConfigBase cfg;
    frmConfEmpresa f(cfg);
    f.EcrSMTP->setText(smtp.endereco());
    f.EcrNome->setText("Padaria Central");
    f.EcrLogin->setText("geral@empresa.pt");
    f.EcrSenha->setText("s3gredo");

    kvtest::dialogs().clear();
    // The server offers no STARTTLS: with a login and no box ticked, nothing goes before AUTH.
    f.EcrTestePara->setText("dono@padaria.pt");
    EXPECT_FALSE(f.EnviaTeste());
    EXPECT_TRUE(f.Resposta.contains("não oferece ligação cifrada (STARTTLS): a senha não é enviada sem cifra")) << f.Resposta.toStdString();
    EXPECT_FALSE(smtp.recebeuLogin());
    EXPECT_EQ(smtp.recebidas(), 0);
    // A relay of the shop's own network, chosen as unsafe on the screen.
    f.chkSSL->setChecked(true);
    f.chkSemTLS->setChecked(true);
    EXPECT_FALSE(f.chkSSL->isChecked()) << "the two boxes exclude each other";

    f.EcrTestePara->setText("não é endereço");
    EXPECT_FALSE(f.EnviaTeste());
    EXPECT_EQ(smtp.recebidas(), 0);

    f.EcrTestePara->setText("dono@padaria.pt");
    ASSERT_TRUE(f.EnviaTeste()) << f.Resposta.toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().contains(f.Resposta));
    const QJsonObject m = smtp.mensagem(1);
    EXPECT_EQ(m["subject"].toString(), "Mensagem de teste");
    EXPECT_EQ(m["rcpt"].toArray().at(0).toString(), "dono@padaria.pt");
    EXPECT_TRUE(m["auth"].toBool());
    EXPECT_TRUE(m["fromHeader"].toString().contains("Padaria Central"));

    f.EcrSenha->setText("errada");
    EXPECT_FALSE(f.EnviaTeste());
    EXPECT_TRUE(f.Resposta.startsWith("O servidor não aceitou a mensagem de teste: ")) << f.Resposta.toStdString();
    EXPECT_FALSE(f.Resposta.contains("errada"));
    EXPECT_EQ(smtp.recebidas(), 1);
    EXPECT_TRUE(cfg.EmailSMTP.isEmpty()) << "testing saves nothing";
}

// The outside system's imports run from their tab; without the support database there is
// nothing to import, and the screen says so rather than failing in the engine.
TEST(ConfEmpresaExterno, NoSupportDatabaseIsSaidPlainly)
{
    ConfigBase cfg;
    frmConfEmpresa f(cfg);
    kvtest::dialogs().clear();
    for (auto qual : {frmConfEmpresa::Encomendas, frmConfEmpresa::Documentos}) {
        EXPECT_FALSE(f.Importa(qual));
        EXPECT_TRUE(f.Resposta.startsWith(QString::fromUtf8("Não está definida a base de dados de apoio"))) << f.Resposta.toStdString();
        EXPECT_TRUE(f.EcrImp->toPlainText().contains(f.Resposta));
    }
    EXPECT_EQ(kvtest::dialogs().calls.size(), 2u);
}
