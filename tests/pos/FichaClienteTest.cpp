#include "VendaDb.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "pos/FichaCliente.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"

namespace {

// The touch customer card over a selling company database: create, find, sell to, forget.
class FichaClienteTest : public kvtest::VendaDb {
protected:
    void SetUp() override
    {
        VendaDb::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        kvtest::dialogs().clear();
        exec(QStringLiteral("INSERT INTO Paises (CodPais, NomePais, IsoPais) VALUES ('ES', 'Espanha', 'ES')"));
        // No personal-data field configured: each case sets the codes it needs.
        for (int n = 0; n <= 40; ++n) {
            codigos_[n] = config::configBase().RGPDCamposStatus(n);
            config::configBase().setRGPDCampos(n, 0);
        }
    }
    void TearDown() override
    {
        for (int n = 0; n <= 40; ++n) config::configBase().setRGPDCampos(n, codigos_[n]);
        VendaDb::TearDown();
    }
    std::array<qint16, 41> codigos_{};

    FichaCliente ficha(db::Connection& c)
    {
        FichaCliente f;
        f.AdoFicha = &c;
        f.Utilizador = QStringLiteral("DEMO");
        f.DataTrabalho = QDate(2024, 5, 2);
        f.PreparaNovo(QString());
        return f;
    }
    // A final customer with a valid NIF who gave consents 1 and 3.
    FichaCliente ana(db::Connection& c)
    {
        FichaCliente f = ficha(c);
        f.EcrCodigo = QStringLiteral("ANA1");
        f.EcrTxt[0] = QStringLiteral("Ana Lopes");
        f.EcrTxt[1] = QStringLiteral("Rua da Sé, 4");
        f.EcrTxt[2] = QStringLiteral("Braga");
        f.EcrTxt[3] = QStringLiteral("4700-001");
        f.EcrTxt[4] = QStringLiteral("123456789");
        f.EcrTxt[5] = QStringLiteral("253000000");
        f.EcrTxt[8] = QStringLiteral("910000000");
        f.EcrTxt[10] = QStringLiteral("Prefere recibo por e-mail");
        f.EcrTxt[11] = QStringLiteral("ana@example.pt");
        f.EcrFlag[1] = 1;
        f.ChkRGPD = {1, 0, 1, 0};
        return f;
    }
    QString valor(const QString& sql) { return coluna(sql); }
};

TEST_P(FichaClienteTest, ClienteCriadoProcuradoUsadoNumaVendaEEsquecido)
{
    // Contacts and e-mail need consent 1; the address fields are always kept.
    for (int n = 0; n <= 5; ++n) config::configBase().setRGPDCampos(n, 1);
    FichaCliente f = ana(cn());
    f.AplicaRGPD(config::configBase(), false);
    ASSERT_TRUE(f.ExecutaGravar()) << kvtest::dialogs().messages().join(u'|').toStdString();
    EXPECT_TRUE(kvtest::dialogs().messages().isEmpty());
    EXPECT_FALSE(f.FichaNova);
    const qint32 id = f.IdEntidadeFicha;
    ASSERT_GT(id, 0);
    db::Recordset c = cn().Query(QStringLiteral("SELECT * FROM Cliente WHERE IdEntidade = %1").arg(id));
    EXPECT_EQ(c.Text("CodEntidade"), QStringLiteral("ANA1"));
    EXPECT_EQ(c.Text("NomeEntidade"), QStringLiteral("Ana Lopes"));
    EXPECT_EQ(c.Text("EMailEntidade"), QStringLiteral("ana@example.pt"));
    EXPECT_EQ(c.Long("RGPD1Entidade"), 1);
    EXPECT_EQ(c.Long("RGPD2Entidade"), 0);
    EXPECT_EQ(c.Long("RGPD3Entidade"), 1);
    EXPECT_EQ(c.Long("ParticularEntidade"), 1);
    EXPECT_EQ(c.Long("IdPais"), 0);
    EXPECT_EQ(c.Text("ControloUser"), QStringLiteral("DEMO"));

    // Found by the list's searches.
    for (const auto& [tipo, texto] : std::vector<std::pair<int, QString>>{{0, QStringLiteral("lopes")}, {1, QStringLiteral("3456")},
                                                                          {2, QStringLiteral("9100")}, {3, QStringLiteral("@example")}}) {
        const db::Recordset l = cn().Query(FichaCliente::SQLLista(0, QString(), tipo, texto));
        ASSERT_EQ(l.RecordCount(), 1) << tipo;
        EXPECT_EQ(l.Long("IdEntidade"), id);
    }
    EXPECT_EQ(cn().Query(FichaCliente::SQLLista(0, QString(), 0, QStringLiteral("D'Ana"))).RecordCount(), 0);

    // Sold to at the counter: a signed document of that customer.
    kvtest::IdsVenda ids = ids_;
    ids.cliente = id;
    kvtest::EstacaoVenda e(cn(), ids, QStringLiteral("M7"));
    e.posto.setEntidadeCodigo(QStringLiteral("ANA1"));
    e.fecho.CarregaClientePosto();
    ASSERT_TRUE(e.vende()) << kvtest::dialogs().messages().join(u'|').toStdString();
    const qint32 doc = valor(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento WHERE IdEntidade = %1").arg(id)).toInt();
    ASSERT_GT(doc, 0);
    // Under the fiscal rule a customer with a document keeps his tax number; without the rule,
    // or for the final consumer's number, nothing is locked.
    {
        const bool regra = config::configBase().Circulado51000();
        for (bool ligada : {true, false}) {
            config::configBase().setCirculado51000(ligada);
            FichaCliente t = ficha(cn());
            t.EcrCodigo = QStringLiteral("ANA1");
            ASSERT_TRUE(t.CarregaFicha(true));
            EXPECT_EQ(t.NIFBloqueado, ligada);
        }
        config::configBase().setCirculado51000(true);
        exec(QStringLiteral("UPDATE Cliente SET NCTREntidade = '999999990' WHERE IdEntidade = %1").arg(id));
        FichaCliente t = ficha(cn());
        t.EcrCodigo = QStringLiteral("ANA1");
        ASSERT_TRUE(t.CarregaFicha(true));
        EXPECT_FALSE(t.NIFBloqueado);
        exec(QStringLiteral("UPDATE Cliente SET NCTREntidade = '123456789' WHERE IdEntidade = %1").arg(id));
        config::configBase().setCirculado51000(regra);
    }
    const QString documentoAntes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("Documento"));
    const QString linhasAntes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));

    // Forgotten: the card read again, "Esquecer" ticked and saved.
    FichaCliente g = ficha(cn());
    g.EcrCodigo = QStringLiteral("ANA1");
    ASSERT_TRUE(g.CarregaFicha(true));
    g.AplicaRGPD(config::configBase(), false);
    g.EcrFlag[6] = 1;
    ASSERT_TRUE(g.ExecutaGravar()) << kvtest::dialogs().messages().join(u'|').toStdString();
    c = cn().Query(QStringLiteral("SELECT * FROM Cliente WHERE IdEntidade = %1").arg(id));
    // The card erases nothing: it records the request; the data stay as they were stored.
    EXPECT_EQ(c.Text("NomeEntidade"), QStringLiteral("Ana Lopes"));
    EXPECT_EQ(c.Text("MoraEntidade"), QStringLiteral("Rua da Sé, 4"));
    EXPECT_EQ(c.Text("EMailEntidade"), QStringLiteral("ana@example.pt"));
    // What the tax rules keep, and the request itself.
    EXPECT_EQ(c.Text("NCTREntidade"), QStringLiteral("123456789"));
    EXPECT_EQ(c.Text("CodEntidade"), QStringLiteral("ANA1"));
    EXPECT_EQ(c.Long("OFFEntidade"), 1);
    EXPECT_EQ(c.Text("DtOFFEntidade"), QStringLiteral("2024-05-02"));
    EXPECT_EQ(c.Text("ObsEntidade"), QStringLiteral("Prefere recibo por e-mail"));
    // Gone from the list; the documents unchanged and their signature still verifying.
    EXPECT_EQ(cn().Query(FichaCliente::SQLLista(0, QString(), 1, QStringLiteral("123456789"))).RecordCount(), 0);
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("Documento")), documentoAntes);
    EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento")), linhasAntes);
    const db::Recordset d = cn().Query(QStringLiteral("SELECT SAFT_Assinatura, NomeCliente FROM Documento WHERE IdDocumento = %1").arg(doc));
    EXPECT_FALSE(d.Text("SAFT_Assinatura").isEmpty());
    QString erro;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(doc), d.Text("SAFT_Assinatura"), &erro)) << erro.toStdString();
    EXPECT_EQ(d.Text("NomeCliente"), QStringLiteral("Ana Lopes"));
    // Once shown again every personal-data field is locked and left out of the next save.
    FichaCliente h = ficha(cn());
    h.EcrCodigo = QStringLiteral("ANA1");
    ASSERT_TRUE(h.CarregaFicha(true));
    const FichaCliente::EstadoRGPD r = h.AplicaRGPD(config::configBase(), true);
    for (int n : FichaCliente::CampoRGPD)
        if (n >= 0) { EXPECT_FALSE(r.campo[n] || h.GravaCampo[n]) << n; }
    EXPECT_FALSE(r.activo);
    EXPECT_FALSE(r.clienteFinal);
    EXPECT_TRUE(r.destaque);
}

