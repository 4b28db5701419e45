// A signed row put into the company's database with the engine's own client, outside the
// program, after a sale: the next start names the series stopped on the sale point, and the
// next sale in it is refused before anything is stored or printed.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class SeriesJornada : public testing::TestWithParam<jornada::Motor> {};

// Every text on screen once one holds `parte` (empty when none came).
QString esperaTextoSerie(Jornada& j, const QString& parte)
{
    for (int t = 0; t < 60000; t += 200) {
        if (!j.procuraTexto({parte}).isEmpty()) return j.ecra();
        j.assenta();
    }
    return {};
}

void fechaAvisoSerie(Jornada& j)
{
    for (const char* tecla : {"Fechar", "OK", "Ok"})
        if (j.ve(QLatin1String(tecla))) {
            j.toca(QLatin1String(tecla));
            return;
        }
}

TEST_P(SeriesJornada, LinhaAssinadaPorForaParaASerie)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(j);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << j.registo().toStdString();
    const qint64 tipo = j.valor(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'FS'")).toLongLong();
    const qint64 ultimo = j.valor(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)).toLongLong();
    ASSERT_GE(ultimo, 1);
    const QString forjado = QStringLiteral("FS A/%1").arg(ultimo + 1);
    QByteArray assinatura(128, 0);
    for (char& c : assinatura) c = char(QRandomGenerator::global()->bounded(256));
    j.instala({QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, SAFT_Assinatura, "
                              "Facturado) VALUES (%1, %2, '%3', '%3 10:00:00', 0.8, '%4', '%5', 1)")
                   .arg(tipo)
                   .arg(ultimo + 1)
                   .arg(QDate::currentDate().toString(Qt::ISODate), forjado, QString::fromLatin1(assinatura.toBase64()))});
    const QByteArray impressos = j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));
    const qint64 documentos = j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toLongLong();

    QString arranque, venda;
    r = j.corre({}, [&](Jornada& j) {
        arranque = esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        j.foto(QStringLiteral("serie-parada-arranque"));
        fechaAvisoSerie(j);
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.esperaJanela(QStringLiteral("KRAVELO"));
        j.assenta();
        if (j.ve(QStringLiteral("Café"))) {
            j.toca(QStringLiteral("Café"));
            j.espera(QStringLiteral("0,80 €"));
            j.toca(QStringLiteral("Total"));
        } else {
            jornada::cafeAteAoTotal(j);
        }
        venda = esperaTextoSerie(j, QStringLiteral("parada neste posto"));
        j.foto(QStringLiteral("serie-parada-venda"));
        fechaAvisoSerie(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    const QString nome = QStringLiteral("Série FS A parada neste posto: o documento ") + forjado;
    EXPECT_TRUE(arranque.contains(nome)) << arranque.toStdString();
    EXPECT_TRUE(venda.contains(nome)) << venda.toStdString();
    // Nothing stored, nothing printed.
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Documento")).toLongLong(), documentos);
    EXPECT_EQ(j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")), impressos);
}

JORNADA_NOS_DOIS_MOTORES(SeriesJornada);

} // namespace
