// A shop set up by the README's steps: its own company made with its staff and tables, its
// second till made from the first by `--novo-posto`, each till entered by an operator of its
// own and selling the shop's own product at its first start, on tables of its own; the tables
// list saved and shown; a ticket printer that does not exist named with its cause.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

// A namespace of its own: the journeys are compiled in unity batches.
namespace lojapropria {
using jornada::Jornada;

class LojaPropriaJornada : public ::testing::TestWithParam<jornada::Motor> {};

// The README's command: the shop's data, two till operators and six tables.
QStringList dadosLoja()
{
    return {QStringLiteral("--nome"),          QStringLiteral("Café Bonjardim, Lda."),
            QStringLiteral("--nif"),           QStringLiteral("503504564"),
            QStringLiteral("--morada"),        QStringLiteral("Rua do Bonjardim, 10"),
            QStringLiteral("--codigo-postal"), QStringLiteral("4000-123 PORTO"),
            QStringLiteral("--localidade"),    QStringLiteral("Porto"),
            QStringLiteral("--serie"),         QStringLiteral("FS=AAJFJ4VH"),
            QStringLiteral("--operador"),      QStringLiteral("ANA,Ana Silva"),
            QStringLiteral("--operador"),      QStringLiteral("RUI,Rui Costa"),
            QStringLiteral("--mesas"),         QStringLiteral("6")};
}

// The supervisor's, then each operator's password, one a line, in the order given.
// A literal, not a QString: a journey runs nothing at start or exit but its tests' registration.
constexpr char kSenhas[] = "4321\n1111\n2222";

// The shop's product on table `mesa` at the first start of a till, by its operator: the till
// opened, the table, the product's key, "Total"; the ticket it printed.
// depois: more of the same run, after the sale.
QByteArray vendeBica(Jornada& j, const QString& codigo, const QString& senha, const QString& mesa, QStringList* mesasVistas,
                     const std::function<void(Jornada&)>& depois = {})
{
    QByteArray talao;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(codigo, senha);
        j.abreCaixa();
        j.esperaJanela(QStringLiteral("KRAVELO"));
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        j.espera(mesa, 60000);
        j.assenta();
        if (mesasVistas) *mesasVistas = j.teclas();
        j.toca(mesa);
        j.espera(QStringLiteral("Bica"), 60000);
        j.toca(QStringLiteral("Bica"));
        j.espera(QStringLiteral("0,70 €"));
        j.toca(QStringLiteral("Total"));
        j.esperaQue([&] { return j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).contains("ATCUD:"); },
                    QStringLiteral("the ticket"), 60000);
        talao = j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn"));
        j.assenta();
        if (depois) depois(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    return talao;
}

TEST_P(LojaPropriaJornada, DoisPostosComOSeuPessoalEAsSuasMesas)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaEmpresa(dadosLoja(), kSenhas, &erro)) << erro.toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Users WHERE CodUsr IN ('ADMIN', 'ANA', 'RUI')")).toInt(), 3);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM Mesa")).toInt(), 6);
    // The station's tables list is the company's six, none of the demo's.
    const QString lista = QString::fromLatin1(a.ficheiro(QStringLiteral("CFGME.Txt")));
    EXPECT_TRUE(lista.contains(QStringLiteral("M06")) && !lista.contains(QStringLiteral("E01"))) << lista.toStdString();

    // The supervisor files the product, named as typed, and saves the tables list.
    QStringList linhasMesas;
    QString guardada;
    int r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ADMIN"), QStringLiteral("4321"));
        j.espera(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 60000);
        j.toca(QStringLiteral("Fechar"));
        jornada::produtoNovo(j, QStringLiteral("Bica"), QStringLiteral("0,7"), QStringLiteral("5602222222229"), true);
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Configurações"));
        j.toca(QStringLiteral("Lista de Produtos e Mesas"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"), 30000);
        j.toca(QStringLiteral("Mesas"));
        j.espera(QStringLiteral("LISTA DE MESAS CARREGADA COM SUCESSO."));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        for (const QStringList& l : j.tabela()) linhasMesas << l.join(u'|');
        j.toca(QStringLiteral("Guardar"));
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        guardada = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        j.esperaJanela(QStringLiteral("Visualização de Ficheiros"));
        j.toca(QStringLiteral("Fechar"));
        j.esperaFim(QStringLiteral("Visualização de Ficheiros"), 30000);
        j.terminaPrograma();
    });
    ASSERT_EQ(r, 0) << a.registo().toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("SELECT DescProduto FROM Produto")).toString().trimmed(), QStringLiteral("Bica"));
    EXPECT_EQ(linhasMesas.size(), 6) << linhasMesas.join(u'\n').toStdString();
    EXPECT_TRUE(guardada.contains(QStringLiteral("LISTA DE MESAS GRAVADA COM SUCESSO."))) << guardada.toStdString();

    // The second till, by the README's command, with a series of its own.
    const std::unique_ptr<Jornada> b = Jornada::novoPosto(a, false, GetParam() == jornada::Motor::PostgreSQL,
                                                          {QStringLiteral("--serie"), QStringLiteral("FS=BBJFJ4VH")});
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();

    // A table and an operator more, later, by the README's command: the first till's tables
    // screen shows the table, and the operator enters (below).
    QString saida;
    EXPECT_EQ(a.comandoDono({QStringLiteral("--acrescentar"), a.pasta(), QStringLiteral("--mesas"), QStringLiteral("Esplanada 1"),
                             QStringLiteral("--operador"), QStringLiteral("EVA,Eva Lopes")},
                            &saida, "3333\n"),
              0)
        << saida.toStdString();

    // Each till by its own operator, on its own table, at its first start.
    QStringList mesasA;
    const QString talaoA = QString::fromLatin1(vendeBica(a, QStringLiteral("ANA"), QStringLiteral("1111"), QStringLiteral("1"), &mesasA));
    // Till 2's document screen names the two simplified invoices' series, and the one found.
    QStringList tiposB;
    QString achado;
    const auto documentos = [&](Jornada& j) {
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Geral"));
        j.toca(QStringLiteral("Gerar/Imprimir Documentos"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
        tiposB = j.teclas();
        j.toca(QStringLiteral("Fatura Simplificada (série B)"));
        j.espera(QStringLiteral("Nº do Documento"));
        j.toca(QStringLiteral("1"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("Imprimir ou Gerar Documento"));
        j.espera(QStringLiteral("FS B/1 - 0,70 €"));
        achado = QStringLiteral("FS B/1 - 0,70 €");
        j.toca(QStringLiteral("Terminar"));
        j.esperaFim(QStringLiteral("Imprimir ou Gerar Documento"), 30000);
    };
    // The operator made later enters as the others do.
    bool evaEntrou = false;
    r = a.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("EVA"), QStringLiteral("3333"));
        j.esperaJanela(QStringLiteral("KRAVELO"), 60000);
        j.espera(QStringLiteral("EVA"), 60000);
        evaEntrou = true;
        j.assenta();
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << a.registo().toStdString();
    EXPECT_TRUE(evaEntrou);
    const QString talaoB =
        QString::fromLatin1(vendeBica(*b, QStringLiteral("RUI"), QStringLiteral("2222"), QStringLiteral("2"), nullptr, documentos));
    EXPECT_TRUE(tiposB.contains(QStringLiteral("Fatura Simplificada (série A)"))) << tiposB.join(u'|').toStdString();
    EXPECT_FALSE(achado.isEmpty());
    for (int m = 1; m <= 6; ++m) EXPECT_TRUE(mesasA.contains(QString::number(m))) << m << ": " << mesasA.join(u'|').toStdString();
    EXPECT_TRUE(mesasA.contains(QStringLiteral("Esplanada 1"))) << mesasA.join(u'|').toStdString();
    EXPECT_TRUE(talaoA.contains(QStringLiteral("ATCUD:AAJFJ4VH-1"))) << talaoA.toStdString();
    EXPECT_TRUE(talaoB.contains(QStringLiteral("ATCUD:BBJFJ4VH-1"))) << talaoB.toStdString();
    EXPECT_TRUE(talaoB.contains(QStringLiteral("Bica"))) << talaoB.toStdString();
    const QList<jornada::Linha> d =
        a.linhas(QStringLiteral("SELECT SAFT_TxtNo, ControloUser, TotDoc FROM Documento ORDER BY IdDocumento"));
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].texto(QStringLiteral("SAFT_TxtNo")).trimmed(), QStringLiteral("FS A/1"));
    EXPECT_EQ(d[0].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("ANA"));
    EXPECT_EQ(d[1].texto(QStringLiteral("SAFT_TxtNo")).trimmed(), QStringLiteral("FS B/1"));
    EXPECT_EQ(d[1].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("RUI"));
    EXPECT_DOUBLE_EQ(d[1].numero(QStringLiteral("TotDoc")), 0.7);
}

