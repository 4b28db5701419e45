// A shop's own company, made by the README's command and sold on: the shop's name, NIF and
// series on the ticket, none of the demo's rows; its supervisor opens the document list, the
// SAF-T screen and the reprint of the last document as the demo's does.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"

#include <gtest/gtest.h>

#include <QDir>

using jornada::Jornada;

namespace {

class EmpresaPropriaJornada : public ::testing::TestWithParam<jornada::Motor> {};

// The shop's data as its owner types them on the command line.
QStringList dadosLoja()
{
    return {QStringLiteral("--nome"),          QStringLiteral("Pastelaria Aurora, Lda."),
            QStringLiteral("--nif"),           QStringLiteral("503504564"),
            QStringLiteral("--morada"),        QStringLiteral("Rua Nova, 5"),
            QStringLiteral("--codigo-postal"), QStringLiteral("4000-001 PORTO"),
            QStringLiteral("--localidade"),    QStringLiteral("Porto"),
            QStringLiteral("--serie"),         QStringLiteral("FS=AAJFJ4VH"),
            QStringLiteral("--serie"),         QStringLiteral("FR=AAKGK5WI")};
}

TEST_P(EmpresaPropriaJornada, FeitaPeloComandoVendeComOsSeusDados)
{
    // Refused before anything is made: each datum the AT would refuse, said, and no company left.
    struct Recusado {
        const char* opcao;
        const char* valor;
        const char* mensagem;
    };
    for (const Recusado& r : {Recusado{"--nif", "503504565", "não é um NIF português válido"},
                              Recusado{"--serie", "FT=X1", "não tem a forma dos da AT"},
                              Recusado{"--serie", "FT=AAJFJ4VH", "foi dado a mais de uma série"}}) {
        Jornada j(GetParam());
        if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
        QStringList dados = dadosLoja();
        const int i = int(dados.indexOf(QLatin1String(r.opcao)));
        if (QLatin1String(r.opcao) == u"--serie") dados << QLatin1String(r.opcao) << QLatin1String(r.valor);
        else dados[i + 1] = QLatin1String(r.valor);
        QString erro;
        EXPECT_FALSE(j.criaEmpresa(dados, QStringLiteral("4321"), &erro)) << r.valor;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(r.mensagem))) << erro.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(j.pasta()).filePath(QStringLiteral("kravelo.db")))) << r.valor;
        EXPECT_FALSE(QFileInfo::exists(QDir(j.pasta()).filePath(QStringLiteral("CFGPOSTO.txt")))) << r.valor;
    }

    Jornada j(GetParam());
    QString erro;
    ASSERT_TRUE(j.criaEmpresa(dadosLoja(), QStringLiteral("4321"), &erro)) << erro.toStdString();
    // None of the demo's rows: its café, tables, operators and series codes (the counter's
    // account alone).
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Produto")).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Mesa")).toInt(), 1);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM Users WHERE CodUsr IN ('DEMO', 'SUPER')")).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT COUNT(*) FROM TipoDocumento WHERE ATSerieTipoDoc LIKE 'DEMO%'")).toInt(), 0);
    EXPECT_EQ(j.valor(QStringLiteral("SELECT NumCtrEmpresa FROM Config")).toString().trimmed(), QStringLiteral("503504564"));

    // The shop's supervisor has the demo supervisor's rights: the document list, the SAF-T
    // screen and the reprint of the last document open for him.
    QStringList lista;
    QString saft;
    bool reimpresso = false, teclaDoProduto = false;
    const auto supervisor = [&](Jornada& j) {
        jornada::abreMenu(j);
        jornada::abreListaDocumentos(j);
        j.assenta();
        for (const QStringList& l : j.tabela()) lista << l;
        j.toca(QStringLiteral("Abandonar"));
        j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
        jornada::abreMenu(j);
        j.toca(QStringLiteral("Caixa"));
        j.toca(QStringLiteral("Gerar ficheiro Mensal de vendas"));
        j.esperaJanela(QStringLiteral("frmMsgBox"), 30000);
        saft = j.textos().join(u' ');
        j.toca(QStringLiteral("Fechar"));
        j.assenta();
        if (j.ve(QStringLiteral("Fechar Menu"))) j.toca(QStringLiteral("Fechar Menu"));
        const qsizetype antes = j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size();
        j.toca(QStringLiteral("Imprimir últ. documento"));
        j.espera(QStringLiteral("Imprimir último documento registado"), 30000);
        j.toca(QStringLiteral("Sim"));
        j.esperaQue([&] { return j.ficheiros(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).size() > antes; },
                    QStringLiteral("the reprinted ticket"), 60000);
        reimpresso = true;
        j.assenta();
    };
    const int r = j.corre({}, [&](Jornada& j) {
        j.entra(QStringLiteral("ADMIN"), QStringLiteral("4321"));
        // A company with no product yet: the sale screen says so, and the file makes the first.
        j.espera(QStringLiteral("NÃO FORAM ENCONTRADOS PRODUTOS PARA CONFIGURAR O ECRÃ"), 60000);
        j.toca(QStringLiteral("Fechar"));
        jornada::produtoNovo(j, QStringLiteral("Bolo de noz"), QStringLiteral("7,5"), QStringLiteral("5601111111116"), true);
        j.abreCaixa();
        // The first table, then the product by its barcode as a reader types it; "Total" sells it.
        j.toca(QStringLiteral("1"));
        j.assenta();
        j.foto(QStringLiteral("empresa-propria-produtos"));
        j.escreve(QStringLiteral("5601111111116"));
        j.tecla(Qt::Key_Return);
        j.espera(QStringLiteral("7,50 €"));
        j.toca(QStringLiteral("Total"));
        j.esperaQue([&] { return j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")).contains("ATCUD:"); },
                    QStringLiteral("the ticket"), 60000);
        j.assenta();
        // The product filed on the card gets its key once the screen is read again.
        jornada::actualizaConfiguracoes(j);
        j.toca(QStringLiteral("1"));
        j.assenta();
        teclaDoProduto = j.teclas().contains(QStringLiteral("Bolo de noz"));
        supervisor(j);
        j.terminaPrograma();
    });
    EXPECT_EQ(r, 0) << j.registo().toStdString();
    EXPECT_TRUE(lista.contains(QStringLiteral("FS A/1"))) << lista.join(u'|').toStdString();
    EXPECT_FALSE(saft.contains(QStringLiteral("autorização")) || saft.contains(QStringLiteral("permissão"))) << saft.toStdString();
    EXPECT_TRUE(saft.contains(QStringLiteral("falta o programa"))) << saft.toStdString();
    EXPECT_TRUE(reimpresso) << "the last document printed again";
    EXPECT_TRUE(teclaDoProduto) << "the new product's key after \"Actualizar Configurações\"";
    const QList<jornada::Linha> d = j.linhas(QStringLiteral("SELECT TxtNumDocumento, TotDoc, SAFT_Assinatura FROM Documento"));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].texto(QStringLiteral("TxtNumDocumento")).trimmed(), QStringLiteral("FS A/1"));
    EXPECT_DOUBLE_EQ(d[0].numero(QStringLiteral("TotDoc")), 7.5);
    EXPECT_FALSE(d[0].texto(QStringLiteral("SAFT_Assinatura")).trimmed().isEmpty());
    const QString talao = QString::fromLatin1(j.trabalhos(QStringLiteral("impressoes/talao"), QStringLiteral("*.prn")));
    EXPECT_TRUE(talao.contains(QStringLiteral("ATCUD:AAJFJ4VH-1"))) << talao.toStdString();
    EXPECT_TRUE(talao.contains(QStringLiteral("503504564"))) << talao.toStdString();
    EXPECT_TRUE(talao.contains(QStringLiteral("Pastelaria Aurora"))) << talao.toStdString();
    EXPECT_FALSE(talao.contains(QStringLiteral("DEMO"))) << talao.toStdString();
}

// An empty sale point folder says how to make the shop's company.
TEST_P(EmpresaPropriaJornada, PastaVaziaDizComoCriar)
{
    Jornada j(GetParam());
    if (!j.impedimento().isEmpty()) GTEST_SKIP() << j.impedimento().toStdString();
    QDir().mkpath(j.pasta());
    QString saida;
    j.comandoDono({}, &saida);
    EXPECT_TRUE(saida.contains(QStringLiteral("kravelo --nova-empresa"))) << saida.toStdString();
}

JORNADA_NOS_DOIS_MOTORES(EmpresaPropriaJornada);

} // namespace
