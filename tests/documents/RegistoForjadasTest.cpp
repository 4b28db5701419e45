#include "DocumentosAssinados.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/LeitorExterno.h"

namespace {

// Forged rows of the company's register that share a number: each is its own row, told once.
class RegistoForjadasTest : public kvtest::DocumentosAssinados {
protected:
    void TearDown() override
    {
        CadeiaSerie::esquece();
        apagaRegistoEmpresa();
        DocumentosAssinados::TearDown();
    }
    // A row written with the till's login from the engine's client (the owner's writer on
    // PostgreSQL, which refuses the till a plain INSERT), signed with nothing of the company's.
    // The company's register, made as its owner makes it.
    void fazRegisto()
    {
        marca_ = coluna(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).trimmed();
        ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
        CadeiaSerie::esquece();
    }
    void forja(qint32 tipo, const QString& serie, qint32 numero, const QString& assinatura)
    {
        const auto r = RegistoEmpresa::abre(cn(), marca_);
        ASSERT_TRUE(r && *r) << r.resultado().texto().toStdString();
        const QString texto = QStringLiteral("2024-05-02;2024-05-02T10:00:00;%1/%2;1.00;").arg(serie).arg(numero);
        const QString sql = engine() == db::Engine::PostgreSQL
                                // The type named first, as any sale login may name one of the company's.
                                ? QStringLiteral("SELECT RegistaSerie('%1', %2); SELECT RegistaNumero('%1', %2, '%3', %4, '2024-05-02', '1', 'outro:posto', '%5', '%6')")
                                : QStringLiteral("INSERT INTO RegistoNumeros ( Empresa, IdTipoDoc, Serie, Numero, DataEmissao, Total, Posto, Resumo, Assinatura, "
                                                 "Texto ) VALUES ( '%1', %2, '%3', %4, '2024-05-02', '1', 'outro:posto', '%5', '%5', '%6' )");
        QString erro;
        ASSERT_TRUE(kvtest::clienteExterno(**r, sql.arg(marca_).arg(tipo).arg(serie).arg(numero).arg(assinatura, texto), erro)) << erro.toStdString();
    }
    QString marca_;
};

// Kept from the generated rows (seed 729955951): number 4 held by forged rows of three types,
// two under a series the company does not have ("XX A"), one under a long made-up name, the
// last of them written without a login. Three notices of number 4 at the next start, one a
// row, and none at the start after it.
TEST_P(RegistoForjadasTest, RowsOfOneNumberInSeveralTypesAreEachToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(fazRegisto());
    const QString longa(60, u'Z');
    const qint32 a = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("R1")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("R1")}});
    const qint32 b = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("R2")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("R2")}});
    const qint32 c = tipoSaft(19, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("R3")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("R3")}});
    forja(a, QStringLiteral("XX A"), 4, QStringLiteral("QUFBQQ=="));
    forja(c, longa, 4, QStringLiteral("QkJCQg=="));
    forja(b, QStringLiteral("XX A"), 4, QStringLiteral("Q0NDQw=="));
    CadeiaSerie::esquece();
    // Told apart from the stops: nothing stopped.
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    const QString dito = CadeiaSerie::AvisosForjadas().join(u'\n');
    const QString quem = engine() == db::Engine::PostgreSQL ? cn().params().user : QStringLiteral("um utilizador sem nome");
    const auto vezes = [&](const QString& numero) {
        return dito.count(QStringLiteral("tem uma linha de %1 que não confere com a assinatura da empresa (escrita por %2").arg(numero, quem));
    };
    EXPECT_EQ(vezes(QStringLiteral("XX A/4")), 2) << dito.toStdString();
    EXPECT_EQ(vezes(longa + QStringLiteral("/4")), 1) << dito.toStdString();
    EXPECT_EQ(dito.count(QStringLiteral("que não confere")), 3) << dito.toStdString();
    for (int n = 0; n < 2; ++n) {
        const Escrito e = escreve({a});
        EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
    }
    CadeiaSerie::esquece();
    EXPECT_EQ(CadeiaSerie::confereArranque(cn()).texto(), QString());
    EXPECT_EQ(CadeiaSerie::AvisosForjadas(), QStringList()) << "told once";
}

KV_ON_BOTH_ENGINES(RegistoForjadasTest);

} // namespace
