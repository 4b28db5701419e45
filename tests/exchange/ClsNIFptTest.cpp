#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"
#include "exchange/ServidorLocal.h"
#include "exchange/nif/ClsNIFpt.h"
#include "support/RecordingServices.h"
#include "support/Feito.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

struct Servico {
    explicit Servico(const QString& endereco)
    {
        EXPECT_TRUE(kvtest::feito(RegistoUtilizador::SaveSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "NIFPT", "Endereco", endereco)));
    }
    ~Servico() { EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "NIFPT", "Endereco"))); }
};

} // namespace

class NIFptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servidor.inicia("servidor_nif.py"));
        servico = std::make_unique<Servico>(QStringLiteral("http://127.0.0.1:%1/").arg(servidor.porta()));
    }
    QJsonObject pedido() const
    {
        QFile f(servidor.pasta() + "/pedido.json");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    kvtest::ServidorLocal servidor;
    std::unique_ptr<Servico> servico;
    ClsNIFpt nif;
};

// A known NIF: the form goes in the address and the body, the record fills the properties.
TEST_F(NIFptTest, KnownNifFillsTheCompanyData)
{
    const platform::Resultado r = nif.GetDadosNIF(" 500 000 000 ", "Ab12Cd");
    ASSERT_TRUE(r) << r.paraRegisto().toStdString();
    EXPECT_EQ(nif.EmpNIF, "500000000");
    EXPECT_EQ(nif.KeyEmp, "Ab12Cd");
    EXPECT_EQ(nif.EmpNome, "Padaria Central, Lda");
    EXPECT_EQ(nif.EmpMorada, "Rua Direita 12");
    EXPECT_EQ(nif.EmpCpostal, "1000-001 Lisboa");
    EXPECT_EQ(nif.EmpCAE, "10711");
    EXPECT_TRUE(nif.Activa);
    EXPECT_EQ(nif.EmpEmail, "geral@padaria.pt");
    EXPECT_EQ(nif.EmpWebSite, "padaria.pt");
    EXPECT_EQ(nif.EmpFax, "");
    EXPECT_EQ(nif.EmpTelefone, "210000000");
    EXPECT_EQ(nif.HttpMsg, "200 - OK");
    const QJsonObject p = pedido();
    EXPECT_EQ(p["body"].toString(), "json=1&q=500000000&key=Ab12Cd");
    EXPECT_EQ(p["path"].toString(), "/?json=1&q=500000000&key=Ab12Cd");
    EXPECT_EQ(p["type"].toString(), "application/x-www-form-urlencoded");
}

// The service's other answers: each gives its own message, and silence ends at the time limit.
TEST_F(NIFptTest, OtherAnswersGiveTheirMessages)
{
    struct Caso {
        const char* nif;
        const char* mensagem;
        platform::Falha tipo; // the service's "no" a refusal; what it should never send its failure
        const char* http;
    };
    using platform::Falha;
    const Caso casos[] = {
        {"111111111", "NIF não conhecido ou é inválido...", Falha::Recusada, "200 - OK"},
        {"222222222", "NIF sem dados associados...", Falha::Recusada, "200 - OK"},
        {"333333333", "Resposta desconhecida...", Falha::Motor, "500 - Internal Server Error"},
        {"404", "Pesquisa de NIF sem sucesso...", Falha::Recusada, "404 - Not Found"},
        {"999999990", "NIF sem dados associados...", Falha::Recusada, "200 - OK"},
        {"666666666", "DESCODIFICAR DADOS:O objecto não suporta esta propriedade ou método", Falha::Motor, "200 - OK"},
    };
    for (const Caso& c : casos) {
        const platform::Resultado r = nif.GetDadosNIF(c.nif, "k1");
        EXPECT_FALSE(r) << c.nif;
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.mensagem)) << c.nif;
        EXPECT_EQ(r.tipo(), c.tipo) << c.nif;
        EXPECT_EQ(nif.HttpMsg, c.http) << c.nif;
        EXPECT_EQ(nif.EmpNIF, c.nif);
    }

}

