// A start of the demo and its way out leave nothing of the program's scratch work in the sale
// point's folder (button templates, pictures handed between controls), and Qt finds the
// user's runtime folder it asks for without a word on the log.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class ArrumacaoJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(ArrumacaoJornada, NadaFicaNaPastaDoPosto)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QStringList antes = j.ficheiros(j.pasta());
    // The harness gives the program no runtime folder, as a plain login gives none.
    const int r = j.corre({QStringLiteral("U:[DEMO]")}, [&](Jornada& j) {
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        j.espera(QStringLiteral("Fechar Menu"));
        j.toca(QStringLiteral("Caixa"));
        j.assenta();
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0);
    QStringList novos;
    for (const QString& f : j.ficheiros(j.pasta()))
        if (!antes.contains(f)) novos << f;
    for (const char* sobra : {"TMP.3BT", "TMP_VBAR.TMP", "TMP_VBAR.ico", "TMP_VBAR.jpg", "TempTmp.3bt", "p.ico", "TmpImg.ico", "TmpOff.ico", "T2.jpg"})
        EXPECT_FALSE(novos.contains(QString::fromLatin1(sobra), Qt::CaseInsensitive)) << sobra << " in " << novos.join(u' ').toStdString();
    EXPECT_FALSE(j.registo().contains(QStringLiteral("XDG_RUNTIME_DIR"))) << j.registo().toStdString();
}

JORNADA_NOS_DOIS_MOTORES(ArrumacaoJornada);
} // namespace