// The country, private-customer and NIF checks refuse before anything is written: a new NIF
// is refused as the payment screen would refuse it; one the card was read with is only said.
TEST_P(FichaClienteTest, NIFEPaisVerificadosAntesDeGravar)
{
#define AVISO_NIF "Atenção: NIF inválido, o dígito de controlo não confere! O cliente é gravado com este NIF."
#define TAMANHO "NIF inválido, tem de ter 9 algarismos!"
#define ALGARISMOS "NIF Português é inválido... verifique os algarismos digitados "
#define PARTICULAR "Cliente indicado como particular mas com NIF a começar po 5, 8 ou 9!"
    struct Caso { const char* nif; const char* pais; int particular; bool grava; const char* mensagem; };
    const Caso casos[] = {
        // Not nine digits, or a wrong check digit: refused with the payment screen's words.
        {"123456780", "PT", 0, false, ALGARISMOS},
        {"12345678", "PT", 0, false, TAMANHO},
        {"12AB5678", "PT", 0, false, TAMANHO},
        {"12345678A9", "PT", 0, true, nullptr}, // its nine digits, as the payment screen reads it
        {"123 456 789", "PT", 0, true, nullptr},
        {"501234563", "PT", 1, false, PARTICULAR},
        {"912345670", "PT", 1, false, PARTICULAR},
        {"999999990", "pt", 1, true, nullptr},
        {"501234560", "PT", 0, true, nullptr},
        {"", "PT", 0, true, nullptr},
        {"B12345678", "ES", 0, true, nullptr},
        {"123", "XX", 0, false, "País indicado não existe na respectiva tabela!"},
        // A private customer by every first digit of a valid number: 5, 8 and 9 (but 99) refused.
        {"012345679", "PT", 1, true, ""}, {"112345670", "PT", 1, true, ""}, {"212345672", "PT", 1, true, ""},
        {"312345674", "PT", 1, true, ""}, {"412345676", "PT", 1, true, ""}, {"512345678", "PT", 1, false, PARTICULAR},
        {"612345670", "PT", 1, true, ""}, {"712345671", "PT", 1, true, ""}, {"812345673", "PT", 1, false, PARTICULAR},
        {"912345675", "PT", 1, false, PARTICULAR}, {"991234561", "PT", 1, true, ""},
    };
    int n = 0;
    for (const Caso& k : casos) {
        kvtest::dialogs().clear();
        FichaCliente f = ficha(cn());
        f.EcrCodigo = QStringLiteral("K%1").arg(++n);
        f.EcrTxt[0] = QStringLiteral("O'Neill");
        f.EcrTxt[4] = QString::fromLatin1(k.nif);
        f.EcrCombo[4].codigo = QString::fromLatin1(k.pais);
        f.EcrFlag[1] = k.particular;
        const bool ok = f.GravarFicha(true);
        EXPECT_EQ(ok, k.grava) << k.nif << " " << k.pais;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE CodEntidade = '%1'").arg(f.EcrCodigo)), k.grava ? u"1" : u"0") << k.nif;
        if (k.mensagem) { EXPECT_EQ(kvtest::dialogs().messages().join(u'|'), QString::fromUtf8(k.mensagem)) << k.nif; }
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT NomeEntidade FROM Cliente WHERE CodEntidade = 'K8'")), QStringLiteral("O´Neill"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NacionalidadeEntidade FROM Cliente WHERE CodEntidade = 'K11'")), QStringLiteral("1"));
    // A card stored with a wrong NIF (an older version's) is said and saved again as it is.
    {
        kvtest::dialogs().clear();
        ASSERT_GE(cn().Execute(QStringLiteral("UPDATE Cliente SET NCTREntidade = '12345678' WHERE CodEntidade = 'K8'")), 1);
        FichaCliente f = ficha(cn());
        f.EcrCodigo = QStringLiteral("K8");
        ASSERT_TRUE(f.CarregaFicha(true));
        f.EcrTxt[0] = QStringLiteral("Outro nome");
        EXPECT_TRUE(f.GravarFicha(false));
        EXPECT_EQ(kvtest::dialogs().messages().join(u'|'), QStringLiteral(AVISO_NIF));
        EXPECT_EQ(valor(QStringLiteral("SELECT NomeEntidade FROM Cliente WHERE CodEntidade = 'K8'")), QStringLiteral("Outro nome"));
        // Read again, as another session would, so that the next save is refused for its NIF
        // alone: a changed NIF on a card already stored is checked as a new card's.
        kvtest::dialogs().clear();
        FichaCliente g = ficha(cn());
        g.EcrCodigo = QStringLiteral("K8");
        ASSERT_TRUE(g.CarregaFicha(true));
        g.EcrTxt[4] = QStringLiteral("1234567");
        EXPECT_FALSE(g.GravarFicha(false)) << "a changed NIF is checked";
        EXPECT_EQ(kvtest::dialogs().messages().join(u'|'), QStringLiteral(TAMANHO));
        EXPECT_EQ(valor(QStringLiteral("SELECT NCTREntidade FROM Cliente WHERE CodEntidade = 'K8'")), QStringLiteral("12345678"));
    }
    // Consents of a customer who is not final are stored as 0.
    FichaCliente f = ficha(cn());
    f.EcrCodigo = QStringLiteral("EMP");
    f.ChkRGPD = {1, 1, 1, 1};
    ASSERT_TRUE(f.GravarFicha(true));
    EXPECT_EQ(valor(QStringLiteral("SELECT RGPD1Entidade + RGPD2Entidade + RGPD3Entidade + RGPD4Entidade FROM Cliente WHERE CodEntidade = 'EMP'")), u"0");
}

