// Two sale points of one company on one SQLite file, as a shop runs them: station A sells,
// then leaves a file dialog open in its own folder (beside the company's file); meanwhile
// station B starts, sells and leaves; A cancels the dialog, sells again and leaves. Each
// station's document list shows the other's sale, every document is in the file with its
// number once, and A's write-ahead log is the same file from before B started until B left
// (a dialog that dropped A's locks let B's start and end take itself for the last user and
// delete the log under A). SQLite only: on PostgreSQL there is no such file.
#include "journeys/Jornada.h"
#include "journeys/PassosComuns.h"
#include "journeys/VendasGuardadas.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {
using jornada::Jornada;
using jornada::Linha;

class DoisPostosJornada : public testing::TestWithParam<jornada::Motor> {};

// The file's identity on its disk (device, inode); empty when there is no such file.
QString identidade(const QString& ficheiro)
{
    struct stat s {};
    if (::stat(QFile::encodeName(ficheiro).constData(), &s) != 0) return {};
    return QStringLiteral("%1:%2").arg(qulonglong(s.st_dev)).arg(qulonglong(s.st_ino));
}

// The document list's rows from the sale screen, its cells trimmed; the list closed again.
QList<QStringList> linhasDocumentos(Jornada& j)
{
    jornada::abreMenu(j);
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Lista de Documentos"));
    j.espera(QStringLiteral("Visualizar"), 60000);
    j.assenta();
    QList<QStringList> r;
    for (QStringList l : j.tabela()) {
        for (QString& c : l) c = c.trimmed();
        r << l;
    }
    j.toca(QStringLiteral("Abandonar"));
    j.esperaFim(QStringLiteral("frmListaDocumentos"), 30000);
    return r;
}

// The sale documents' numbers as the document list shows them.
QStringList listaDocumentos(Jornada& j)
{
    QStringList vistos;
    for (const QStringList& l : linhasDocumentos(j))
        for (const QString& c : l)
            if (c.startsWith(QStringLiteral("FS "))) vistos << c;
    return vistos;
}

QStringList numeros(Jornada& j)
{
    QStringList r;
    for (const Linha& d : j.linhas(QStringLiteral("SELECT TxtNumDocumento FROM " JORNADA_VENDAS " ORDER BY IdDocumento")))
        r << d.texto(QStringLiteral("TxtNumDocumento")).trimmed();
    return r;
}

