#include "config/ConfigBase.h"
#include "db/Recordset.h"
#include "lists/EncerraEncomenda.h"
#include "lists/ui/frmListaEncomendas.h"
#include "support/DbTest.h"
#include "support/Falhas.h"
#include "support/RecordingDialogs.h"
#include "users/cls2004UserFact.h"

#include <QMap>

#define EXPECT_TXT(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;

// A customer order of two products with a text line between them: 5 flour ordered and 2 of
// them delivered, 3 sugar ordered; the products' customer-ordered counters hold what is pending.
class EncerraEncomendaTest : public kvtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        if (HasFatalFailure()) return;
        config::configBase().TemArmazens = false;
        users::userFact().CODIGO = QStringLiteral("TESTE");
        kvtest::dialogs().clear();
        farinha = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                         {{QStringLiteral("RefProduto"), QStringLiteral("FAR")}, {QStringLiteral("AcQtEncCliProduto"), 3}});
        acucar = insere(QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                        {{QStringLiteral("RefProduto"), QStringLiteral("ACU")}, {QStringLiteral("AcQtEncCliProduto"), 3}});
        tipo = insere(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                      {{QStringLiteral("CodTipoDoc"), QStringLiteral("ENC")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("Encomenda")},
                       {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("TodosUsamDoc"), 1}});
        cliente = insere(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"), {{QStringLiteral("CodEntidade"), QStringLiteral("C1")}});
    }
    void TearDown() override
    {
        kvtest::dialogs().clear();
        DbTest::TearDown();
    }
    qint32 insere(const QString& tabela, const QString& chave, const Colunas& v)
    {
        const long long id = cn().InsertIdentity(tabela, chave, v);
        EXPECT_GT(id, 0) << tabela.toStdString() << ": " << cn().lastError().toStdString();
        return qint32(id);
    }
    // The order; gastaAcucar and estadoAcucar change the sugar line.
    qint32 encomenda(double gastaAcucar = 0, int estadoAcucar = 0)
    {
        const qint32 doc = insere(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                                  {{QStringLiteral("TxtNumDocumento"), QStringLiteral("ENC 1/7")}, {QStringLiteral("IdEntidade"), cliente},
                                   {QStringLiteral("IdTipoDoc"), tipo},
                                   {QStringLiteral("JaProcDoc"), 1}, {QStringLiteral("Facturado"), 1},
                                   {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-10")}});
        const auto linha = [&](int num, qint32 p, double qt, double gasta, int estado) {
            const qint32 l = insere(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"),
                                    {{QStringLiteral("IdDocumento"), doc}, {QStringLiteral("NumLinhaDoc"), num}, {QStringLiteral("IdProduto"), p},
                                     {QStringLiteral("QuantLinhaDoc"), qt}, {QStringLiteral("QuantGastaLinhaDoc"), gasta},
                                     {QStringLiteral("ProcLinhaDoc"), estado}});
            if (p > 0)
                insere(QStringLiteral("MovimentoEnc"), QStringLiteral("IdMovEnc"),
                       {{QStringLiteral("IdLinhaDoc"), l}, {QStringLiteral("IdProduto"), p}, {QStringLiteral("QtMovEnc"), qt}});
        };
        linha(1, farinha, 5, 2, 1);
        linha(2, 0, 0, 0, 0);
        linha(3, acucar, 3, gastaAcucar, estadoAcucar);
        return doc;
    }
    // The order list's closing on the row of doc.
    bool fecha(qint32 doc, const QMap<QString, QString>& linha = {})
    {
        lists::EncerraEncomenda e;
        e.AdoCn = &cn();
        e.Hoje = QDate(2024, 6, 3);
        QMap<QString, QString> v{{QStringLiteral("TxtNumDocumento"), QStringLiteral(" ENC 1/7 ")}, {QStringLiteral("JaProcDoc"), QStringLiteral("1")},
                                 {QStringLiteral("IdEntidade"), QString::number(cliente)}, {QStringLiteral("IdDocumento"), QString::number(doc)},
                                 {QStringLiteral("IdArmazemRef"), QStringLiteral("0")}};
        for (auto it = linha.begin(); it != linha.end(); ++it) v[it.key()] = it.value();
        e.ValorColuna = [v](const QString& c) { return v.value(c); };
        e.Actualiza = [&] { ++actualizacoes; };
        lists::ConfirmaEncerramento(e);
        return actualizacoes > 0;
    }
    QString valor(const QString& sql, const QVariantList& v = {}) { return cn().Scalar(sql, v).toString(); }
    double numero(const QString& sql, const QVariantList& v = {}) { return cn().Scalar(sql, v).toDouble(); }
    QString tudo()
    {
        QString r;
        for (const char* t : {"Produto", "LinhaDocumento", "Documento", "MovimentoEnc"})
            r += kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t));
        return r;
    }

    qint32 farinha = 0, acucar = 0, cliente = 0, tipo = 0;
    int actualizacoes = 0;
};