// Two sale points edit the same customer: the second save, read before the first, is refused.
TEST_P(FichaClienteTest, AlteradoNoutroPostoDepoisDeLidoRecusado)
{
    FichaCliente base = ana(cn());
    ASSERT_TRUE(base.ExecutaGravar());
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen());
    FichaCliente a = ficha(cn()), b = ficha(outra);
    a.EcrCodigo = b.EcrCodigo = QStringLiteral("ANA1");
    ASSERT_TRUE(a.CarregaFicha(true));
    ASSERT_TRUE(b.CarregaFicha(true));
    a.EcrTxt[2] = QStringLiteral("Porto");
    b.EcrTxt[2] = QStringLiteral("Lisboa");
    kvtest::dialogs().clear();
    ASSERT_TRUE(a.ExecutaGravar());
    EXPECT_FALSE(b.ExecutaGravar());
    EXPECT_EQ(kvtest::dialogs().messages().join(u'|'), QStringLiteral("Este cliente foi alterado noutro posto depois de lido. Anule e repita a alteração."));
    EXPECT_EQ(b.EcrTxt[2], QStringLiteral("Lisboa")); // the card keeps what was typed
    EXPECT_EQ(valor(QStringLiteral("SELECT LocaEntidade FROM Cliente WHERE CodEntidade = 'ANA1'")), QStringLiteral("Porto"));
    // Read again, the second sale point saves.
    ASSERT_TRUE(b.CarregaFicha(true));
    b.EcrTxt[2] = QStringLiteral("Lisboa");
    EXPECT_TRUE(b.ExecutaGravar());
    EXPECT_EQ(valor(QStringLiteral("SELECT LocaEntidade FROM Cliente WHERE CodEntidade = 'ANA1'")), QStringLiteral("Lisboa"));
}

