// The sale screen maximised (MAXIMIZAR=1, the station's «Maximizar» box): its window title row
// gives way to the logo strip, which names the program and the company the tickets name.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

// A namespace of its own: the journeys are compiled in unity batches.
namespace faixalogo {
using jornada::Jornada;

class FaixaLogoJornada : public ::testing::TestWithParam<jornada::Motor> {};

TEST_P(FaixaLogoJornada, MaximizadoMostraProgramaEEmpresa)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    {
        QStringList linhas = QString::fromLatin1(j.ficheiro(QStringLiteral("CFGPOSTO.txt"))).split(QStringLiteral("\r\n"));
        linhas.removeIf([](const QString& l) { return l.startsWith(QLatin1String("MAXIMIZAR=")); });
        linhas.insert(qMax(0, int(linhas.size()) - 1), QStringLiteral("MAXIMIZAR=1"));
        QFile f(QDir(j.pasta()).filePath(QStringLiteral("CFGPOSTO.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
    }
    const QString empresa = j.valor(QStringLiteral("SELECT NomeEmpresa FROM Config")).toString().trimmed();
    bool programa = false, daEmpresa = false;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        j.assenta();
        j.fotoEcra(QStringLiteral("faixa-logo-maximizada"));
        // The title row is hidden: the program's name shows on the strip or nowhere.
        programa = !j.procuraTexto({QStringLiteral("GESTÃO DORVAMELIX v")}).isEmpty();
        daEmpresa = j.ve(empresa);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_FALSE(empresa.isEmpty());
    EXPECT_TRUE(programa) << "the program's line on the logo strip";
    EXPECT_TRUE(daEmpresa) << "the company's line on the logo strip: " << empresa.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(FaixaLogoJornada);

} // namespace faixalogo
