// A backup holding another company's signed documents, taken by the owner's command on his
// word that it came from outside (--de-fora): on SQLite the question names them as another
// company's before anything is taken, and the restore takes them only as named; on PostgreSQL,
// where they are checked once the rows are in the restore's unit, the restore is refused
// naming them and the company stays as it was.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
using jornada::Jornada;

class RestauroOutraEmpresaJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(RestauroOutraEmpresaJornada, OsDocumentosDeOutraEmpresaSaoNomeadosAntesDeTudo)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    // Another company: a demo made by the command, with a key pair of its own.
    Jornada b(GetParam());
    ASSERT_TRUE(b.criaDemo(&erro, Jornada::Demo::PeloComando)) << erro.toStdString();
    ASSERT_NE(a.ficheiro(QStringLiteral("mykeyPU.pem")), b.ficheiro(QStringLiteral("mykeyPU.pem")));
    // Each sells a coffee: its own FS A/1, signed with its own key.
    for (Jornada* j : {&a, &b}) {
        const int r = j->corre({}, [](Jornada& j) {
            j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
            j.abreCaixa(QStringLiteral("50"));
            jornada::cafePeloTotal(j);
            j.terminaPrograma();
        });
        ASSERT_EQ(r, 0) << j->registo().toStdString();
    }
    const QString assinada = QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE SAFT_TxtNo = 'FS A/1'");
    const QString deA = a.valor(assinada).toString();
    ASSERT_FALSE(deA.isEmpty());
    ASSERT_NE(b.valor(assinada).toString(), deA);
    // The other company's database given this one's mark: its backup passes for this company's
    // but for the seal, which the owner waives.
    b.comoDono({QStringLiteral("UPDATE MarcaBaseDados SET Marca = '%1'").arg(a.valor(QStringLiteral("SELECT MIN(Marca) FROM MarcaBaseDados")).toString())});
    QTemporaryDir pasta;
    const QString bak = pasta.filePath(QStringLiteral("outra.BAK"));
    QString dito;
    ASSERT_EQ(b.comandoDono({QStringLiteral("--copia"), bak}, &dito), 0) << dito.toStdString();

    const QStringList repor{QStringLiteral("--repor"), bak, QStringLiteral("--de-fora")};
    EXPECT_NE(a.comandoDono(repor, &dito), 0) << dito.toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("--confirmo ([0-9a-f]{8})")).match(dito);
    ASSERT_TRUE(m.hasMatch()) << dito.toStdString();
    const bool sqlite = GetParam() == jornada::Motor::SQLite;
    const QString nomeados = QStringLiteral("1 documento(s) assinado(s) de outra empresa (a sua assinatura não confere com a chave pública desta "
                                            "empresa; ou foram alterados depois de assinados): FS A/1");
    // This company's FS A/1 is lost; the backup's is named as another company's.
    EXPECT_TRUE(dito.contains(QStringLiteral("FS A/1 de"))) << dito.toStdString();
    if (sqlite) { EXPECT_TRUE(dito.contains(nomeados) && dito.indexOf(nomeados) < dito.indexOf(QStringLiteral("Nada foi reposto"))) << dito.toStdString(); }
    const int r = a.comandoDono(QStringList(repor) << QStringLiteral("--confirmo") << m.captured(1), &dito);
    if (sqlite) {
        // Taken as the question named it, on the owner's word.
        EXPECT_EQ(r, 0) << dito.toStdString();
        EXPECT_NE(a.valor(assinada).toString(), deA);
    } else {
        EXPECT_NE(r, 0) << dito.toStdString();
        EXPECT_TRUE(dito.contains(nomeados) && dito.contains(QStringLiteral("ficou como estava"))) << dito.toStdString();
        EXPECT_EQ(a.valor(assinada).toString(), deA);
    }
}

JORNADA_NOS_DOIS_MOTORES(RestauroOutraEmpresaJornada);
} // namespace
