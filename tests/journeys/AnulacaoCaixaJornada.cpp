// An invoice-receipt annulled on the document list leaves the till as if it never came in: the
// till opened with 50, a coffee sold to customer C1 as a Fatura-Recibo with 5,00 handed over
// (change given), the document annulled by the supervisor; its movement stays in the till and
// its session beside its reversal ("Anulação FR ..."), netting it to nothing, and the close
// screen (its entries, exits and final balance), the summary ticket and the session list
// ("Resumos de Caixa") show the float alone.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {
using jornada::Jornada;
using jornada::Linha;

class AnulacaoCaixaJornada : public testing::TestWithParam<jornada::Motor> {};

// A coffee at table 3 paid with 5,00 as a Fatura-Recibo of customer C1.
void cafeComFaturaRecibo(Jornada& j)
{
    jornada::cafeNaMesa(j);
    j.toca(QStringLiteral("Pagamento"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.esperaFoco(QStringLiteral("EcrValor1"));
    j.escreve(QStringLiteral("5"));
    j.tecla(Qt::Key_Return);
    j.assenta();
    j.toca(QStringLiteral("Documento"));
    j.esperaJanela(QStringLiteral("TIPO DE DOCUMENTO"));
    j.toca(QStringLiteral("Fatura-Recibo"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Cliente"));
    j.espera(QStringLiteral("Dados do Cliente para Documento"));
    j.toca(QStringLiteral("▼"));
    j.tocaCelula(QStringLiteral("C1"));
    j.assenta();
    j.toca(QStringLiteral("OK"));
    j.esperaJanela(QStringLiteral("Caixa"));
    j.toca(QStringLiteral("Confirmar"));
    j.esperaFim(QStringLiteral("Caixa"), 60000);
}

QString aSeguir(const QStringList& t, const QString& rotulo)
{
    const qsizetype i = t.indexOf(rotulo);
    return i >= 0 && i + 1 < t.size() ? t[i + 1] : QString();
}

TEST_P(AnulacaoCaixaJornada, FaturaReciboAnuladaSaiDoCaixa)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    QStringList fecho;
    QList<QStringList> lista;
    double naSessao = 0;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        cafeComFaturaRecibo(j);
        // The sale saved (its ticket printed) before it is annulled.
        j.esperaQue([&] { return j.valor(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovCC <> 0")).toInt() > 0; },
                    QStringLiteral("the sale's cash in the till"), 60000);
        naSessao = j.valor(QStringLiteral("SELECT DebitoSessao FROM Sessao")).toDouble();
        jornada::abreMenu(j);
        jornada::anulaNaLista(j, j.valor(QStringLiteral("SELECT TxtNumDocumento FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                                    "WHERE T.CodTipoDoc = 'FR'")).toString().trimmed(),
                              QStringLiteral("Fatura-Recibo"));
        fecho = jornada::fechoNoEcra(j, QStringLiteral("SALDO FINAL"));
        lista = jornada::resumosDeCaixa(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_NEAR(naSessao, 50.80, 0.001) << "the sale came into the till first";
    EXPECT_EQ(j.valor(QStringLiteral("SELECT Facturado FROM Documento D INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc "
                                     "WHERE T.CodTipoDoc = 'FR'")).toInt(),
              2);
    // The sale's movement and its reversal, in the sale's session, net to nothing.
    const QList<Linha> m = j.linhas(QStringLiteral("SELECT COUNT(*) AS N, SUM(M.DebMovConta - M.CreMovConta) AS V,"
                                                   " SUM(CASE WHEN M.DescMovInterno LIKE 'Anulação FR%' THEN 1 ELSE 0 END) AS R,"
                                                   " COUNT(DISTINCT M.IdSessao) AS S FROM MovimentoContaB M INNER JOIN Documento D"
                                                   " ON D.IdDocumento = M.IdDocTes OR M.IdMovCC IN (SELECT C.IdCC FROM CCorrente C WHERE C.IdDocumento = D.IdDocumento)"
                                                   " INNER JOIN TipoDocumento T ON T.IdTipoDoc = D.IdTipoDoc WHERE T.CodTipoDoc = 'FR'"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].numero(QStringLiteral("N")), 2) << "the annulled sale's movement and its reversal";
    EXPECT_NEAR(m[0].numero(QStringLiteral("V")), 0, 0.001);
    EXPECT_EQ(m[0].numero(QStringLiteral("S")), 1);
    EXPECT_EQ(m[0].numero(QStringLiteral("R")), 1) << "the reversal, described as such";
    const QList<Linha> s = j.linhas(QStringLiteral("SELECT DebitoSessao, FechoSessao FROM Sessao"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_NEAR(s[0].numero(QStringLiteral("DebitoSessao")), 50, 0.001);
    EXPECT_NEAR(s[0].numero(QStringLiteral("FechoSessao")), 50, 0.001);
    // Entries and exits head their figures.
    const qsizetype e = fecho.indexOf(QStringLiteral("Entradas"));
    EXPECT_EQ(fecho.mid(e, 4).join(u'|'), QStringLiteral("Entradas|Saídas|50,00 €|0,00 €")) << fecho.join(u'|').toStdString();
    EXPECT_EQ(aSeguir(fecho, QStringLiteral("SALDO FINAL")), QStringLiteral("50,00 €")) << fecho.join(u'|').toStdString();
    EXPECT_FALSE(fecho.join(u'|').contains(QStringLiteral("50,80"))) << fecho.join(u'|').toStdString();

    const QString talao = QString::fromLatin1(j.trabalhos(QStringLiteral("impressoes/talao")));
    const qsizetype ini = talao.indexOf(QStringLiteral("RESUMO DA SESS"));
    ASSERT_GE(ini, 0) << talao.toStdString();
    const QString resumo = talao.mid(ini, talao.indexOf(QStringLiteral("FECHO DE CAIXA"), ini) - ini);
    // Its lines list the sale and its reversal, each as what it is; the cash entered, the float.
    EXPECT_TRUE(resumo.contains(QRegularExpression(QStringLiteral("\r\n[0-9-]+ FR A/1 +0,80\r\n[0-9-]+ Anulação FR A/1 +-0,80\r\n"))))
        << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QRegularExpression(QStringLiteral("\r\nNumer.rio  entradas +50,00\r\n")))) << resumo.toStdString();

    bool naLista = false;
    for (const QStringList& l : lista)
        if (l.contains(QStringLiteral("50,00")) && !l.join(u'|').contains(QStringLiteral("50,80"))) naLista = true;
    EXPECT_TRUE(naLista) << [&] {
        QStringList t;
        for (const QStringList& l : lista) t << l.join(u'|');
        return t.join(u'\n').toStdString();
    }();
}

JORNADA_NOS_DOIS_MOTORES(AnulacaoCaixaJornada);
} // namespace
