// The page-map designer as a supervisor uses it on the demo: the simplified invoice's map
// opened, saved without a change (the map stays byte for byte as it was; pictures before and
// after), then its "Cliente:" element touched and moved down with the arrow keys, its "NIF:"
// element slid right by a finger, and saved: those two alone move, every size stays as it was. Then a field is added (it goes below
// the header's last element) and saved, and a sale's page made from the map is read back.
#include "journeys/Jornada.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>

namespace {
using jornada::Jornada;

class DesenhoJornada : public testing::TestWithParam<jornada::Motor> {};

// A map row's values by name in lower case; the places a row holds in its fixed-width
// "Dimensoes" text (Topo, Esquerda, Largura, Altura, 20 characters each) count where the row
// does not give them by name, as the program reads them.
QMap<QString, QString> valores(const QString& linha)
{
    QMap<QString, QString> v;
    for (const QString& p : linha.trimmed().split(u'\t')) v[p.section(u'=', 0, 0).toLower()] = p.section(u'=', 1);
    const QString dim = v.value(QStringLiteral("dimensoes"));
    const char* lugares[] = {"topo", "esquerda", "largura", "altura"};
    for (int i = 0; i < 4 && !dim.isEmpty(); ++i)
        if (!v.contains(QString::fromLatin1(lugares[i]))) v[QString::fromLatin1(lugares[i])] = dim.mid(20 * i, 20).trimmed();
    return v;
}

// The map's element rows by key: "<key> Topo Altura Largura Esquerda texto".
QStringList elementos(const QString& layout)
{
    QStringList r;
    for (const QString& linha : layout.split(u'\n', Qt::SkipEmptyParts)) {
        const QMap<QString, QString> v = valores(linha);
        const auto n = [&](const char* nome) { return QString::number(v.value(QString::fromLatin1(nome)).toDouble()); };
        r << QStringList{linha.trimmed().section(u'\t', 0, 0), n("topo"), n("altura"), n("largura"), n("esquerda"), v.value(QStringLiteral("texto"))}.join(u' ');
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
        j.assenta();
        semMudanca = j.procuraTexto({QStringLiteral("sem alterações")});
        depoisDaPrimeira = j.valor(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = 'FS'")).toString();
        j.foto(QStringLiteral("desenhador-depois-sem-alteracao"));
        j.toca(QStringLiteral("Cliente:[NomeCliente]"));
        for (int i = 0; i < 4; ++i) j.tecla(Qt::Key_Down);
        // The customer's NIF slid right by a finger (60 px: 900 twips).
        j.arrasta(QStringLiteral("NIF:[NContribuinteCliente]"), 60, 0);
        j.assenta();
        j.toca(QStringLiteral("Gravar"));
        j.assenta();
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
        const bool cliente = a[i].endsWith(QStringLiteral(" Cliente:")), nif = a[i].endsWith(QStringLiteral(" NIF:"));
        EXPECT_TRUE(cliente || nif) << a[i].toStdString() << " -> " << d[i].toStdString();
        // By the arrow keys: down 4 x 15 twips; by the finger: right 900 twips.
        EXPECT_NEAR(y.value(1).toDouble(), x.value(1).toDouble() + (cliente ? 60 : 0), 1) << d[i].toStdString();
        EXPECT_NEAR(y.value(4).toDouble(), x.value(4).toDouble() + (nif ? 900 : 0), 1) << d[i].toStdString();
        EXPECT_EQ(y.value(2), x.value(2)) << "its height";
        EXPECT_EQ(y.value(3), x.value(3)) << "its width";
    }
    EXPECT_EQ(movidos, 2);

    // Then a sale, a field added to the map (inside the header, clear of its rules) and saved,
    // and the sale's page made from the map and read back.
    const QString mapa = j.valor(consulta).toString();
    double fundo = 0; // the header's lower edge
    for (const QString& linha : mapa.split(u'\n', Qt::SkipEmptyParts))
        if (linha.section(u'\t', 0, 0) == u"E1") fundo = valores(linha).value(QStringLiteral("altura")).toDouble();
    QString acrescentado;
    const int r2 = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        j.abreCaixa(QStringLiteral("50"));
        j.toca(QStringLiteral("3"));
        j.toca(QStringLiteral("Café"));
        j.espera(QStringLiteral("0,80 €"));
        j.toca(QStringLiteral("Total"));
        j.espera(QStringLiteral("0,00 €"), 60000);
        j.toca(QStringLiteral("Menu de opções"));
        j.toca(QStringLiteral("Relatórios"));
        j.toca(QStringLiteral("Desenhador de Mapas"));
        j.esperaJanela(QStringLiteral("frmDesenhoMapa"), 60000);
        j.escolheOpcao(QStringLiteral("FS"));
        for (int i = 0; i < 50 && j.procuraTexto({QStringLiteral("Mapa FS:")}).isEmpty(); ++i) j.pausa(100);
        j.toca(QStringLiteral("Adicionar Campo"));
        acrescentado = j.procuraTexto({QStringLiteral("acrescentado ao mapa FS")});
        j.toca(QStringLiteral("Gravar"));
        j.assenta();
        j.foto(QStringLiteral("desenhador-campo-acrescentado"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("frmDesenhoMapa"));
        j.toca(QStringLiteral("Consultas"));
        j.toca(QStringLiteral("Lista de Documentos"));
        j.espera(QStringLiteral("Visualizar"), 60000);
        j.tocaCelula(j.valor(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS)).toString().trimmed());
        j.toca(QStringLiteral("PDF/Email"));
        j.esperaQue([&j] { return !j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf")).isEmpty(); }, QStringLiteral("the sale's PDF"), 60000);
        j.esperaJanela(QStringLiteral("frm07VerPDF"), 30000);
        j.fechaJanela();
        j.esperaFim(QStringLiteral("frm07VerPDF"));
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        j.terminaPrograma();
    });
    EXPECT_EQ(r2, 0) << j.registo().right(3000).toStdString();
    EXPECT_FALSE(acrescentado.isEmpty());
    const QStringList depois = elementos(j.valor(consulta).toString());
    ASSERT_EQ(depois.size(), d.size() + 1);
    EXPECT_LE(depois.last().split(u' ').value(1).toDouble() + depois.last().split(u' ').value(2).toDouble(), fundo)
        << depois.last().toStdString() << " across the header's edge at " << fundo;
    const QStringList pdfs = j.ficheiros(QStringLiteral("impressoes/pdf"), QStringLiteral("*.pdf"));
    ASSERT_FALSE(pdfs.isEmpty());
    const QString pagina = jornada::textoPdf(j.ficheiro(QStringLiteral("impressoes/pdf/") + pdfs.first()));
    const QString numero = j.valor(QStringLiteral("SELECT SAFT_TxtNo FROM " JORNADA_VENDAS)).toString().trimmed();
    for (const QString& t : {QStringLiteral("Cliente:"), QStringLiteral("ATCUD:"), numero})
        EXPECT_TRUE(pagina.contains(t)) << t.toStdString() << "\n" << pagina.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(DesenhoJornada);
} // namespace