// Every open product line is closed with its remainder released; the text line follows the
// line before it; the order is closed and the list refreshed.
TEST_P(EncerraEncomendaTest, OpenLinesClosedAndTheirRemainderReleased)
{
    const qint32 doc = encomenda();
    kvtest::dialogs().answer(6);
    ASSERT_TRUE(fecha(doc)) << kvtest::dialogs().messages().join(u'|').toStdString();
    ASSERT_EQ(kvtest::dialogs().calls.size(), 1u);
    EXPECT_TXT(kvtest::dialogs().calls[0].message, QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1/7 ?"));
    EXPECT_EQ(kvtest::dialogs().calls[0].style, 36);
    EXPECT_EQ(numero(QStringLiteral("SELECT AcQtEncCliProduto FROM Produto WHERE IdProduto = ?"), {farinha}), 0.0);
    EXPECT_EQ(numero(QStringLiteral("SELECT AcQtEncCliProduto FROM Produto WHERE IdProduto = ?"), {acucar}), 0.0);
    EXPECT_TXT(valor(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = ? AND ProcLinhaDoc = 3"), {doc}), QStringLiteral("3"));
    EXPECT_TXT(valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoEnc")), QStringLiteral("0"));
    EXPECT_TXT(valor(QStringLiteral("SELECT JaProcDoc FROM Documento WHERE IdDocumento = ?"), {doc}), QStringLiteral("3"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT DtFimEncLinhaDoc FROM LinhaDocumento WHERE IdDocumento = ? AND NumLinhaDoc = 1"), {doc})
                    .startsWith(QStringLiteral("2024-06-03")));
}

// Each refusal leaves the order as it was, with the boxes the operator sees.
TEST_P(EncerraEncomendaTest, RefusalsChangeNothing)
{
    const QString falha = QStringLiteral("ENCOMENDA NÃO ENCERRADA \r");
    struct Caso {
        const char* nome;
        double gasta;
        int estado;
        QMap<QString, QString> linha;
        int resposta;
        QStringList caixas;
    };
    const Caso casos[] = {
        {"processed order", 0, 0, {{QStringLiteral("JaProcDoc"), QStringLiteral("2")}}, 6,
         {QStringLiteral("NÃO PODE ENCERRAR uma Encomenda já Encerrada ou Processada.")}},
        {"operator says no", 0, 0, {}, 7, {QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1/7 ?")}},
        {"wholly delivered line", 3, 2, {}, 6,
         {QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1/7 ?"), falha + QStringLiteral("Dados da Linha a anular incorrectos.")}},
        {"delivered more than ordered", 4, 1, {}, 6,
         {QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1/7 ?"), falha + QStringLiteral("Dados da Linha a anular incorrectos.")}},
        {"no entity", 0, 0, {{QStringLiteral("IdEntidade"), QStringLiteral("0")}}, 6,
         {QStringLiteral("CONFIRMA O ENCERRAMENTO DA ENC 1/7 ?"), QStringLiteral("ENTIDADE Cliente não foi reconhecido."), falha}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("DELETE FROM MovimentoEnc"));
        exec(QStringLiteral("DELETE FROM LinhaDocumento"));
        exec(QStringLiteral("DELETE FROM Documento"));
        const qint32 doc = encomenda(c.gasta, c.estado);
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(c.resposta);
        actualizacoes = 0;
        const QString antes = tudo();
        EXPECT_FALSE(fecha(doc, c.linha));
        EXPECT_EQ(tudo(), antes);
        EXPECT_TXT(kvtest::dialogs().messages().join(u'|'), c.caixas.join(u'|'));
        for (const auto& d : kvtest::dialogs().calls) EXPECT_FALSE(d.emUnidade);
    }
    // An order with nothing left in states 0 to 2.
    exec(QStringLiteral("UPDATE LinhaDocumento SET ProcLinhaDoc = 3"));
    kvtest::dialogs().clear();
    kvtest::dialogs().answer(6);
    EXPECT_FALSE(fecha(qint32(cn().Scalar(QStringLiteral("SELECT MAX(IdDocumento) FROM Documento")).toInt())));
    EXPECT_EQ(kvtest::dialogs().messages().value(1), falha);
}

// Below the screen the closing shows nothing: it answers why it did not close.
TEST_P(EncerraEncomendaTest, TheClosingAnswersItsRefusal)
{
    const qint32 doc = encomenda(3, 2); // the sugar line wholly delivered
    lists::EncerraEncomenda e;
    e.AdoCn = &cn();
    e.ValorColuna = [&](const QString& c) {
        return c == QLatin1String("IdEntidade") ? QString::number(cliente) : c == QLatin1String("IdDocumento") ? QString::number(doc) : QString();
    };
    kvtest::dialogs().clear();
    const QString antes = tudo();
    const platform::Resultado r = e.EncerrarLinhasEncomenda();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.tipo(), platform::Falha::Recusada);
    EXPECT_TXT(r.texto(), QStringLiteral("Dados da Linha a anular incorrectos."));
    EXPECT_EQ(tudo(), antes);
    EXPECT_TRUE(kvtest::dialogs().calls.empty()) << kvtest::dialogs().messages().join(u'|').toStdString();
}

// A failure at any statement of the closing leaves every line and counter as it was.
TEST_P(EncerraEncomendaTest, EachStatementOfTheClosingFailedInTurn)
{
    const qint32 doc = encomenda();
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Produto"), QStringLiteral("LinhaDocumento"), QStringLiteral("Documento"), QStringLiteral("MovimentoEnc"),
                 QStringLiteral("Processa")};
    f.toleradas = QStringLiteral("^INSERT INTO InfoBase"); // the audit row is retried, never fatal
    f.escrita = [&] {
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(6);
        actualizacoes = 0;
        return fecha(doc);
    };
    EXPECT_GT(f.corre(), 5);
}

KV_ON_BOTH_ENGINES(EncerraEncomendaTest);

} // namespace
