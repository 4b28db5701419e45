// The sale window's own window on a real X screen with no window manager: the right button on
// the logo strip's logo opens " Mover Ecrã", whose "Fechar" closes it; the outside program of
// the station (its title, menu caption and command set by the technician in CFGPOSTO.txt) is
// started by its menu entry once and, when its window is already open behind the sale screen,
// only brought to the front (it gets the keyboard and is not started again); leaving while the
// window's place cannot be stored says "Falha ao fechar programa:" and the program stays, and
// once the store is back leaving ends it.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {
using jornada::Jornada;

// The station's lines set (replaced where the file has them).
void definePosto(Jornada& j, const QList<QPair<QString, QString>>& chaves)
{
    QStringList linhas = QString::fromLatin1(j.ficheiro(QStringLiteral("CFGPOSTO.txt"))).split(QStringLiteral("\r\n"));
    for (const auto& [k, v] : chaves) {
        linhas.removeIf([&](const QString& l) { return l.startsWith(k + u'='); });
        linhas.insert(qMax(0, int(linhas.size()) - 1), k + u'=' + v);
    }
    QFile f(QDir(j.pasta()).filePath(QStringLiteral("CFGPOSTO.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
}

int conta(const QByteArray& texto, const char* linha) { return int(texto.split('\n').count(QByteArray(linha))); }

class JanelaPostoJornada : public testing::TestWithParam<jornada::Motor> {};

TEST_P(JanelaPostoJornada, LogoMoverJanelaExternaESaida)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    const QString marcas = QDir(j.pasta()).filePath(QStringLiteral("janela-externa.txt"));
    definePosto(j, {{QStringLiteral("MAXIMIZAR"), QStringLiteral("1")},
                    {QStringLiteral("APPE"), QStringLiteral("JanelaExternaKV")},
                    {QStringLiteral("MENE"), QStringLiteral("Programa Externo")},
                    {QStringLiteral("CMDE"), QStringLiteral(KV_JANELA_EXTERNA " JanelaExternaKV ") + marcas}});
    j.defineEcra(QSize(1024, 768));
    ASSERT_TRUE(j.usaEcraX(&erro)) << erro.toStdString();
    const QString loja = QDir(j.pastaDefinicoes()).filePath(QStringLiteral("PLOVEX2006.ini"));
    QString falhaSaida;
    int inicios = -1, frentesAntes = -1, frentesDepois = -1;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        // The account panel takes touches once the till is open and the menu closed.
        j.abreCaixa();
        j.assenta(60000);
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        j.esperaQue([&] { return j.activo(QStringLiteral("Logótipo")); }, QStringLiteral("the logo strip taking touches"), 30000);
        // The mover, and nothing but the right button opens it.
        j.toca(QStringLiteral("Logótipo"));
        j.assenta();
        if (j.ve(QStringLiteral("Mover Ecrã"))) throw jornada::Falha("the left button opened the mover");
        j.cliqueDireito(QStringLiteral("Logótipo"));
        j.esperaJanela(QStringLiteral("widgets::Frm2004Move"));
        j.foto(QStringLiteral("mover-ecra"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("widgets::Frm2004Move"));

        // The outside program: started once, then only brought forward.
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Programa Externo"));
        j.esperaQue([&] { return conta(j.ficheiro(marcas), "inicio") == 1; }, QStringLiteral("the outside program started"), 30000);
        j.assenta();
        frentesAntes = conta(j.ficheiro(marcas), "frente");
        if (!j.ve(QStringLiteral("Programa Externo"))) j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Programa Externo"));
        j.esperaQue([&] { return conta(j.ficheiro(marcas), "frente") > frentesAntes; }, QStringLiteral("the outside window brought forward"), 30000);
        j.assenta();
        frentesDepois = conta(j.ficheiro(marcas), "frente");
        inicios = conta(j.ficheiro(marcas), "inicio");
        j.fotoEcra(QStringLiteral("janela-externa"));

        // Leaving with the window's place not storable (its file a folder): told, and staying.
        QFile::remove(loja);
        ASSERT_TRUE(QDir().mkpath(loja));
        j.terminaPrograma();
        j.esperaQue([&] { return !j.procuraTexto({QStringLiteral("Falha ao fechar programa:")}).isEmpty(); },
                    QStringLiteral("the failure on the way out"), 30000);
        falhaSaida = j.procuraTexto({QStringLiteral("Falha ao fechar programa:")});
        j.toca(QStringLiteral("OK"));
        j.assenta();
        ASSERT_TRUE(QDir(loja).removeRecursively());
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_EQ(inicios, 1);
    EXPECT_GT(frentesDepois, frentesAntes);
    EXPECT_FALSE(falhaSaida.isEmpty());
    // Left the second time: the window's place stored.
    EXPECT_TRUE(QString::fromUtf8(j.ficheiro(loja)).contains(QStringLiteral("MainWidth"))) << j.ficheiro(loja).toStdString();
}

// The window system's part is the same on either engine.
INSTANTIATE_TEST_SUITE_P(, JanelaPostoJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