TEST_P(FichaClienteTest, CodigosAutomaticos)
{
    FichaCliente f = ficha(cn());
    f.CodAutoCli = true;
    f.EcrTxt[0] = QStringLiteral("Sem código");
    ASSERT_TRUE(f.ExecutaGravar());
    EXPECT_EQ(f.EcrCodigo, QStringLiteral("C%1").arg(f.IdEntidadeFicha, 6, 10, QLatin1Char('0')));
    for (const char* esperado : {"A0001", "A0002"}) {
        FichaCliente g = ficha(cn());
        g.CodAutoCli = true;
        g.CodCliInf = QStringLiteral("A0001");
        g.CodCliSup = QStringLiteral("A0999");
        ASSERT_TRUE(g.ExecutaGravar());
        EXPECT_EQ(g.EcrCodigo, QString::fromLatin1(esperado));
        EXPECT_EQ(valor(QStringLiteral("SELECT CodEntidade FROM Cliente WHERE IdEntidade = %1").arg(g.IdEntidadeFicha)), QString::fromLatin1(esperado));
    }
}

// A failure at any statement of a forgetting save leaves the customer as it was.
TEST_P(FichaClienteTest, FalhaEmQualquerInstrucaoNaoEscreveNada)
{
    FichaCliente base = ana(cn());
    base.CodAutoCli = true;
    base.CodCliInf = QStringLiteral("A0001");
    base.CodCliSup = QStringLiteral("A0999");
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Cliente")};
    f.ignoradas = {QStringLiteral("IdEntidade")};
    f.escrita = [&] {
        FichaCliente g = base;
        g.EcrFlag[6] = 1;
        return g.GravarFicha(true);
    };
    EXPECT_GT(f.corre(), 0);
}

