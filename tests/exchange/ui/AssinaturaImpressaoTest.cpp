#include "exchange/ui/AssinaturaImpressao.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/FTEletronica.h"
#include "support/DbTest.h"
#include "support/RecordingDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The signing settings with the folder the shop chose for the signed files.
struct PastaAssinados : config::FTEletronica {
    explicit PastaAssinados(QString p) : pasta(std::move(p)) {}
    QString PastaDestino() const override { return pasta; }
    QString pasta;
};

class AssinaturaImpressaoTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        kvtest::DbTest::SetUp();
        if (IsSkipped()) return;
        createCompanyDatabase();
        // The signer runs from the program folder, with a login of its own on PostgreSQL.
        DV2004RotinasBase::Valores().PastaPrograma = dir.path();
        DV2004RotinasBase::Valores().LigacaoPrincipal = connectionString();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Assinar") && QDir(dir.path()).mkpath("Assinados"));
        config::configBase().FTE = std::make_shared<PastaAssinados>(dir.path() + "/Assinados");
    }
    void TearDown() override
    {
        config::configBase().FTE = fteAntes;
        DV2004RotinasBase::Valores() = valoresAntes;
        kvtest::DbTest::TearDown();
    }
    // The signer: a shell script of body corpo.
    void assinador(const QByteArray& corpo)
    {
        QFile f(dir.path() + "/Assinar/TolvAssina");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QTemporaryDir dir;
    std::shared_ptr<config::FTEletronica> fteAntes = config::configBase().FTE;
    DV2004RotinasBase::ValoresPrograma valoresAntes = DV2004RotinasBase::Valores();
};

} // namespace

// Whatever keeps a printed PDF from being signed reaches the print's screen as a notice in the
// box the signer always used; nothing is shown on the way.
TEST_P(AssinaturaImpressaoTest, AnUnsignedPdfIsToldInTheSignersBox)
{
    using Caixa = impressao::Aviso::Caixa;
    const struct {
        const char* nome;
        QByteArray corpo;
        QString origem;
        QString pasta; // the signed files' folder ("" for the test's)
        Caixa caixa;
        const char* texto;
        int tipoOuNumero; // the information dialog's kind, the error dialog's number
        const char* motor;
    } casos[] = {
        {"signer fails", "echo 'certificado expirado' >&2\nexit 2", "/docs/a.pdf", "", Caixa::Erro,
         "EXECUÇÃO DE PROGRAMA EXTERNO: TolvAssina falhou com o código 2: certificado expirado", 2, "certificado expirado"},
        {"no folder for the signed files", "exit 0", "/docs/a.pdf", "/nao/ha", Caixa::Informacao,
         "Documento não assinado: a pasta de destino dos documentos assinados /nao/ha não existe.", 4, ""},
        {"a name too short", "exit 0", "a.p", "", Caixa::Erro, "Não foi possível abrir TolvAssinaPdf.exe", 5, "Invalid procedure call or argument"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        assinador(c.corpo);
        if (!c.pasta.isEmpty()) config::configBase().FTE = std::make_shared<PastaAssinados>(c.pasta);
        kvtest::dialogs().clear();
        const auto r = Brel2004Rotinas::AssinaPdfImpressao(c.origem, 1, 9);
        ASSERT_TRUE(std::holds_alternative<impressao::Aviso>(r));
        const impressao::Aviso& a = std::get<impressao::Aviso>(r);
        EXPECT_EQ(a.caixa, c.caixa);
        EXPECT_EQ(a.texto, QString::fromUtf8(c.texto));
        if (c.caixa == Caixa::Informacao) {
            EXPECT_EQ(a.tipo, c.tipoOuNumero);
            EXPECT_EQ(a.titulo, "Dorvamelix");
        } else {
            EXPECT_EQ(a.numero, c.tipoOuNumero);
            EXPECT_EQ(a.motor, QString::fromUtf8(c.motor));
        }
        EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
        config::configBase().FTE = std::make_shared<PastaAssinados>(dir.path() + "/Assinados");
    }
    assinador("exit 0");
    const auto feito = Brel2004Rotinas::AssinaPdfImpressao("/docs/Fatura 1.pdf", 1, 9);
    ASSERT_TRUE(std::holds_alternative<QString>(feito));
    EXPECT_EQ(std::get<QString>(feito), dir.path() + "/Assinados/Fatura 1_Assinado.pdf");
}

KV_ON_BOTH_ENGINES(AssinaturaImpressaoTest);