TEST_P(DoisPostosJornada, DialogoDeFicheiroAbertoEnquantoOutroPostoVende)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    const QString empresa = QDir(a.pasta()).filePath(QStringLiteral("kravelo.db"));
    ASSERT_TRUE(QFile::exists(empresa));

    // Station B, a folder and settings of its own, set up as the README's installer sets it up
    // before its first start: `--novo-posto` with A's connection line, the company's signing
    // keys and their pass phrase (a copy of A's settings), keeping the company.
    const std::unique_ptr<Jornada> outro = Jornada::novoPosto(a, true);
    Jornada& b = *outro;
    ASSERT_TRUE(b.criaDemo(&erro)) << erro.toStdString();
    EXPECT_TRUE(b.ficheiros(QStringLiteral("."), QStringLiteral("*.db")).isEmpty()) << "station B was given a company of its own";

    // The log's identity seen from outside, before B starts, while it runs and after it left.
    const QString wal = empresa + QStringLiteral("-wal"), shm = empresa + QStringLiteral("-shm");
    QStringList walVisto, shmVisto;
    const auto olha = [&] {
        walVisto << identidade(wal);
        shmVisto << identidade(shm);
    };
    QStringList dialogo, listaB, listaA, antesDeB;
    int saidaB = -1;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafePeloTotal(a);

        // A file dialog in the sale point folder, left open: "Importar definição" on the
        // listings.
        jornada::abreMenu(a);
        a.toca(QStringLiteral("Consultas"));
        a.toca(QStringLiteral("Listagens"));
        a.esperaJanela(QStringLiteral("Listagens"), 30000);
        a.toca(QStringLiteral("Importar definição"));
        a.esperaJanela(QStringLiteral("Importar definição de listagem"), 30000);
        // The folder's files listed (the dialog has read the folder).
        for (int i = 0; i < 100 && !dialogo.contains(QStringLiteral("CFGPOSTO.txt")); ++i) {
            a.pausa(100);
            dialogo.clear();
            for (const QStringList& l : a.tabela()) dialogo << l.value(0);
        }
        // Its icons and types taken (from the names alone, or by reading the files).
        a.assenta();
        antesDeB = numeros(a);
        olha();

        // Meanwhile the second sale point starts, opens its own till (the one `--novo-posto`
        // made for it), sells and leaves through its menu.
        saidaB = b.corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            b.abreCaixa(QStringLiteral("5"));
            olha();
            jornada::cafePeloTotal(b, QStringLiteral("5"));
            olha();
            listaB = listaDocumentos(b);
            b.terminaPrograma();
        });
        olha();

        // A's dialog is still up: cancelled, then A sells again and reads its list.
        a.esperaJanela(QStringLiteral("Importar definição de listagem"));
        a.toca(QStringLiteral("Cancelar"));
        a.esperaFim(QStringLiteral("Importar definição de listagem"));
        a.esperaJanela(QStringLiteral("Listagens"));
        a.toca(QStringLiteral("Fechar"));
        a.esperaFim(QStringLiteral("Listagens"));
        jornada::cafePeloTotal(a);
        listaA = listaDocumentos(a);
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(saidaB, 0) << b.registo().toStdString();

    // The dialog showed A's own folder.
    for (const char* f : {"CFGPOSTO.txt", "InstDV.txt"})
        EXPECT_TRUE(dialogo.contains(QLatin1String(f))) << f << " not listed: " << dialogo.join(u'|').toStdString();
    // A's log was there all along, the same file: neither B's start nor its end took itself
    // for the last user of the company's file.
    ASSERT_EQ(walVisto.size(), 4);
    EXPECT_FALSE(walVisto.front().isEmpty()) << "no -wal beside the company's file while A runs";
    EXPECT_EQ(walVisto.count(walVisto.front()), 4) << "the -wal deleted or replaced under A: " << walVisto.join(u' ').toStdString();
    EXPECT_FALSE(shmVisto.front().isEmpty());
    EXPECT_EQ(shmVisto.count(shmVisto.front()), 4) << "the -shm deleted or replaced under A: " << shmVisto.join(u' ').toStdString();

    // Every sale in the company's file, each number once and in order: A's, B's, A's again.
    const QStringList esperados{QStringLiteral("FS A/1"), QStringLiteral("FS A/2"), QStringLiteral("FS A/3")};
    EXPECT_EQ(antesDeB, QStringList{esperados[0]});
    const QList<Linha> docs = a.linhas(QStringLiteral("SELECT TxtNumDocumento, NumDocumento, ControloUser, "
                                                      "(SELECT COUNT(*) FROM Documento O WHERE O.IdTipoDoc = D.IdTipoDoc "
                                                      "AND O.NumDocumento = D.NumDocumento) AS Vezes FROM Documento D "
                                                      "WHERE D.IdTipoDoc <> (SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ENC') ORDER BY IdDocumento"));
    ASSERT_EQ(docs.size(), 3);
    const QStringList quem{QStringLiteral("SUPER"), QStringLiteral("DEMO"), QStringLiteral("SUPER")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(docs[i].texto(QStringLiteral("TxtNumDocumento")).trimmed(), esperados[i]);
        EXPECT_EQ(docs[i].valor(QStringLiteral("NumDocumento")).toInt(), i + 1);
        EXPECT_EQ(docs[i].valor(QStringLiteral("Vezes")).toInt(), 1);
        EXPECT_EQ(docs[i].texto(QStringLiteral("ControloUser")).trimmed(), quem[i]);
    }
    // Each station sold on its own till and session: A on CX1, B on the CX2 made for it.
    const QList<Linha> caixas = jornada::vendasPorCaixa(a);
    ASSERT_EQ(caixas.size(), 3);
    EXPECT_EQ(caixas[0].texto(QStringLiteral("CodContaB")).trimmed(), QStringLiteral("CX1"));
    EXPECT_EQ(caixas[1].texto(QStringLiteral("CodContaB")).trimmed(), QStringLiteral("CX2"));
    EXPECT_EQ(caixas[2].texto(QStringLiteral("CodContaB")).trimmed(), QStringLiteral("CX1"));
    EXPECT_NE(caixas[1].valor(QStringLiteral("IdSessao")), caixas[0].valor(QStringLiteral("IdSessao")));
    EXPECT_EQ(caixas[2].valor(QStringLiteral("IdSessao")), caixas[0].valor(QStringLiteral("IdSessao")));
    // Each station's document list shows the other's sale beside its own.
    for (const QString& n : {esperados[0], esperados[1]})
        EXPECT_TRUE(listaB.contains(n)) << n.toStdString() << " not in B's list: " << listaB.join(u'|').toStdString();
    for (const QString& n : esperados)
        EXPECT_TRUE(listaA.contains(n)) << n.toStdString() << " not in A's list: " << listaA.join(u'|').toStdString();
}