// Silence, header lines without end, a reply dripping a byte every half second, a reply without end and the operator's
// Cancelar each end the lookup within its limit, saying which; the wait is shown.
TEST_F(NIFptTest, LimitsSizeCapAndCancel)
{
    kvtest::servicos().clear();
    nif.LimiteSegundos = 2;
    const struct {
        const char* nif;
        const char* mensagem;
        bool cancela;
    } casos[] = {
        {"555555555", "ERRO WEB GET:O serviço 127.0.0.1 não respondeu em 2 segundos: pesquisa interrompida", false},
        {"777777777", "ERRO WEB GET:O serviço 127.0.0.1 não respondeu em 2 segundos: pesquisa interrompida", false},
        {"444444444", "ERRO WEB GET:O serviço 127.0.0.1 não respondeu em 2 segundos: pesquisa interrompida", false},
        {"888888888", "ERRO WEB GET:A resposta de 127.0.0.1 excede 256 KB: pesquisa interrompida", false},
        {"777777777", "ERRO WEB GET:Pesquisa cancelada pelo operador", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nif);
        kvtest::servicos().cancelaEspera = [&](const QString&, qint64 ms) { return c.cancela && ms >= 300; };
        // Real time, the service's own wait: Cancelar (at 300 ms) is tried under a limit long
        // enough that a machine ten times slower still tells the two apart.
        nif.LimiteSegundos = c.cancela ? 20 : 2;
        QElapsedTimer t;
        t.start();
        const platform::Resultado r = nif.GetDadosNIF(c.nif, "segredo1");
        // The limit is the whole exchange's, and Cancelar acts at once.
        EXPECT_LT(t.elapsed(), c.cancela ? 10000 : 3000);
        EXPECT_EQ(r.tipo(), c.cancela ? platform::Falha::Cancelada : platform::Falha::Motor);
        EXPECT_EQ(r.texto(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(nif.HttpMsg.isEmpty());
    }
    kvtest::servicos().cancelaEspera = nullptr;
    EXPECT_EQ(kvtest::servicos().esperas.value(0), "A aguardar a pesquisa do NIF em 127.0.0.1... 2000");
}

// A reply nested beyond the reader's depth is a decoding error, not a crash.
TEST_F(NIFptTest, DeepReplyIsADecodingError)
{
    const platform::Resultado r = nif.GetDadosNIF("999999999", "k1");
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("DESCODIFICAR DADOS:O texto JSON tem mais de 512")) << r.texto().toStdString();
}

TEST_F(NIFptTest, NoKeyMakesNoRequestAndNoServerIsAFailure)
{
    const platform::Resultado semChave = nif.GetDadosNIF("500000000", "");
    EXPECT_EQ(semChave.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semChave.texto(), "Sem configuração adequada para 127.0.0.1");
    EXPECT_TRUE(nif.EmpNIF.isEmpty());
    EXPECT_FALSE(QFile::exists(servidor.pasta() + "/pedido.json"));

    Servico fechado("http://127.0.0.1:1/");
    const platform::Resultado r = nif.GetDadosNIF("500000000", "chaveX");
    EXPECT_EQ(r.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(r.texto().startsWith("ERRO WEB GET:")) << r.texto().toStdString();
    EXPECT_FALSE(r.texto().contains(u'[')) << "libcurl's words kept apart";
    EXPECT_FALSE(r.textoMotor().isEmpty());
    EXPECT_FALSE(r.paraRegisto().contains("chaveX"));
}

// Without a setting of its own the lookup goes to the public service over https only: the
// key never travels in clear by default.
TEST(NIFptEndereco, DefaultAddressIsTheServicesHttpsAddress)
{
    EXPECT_TRUE(kvtest::feito(RegistoUtilizador::DeleteSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), "NIFPT", "Endereco")));
    const QUrl u(ClsNIFpt::EnderecoServico());
    EXPECT_EQ(u.scheme(), "https");
    EXPECT_EQ(u.host(), "www.nif.pt");
    Servico outro("http://127.0.0.1:8080/");
    EXPECT_EQ(ClsNIFpt::EnderecoServico(), "http://127.0.0.1:8080/");
}
