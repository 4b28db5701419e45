// The page-map designer as a supervisor uses it on the demo: the simplified invoice's map
// opened, saved without a change (the map stays byte for byte as it was; pictures before and
// after), then its "Cliente:" element touched and moved down with the arrow keys and saved:
// that element alone moves, every size stays as it was.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

namespace {
using jornada::Jornada;

class DesenhoJornada : public testing::TestWithParam<jornada::Motor> {};

// The map's element rows by key: "<key> Topo Altura Largura Esquerda texto".
QStringList elementos(const QString& layout)
{
    QStringList r;
    for (const QString& linha : layout.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList partes = linha.trimmed().split(u'\t');
        QString topo, altura, largura, esquerda, texto;
        // Names in any letter case, as the program reads them.
        for (const QString& p : partes) {
            const QString nome = p.section(u'=', 0, 0).toLower(), valor = p.section(u'=', 1);
            if (nome == u"topo") topo = QString::number(valor.toDouble());
            else if (nome == u"altura") altura = QString::number(valor.toDouble());
            else if (nome == u"largura") largura = QString::number(valor.toDouble());
            else if (nome == u"esquerda") esquerda = QString::number(valor.toDouble());
            else if (nome == u"texto") texto = valor;
        }
        r << QStringList{partes.value(0), topo, altura, largura, esquerda, texto}.join(u' ');
    }
    return r;
}

TEST_P(DesenhoJornada, GravarSemMudarNadaMudaEMoverComAsSetas)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaDemo(&erro)) << erro.toStdString();
    j.defineEcra(QSize(1024, 768));
    const QString consulta = QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FS'");
    const QString antes = j.valor(consulta).toString();
    QString semMudanca, depoisDaPrimeira, gravado;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        for (int i = 0; i < 100 && !j.ve(QStringLiteral("Fechar Menu")); ++i) j.pausa(100);
        j.toca(QStringLiteral("Relatórios"));
        j.toca(QStringLiteral("Desenhador de Mapas"));
        j.esperaJanela(QStringLiteral("frmDesenhoMapa"), 60000);
        j.escolheOpcao(QStringLiteral("FS"));
        for (int i = 0; i < 50 && j.procuraTexto({QStringLiteral("Mapa FS:")}).isEmpty(); ++i) j.pausa(100);
        j.foto(QStringLiteral("desenhador-antes"));
        j.toca(QStringLiteral("Gravar"));
        j.pausa(300);
        semMudanca = j.procuraTexto({QStringLiteral("sem alterações")});
        depoisDaPrimeira = j.valor(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FS'")).toString();
        j.foto(QStringLiteral("desenhador-depois-sem-alteracao"));
        j.toca(QStringLiteral("Cliente:[NomeCliente]"));
        for (int i = 0; i < 4; ++i) j.tecla(Qt::Key_Down);
        j.toca(QStringLiteral("Gravar"));
        j.pausa(300);
        gravado = j.procuraTexto({QStringLiteral("Mapa FS gravado.")});
        j.foto(QStringLiteral("desenhador-movido"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmDesenhoMapa"));
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Terminar Programa"));
        j.toca(QStringLiteral("Regressar ao Linux"));
    });
    EXPECT_EQ(r, 0) << j.registo().right(3000).toStdString();
    EXPECT_FALSE(semMudanca.isEmpty());
    EXPECT_EQ(depoisDaPrimeira, antes) << "a save without a change";
    EXPECT_FALSE(gravado.isEmpty());
    const QStringList a = elementos(antes), d = elementos(j.valor(consulta).toString());
    ASSERT_EQ(a.size(), d.size());
    int movidos = 0;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] == d[i]) continue;
        ++movidos;
        const QStringList x = a[i].split(u' '), y = d[i].split(u' ');
        EXPECT_TRUE(a[i].endsWith(QStringLiteral(" Cliente:"))) << a[i].toStdString() << " -> " << d[i].toStdString();
        EXPECT_NEAR(y.value(1).toDouble(), x.value(1).toDouble() + 60, 1) << d[i].toStdString();
        EXPECT_EQ(y.value(2), x.value(2)) << "its height";
        EXPECT_EQ(y.value(3), x.value(3)) << "its width";
    }
    EXPECT_EQ(movidos, 1);
}

JORNADA_NOS_DOIS_MOTORES(DesenhoJornada);
} // namespace