// ---- Two sale points on one table ----

class MesaEmDoisPostosJornada : public testing::TestWithParam<jornada::Motor> {};

// The row of a table on screen that holds `texto` in a cell; empty when none does.
QStringList linhaCom(const QList<QStringList>& t, const QString& texto)
{
    for (const QStringList& l : t)
        for (const QString& c : l)
            if (c.trimmed() == texto) return l;
    return {};
}

QString mostraLinhas(const QList<QStringList>& t)
{
    QStringList r;
    for (const QStringList& l : t) r << l.join(QStringLiteral(" | "));
    return r.join(u'\n');
}

// The grid listing "Documentos do dia" run from the open options menu, until it shows
// `ultimo`; its rows, cells trimmed; the listings closed again.
QList<QStringList> documentosDoDia(Jornada& j, const QString& ultimo)
{
    j.toca(QStringLiteral("Consultas"));
    j.toca(QStringLiteral("Listagens"));
    j.esperaJanela(QStringLiteral("Listagens"), 30000);
    j.tocaCelula(QStringLiteral("Documentos do dia"));
    j.toca(QStringLiteral("Abrir"));
    j.esperaJanela(QStringLiteral("frm06VerListagem"), 60000);
    j.assenta();
    j.tecla(Qt::Key_F12);
    QList<QStringList> linhas;
    for (int i = 0; i < 150 && linhaCom(linhas, ultimo).isEmpty(); ++i) {
        j.pausa(200);
        linhas.clear();
        for (QStringList l : j.tabela()) {
            for (QString& c : l) c = c.trimmed();
            linhas << l;
        }
    }
    j.fechaJanela();
    j.esperaJanela(QStringLiteral("Listagens"), 30000);
    j.toca(QStringLiteral("Fechar"));
    j.esperaFim(QStringLiteral("Listagens"));
    return linhas;
}

