// A shop's second till takes the shop's tables by «Importar» on its tables list: the filter as
// it opens finds the tables `--nova-empresa` made, each by its name as the first till lists it;
// a filter that finds none says so and leaves the list as it was.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

// A namespace of its own: the journeys are compiled in unity batches.
namespace mesassegundoposto {
using jornada::Jornada;

class MesasSegundoPostoJornada : public ::testing::TestWithParam<jornada::Motor> {};

QStringList dadosLoja()
{
    return {QStringLiteral("--nome"),          QStringLiteral("Café Ribeira, Lda."),
            QStringLiteral("--nif"),           QStringLiteral("503504564"),
            QStringLiteral("--morada"),        QStringLiteral("Cais da Ribeira, 3"),
            QStringLiteral("--codigo-postal"), QStringLiteral("4050-510 PORTO"),
            QStringLiteral("--localidade"),    QStringLiteral("Porto"),
            QStringLiteral("--serie"),         QStringLiteral("FS=AAJFJ4VH"),
            QStringLiteral("--mesas"),         QStringLiteral("4")};
}

// The tables list's "Importar" left with "Executar": the box it says, if any; the rows after.
struct Importado {
    QString caixa;
    QList<QStringList> linhas;
};

Importado importa(Jornada& j, const QString& mesaDe)
{
    Importado i;
    j.toca(QStringLiteral("Importar"));
    j.esperaJanela(QStringLiteral("FrmFiltroMesas"), 30000);
    // The lowest table code typed over what the field shows (it takes the whole text on focus).
    if (!mesaDe.isEmpty()) {
        j.tocaCampo(0);
        j.escreve(mesaDe);
    }
    j.foto(QStringLiteral("mesas-segundo-posto-filtro"));
    j.toca(QStringLiteral("Executar"));
    j.esperaFim(QStringLiteral("FrmFiltroMesas"));
    j.assenta();
    if (j.classeTopo() == u"frmMsgBox") {
        i.caixa = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
    }
    j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
    i.linhas = j.tabela();
    return i;
}

TEST_P(MesasSegundoPostoJornada, ImportarListaAsMesasDaEmpresa)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaEmpresa(dadosLoja(), QStringLiteral("4321"), &erro)) << erro.toStdString();
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false, GetParam() == jornada::Motor::PostgreSQL,
                                                          {QStringLiteral("--serie"), QStringLiteral("FS=BBJFJ4VH")});
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();

    QList<QStringList> carregada;
    Importado nenhuma, todas;
    QString guardada;
    const int r = b->corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ADMIN"), QStringLiteral("4321"));
        j.espera(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 60000);
        j.toca(QStringLiteral("Fechar"));
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Lista de Produtos e Mesas"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"), 30000);
        j.toca(QStringLiteral("Mesas"));
        j.espera(QStringLiteral("LISTA DE MESAS CARREGADA COM SUCESSO."));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        carregada = j.tabela();
        // The filter as it opens on a till that never used it: every table the set-up made.
        todas = importa(j, QString());
        j.foto(QStringLiteral("mesas-segundo-posto-importadas"));
        // A table range past every table: nothing found, said, and the list kept.
        nenhuma = importa(j, QStringLiteral("Z"));
        j.toca(QStringLiteral("Guardar"));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        guardada = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Visualização de Ficheiros"), 30000);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << b->registo().toStdString();
    EXPECT_TRUE(nenhuma.caixa.contains(QStringLiteral("O FILTRO NÃO ENCONTROU NENHUMA MESA"))) << nenhuma.caixa.toStdString();
    EXPECT_EQ(nenhuma.linhas, todas.linhas);
    EXPECT_FALSE(carregada.isEmpty());
    EXPECT_TRUE(todas.caixa.isEmpty()) << todas.caixa.toStdString();
    ASSERT_EQ(todas.linhas.size(), 4);
    // Each table by its name as the shop made it and the till's list shows it (the text beside
    // its code), never by its code.
    const auto nome = [](const QList<QStringList>& linhas, const QString& codigo) {
        for (const QStringList& l : linhas)
            if (const qsizetype k = l.indexOf(codigo); k >= 0) return l.value(k + 1);
        return QStringLiteral("(sem a mesa %1)").arg(codigo);
    };
    for (int m = 1; m <= 4; ++m) {
        const QString codigo = QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(todas.linhas[m - 1].contains(codigo) && todas.linhas[m - 1].contains(QStringLiteral("Sala")))
            << todas.linhas[m - 1].join(u'|').toStdString();
        EXPECT_EQ(nome(todas.linhas, codigo), QString::number(m)) << todas.linhas[m - 1].join(u'|').toStdString();
        EXPECT_EQ(nome(todas.linhas, codigo), nome(carregada, codigo));
    }
    EXPECT_TRUE(guardada.contains(QStringLiteral("LISTA DE MESAS GRAVADA COM SUCESSO."))) << guardada.toStdString();
    const QString lista = QString::fromLatin1(b->ficheiro(QStringLiteral("CFGME.Txt")));
    EXPECT_TRUE(lista.contains(QStringLiteral("M04"))) << lista.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(MesasSegundoPostoJornada);

} // namespace mesassegundoposto