// A ticket printer whose queue does not exist: the box names the printer and why, then asks.
TEST_P(LojaPropriaJornada, ImpressoraQueFalhaDizQualEPorque)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(j.criaEmpresa(dadosLoja(), kSenhas, &erro)) << erro.toStdString();
    {
        QFile f(QDir(j.pasta()).filePath(QStringLiteral("TALAO80.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("PRINTER=cups:KV-SEM-FILA\r\n");
    }
    QString caixa;
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ANA"), QStringLiteral("1111"));
        // No product filed yet: said, and the till opened all the same.
        j.espera(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 60000);
        j.toca(QStringLiteral("Fechar"));
        j.espera(QStringLiteral("Fechar Menu"), 60000);
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Abertura do Caixa"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("€"));
        j.esperaJanela(QStringLiteral("frm2004Moeda"));
        j.toca(QStringLiteral("5"));
        j.toca(QStringLiteral("Confirmar"));
        j.esperaJanela(QStringLiteral("ABERTURA DE SESSÃO NO CAIXA"));
        j.toca(QStringLiteral("OK"));
        j.esperaQue([&] { return !j.procuraTexto({QStringLiteral("REPETIR A IMPRESSAO")}).isEmpty(); }, QStringLiteral("the print failure"), 60000);
        j.esperaJanela(QStringLiteral("frmMsgBox"));
        caixa = j.textos().join(u' ');
        j.toca(QStringLiteral("Não"));
        j.assenta();
        // The open till reads its screens again, still without a product.
        if (j.ve(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"))) j.toca(QStringLiteral("Fechar"));
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("ERRO AO ESCREVER NA IMPRESSORA"))) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("Impressora TALAO80"))) << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(QStringLiteral("KV-SEM-FILA"))) << caixa.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(LojaPropriaJornada);

} // namespace lojapropria