// Sale point B set up by the README's one command on another machine (a copy of A's settings
// folder brought over) keeps A's signing keys. A orders a coffee at table 3; meanwhile B, at
// the same table, adds a galão and sells the table, then orders a galão there again. A's
// Total, its screen still showing the coffee, is refused with what is left to pay (the galão),
// not what B sold; A's next Total sells it. The day's grid listing (by number) and the
// document list (newest first) show both sales with the company's two decimals on either
// engine, and every sale verifies with the one public key.
TEST_P(MesaEmDoisPostosJornada, ContaAlteradaNoOutroPostoDaOQueFaltaPagar)
{
    Jornada a(GetParam());
    if (!a.impedimento().isEmpty()) GTEST_SKIP() << a.impedimento().toStdString();
    QString erro;
    ASSERT_TRUE(a.criaDemo(&erro)) << erro.toStdString();
    std::unique_ptr<Jornada> b = Jornada::novoPosto(a, true);
    ASSERT_TRUE(b->criaDemo(&erro)) << erro.toStdString();
    for (const char* chave : {"mykeyPU.pem", "mykeyEnc.pem"})
        EXPECT_EQ(b->ficheiro(QLatin1String(chave)), a.ficheiro(QLatin1String(chave))) << chave << " is not the first sale point's";
    EXPECT_TRUE(b->ficheiros(QStringLiteral("."), QStringLiteral("*.db")).isEmpty()) << "sale point B was given a company of its own";

    QString recusa;
    QList<QStringList> grelha, lista;
    int saidaB = -1;
    const int saidaA = a.corre({}, [&](Jornada& a) {
        a.entra(QStringLiteral("SUPER"), QStringLiteral("9999"));
        a.abreCaixa(QStringLiteral("50"));
        jornada::cafeNaMesa(a);

        saidaB = b->corre({}, [&](Jornada& b) {
            b.entra(QStringLiteral("DEMO"), QStringLiteral("1234"));
            // Its own till, the one `--novo-posto` made for it.
            b.abreCaixa(QStringLiteral("5"));
            b.esperaJanela(QStringLiteral("KRAVELO"), 60000);
            jornada::mostraMesas(b);
            b.toca(QStringLiteral("3"));
            b.espera(QStringLiteral("0,80 €"));
            if (!b.ve(QStringLiteral("Galão"))) b.toca(QStringLiteral("Cafetaria"));
            b.toca(QStringLiteral("Galão"));
            b.espera(QStringLiteral("2,20 €"));
            b.toca(QStringLiteral("Total"));
            // Back on the tables once the sale is stored.
            b.espera(QStringLiteral("Sala"), 60000);
            b.espera(QStringLiteral("0,00 €"));
            b.toca(QStringLiteral("3"));
            b.espera(QStringLiteral("Mercearia"));
            if (!b.ve(QStringLiteral("Galão"))) b.toca(QStringLiteral("Cafetaria"));
            b.toca(QStringLiteral("Galão"));
            b.espera(QStringLiteral("1,40 €"));
            b.terminaPrograma();
        });

        // A's screen still shows the coffee it ordered.
        a.espera(QStringLiteral("0,80 €"));
        a.toca(QStringLiteral("Total"));
        a.esperaJanela(QStringLiteral("frmMsgBox"), 60000);
        recusa = a.textos().join(u' ');
        a.foto(QStringLiteral("conta-alterada-noutro-posto-") + jornada::nomeMotor(a.motor()));
        a.toca(QStringLiteral("Fechar"));
        a.esperaFim(QStringLiteral("frmMsgBox"));
        a.espera(QStringLiteral("1,40 €"), 30000);
        a.toca(QStringLiteral("Total"));
        a.espera(QStringLiteral("0,00 €"), 60000);

        jornada::abreMenu(a);
        grelha = documentosDoDia(a, QStringLiteral("FS A/2"));
        if (a.ve(QStringLiteral("Fechar Menu"))) a.toca(QStringLiteral("Fechar Menu"));
        lista = linhasDocumentos(a);
        a.terminaPrograma();
    });
    EXPECT_EQ(saidaA, 0) << a.registo().toStdString();
    EXPECT_EQ(saidaB, 0) << b->registo().toStdString();
    EXPECT_TRUE(recusa.contains(QStringLiteral("A CONTA FOI ALTERADA NOUTRO POSTO. NOVO TOTAL: 1,40"))) << recusa.toStdString();

    // B's sale of the coffee and the galão, then A's of the galão left.
    const QList<Linha> docs = a.linhas(QStringLiteral("SELECT TxtNumDocumento, TotDoc, ControloUser FROM " JORNADA_VENDAS " ORDER BY NumDocumento"));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("DEMO"));
    EXPECT_DOUBLE_EQ(docs[0].numero(QStringLiteral("TotDoc")), 2.2);
    EXPECT_EQ(docs[1].texto(QStringLiteral("ControloUser")).trimmed(), QStringLiteral("SUPER"));
    EXPECT_DOUBLE_EQ(docs[1].numero(QStringLiteral("TotDoc")), 1.4);
    EXPECT_EQ(a.valor(QStringLiteral("SELECT COUNT(*) FROM MesaPedidoLinha")).toInt(), 0);

    // Both screens show the sales with the company's decimals, the listing by number, the
    // document list newest first.
    const struct {
        const char* ecra;
        const QList<QStringList>& linhas;
        bool recentesPrimeiro;
    } ecras[] = {{"grid listing", grelha, false}, {"document list", lista, true}};
    for (const auto& e : ecras) {
        SCOPED_TRACE(e.ecra);
        const QStringList um = linhaCom(e.linhas, QStringLiteral("FS A/1")), dois = linhaCom(e.linhas, QStringLiteral("FS A/2"));
        EXPECT_TRUE(um.contains(QStringLiteral("2,20"))) << mostraLinhas(e.linhas).toStdString();
        EXPECT_TRUE(dois.contains(QStringLiteral("1,40"))) << mostraLinhas(e.linhas).toStdString();
        EXPECT_EQ(e.linhas.indexOf(um) < e.linhas.indexOf(dois), !e.recentesPrimeiro) << mostraLinhas(e.linhas).toStdString();
    }
    // Every sale, B's too, verifies with the one public key B was given.
    EXPECT_EQ(jornada::verificaSeries(*b), 2);
}

JORNADA_NOS_DOIS_MOTORES(MesaEmDoisPostosJornada);

// One company file shared by two processes: the SQLite engine's own case.
INSTANTIATE_TEST_SUITE_P(, DoisPostosJornada, ::testing::Values(jornada::Motor::SQLite),
                         [](const ::testing::TestParamInfo<jornada::Motor>& i) { return jornada::nomeMotor(i.param).toStdString(); });

} // namespace