TEST_P(FichaClienteTest, RegraDosDadosPessoais)
{
    config::ConfigBase& cfg = config::configBase();
    cfg.setRGPDCampos(2, 2); // the mobile needs consent 2
    FichaCliente f = ana(cn());
    f.ChkRGPD = {0, 0, 0, 0};
    FichaCliente::EstadoRGPD e = f.AplicaRGPD(cfg, false);
    EXPECT_FALSE(e.campo[5]);  // telephone: code 0
    EXPECT_FALSE(e.campo[8]);  // mobile: consent 2 missing
    EXPECT_TRUE(e.campo[0] && e.campo[1] && e.campo[2] && e.campo[3]); // name and address
    EXPECT_FALSE(f.GravaCampo[8]);
    f.ChkRGPD[1] = 1;
    e = f.AplicaRGPD(cfg, false);
    EXPECT_TRUE(e.campo[8] && f.GravaCampo[8]);
    // A private person's NIF locks the final-customer flag of an existing record.
    f.FichaNova = false;
    EXPECT_FALSE(f.AplicaRGPD(cfg, true).clienteFinal);
    f.EcrTxt[4] = QStringLiteral("501234560");
    EXPECT_FALSE(f.AplicaRGPD(cfg, false).clienteFinal);
    EXPECT_TRUE(f.AplicaRGPD(cfg, true).clienteFinal);
    // Not final: everything editable and written.
    f.EcrFlag[1] = 0;
    e = f.AplicaRGPD(cfg, false);
    for (int n : FichaCliente::CampoRGPD)
        if (n >= 0) { EXPECT_TRUE(e.campo[n] && f.GravaCampo[n]); }
    EXPECT_FALSE(e.consentimento[0]);
}

KV_ON_BOTH_ENGINES(FichaClienteTest);

} // namespace
